// Wave files: loading from bytes of any size, and rendering every layer's path as a level does.
#include "aliens/AlienWave.h"
#include "tests/fuzz/Harness.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

void loadAndRender(CAlienWave& wave, const uint8_t* data, size_t size) {
    if (!wave.loadFromMemory(data, size)) return;
    FUZZ_CHECK(wave.getLayerCount() >= 0 && wave.getLayerCount() <= kMaxLayers);
    for (long layer = 0; layer < wave.getLayerCount(); layer++) {
        wave.renderSpline(layer);
        long count = -1;
        const sPathPoint* points = wave.getPrecalculatedSplinePtr(layer, &count);
        FUZZ_CHECK(count >= 0 && (count == 0 || points != nullptr));
        FUZZ_CHECK(wave.getAlienCount(layer) >= 0 && wave.getAlienCount(layer) <= kSlotsPerLayer);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto wave = std::make_unique<CAlienWave>();
    // As given (any size but the file's own is refused), then cut or zero-filled to the file's
    // size, so that every input reaches the fields.
    loadAndRender(*wave, data, size);
    std::vector<uint8_t> whole(kWaveFileSize, 0);
    std::copy(data, data + std::min(size, whole.size()), whole.begin());
    loadAndRender(*wave, whole.data(), whole.size());
    std::vector<uint8_t> again(kWaveFileSize);
    wave->encode(again.data());
    return 0;
}
