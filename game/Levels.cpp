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
long levelValue(const KIniReader& list, char letter, long level) {
    char key[32];
    std::snprintf(key, sizeof(key), "%c%ld", letter, level);
    return list.getValue("DATA", key);
}

bool levelString(const KIniReader& list, char letter, long level, char* out, long size) {
    char key[32];
    std::snprintf(key, sizeof(key), "%c%ld", letter, level);
    return list.getString("DATA", key, out, size);
}

// Enemy fire rarity: out-of-range values become 500, then the difficulty preference shifts it.
int32_t correctedFireRarity(long value) {
    if (value < 0 || value > 2000) value = 500;
    if (preferences.difficultyLevel == 1) value += 400;
    if (preferences.difficultyLevel == 3) value -= 150;
    return static_cast<int32_t>(value);
}

void finishGame() {
    mainShip->scrollMode = scroll::Slow;
    gGameFinished = true;
    mainShip->score += 50000;
    mainShip->transferHighscores();
}

// Without its list the game cannot go on; ending it as finished would pay a bonus and write a
// high score that were never earned.
void abandonGame(const char* listPath) {
    KMiscTools::messageBox(listPath, "error opening level list");
    gGameAbandoned = true;
}

} // namespace

bool readLevelEntry(const KIniReader& list, long level, LevelEntry& out) {
    out = LevelEntry{};
    if (!levelString(list, 'L', level, out.wavePath, sizeof(out.wavePath))) return false;
    out.fireRarity = levelValue(list, 'D', level);
    long dives = levelValue(list, 'K', level);
    out.dives = static_cast<int32_t>(dives < 0 || dives > 100 ? 6 : dives);
    out.background = static_cast<int32_t>(levelValue(list, 'B', level));
    out.scrollMode = static_cast<int32_t>(levelValue(list, 'S', level));
    out.hasMusic = levelString(list, 'M', level, out.musicPath, sizeof(out.musicPath));
    return true;
}

bool loadLevel(long level) {
    if (preferences.scene < 1) preferences.scene = 1;
    if (preferences.scene > 2) preferences.scene = 2;
    if (gGameFinished || gGameAbandoned) return false;
    storeRemainingAliens();
    std::srand(KMiscTools::getMilliseconds());
    char listName[260];
    levelListPath(preferences.gameStyle, preferences.scene, listName, sizeof(listName));
    const char* listPath = KMiscTools::makeFilePath(listName);
    if (!kiniLevels.setIni(listPath)) {
        abandonGame(listPath);
        return false;
    }

    LevelEntry entry;
    if (!readLevelEntry(kiniLevels, level, entry)) {
        finishGame();
        return false;
    }
    initAlienLevel(KMiscTools::makeFilePath(entry.wavePath));
    gDifficulty = correctedFireRarity(entry.fireRarity);
    difficulty[0] = entry.dives;
    gbackground = entry.background;
    if (gbackground != mainShip->backgroundId) mainShip->backgroundFade = background::FadingOut;
    gscrpeed = entry.scrollMode;
    mainShip->setBackGround(gbackground, gscrpeed);
    if (entry.hasMusic) playMusic(KMiscTools::makeFilePath(entry.musicPath));
    // The title is cut to 256 characters with its terminator.
    if (std::snprintf(coolMessage, 256, "Level %d - %s", static_cast<int>(gCurrentLevel),
                      alienWave.getTitle()) < 0)
        coolMessage[0] = 0;
    messageX = 800;
    messageSpeed = 0;
    messageTimer = 0;
    return true;
}
