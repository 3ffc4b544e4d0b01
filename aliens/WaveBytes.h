// Little-endian field access for the game's binary data files (wave and kamikaze path files).
#pragma once

#include "engine/KMiscTools.h"

#include <cstdint>
#include <cstring>

namespace wavebytes {

inline int32_t readLong(const uint8_t* at) {
    int32_t raw;
    std::memcpy(&raw, at, sizeof(raw));
    return KMiscTools::flipLong(raw);
}

inline int16_t readShort(const uint8_t* at) {
    int16_t raw;
    std::memcpy(&raw, at, sizeof(raw));
    return KMiscTools::flipShort(raw);
}

inline float readFloat(const uint8_t* at) {
    float raw;
    std::memcpy(&raw, at, sizeof(raw));
    return KMiscTools::flipFloat(raw);
}

inline double readDouble(const uint8_t* at) {
    double raw;
    std::memcpy(&raw, at, sizeof(raw));
    return KMiscTools::flipDouble(raw);
}

// The byte swap is its own inverse, so the same flips turn host order into file order.
inline void writeLong(uint8_t* at, int32_t value) {
    value = KMiscTools::flipLong(value);
    std::memcpy(at, &value, sizeof(value));
}

inline void writeShort(uint8_t* at, int16_t value) {
    value = KMiscTools::flipShort(value);
    std::memcpy(at, &value, sizeof(value));
}

inline void writeFloat(uint8_t* at, float value) {
    value = KMiscTools::flipFloat(value);
    std::memcpy(at, &value, sizeof(value));
}

inline void writeDouble(uint8_t* at, double value) {
    value = KMiscTools::flipDouble(value);
    std::memcpy(at, &value, sizeof(value));
}

} // namespace wavebytes
