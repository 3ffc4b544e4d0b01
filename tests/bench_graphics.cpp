// Drawing cost on the real renderer (Mesa's software rasteriser under Xvfb): a full frame of
// background and blended sprites, the CPU an idle frame-capped loop uses, and a still screen
// against the same screen changing every frame.
// Run: xvfb-run -a -s "-screen 0 1280x1024x24" build/velunor_bench --benchmark_filter=Frame
#include "engine/GlApi.h"
#include "engine/KGraphic.h"
#include "engine/KWindow.h"
#include "engine/platform/Files.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Writes a 32-bit TGA whose pixels come from the function (rows from the top).
template <typename Colour>
std::string writeTga(const char* name, int width, int height, Colour at) {
    std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int value : {width, height}) {
        bytes.push_back(uint8_t(value & 0xFF));
        bytes.push_back(uint8_t(value >> 8));
    }
    bytes.push_back(32);
    bytes.push_back(8 | 0x20); // alpha bits, rows from the top
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            uint32_t rgba = at(x, y);
            bytes.insert(bytes.end(), {uint8_t(rgba >> 8), uint8_t(rgba >> 16), uint8_t(rgba >> 24),
                                       uint8_t(rgba)});
        }
    std::string path = "/tmp/velunor-bench-" + std::to_string(getpid()) + "-" + name;
    platform::writeFileAtomically(path, bytes.data(), bytes.size());
    return path;
}

struct Scene {
    std::unique_ptr<KWindow> window = std::make_unique<KWindow>();
    KGraphic* background = nullptr;
    KGraphic* sprite = nullptr;
    std::vector<short> xs, ys;
    bool ready = false;

    Scene() {
        if (!KWindow::createGameWindow(800, 600, 16, true, "Velunor bench")) return;
        KGraphic::setGraphicQuality(true);
        std::string backPath = writeTga("back.tga", 800, 600, [](int x, int y) -> uint32_t {
            return uint32_t(x * 255 / 800) << 24 | uint32_t(y * 255 / 600) << 16 | 0x6000FF;
        });
        std::string spritePath = writeTga("sprite.tga", 32, 32, [](int x, int y) -> uint32_t {
            double d = std::hypot(x - 15.5, y - 15.5);
            uint32_t alpha = d < 14 ? 255 : d < 16 ? uint32_t((16 - d) * 127) : 0;
            return 0xFFC04000u | alpha;
        });
        background = new KGraphic;
        sprite = new KGraphic;
        ready = background->loadPicture(backPath.c_str(), true, true) &&
                sprite->loadPicture(spritePath.c_str(), true, false);
        unlink(backPath.c_str());
        unlink(spritePath.c_str());
        srand(1);
        for (int i = 0; i < 1500; i++) {
            xs.push_back(short(rand() % 780 - 10));
            ys.push_back(short(rand() % 580 - 10));
        }
    }
    ~Scene() {
        delete background;
        delete sprite;
    }
};

Scene& scene() {
    static Scene shared;
    return shared;
}

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One frame as the game draws it: background, then sprites, each its own blended quad.
void BM_Frame_Background_Sprites(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ready) return state.SkipWithError("no display or images");
    KWindow::setMaxFrameRate(0);
    int count = int(state.range(0));
    bool turned = state.range(1) != 0;
    for (auto _ : state) {
        KGraphic::setDefaultWorldView();
        s.background->blitRect(0, 0, 800, 600, 0, 0, false, false);
        for (int i = 0; i < count; i++) {
            if (turned)
                s.sprite->blitAlphaRectFx(0, 0, 32, 32, s.xs[i], s.ys[i], float(i % 360), 1, 1,
                                          false, false);
            else
                s.sprite->blitAlphaRect(0, 0, 32, 32, s.xs[i], s.ys[i], false, false);
        }
        gl::forgetFrames(); // the same frame over and over: measure drawing it, not leaving it out
        KWindow::flipBackBuffer(true);
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Frame_Background_Sprites)
    ->ArgNames({"sprites", "turned"})
    ->Args({0, 0})
    ->Args({1500, 0})
    ->Args({1500, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// An idle screen capped at 80 frames per second: the share of one core the process uses
// (all threads, the rasteriser's included) while the pacer sleeps between frames.
void BM_IdleLoop80(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ready) return state.SkipWithError("no display or images");
    KWindow::setMaxFrameRate(80);
    bool drawMenu = state.range(0) != 0;
    KWindow::flipBackBuffer(true);
    double cpuStart = processCpuSeconds();
    auto wallStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (drawMenu) {
            KGraphic::setDefaultWorldView();
            s.background->blitRect(0, 0, 800, 600, 0, 0, false, false);
            for (int i = 0; i < 20; i++)
                s.sprite->blitAlphaRect(0, 0, 32, 32, s.xs[i], s.ys[i], false, false);
        }
        KWindow::flipBackBuffer(true);
    }
    double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    state.counters["cpu_percent"] = 100 * (processCpuSeconds() - cpuStart) / wall;
    state.counters["fps"] = double(state.iterations()) / wall;
    KWindow::setMaxFrameRate(0);
}
BENCHMARK(BM_IdleLoop80)
    ->ArgName("menu")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(240)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A menu-like screen at 80 frames a second, still or with one sprite moving a pixel a frame:
// the CPU share of each and the cost of one frame, taken in turn in one run (480 frames each).
void BM_StillScreen80(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ready) return state.SkipWithError("no display or images");
    KWindow::setMaxFrameRate(80);
    double cpu[2] = {}, wall[2] = {};
    auto frame = [&](int moving, int i) {
        KGraphic::setClearColor(1, 1, 1, 1);
        KGraphic::setWorldView(0, 0, 0, 1, true);
        s.background->blitRect(0, 0, 800, 600, 0, 0, false, false);
        for (int k = 0; k < 20; k++)
            s.sprite->blitAlphaRect(0, 0, 32, 32, s.xs[k], s.ys[k], false, false);
        s.sprite->blitAlphaRect(0, 0, 32, 32, short(moving ? i % 700 : 100), 500, false, false);
        KWindow::flipBackBuffer(true);
    };
    for (auto _ : state) {
        for (int moving = 0; moving < 2; moving++)
            for (int i = 0; i < 48; i++) frame(moving, i); // settle into the state measured
        for (int round = 0; round < 10; round++)
            for (int moving = 0; moving < 2; moving++) {
                double cpuStart = processCpuSeconds();
                auto wallStart = std::chrono::steady_clock::now();
                for (int i = 0; i < 48; i++) frame(moving, i);
                cpu[moving] += processCpuSeconds() - cpuStart;
                wall[moving] +=
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart)
                        .count();
            }
    }
    state.counters["still_cpu_percent"] = 100 * cpu[0] / wall[0];
    state.counters["moving_cpu_percent"] = 100 * cpu[1] / wall[1];
    state.counters["still_frame_cpu_ms"] = 1000 * cpu[0] / 480;
    state.counters["moving_frame_cpu_ms"] = 1000 * cpu[1] / 480;
    KWindow::setMaxFrameRate(0);
}
BENCHMARK(BM_StillScreen80)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
