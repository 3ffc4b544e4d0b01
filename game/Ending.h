// The congratulations sequence after the last level.
#pragma once

// Join point: the ending arrives later; until then a finished game returns to the menu at once.
inline void showEnd() {}
