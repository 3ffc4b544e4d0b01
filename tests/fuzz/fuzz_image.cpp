// TGA and BMP pictures: decoding within the limits the game loads pictures with.
#include "engine/ImageDecoder.h"
#include "tests/fuzz/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    image::Image picture;
    image::DecodeStatus status = image::decode(data, size, 8192, 4096L * 4096L, picture);
    if (status != image::DecodeStatus::Ok) {
        FUZZ_CHECK(picture.rgba.empty());
        return 0;
    }
    FUZZ_CHECK(picture.width > 0 && picture.height > 0);
    FUZZ_CHECK(picture.rgba.size() == size_t(picture.width) * size_t(picture.height) * 4);
    return 0;
}
