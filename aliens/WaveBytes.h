// Little-endian field access for the game's binary data files (wave and kamikaze path files).
#pragma once

#include "engine/ByteOrder.h"

#include <cstdint>
#include <cstring>

namespace wavebytes {

inline int32_t readLong(const uint8_t* at) {
    int32_t raw;
    std::memcpy(&raw, at, sizeof(raw));
    return fromLittleEndian(raw);
}

inline int16_t readShort(const uint8_t* at) {
    int16_t raw;
    std::memcpy(&raw, at, sizeof(raw));
    return fromLittleEndian(raw);
}

inline float readFloat(const uint8_t* at) {
    float raw;
    std::memcpy(&raw, at, sizeof(raw));
    return fromLittleEndian(raw);
}

inline double readDouble(const uint8_t* at) {
    double raw;
    std::memcpy(&raw, at, sizeof(raw));
    return fromLittleEndian(raw);
}

// The same conversion turns host order into file order (a byte swap is its own inverse).
inline void writeLong(uint8_t* at, int32_t value) {
    value = fromLittleEndian(value);
    std::memcpy(at, &value, sizeof(value));
}

inline void writeShort(uint8_t* at, int16_t value) {
    value = fromLittleEndian(value);
    std::memcpy(at, &value, sizeof(value));
}

inline void writeFloat(uint8_t* at, float value) {
    value = fromLittleEndian(value);
    std::memcpy(at, &value, sizeof(value));
}

inline void writeDouble(uint8_t* at, double value) {
    value = fromLittleEndian(value);
    std::memcpy(at, &value, sizeof(value));
}

} // namespace wavebytes
