// Special aliens and bosses: the scripted behaviours of the turret, laser, elephant and shark
// bosses and of the laser alien.
#pragma once

struct sAlien;

// One frame of the special behaviour of an alien in the special state; types without one do
// nothing.
void doSpecial(sAlien* alien);
// The shark boss: its rule follows its remaining life.
void doSquale(sAlien* alien);
// Calls a turret boss into the first free wave slot that the scheduler runs.
void addBoss1();
// The counters shared by the special behaviours back to their start-of-run values (tests).
void resetSpecials();
