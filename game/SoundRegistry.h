// The game's sound effects, one KSound global each, and the choice of the music.
#pragma once

#include "engine/KSound.h"

namespace platform {
struct Event;
}

extern KSound* snd_shot;
extern KSound* snd_frogExplo;
extern KSound* snd_alienSimpleHit;
extern KSound* snd_wolfExplo;
extern KSound* snd_snakeExplo;
extern KSound* snd_waveStart;
extern KSound* snd_firehit;
extern KSound* snd_exploweird;
extern KSound* snd_elphevil;
extern KSound* snd_impact;
extern KSound* snd_mante;
extern KSound* snd_fireFireWolf;
extern KSound* snd_eyegloup;
extern KSound* snd_snake;
extern KSound* snd_lasership;
extern KSound* snd_ennemyshoot;
extern KSound* snd_missile;
extern KSound* snd_razor;
extern KSound* snd_weirdExplo;
extern KSound* snd_oeuf;
extern KSound* snd_alert;
extern KSound* snd_worm;
extern KSound* snd_flyshot;
extern KSound* snd_birth;
extern KSound* snd_teleport;
extern KSound* snd_gotbonus;
extern KSound* snd_teleportback;
extern KSound* snd_elephant;
extern KSound* snd_laserelph;
extern KSound* snd_gameover;
extern KSound* snd_shield;
extern KSound* snd_pump;
extern KSound* snd_beaming;
extern KSound* snd_tchoo;
extern KSound* snd_shotfire[3];
extern KSound* snd_truxton;
extern KSound* snd_razorlaser;
extern KSound* snd_razor2;
extern KSound* snd_music; // null until the first playMusic

// Creates and loads every effect (start-up). Files that cannot be loaded stay silent.
void initSound();
// Destroys every effect and the music; every global is null afterwards.
void freeSound();
// A new KSound with loadSample(path, 100, false, 1) called, returned even when loading failed.
KSound* loadSound(const char* path);
// Makes the file at path (a full path) the looping music; the same path as last time changes
// nothing.
void playMusic(const char* path);
// The path given to the previous playMusic ("" at start).
const char* lastMusicPath();

// Effect helpers for game code; a sound that is null does nothing and never plays.
void play(KSound* sound);
bool playing(KSound* sound);
void playUnlessPlaying(KSound* sound);
// The window's event hook of a run: each press of M mutes or unmutes every sound for the rest of
// the run; the stored volumes stay as they are.
void muteKeyEvent(const platform::Event& event);

// freeSound and forget the last music path (tests).
void resetSoundRegistryForTests();
