// Little-endian file numbers to host order: header-only, so the wave-data library shares it
// without linking the engine.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <utility>

// The swap is its own inverse, so the same call turns host order back into file order.
template <typename T> T fromLittleEndian(T value) {
    if constexpr (std::endian::native == std::endian::little) {
        return value;
    } else {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (size_t i = 0; i < sizeof(T) / 2; i++) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
}
