// The game-over screen: the last frame frozen, the picture zoomed in and a countdown from 9;
// a button continues the game at the start of the level, otherwise the game ends. Also the
// high-score table, which every game's end updates.
#include "aliens/WaveScheduler.h"
#include "engine/KGraphic.h"
#include "engine/KInput.h"
#include "engine/KMiscTools.h"
#include "engine/KSound.h"
#include "engine/KText.h"
#include "engine/KWindow.h"
#include "game/Game.h"
#include "game/HeldPress.h"
#include "game/Levels.h"
#include "game/Preferences.h"
#include "game/SoundRegistry.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"

#include <cstdint>

namespace {

void setMusicVolume(long volume) {
    if (snd_music) snd_music->setVolume(volume);
}

void showFrozen(KGraphic* frozen) {
    KGraphic::setDefaultWorldView();
    frozen->blitRect(0, 0, 800, 600, 0, 0, false, false);
}

// The game-over picture fades in while shrinking to its size and the music fades out; then the
// countdown runs from 9, 200 frames a number. True when a button asks to continue, false at the
// end of the countdown, on Escape or when the window closes. Fire still held from play neither
// continues nor holds the screen back: it counts once it has been let go and pressed again.
bool countdownToGameOver(CShip& ship, KGraphic* frozen, KGraphic* picture) {
    HeldPress fire;
    fire.arm(ship.anyButtonPressed());
    int frame = 0;
    int count = 9;
    float blend = 0;
    while (!KWindow::isQuit() && count > 0) {
        showFrozen(frozen);
        blend += 0.05f;
        if (blend > 1) {
            blend = 1;
            setMusicVolume(0);
            if (++frame == 200) {
                frame = 0;
                count--;
            }
        } else {
            setMusicVolume(static_cast<long>(100 - 100 * blend));
        }
        picture->blitAlphaRectFx(0, 0, 800, 600, 0, 0, 0, 2 - blend, blend, false, false);
        if (blend >= 1 && text_score) {
            KGraphic::setColor(0, 0, 0, 0.6f);
            text_score->drawStringFromLeft(count, 786, 586, 0);
            KGraphic::setColor(1, 1, 1, 1);
        }
        if (KInput::isPressed(KEY_ESCAPE)) return false;
        if (fire.fresh(ship.anyButtonPressed())) return true;
        KWindow::flipBackBuffer(true);
    }
    return false;
}

} // namespace

bool CShip::showGameOver() {
    transferHighscores();
    KGraphic* frozen = new KGraphic();
    frozen->grabBackBuffer();
    KGraphic* picture = new KGraphic();
    picture->loadPicture(KMiscTools::makeFilePath("data\\gfx\\gameover.bmp"), true, true);
    // The looping effects fall silent; one-shots such as the razor keep their volume, since
    // nothing would give it back to them.
    for (KSound* loop : {snd_shield, snd_truxton, snd_beaming, snd_pump})
        if (loop) loop->setVolume(0);

    if (snd_gameover) snd_gameover->playSample();
    bool continued = countdownToGameOver(*this, frozen, picture);
    delete frozen;
    delete picture;
    if (snd_gameover) snd_gameover->stopSample();

    if (continued) {
        setMusicVolume(100);
        resetShip(preferences.gameStyle);
        freeLevel(true);
        clearRemainingAliens();
        cparticles->reset();
        loadLevel(gCurrentLevel);
        return false;
    }
    delete snd_music;
    snd_music = nullptr;
    return true;
}

// Only a better score replaces the entry of the scene, game style and difficulty being played.
void CShip::transferHighscores() {
    int scene = preferences.scene;
    int level = preferences.difficultyLevel;
    if (gameStyle < 1 || gameStyle > 3) return;
    if (scene < 1 || scene > 2 || level < 1 || level > 3) return;
    int32_t& best = preferences.highScores[scene - 1][gameStyle - 1][level - 1];
    if (score > best) best = score;
}
