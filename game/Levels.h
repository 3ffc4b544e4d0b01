// Level progression: the level list of the chosen scene and game style.
#pragma once

// Join point: level loading arrives with the alien levels; until then the game runs on the
// jungle background without aliens. The result says whether level n was set up.
inline bool loadLevel(long) {
    return true;
}
