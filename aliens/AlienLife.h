// The alien life cycle: flight to the formation slot, hovering, kamikaze dives, the capture
// ship's beam, trails, shadows and the per-type drawing.
#pragma once

struct sAlien;

// One frame of an alien that moves by its own behaviour.
void doMyLife(sAlien* alien);
// The trail of an alien on its path.
void doFlames(sAlien* alien, float angle);
// Shadows of a started layer's aliens, drawn before anything moves.
void doShadows(long layer);
void doSingleAlienShadow(sAlien* alien);
// Draws an alien's picture at its position with the given rotation and blend.
void drawAlien(const sAlien* alien, float rotation, float blend);
// The shared counters back to their start-of-run values (tests).
void resetAlienLife();
