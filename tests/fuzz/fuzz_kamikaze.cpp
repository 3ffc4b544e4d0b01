// Kamikaze path files: loading and rendering the dive path, then walking its points.
#include "aliens/Spline.h"
#include "tests/fuzz/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CKamikaze path;
    path.loadFromMemory(data, size);
    FUZZ_CHECK(path.getSegmentCount() >= 0 && path.getSegmentCount() <= kMaxSegments);
    long x = 0, y = 0, angle = 0;
    for (long i = 0; i < path.getPointCount(); i++) FUZZ_CHECK(path.getPoint(i, &x, &y, &angle));
    FUZZ_CHECK(!path.getPoint(path.getPointCount(), &x, &y, &angle));
    return 0;
}
