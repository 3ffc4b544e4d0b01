// The program's start-up and shut-down around the title menu.
#pragma once

// The whole run. Options: "--record FILE" records the run into a replay file; "--replay FILE"
// plays one back and reports whether it reached its recorded state (exit status 1 if not).
int velunorMain(int argc, char** argv);

// Start-up, title menu and shut-down on the platform in use. Recorded and replayed runs pass
// false: they start from the default options and leave the preferences file alone, since the
// stored game style and difficulty would otherwise make a replay take another way. False, with a
// line on stderr, when the game window cannot be opened.
bool runGame(bool usePreferencesFile = true);
