// The real-rendering test fixture and its image helpers.
#include "support/GlTest.h"

#include "engine/KGraphic.h"
#include "engine/KMiscTools.h"
#include "engine/platform/Files.h"

#include <stb_image_write.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace testing_support {

// Prints, for example, rgb(255, 0, 255).
std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
    return out << "rgb(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}

// Every channel must be within the tolerance. Against white, {250, 250, 250} is near with
// tolerance 5 but not with tolerance 4.
bool near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

namespace {

// Little-endian: 0x1234 is written as 0x34 and then 0x12.
void put16(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// The low half goes first, which makes the whole value little-endian.
void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, static_cast<int>(value & 0xFFFF));
    put16(out, static_cast<int>(value >> 16));
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    return platform::writeFileAtomically(path, bytes.data(), bytes.size());
}

} // namespace

bool writeTga(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // The 12-byte TGA header starts here. Image type 2 (uncompressed true colour) sits at byte 2,
    // and there is no id, colour map or origin.
    std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put16(out, width);
    put16(out, height);
    out.push_back(32);
    out.push_back(8); // eight alpha bits, rows from the bottom up
    // Input row 0 is the top of the picture, and the file stores rows bottom up, so rows are
    // written from last to first. Channels are swapped to BGRA.
    for (int y = height - 1; y >= 0; y--)
        for (int x = 0; x < width; x++) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    return writeBytes(path, out);
}

bool writeBmp(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              bool withAlpha) {
    int bytesPerPixel = withAlpha ? 4 : 3;
    // Each BMP row is padded to a multiple of four bytes: 5 pixels of 3 bytes take 15 bytes and
    // are stored in 16.
    int stride = (width * bytesPerPixel + 3) & ~3;
    uint32_t pixelBytes = static_cast<uint32_t>(stride * height);
    // A 14-byte file header plus a 40-byte info header put the pixels at offset 54.
    std::vector<uint8_t> out = {'B', 'M'};
    put32(out, 54 + pixelBytes);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, bytesPerPixel * 8);
    // Compression, image size, both resolutions and both colour counts are all zero.
    for (int i = 0; i < 6; i++) put32(out, 0);
    for (int y = height - 1; y >= 0; y--) {
        size_t rowStart = out.size();
        for (int x = 0; x < width; x++) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            out.insert(out.end(), {p[2], p[1], p[0]});
            if (withAlpha) out.push_back(p[3]);
        }
        // Pads the row with zeros up to the stride.
        out.resize(rowStart + static_cast<size_t>(stride), 0);
    }
    return writeBytes(path, out);
}

// Mesa's driver keeps a few allocations that it drops only by being unloaded at shutdown, after
// which LeakSanitizer would count them as lost (and cannot name the unloaded library to suppress
// them). Keeping the driver loaded for the whole test process leaves them reachable.
static void keepDriverLoaded() {
    // Runs after the window is made, when the driver is loaded. RTLD_NOLOAD only takes a handle on
    // a library already loaded, and RTLD_NODELETE keeps it loaded through later closes.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Returning zero continues the walk over every loaded object.
            return 0;
        },
        nullptr);
}

void GlTest::SetUp() {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display: run under xvfb-run";
    // The window state is reset before the scripted platform is built over SDL and installed. The
    // window needs the installed platform.
    KWindow::resetForTests();
    video = std::make_unique<platform::SdlPlatform>();
    os = std::make_unique<platform::ScriptedPlatform>(video.get());
    os->setQuitWhenScriptEnds(false);
    platform::install(os.get());
    KMiscTools::resetForTests();
    window = std::make_unique<KWindow>();
    ASSERT_TRUE(KWindow::createGameWindow(800, 600, 16, true, "Velunor"));
    ASSERT_TRUE(KWindow::hasRenderer());
    keepDriverLoaded();
    KGraphic::setGraphicQuality(true);
    clearScreen(0, 0, 0);
}

void GlTest::TearDown() {
    // The scripted platform holds video's raw pointer, so it is destroyed before video.
    window.reset();
    KWindow::resetForTests();
    platform::install(nullptr);
    os.reset();
    video.reset();
}

void GlTest::readScreen() {
    // Four bytes per pixel, zeroed before each read.
    screen.assign(static_cast<size_t>(screenWidth) * screenHeight * 4, 0);
    ASSERT_TRUE(KWindow::readScreen(screen.data()));
}

Rgb GlTest::pixel(int x, int y) const {
    // Off-screen pixels, or any pixel before the first readScreen, give {-1, -1, -1}, which never
    // counts as lit.
    if (x < 0 || y < 0 || x >= screenWidth || y >= screenHeight || screen.empty())
        return {-1, -1, -1};
    const uint8_t* p = &screen[(static_cast<size_t>(y) * screenWidth + x) * 4];
    return {p[0], p[1], p[2]};
}

// The rectangle is half-open: (0, 0, 10, 10) checks 100 pixels and leaves out x and y 10.
int GlTest::countNear(int x1, int y1, int x2, int y2, const Rgb& colour, int tolerance) const {
    int count = 0;
    for (int y = y1; y < y2; y++)
        for (int x = x1; x < x2; x++)
            if (near(pixel(x, y), colour, tolerance)) count++;
    return count;
}

std::vector<uint8_t> solid(int width, int height, const Rgb& colour, int alpha) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width * height * 4));
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = static_cast<uint8_t>(colour.r);
        rgba[i + 1] = static_cast<uint8_t>(colour.g);
        rgba[i + 2] = static_cast<uint8_t>(colour.b);
        rgba[i + 3] = static_cast<uint8_t>(alpha);
    }
    return rgba;
}

int GlTest::countLit(int x1, int y1, int x2, int y2, int threshold) const {
    int count = 0;
    for (int y = y1; y < y2; y++)
        for (int x = x1; x < x2; x++) {
            Rgb c = pixel(x, y);
            // A pixel is lit when any one channel exceeds the threshold.
            if (c.r > threshold || c.g > threshold || c.b > threshold) count++;
        }
    return count;
}

void GlTest::runChecking(const std::function<void()>& runScreen,
                         const std::vector<platform::InputFrame>& script,
                         const std::map<int, std::function<void()>>& checks) {
    // Records which frames were checked, so a check runs once even if pump comes again on the same
    // frame index.
    std::map<int, bool> done;
    os->setScript(script);
    // Captures locals by reference, so it is cleared right after runScreen returns.
    os->onPump = [&] {
        auto found = checks.find(os->frameIndex());
        if (found == checks.end() || done.count(found->first)) return;
        done[found->first] = true;
        readScreen();
        found->second();
    };
    runScreen();
    os->onPump = nullptr;
    // A frame the script never reached shows here as a failure.
    EXPECT_EQ(done.size(), checks.size()) << "every checked frame was shown";
}

std::string GlTest::saveScreenshot(const std::string& name) const {
    std::string folder = std::string(VELUNOR_TEST_BINARY_DIR) + "/screenshots";
    platform::makeDirectories(folder);
    std::string path = folder + "/" + name;
    // Empty when nothing has been read or when the PNG write fails.
    if (screen.empty()) return "";
    int written =
        stbi_write_png(path.c_str(), screenWidth, screenHeight, 4, screen.data(), screenWidth * 4);
    return written ? path : "";
}

void GlTest::clearScreen(float red, float green, float blue) {
    KGraphic::setClearColor(red, green, blue, 1);
    KGraphic::setWorldView(0, 0, 0, 1, true);
}

} // namespace testing_support
