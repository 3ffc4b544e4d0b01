// Kamikaze path sources of the level compiler: what compiles decompiles, and compiles back to the
// same bytes.
#include "aliens/WaveSource.h"
#include "tests/fuzz/Harness.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string source(reinterpret_cast<const char*>(data), size), error, text;
    std::vector<uint8_t> bytes, again;
    if (!wavesource::compilePath(source, bytes, error)) {
        FUZZ_CHECK(!error.empty() && error[0] >= '1' && error[0] <= '9'); // "LINE: message"
        return 0;
    }
    FUZZ_CHECK(wavesource::decompilePath(bytes.data(), bytes.size(), text, error));
    FUZZ_CHECK(wavesource::compilePath(text, again, error));
    FUZZ_CHECK(again == bytes);
    return 0;
}
