// The energy bar: weapon choice, death and game over.
#include "ship/CShip.h"

// Join point: the energy bar, the ship's death and game over arrive with the HUD; until then the
// game only ends when the window closes.
bool CShip::displayBar() {
    return false;
}

// Join point: the high-score table arrives with the HUD.
void CShip::transferHighscores() {}
