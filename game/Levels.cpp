// Level progression: reads level n of the level list and sets it up.
#include "game/Levels.h"

#include "aliens/AlienWave.h"
#include "aliens/WaveScheduler.h"
#include "engine/KIniReader.h"
#include "engine/KMiscTools.h"
#include "game/Game.h"
#include "game/Preferences.h"
#include "game/SoundRegistry.h"
#include "ship/CShip.h"

#include <cstdio>
#include <cstdlib>

void levelListPath(int gameStyle, int scene, char* out, unsigned long size) {
    const char* style = gameStyle == 1 ? "eagle" : gameStyle == 2 ? "tiger" : "dragon";
    std::snprintf(out, size, "data\\levels\\scene%d\\%s\\levels.ini", scene, style);
}

namespace {

// Reads "<letter><level>" from the DATA section as an integer (0 when missing).
long levelValue(char letter, long level) {
    char key[32];
    std::snprintf(key, sizeof(key), "%c%ld", letter, level);
    return kiniLevels.getValue("DATA", key);
}

bool levelString(char letter, long level, char* out, long size) {
    char key[32];
    std::snprintf(key, sizeof(key), "%c%ld", letter, level);
    return kiniLevels.getString("DATA", key, out, size);
}

// Enemy fire rarity: out-of-range values become 500, then the difficulty preference shifts it.
int32_t correctedFireRarity(long value) {
    if (value < 0 || value > 2000) value = 500;
    if (preferences.difficultyLevel == 1) value += 400;
    if (preferences.difficultyLevel == 3) value -= 150;
    return static_cast<int32_t>(value);
}

void finishGame() {
    mainShip->scrollMode = 0;
    gGameFinished = true;
    mainShip->score += 50000;
    mainShip->transferHighscores();
}

} // namespace

bool loadLevel(long level) {
    if (preferences.scene < 1) preferences.scene = 1;
    if (preferences.scene > 2) preferences.scene = 2;
    if (gGameFinished) return false;
    storeRemainingAliens();
    std::srand(KMiscTools::getMilliseconds());
    char listName[260];
    levelListPath(preferences.gameStyle, preferences.scene, listName, sizeof(listName));
    kiniLevels.setIni(KMiscTools::makeFilePath(listName));

    char value[260];
    if (!levelString('L', level, value, sizeof(value))) {
        finishGame();
        return false;
    }
    initAlienLevel(KMiscTools::makeFilePath(value));
    gDifficulty = correctedFireRarity(levelValue('D', level));
    long dives = levelValue('K', level);
    difficulty[0] = static_cast<int32_t>(dives < 0 || dives > 100 ? 6 : dives);
    gbackground = static_cast<int32_t>(levelValue('B', level));
    if (gbackground != mainShip->backgroundId) mainShip->backgroundFade = 0;
    gscrpeed = static_cast<int32_t>(levelValue('S', level));
    mainShip->setBackGround(gbackground, gscrpeed);
    if (levelString('M', level, value, sizeof(value))) playMusic(KMiscTools::makeFilePath(value));
    // The title is cut to 256 characters with its terminator.
    if (std::snprintf(coolMessage, 256, "Level %d - %s", static_cast<int>(gCurrentLevel),
                      alienWave.getTitle()) < 0)
        coolMessage[0] = 0;
    messageX = 800;
    messageSpeed = 0;
    messageTimer = 0;
    return true;
}
