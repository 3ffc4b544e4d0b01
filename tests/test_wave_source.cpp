// Level source format: exact bytes written, refused input, and byte-for-byte round trips.
#include "aliens/AlienWave.h"
#include "aliens/WaveBytes.h"
#include "aliens/WaveSource.h"

#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using namespace wavebytes;

// Layer l starts 544 bytes into a wave file, and each layer takes 7424 bytes. For example, layer 2
// starts at 544 + 2 * 7424 = 15392, the first byte the test below expects to be zero.
size_t layerAt(int l) {
    return 544 + size_t(l) * 7424;
}
// Slot s of layer l starts 288 bytes into its layer, and each slot takes 200 bytes. For example,
// alienAt(0, 3) = 544 + 288 + 600 = 1432.
size_t alienAt(int l, int s) {
    return layerAt(l) + 288 + size_t(s) * 200;
}

// The first layer fills slots 0 to 3: an alien, a spacer, an empty slot and a sized alien, and
// then the set applies to that last alien. The row in the second layer fills slots 0 to 2 and
// leaves slot 3 empty.
const char* kSmallLevel = R"(# two layers
title "Test Run"
clock 300
size 4 40 32
layer
  trigger 250
  praise no
  segment 1 2  3 4  5 6  7 8
  alien 4 at 100 50
  spacer
  empty
  alien 16 at 200.5 60 size 56 56 hit 8 9 2 7
  set diveCount 3
layer
  trigger -20
  row 4 at 100 100 step 50 10 count 3
)";

// Each expectation reads one field at its fixed offset, so a shifted field in the compiler shows
// up here as a wrong value.
TEST(WaveSource, CompilesEveryFieldToItsOffset) {
    std::vector<uint8_t> b;
    std::string error;
    ASSERT_TRUE(wavesource::compileWave(kSmallLevel, b, error)) << error;
    ASSERT_EQ(b.size(), kWaveFileSize);
    const uint8_t* d = b.data();
    EXPECT_EQ(readLong(d + 276), 300);
    EXPECT_STREQ(reinterpret_cast<const char*>(d + 284), "Test Run");
    // Only the two declared layers are counted, as a 16-bit value.
    EXPECT_EQ(readShort(d + 540), 2);
    EXPECT_EQ(readLong(d + layerAt(0) + 4), 250);
    // 'praise no' writes -1 here, while the second layer, which has no praise line, keeps 0
    // (checked below).
    EXPECT_EQ(readLong(d + layerAt(0) + 276), -1);
    // The segment count sits at +6688, and the segment's doubles start 8 bytes after +6696.
    EXPECT_EQ(readLong(d + layerAt(0) + 6688), 1);
    const double order[8] = {1, 2, 3, 4, 7, 8, 5, 6}; // start, start ctrl, end, end ctrl
    for (int i = 0; i < 8; i++) EXPECT_EQ(readDouble(d + layerAt(0) + 6696 + 8 + 8 * i), order[i]);
    EXPECT_EQ(readLong(d + alienAt(0, 0)), 4);
    EXPECT_EQ(d[alienAt(0, 0) + 81], 1);
    EXPECT_EQ(readFloat(d + alienAt(0, 0) + 28), 100.0f);
    // The first alien gives no size of its own, so it takes the one from 'size 4 40 32'. The value
    // 32 lands at +64.
    EXPECT_EQ(readFloat(d + alienAt(0, 0) + 64), 32.0f);
    // A spacer must be alive in the file, or the level set-up would skip it.
    EXPECT_EQ(readLong(d + alienAt(0, 1)), 1);
    EXPECT_EQ(d[alienAt(0, 1) + 81], 1);
    // An 'empty' line leaves all 200 bytes of its slot zero.
    for (size_t i = 0; i < 200; i++) ASSERT_EQ(d[alienAt(0, 2) + i], 0);
    EXPECT_EQ(readFloat(d + alienAt(0, 3) + 28), 200.5f);
    // 'set diveCount 3' changes the most recent slot (slot 3) and is stored as a float.
    EXPECT_EQ(readFloat(d + alienAt(0, 3) + 44), 3.0f);
    EXPECT_EQ(readFloat(d + alienAt(0, 3) + 152), 8.0f);
    EXPECT_EQ(readFloat(d + alienAt(0, 3) + 164), 7.0f);
    EXPECT_EQ(readLong(d + layerAt(1) + 4), -20);
    EXPECT_EQ(readLong(d + layerAt(1) + 276), 0);
    // The third alien of the row sits at 100 + 2 * 50 = 200 and 100 + 2 * 10 = 120.
    EXPECT_EQ(readFloat(d + alienAt(1, 2) + 28), 200.0f);
    EXPECT_EQ(readFloat(d + alienAt(1, 2) + 32), 120.0f);
    EXPECT_EQ(readLong(d + alienAt(1, 3)), 0);
    // Every layer past the layer count stays zero up to the end of the file.
    for (size_t i = layerAt(2); i < kWaveFileSize; i++) ASSERT_EQ(d[i], 0) << i;
}

TEST(WaveSource, RefusesBadSourcesNamingTheLine) {
    std::string many(33, 'x');
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {"title \"x\"\n", "1: no layer"},
        {"", "1: no layer"},
        {"layer\nfly 3\n", "2: unknown word 'fly'"},
        {"trigger 4\n", "1: 'trigger' before the first layer"},
        {"layer\nalien 4 at 1 2\n", "2: no size for type 4"},
        {"layer\nalien 4 at 1 2 size 3\n", "2: bad or incomplete 'size'"},
        {"layer\nset x 3\n", "2: set before any slot"},
        {"layer\nempty\nset wings 3\n", "3: unknown field 'wings'"},
        {"layer\nsegment 1 2 3 4 5 6 7 x\n", "2: bad number 'x'"},
        {"title \"open\nlayer\n", "1: unclosed quote"},
        {"layer\nrow 4 at 1 2 size 4 4 step 1 1 count 33\n", "2: bad or incomplete 'count'"},
        {"title \"" + std::string(256, 'a') + "\"\nlayer\n", "1: title longer than 255 characters"},
        {"clock 3\nsegment 1 2 3 4 5 6 7 8\nlayer\n", "2: 'segment' before the first layer"},
        {"layer\nempty\nlayer\nset x 3\n", "4: set before any slot"},
        // Titles the wave file could not give back as the same source.
        {"layer\ntitle \"a\rb\"\n", "2: title holds a quote, a line break or a NUL"},
        {std::string("title \"a\0b\"\nlayer\n", 15),
         "1: title holds a quote, a line break or a NUL"},
        {"title \"a\"b\"\nlayer\n", "1: title needs \"text\""},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(wavesource::compileWave(c.text, out, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    std::string layers, slots = "layer\nsize 4 8 8\n", segments = "layer\n";
    for (int i = 0; i < 33; i++) layers += "layer\n";
    for (int i = 0; i < 33; i++) slots += "alien 4 at 1 1\n";
    for (int i = 0; i < 11; i++) segments += "segment 0 0 0 0 0 0 0 0\n";
    std::string error;
    std::vector<uint8_t> out;
    EXPECT_FALSE(wavesource::compileWave(layers, out, error));
    EXPECT_EQ(error, "33: more than 32 layers");
    EXPECT_FALSE(wavesource::compileWave(slots, out, error));
    EXPECT_EQ(error, "35: more than 32 slots");
    EXPECT_FALSE(wavesource::compileWave(segments, out, error));
    EXPECT_EQ(error, "12: more than 10 segments");
}

// Source -> file -> source -> file gives the same file and the same text the second time.
void expectRoundTrip(const std::string& source) {
    std::vector<uint8_t> first, second;
    std::string text, again, error;
    ASSERT_TRUE(wavesource::compileWave(source, first, error)) << error;
    ASSERT_TRUE(wavesource::decompileWave(first.data(), first.size(), text, error)) << error;
    ASSERT_TRUE(wavesource::compileWave(text, second, error)) << error << "\n" << text;
    EXPECT_EQ(first, second);
    ASSERT_TRUE(wavesource::decompileWave(second.data(), second.size(), again, error));
    EXPECT_EQ(text, again);
}

TEST(WaveSource, RoundTripsEveryFieldItCanExpress) {
    expectRoundTrip(kSmallLevel);
    // This source pushes values to their edges: negative zero, a tiny float, the largest float,
    // doubles beyond float range, and the largest 32-bit trigger. The set lines apply to the alien
    // in slot 2, after two empty slots.
    expectRoundTrip("layer\nempty\nempty\nalien 0 at -0 1e-30 size 3.4028235e38 0.1\n"
                    "set alive 0\nset phase -7\nset angle 179.99\nset locked 255\n"
                    "set frame 39\nset pathPos -4.5\nset killed 1\n"
                    "layer\ntrigger 2147483647\nbonus 17\nsegment 0.1 0.2 1e300 -1e-300 5 6 7 8\n");
}

TEST(WaveSource, DecompileRefusesWhatTheTextCannotHold) {
    std::vector<uint8_t> b;
    std::string error, text;
    ASSERT_TRUE(wavesource::compileWave(kSmallLevel, b, error));
    struct Case {
        size_t offset;
        uint8_t value;
    } cases[] = {
        {4, 1},                      // reserved header block
        {542, 1},                    // padding after the layer count
        {layerAt(0) + 8, 1},         // reserved layer block
        {alienAt(0, 0) + 4, 1},      // reserved alien word
        {layerAt(0) + 6696 + 72, 1}, // a segment past the segment count
        {layerAt(2) + 4, 1},         // a layer past the layer count
        {layerAt(0) + 7420, 1},      // stored point count
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = b;
        bad[c.offset] = c.value;
        EXPECT_FALSE(wavesource::decompileWave(bad.data(), bad.size(), text, error)) << c.offset;
        EXPECT_NE(error.find("cannot be expressed"), std::string::npos) << error;
    }
    // One byte short of kWaveFileSize is refused, and the message reports the length it was given.
    b.pop_back();
    EXPECT_FALSE(wavesource::decompileWave(b.data(), b.size(), text, error));
    EXPECT_EQ(error, "not a wave file: 238119 bytes");
}

TEST(PathSource, RoundTripsAndRefusesNonPathWords) {
    std::vector<uint8_t> bytes, again;
    std::string error, text;
    // The four points (0,0) (0,50) (-40,90) (-60,200) are stored with the last pair before the
    // third. That puts -60 in the fifth double, at +6696 + 8 + 32.
    ASSERT_TRUE(wavesource::compilePath("segment 0 0  0 50  -40 90  -60 200\n", bytes, error));
    // A path compiles to one layer-sized record, with its segments at the same offsets as in a
    // layer.
    ASSERT_EQ(bytes.size(), 7424u);
    EXPECT_EQ(readLong(bytes.data() + 6688), 1);
    EXPECT_EQ(readDouble(bytes.data() + 6696 + 40), -60.0);
    ASSERT_TRUE(wavesource::decompilePath(bytes.data(), bytes.size(), text, error)) << error;
    ASSERT_TRUE(wavesource::compilePath(text, again, error));
    EXPECT_EQ(bytes, again);
    EXPECT_FALSE(wavesource::compilePath("layer\n", bytes, error));
    EXPECT_EQ(error, "1: only segment lines belong in a path");
}

std::string readText(const std::filesystem::path& path) {
    // Binary mode passes every byte, carriage returns included, to the compiler unchanged.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every shipped level and dive path compiles, and its file round-trips through the text form.
TEST(ShippedSources, CompileAndRoundTrip) {
    std::filesystem::path root = VELUNOR_TEST_SOURCE_DIR;
    int levels = 0;
    // Directory order is not fixed, so SCOPED_TRACE names the file behind any failure.
    for (const auto& entry : std::filesystem::directory_iterator(root / "assets/levels/waves")) {
        SCOPED_TRACE(entry.path().string());
        expectRoundTrip(readText(entry.path()));
        levels++;
    }
    // This keeps an empty or misplaced directory from passing with no files tested.
    EXPECT_GT(levels, 0);
    for (const auto& entry : std::filesystem::directory_iterator(root / "assets/kamikaze")) {
        SCOPED_TRACE(entry.path().string());
        std::vector<uint8_t> bytes, again;
        std::string error, text;
        ASSERT_TRUE(wavesource::compilePath(readText(entry.path()), bytes, error)) << error;
        ASSERT_TRUE(wavesource::decompilePath(bytes.data(), bytes.size(), text, error)) << error;
        ASSERT_TRUE(wavesource::compilePath(text, again, error));
        EXPECT_EQ(bytes, again);
    }
}

// The compiler names the file and the line of a bad source the way compilers do, and fails.
TEST(LevelCompiler, ReportsFileAndLineOfABadSource) {
    testing_support::TempDir dir;
    struct Case {
        const char* command;
        const char* text;
        const char* said;
    } cases[] = {
        {"wave", "title \"t\"\nsegment 0 0 0 0 0 0 0 0\n",
         ":2: 'segment' before the first layer\n"},
        {"path", "segment 0 0 0 0 0 0 0 0\nlayer\n", ":2: only segment lines belong in a path\n"},
        {"draw", "layer\nalien 4 at 1 2\n", ":2: no size for type 4\n"},
    };
    for (const Case& c : cases) {
        // Each case writes its own source. Standard error goes to 'said', so the exact message can
        // be compared.
        std::string source = dir.path() + "/bad.src", said = dir.path() + "/said";
        std::ofstream(source) << c.text;
        std::string command = std::string(VELUNOR_TEST_BINARY_DIR) + "/levelc " + c.command + " " +
                              source + " " + dir.path() + "/out 2>" + said;
        // std::system returns a wait status, which WIFEXITED and WEXITSTATUS unpack into the exit
        // code.
        int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.command << " " << status;
        // The message is the source path followed by ':line: error', as compilers print it.
        EXPECT_EQ(readText(said), source + c.said) << c.command;
        // A failed compile must leave no output file behind.
        EXPECT_FALSE(std::filesystem::exists(dir.path() + "/out")) << c.command;
    }
}

} // namespace
