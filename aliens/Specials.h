// Special aliens and bosses: the scripted behaviours of alien types 8, 9, 16, 22 and 25.
#pragma once

struct sAlien;

// One frame of the special behaviour of an alien in state 3; types without one do nothing.
void doSpecial(sAlien* alien);
// The shark boss (type 25): its rule follows its remaining life.
void doSquale(sAlien* alien);
// Calls a turret boss (type 8) into the first free wave slot that the scheduler runs.
void addBoss1();
// The counters shared by the special behaviours back to their start-of-run values (tests).
void resetSpecials();
