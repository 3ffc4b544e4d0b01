// The sound-effect registry: every effect loaded at start-up, freed at exit; the current music.
#include "game/SoundRegistry.h"

#include "engine/KInput.h"
#include "engine/KMiscTools.h"
#include "engine/platform/Platform.h"

#include <cstdio>
#include <cstring>

// Each global except snd_music is created by initSound from its row in kRows and deleted by
// freeSound. Game code reaches the effects only through these names.
KSound* snd_shot = nullptr;
KSound* snd_frogExplo = nullptr;
KSound* snd_alienSimpleHit = nullptr;
KSound* snd_wolfExplo = nullptr;
KSound* snd_snakeExplo = nullptr;
KSound* snd_waveStart = nullptr;
KSound* snd_firehit = nullptr;
KSound* snd_exploweird = nullptr;
KSound* snd_elphevil = nullptr;
KSound* snd_impact = nullptr;
KSound* snd_mante = nullptr;
KSound* snd_fireFireWolf = nullptr;
KSound* snd_eyegloup = nullptr;
KSound* snd_snake = nullptr;
KSound* snd_lasership = nullptr;
KSound* snd_ennemyshoot = nullptr;
KSound* snd_missile = nullptr;
KSound* snd_razor = nullptr;
KSound* snd_weirdExplo = nullptr;
KSound* snd_oeuf = nullptr;
KSound* snd_alert = nullptr;
KSound* snd_worm = nullptr;
KSound* snd_flyshot = nullptr;
KSound* snd_birth = nullptr;
KSound* snd_teleport = nullptr;
KSound* snd_gotbonus = nullptr;
KSound* snd_teleportback = nullptr;
KSound* snd_elephant = nullptr;
KSound* snd_laserelph = nullptr;
KSound* snd_gameover = nullptr;
KSound* snd_shield = nullptr;
KSound* snd_pump = nullptr;
KSound* snd_beaming = nullptr;
KSound* snd_tchoo = nullptr;
// Three separate objects loaded from the same file, each created and freed through its own row.
KSound* snd_shotfire[3] = {nullptr, nullptr, nullptr};
KSound* snd_truxton = nullptr;
KSound* snd_razorlaser = nullptr;
KSound* snd_razor2 = nullptr;
// Not in kRows: only playMusic replaces it, and freeSound deletes it on its own.
KSound* snd_music = nullptr;

namespace {

// Picks the creation path in initSound. OneShot loads the sample and applies the row's volume.
// Loop loads it looping, sets volume 0 whatever the row says, and starts it at once.
enum class Kind { OneShot, Loop };

// global is the address of the pointer to fill, so one loop over the table both creates and frees
// every effect.
struct Row {
    KSound** global;
    const char* file;
    long volume;
    Kind kind;
};

// In the order of creation.
const Row kRows[] = {
    {&snd_shot, "data\\audio\\shot.wav", 50, Kind::OneShot},
    {&snd_frogExplo, "data\\audio\\insectexplo.wav", 70, Kind::OneShot},
    {&snd_alienSimpleHit, "data\\audio\\simplealienhit.ogg", 70, Kind::OneShot},
    {&snd_wolfExplo, "data\\audio\\explowolf.wav", 70, Kind::OneShot},
    {&snd_snakeExplo, "data\\audio\\snakedead.ogg", 70, Kind::OneShot},
    {&snd_waveStart, "data\\audio\\wavestart.ogg", 70, Kind::OneShot},
    {&snd_firehit, "data\\audio\\fireballhit.wav", 40, Kind::OneShot},
    {&snd_exploweird, "data\\audio\\explowe.ogg", 75, Kind::OneShot},
    {&snd_elphevil, "data\\audio\\elephantevil.ogg", 100, Kind::OneShot},
    {&snd_impact, "data\\audio\\mante.wav", 75, Kind::OneShot},
    {&snd_mante, "data\\audio\\mante.wav", 80, Kind::OneShot},
    {&snd_fireFireWolf, "data\\audio\\firewolf.ogg", 75, Kind::OneShot},
    {&snd_eyegloup, "data\\audio\\eyegloup.wav", 85, Kind::OneShot},
    {&snd_snake, "data\\audio\\firesnake.wav", 50, Kind::OneShot},
    {&snd_lasership, "data\\audio\\laser.wav", 70, Kind::OneShot},
    {&snd_ennemyshoot, "data\\audio\\laserguntiny2.ogg", 60, Kind::OneShot},
    {&snd_missile, "data\\audio\\missile.ogg", 70, Kind::OneShot},
    {&snd_razor, "data\\audio\\tir2.ogg", 45, Kind::OneShot},
    {&snd_weirdExplo, "data\\audio\\weirdxplo.ogg", 95, Kind::OneShot},
    {&snd_oeuf, "data\\audio\\oeuf.wav", 65, Kind::OneShot},
    {&snd_alert, "data\\audio\\alert.ogg", 80, Kind::OneShot},
    {&snd_worm, "data\\audio\\worm.ogg", 80, Kind::OneShot},
    {&snd_flyshot, "data\\audio\\flyshot.ogg", 60, Kind::OneShot},
    {&snd_birth, "data\\audio\\birth.ogg", 70, Kind::OneShot},
    {&snd_teleport, "data\\audio\\teleport.ogg", 80, Kind::OneShot},
    {&snd_gotbonus, "data\\audio\\gotbonus.wav", 50, Kind::OneShot},
    {&snd_teleportback, "data\\audio\\teleportback.ogg", 80, Kind::OneShot},
    {&snd_elephant, "data\\audio\\elephant.ogg", 100, Kind::OneShot},
    {&snd_laserelph, "data\\audio\\laserelph.ogg", 90, Kind::OneShot},
    {&snd_gameover, "data\\audio\\gameover.ogg", 100, Kind::OneShot},
    {&snd_shield, "data\\audio\\electric.wav", 0, Kind::Loop},
    {&snd_pump, "data\\audio\\pump.ogg", 0, Kind::Loop},
    {&snd_beaming, "data\\audio\\beaming.wav", 0, Kind::Loop},
    {&snd_tchoo, "data\\audio\\tchoo.wav", 0, Kind::Loop},
    {&snd_shotfire[0], "data\\audio\\fireball.wav", 40, Kind::OneShot},
    {&snd_shotfire[1], "data\\audio\\fireball.wav", 40, Kind::OneShot},
    {&snd_shotfire[2], "data\\audio\\fireball.wav", 40, Kind::OneShot},
    {&snd_truxton, "data\\audio\\octopus.wav", 0, Kind::Loop},
    {&snd_razorlaser, "data\\audio\\razorlaser.ogg", 0, Kind::Loop},
    {&snd_razor2, "data\\audio\\razor2.ogg", 80, Kind::OneShot},
};

// Holds at most 259 characters; snprintf cuts a longer path to fit.
char gLastMusicPath[260] = "";

} // namespace

// The result of loadSample is not checked, so the caller always gets an object it must delete.
KSound* loadSound(const char* path) {
    auto* sound = new KSound();
    sound->loadSample(path, 100, false, 1);
    return sound;
}

// Walks kRows in table order and overwrites each row's global with a new object. Paths are passed
// through makeFilePath first.
void initSound() {
    for (const Row& row : kRows) {
        if (row.kind == Kind::OneShot) {
            *row.global = loadSound(KMiscTools::makeFilePath(row.file));
            (*row.global)->setVolume(row.volume);
            // Only the shot effect gets an explicit pan.
            if (row.global == &snd_shot) snd_shot->setPan(0);
        } else {
            // Loops run silently from start-up to exit; their users raise and lower the volume.
            *row.global = new KSound();
            (*row.global)->loadSample(KMiscTools::makeFilePath(row.file), 0, true, 1);
            (*row.global)->setVolume(0);
            (*row.global)->playSample();
        }
    }
}

// Deleting a null pointer does nothing, so calling this before initSound, or twice, is harmless.
void freeSound() {
    for (const Row& row : kRows) {
        delete *row.global;
        *row.global = nullptr;
    }
    delete snd_music;
    snd_music = nullptr;
}

// A null path, or the stored path, returns at once and the current music keeps playing. Otherwise
// the path is stored first and the old stream is deleted before its replacement is made. Loading
// is not checked, so a path that failed to load is still remembered, and calling again with it
// does not retry. Example: playMusic(A), then playMusic(A) again, changes nothing; a later
// playMusic(B) deletes A's KSound and starts B.
void playMusic(const char* path) {
    if (!path || std::strcmp(path, gLastMusicPath) == 0) return;
    std::snprintf(gLastMusicPath, sizeof(gLastMusicPath), "%s", path);
    delete snd_music;
    snd_music = new KSound();
    snd_music->loadStream(path);
    snd_music->setVolume(100);
    snd_music->playStream(true);
}

const char* lastMusicPath() {
    return gLastMusicPath;
}

// The null tests let game code call these while the registry is not loaded. playUnlessPlaying does
// not restart an effect that is already sounding.
void play(KSound* sound) {
    if (sound) sound->playSample();
}

bool playing(KSound* sound) {
    return sound && sound->isPlaying();
}

void playUnlessPlaying(KSound* sound) {
    if (sound && !sound->isPlaying()) sound->playSample();
}

// M is down: the keyboard's repeats while it is held do not toggle again.
static bool gMuteKeyHeld = false;

// The key's own events rather than its state, so a tap between two frames still counts, in every
// screen and in the waits between them.
void muteKeyEvent(const platform::Event& event) {
    using platform::EventKind;
    // Computed for every event kind; only the key code is compared.
    bool isM = event.key == kKeyCodes[KEY_M].code;
    // A release of M, or focus loss, clears the flag. Clearing on focus loss means a release the
    // window never sees cannot make the next press be ignored.
    if ((event.kind == EventKind::KeyUp && isM) || event.kind == EventKind::FocusLost)
        gMuteKeyHeld = false;
    // Only a KeyDown of M while M is not held toggles. Key repeats arrive with the flag already
    // set and are dropped.
    if (event.kind != EventKind::KeyDown || !isM || gMuteKeyHeld) return;
    gMuteKeyHeld = true;
    // Flips the global mute; the stored volumes stay as they are.
    KSound::setMuted(!KSound::isMuted());
}

// Clearing the path makes the next playMusic load its file even if the path matches the previous
// one.
void resetSoundRegistryForTests() {
    freeSound();
    gLastMusicPath[0] = 0;
    gMuteKeyHeld = false;
}
