// Kamikaze path sources of the level compiler.
#include "aliens/WaveSource.h"
#include "tests/fuzz/SourceRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkSourceRoundTrip(wavesource::compilePath, wavesource::decompilePath, data, size);
    return 0;
}
