// Wave sources of the level compiler.
#include "aliens/WaveSource.h"
#include "tests/fuzz/SourceRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkSourceRoundTrip(wavesource::compileWave, wavesource::decompileWave, data, size);
    return 0;
}
