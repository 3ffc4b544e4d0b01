// Preferences record: defaults, big-endian file image, corrections and the load/save of the file.
#include "game/Preferences.h"

#include "engine/KMiscTools.h"
#include "engine/KSound.h"
#include "engine/platform/Files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

sPreferences preferences = defaultPreferences();

namespace {

const char* const kFileName = "preferences.raw";

void put16(uint8_t*& at, int16_t value) {
    uint16_t bits = static_cast<uint16_t>(value);
    *at++ = static_cast<uint8_t>(bits >> 8);
    *at++ = static_cast<uint8_t>(bits);
}

void put32(uint8_t*& at, int32_t value) {
    uint32_t bits = static_cast<uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8) *at++ = static_cast<uint8_t>(bits >> shift);
}

int16_t get16(const uint8_t*& at) {
    uint16_t bits = static_cast<uint16_t>((at[0] << 8) | at[1]);
    at += 2;
    return static_cast<int16_t>(bits);
}

int32_t get32(const uint8_t*& at) {
    uint32_t bits =
        (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | at[3];
    at += 4;
    return static_cast<int32_t>(bits);
}

template <typename Scores, typename Visit> void forEachScore(Scores& scores, Visit visit) {
    for (auto& scene : scores)
        for (auto& style : scene)
            for (auto& score : style) visit(score);
}

} // namespace

sPreferences defaultPreferences() {
    sPreferences prefs{};
    prefs.difficultyLevel = 2;
    prefs.musicVolume = 100;
    prefs.effectsVolume = 80;
    prefs.gameStyle = 1;
    for (auto& scene : prefs.highScores)
        for (auto& style : scene) {
            style[0] = 1000;
            style[1] = 1100;
            style[2] = 1200;
        }
    prefs.scene = 1;
    prefs.reserved = 0;
    return prefs;
}

void encodePreferences(const sPreferences& prefs, uint8_t out[kPreferencesFileSize]) {
    uint8_t* at = out;
    put16(at, prefs.difficultyLevel);
    put16(at, prefs.musicVolume);
    put16(at, prefs.effectsVolume);
    put16(at, prefs.gameStyle);
    forEachScore(prefs.highScores, [&](int32_t score) { put32(at, score); });
    put16(at, prefs.scene);
    put16(at, prefs.reserved);
}

void decodePreferences(const uint8_t* data, size_t size, sPreferences& prefs) {
    uint8_t image[kPreferencesFileSize];
    encodePreferences(prefs, image);
    if (data) std::memcpy(image, data, std::min(size, kPreferencesFileSize));
    const uint8_t* at = image;
    prefs.difficultyLevel = get16(at);
    prefs.musicVolume = get16(at);
    prefs.effectsVolume = get16(at);
    prefs.gameStyle = get16(at);
    forEachScore(prefs.highScores, [&](int32_t& score) { score = get32(at); });
    prefs.scene = get16(at);
    prefs.reserved = get16(at);
}

// What no run could have written, so the file is damage (random bytes, another program's file,
// the record in the other byte order) rather than settings to correct:
// - a high score below 0 or of a billion and more: scores only grow from 0, and a billion is more
//   than days of unbroken play could earn;
// - a setting (difficulty, volumes, game style, scene) outside -255..255. Small slips such as a
//   difficulty of 7 or a volume of -5 are corrected as loading always did; but a value with its
//   high byte set is what 1..255 look like in the wrong byte order, and what random bytes give.
bool preferencesCanBeReal(const sPreferences& prefs) {
    constexpr int32_t kScoreCeiling = 1000000000;
    bool scoresReal = true;
    forEachScore(prefs.highScores, [&](int32_t score) {
        if (score < 0 || score >= kScoreCeiling) scoresReal = false;
    });
    auto settingReal = [](int16_t value) { return value > -256 && value < 256; };
    return scoresReal && settingReal(prefs.difficultyLevel) && settingReal(prefs.musicVolume) &&
           settingReal(prefs.effectsVolume) && settingReal(prefs.gameStyle) &&
           settingReal(prefs.scene);
}

void correctPreferences(sPreferences& prefs) {
    prefs.difficultyLevel = std::clamp<int16_t>(prefs.difficultyLevel, 1, 3);
    prefs.musicVolume = std::clamp<int16_t>(prefs.musicVolume, 0, 100);
    prefs.effectsVolume = std::clamp<int16_t>(prefs.effectsVolume, 0, 100);
    prefs.gameStyle = std::clamp<int16_t>(prefs.gameStyle, 1, 3);
}

namespace {

// Set when a file that cannot be trusted could not be moved out of the way: it is then kept as
// it is, and this run writes no preferences over it.
bool gKeepUntrustedFile = false;

// Moves the file aside so that its scores survive for whoever wants them back, and says so.
void setAsideUntrusted(const std::string& path, const char* why) {
    std::string aside = platform::setAside(path, "damaged");
    if (aside.empty()) {
        gKeepUntrustedFile = true;
        std::fprintf(stderr,
                     "velunor: %s %s; it could not be set aside, so it is kept and not written "
                     "this run; using default options\n",
                     path.c_str(), why);
        return;
    }
    std::fprintf(stderr, "velunor: %s %s; moved to %s; using default options\n", path.c_str(), why,
                 aside.c_str());
}

} // namespace

void loadPrefs() {
    std::string path = KMiscTools::makeUserFilePath(kFileName);
    platform::removeInterruptedWrites(path);
    gKeepUntrustedFile = false;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return;
    std::vector<uint8_t> bytes;
    if (!platform::readFileStart(path, bytes, kPreferencesFileSize)) {
        setAsideUntrusted(path, "cannot be read");
        return;
    }
    sPreferences loaded = preferences;
    decodePreferences(bytes.data(), bytes.size(), loaded);
    if (!preferencesCanBeReal(loaded)) {
        setAsideUntrusted(path, "holds values no run of the game writes");
        return;
    }
    correctPreferences(loaded);
    preferences = loaded;
    KSound::setGlobalVolumes(preferences.musicVolume, preferences.effectsVolume);
}

bool savePrefs() {
    std::string path = KMiscTools::makeUserFilePath(kFileName);
    if (gKeepUntrustedFile) return false;
    uint8_t image[kPreferencesFileSize];
    encodePreferences(preferences, image);
    if (platform::writeFileAtomically(path, image, sizeof(image))) return true;
    std::fprintf(stderr, "velunor: could not write %s; options and scores of this run are lost\n",
                 path.c_str());
    return false;
}
