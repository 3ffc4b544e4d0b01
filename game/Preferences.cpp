// Preferences record: defaults, big-endian file image, corrections and the load/save of the file.
#include "game/Preferences.h"

#include "engine/KMiscTools.h"
#include "engine/KSound.h"
#include "engine/platform/Files.h"

#include <algorithm>
#include <cstdio>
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

bool decodePreferences(const uint8_t* data, size_t size, sPreferences& out) {
    if (!data || size != kPreferencesFileSize) return false;
    const uint8_t* at = data;
    sPreferences prefs{};
    prefs.difficultyLevel = get16(at);
    prefs.musicVolume = get16(at);
    prefs.effectsVolume = get16(at);
    prefs.gameStyle = get16(at);
    forEachScore(prefs.highScores, [&](int32_t& score) { score = get32(at); });
    prefs.scene = get16(at);
    prefs.reserved = get16(at);
    out = prefs;
    return true;
}

void correctPreferences(sPreferences& prefs) {
    prefs.difficultyLevel = std::clamp<int16_t>(prefs.difficultyLevel, 1, 3);
    prefs.musicVolume = std::clamp<int16_t>(prefs.musicVolume, 0, 100);
    prefs.effectsVolume = std::clamp<int16_t>(prefs.effectsVolume, 0, 100);
    prefs.gameStyle = std::clamp<int16_t>(prefs.gameStyle, 1, 3);
}

void loadPrefs() {
    std::string path = KMiscTools::makeUserFilePath(kFileName);
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return;
    // Anything but one whole record is damage (a cut-off write of an older version, a stray
    // file): a half-read record would mix old scores with garbage, so the defaults stay.
    std::vector<uint8_t> bytes;
    sPreferences loaded;
    if (!platform::readWholeFile(path, bytes, 4096) ||
        !decodePreferences(bytes.data(), bytes.size(), loaded)) {
        std::fprintf(stderr, "velunor: %s is damaged or unreadable; using default options\n",
                     path.c_str());
        return;
    }
    correctPreferences(loaded);
    preferences = loaded;
    KSound::setGlobalVolumes(preferences.musicVolume, preferences.effectsVolume);
}

bool savePrefs() {
    uint8_t image[kPreferencesFileSize];
    encodePreferences(preferences, image);
    std::string path = KMiscTools::makeUserFilePath(kFileName);
    if (platform::writeFileAtomically(path, image, sizeof(image))) return true;
    std::fprintf(stderr, "velunor: could not write %s; options and scores of this run are lost\n",
                 path.c_str());
    return false;
}
