// Special aliens and bosses: the scripted behaviours of alien types 8, 9, 16, 22 and 25.
#pragma once

struct sAlien;

// One frame of the special behaviour of an alien in state 3.
void doSpecial(sAlien* alien);
