// The level compiler's promise for any source text: what compiles decompiles, and compiles back
// to the same bytes; what does not compile names its line.
#pragma once

#include "tests/fuzz/Harness.h"

#include <cstdint>
#include <string>
#include <vector>

using CompileSource = bool (*)(const std::string&, std::vector<uint8_t>&, std::string&);
using DecompileBytes = bool (*)(const uint8_t*, size_t, std::string&, std::string&);

inline void checkSourceRoundTrip(CompileSource compile, DecompileBytes decompile,
                                 const uint8_t* data, size_t size) {
    std::string source(reinterpret_cast<const char*>(data), size), error, text;
    std::vector<uint8_t> bytes, again;
    if (!compile(source, bytes, error)) {
        FUZZ_CHECK(!error.empty() && error[0] >= '1' && error[0] <= '9'); // "LINE: message"
        return;
    }
    FUZZ_CHECK(decompile(bytes.data(), bytes.size(), text, error));
    FUZZ_CHECK(compile(text, again, error));
    FUZZ_CHECK(again == bytes);
}
