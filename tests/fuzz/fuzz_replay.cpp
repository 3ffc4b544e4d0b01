// Replay files: decoding, and the file written again from what was decoded reads the same.
#include "engine/platform/Replay.h"
#include "tests/fuzz/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::Replay replay;
    if (!platform::decodeReplay(data, size, replay)) return 0;
    std::vector<uint8_t> written = platform::encodeReplay(replay);
    platform::Replay again;
    FUZZ_CHECK(platform::decodeReplay(written.data(), written.size(), again));
    FUZZ_CHECK(platform::encodeReplay(again) == written);
    return 0;
}
