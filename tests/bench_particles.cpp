// A game frame at its busiest on the real renderer (Mesa's software rasteriser under Xvfb): every
// particle pool full (300 enemy bullets, 400 sparks, 400 explosions, 400 flames) over 32 layers
// of 32 hovering, firing aliens with their shadows, on the jungle background; and the particle
// system's own share of it, drawn and not. The game's budget is 12 ms a frame.
// Run: xvfb-run -a -s "-screen 0 1280x1024x24" build/velunor_bench --benchmark_filter=Particles
#include "aliens/AlienGraphics.h"
#include "aliens/WaveScheduler.h"
#include "engine/GlApi.h"
#include "engine/KGraphic.h"
#include "engine/KMiscTools.h"
#include "engine/KWindow.h"
#include "game/Game.h"
#include "ship/CParticles.h"
#include "ship/CShip.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// Alien types that hover and fire, with their sprite numbers.
struct Flyer {
    int type, frame;
};
constexpr Flyer kFlyers[] = {{3, 11},  {4, 12},  {6, 7},   {7, 3},   {11, 1},  {12, 17}, {13, 20},
                             {14, 18}, {15, 19}, {17, 27}, {20, 29}, {21, 32}, {23, 37}, {24, 38}};

// The explosions of a busy moment, as the kills of one frame leave them: a turret boss, a ghost,
// an egg layer, four frogs and three mantises destroyed, and shot hits filling the rest
// (400 in all). Each
// group is `rounds` times its list of kinds.
struct Blast {
    int rounds;
    std::vector<long> kinds;
};
const Blast kBlasts[] = {
    {31, {10, 21}}, {11, {10, 9, 10, 21}},
    {11, {9, 4}},   {2, {9}},
    {1, {14}},                    // turret boss
    {1, {18}},      {11, {8, 0}}, // ghost
    {11, {0, 15}},  {1, {16}},    // egg layer
    {4, {1}},       {44, {3}},    // frogs
    {18, {5}},      {18, {13}},   // mantises
    {70, {3}},      {69, {5}},    // hits
};

constexpr long kBulletKinds[] = {2, 4, 5, 6, 7, 8, 9, 10, 12, 14, 15, 16, 2, 7, 8};
constexpr long kFlameKinds[] = {10, 12, 16, 25, 26};

void fillWave() {
    alienWave.wipe();
    alienWave.setHeader(480, "Busy", kMaxLayers);
    levelState.layerCount = kMaxLayers;
    levelState.position = 0;
    int n = 0;
    for (int l = 0; l < kMaxLayers; l++) {
        sWaveLayer* layer = alienWave.getLayerPtr(l);
        layer->triggerPos = 100000;
        layer->segmentCount = 1;
        layer->segments[0] = KSegment{{}, 0, 0, 200, 0, 600, 300, 800, 300};
        for (sAlien& a : layer->aliens) {
            const Flyer& f = kFlyers[l % std::size(kFlyers)]; // a layer is one kind, as in waves
            KGraphic* picture = alienPicture(f.frame);
            a = sAlien{};
            a.type = f.type, a.alive = 1, a.free = 1, a.state = 1, a.pathPos = 99999;
            a.frame = a.firstFrame = a.lastFrame = f.frame, a.frameDelay = 2;
            a.width = picture ? picture->getWidth() : 40;
            a.height = picture ? picture->getHeight() : 40;
            a.x = a.homeX = float(20 + (n * 37) % 740);
            a.y = a.homeY = float(10 + (n / 20) * 7 % 380);
            a.angle = 180, a.alpha = 1, a.life = 1000, a.diveTimer = 1 << 30;
            n++;
        }
        alienWave.renderSpline(l);
    }
}

// The first `layers` layers of the busy wave take part; the others sit out.
void setLayersAlive(int layers) {
    for (int l = 0; l < kMaxLayers; l++)
        for (sAlien& a : alienWave.getLayerPtr(l)->aliens) a.alive = l < layers ? 1 : 0;
}

struct Busy {
    std::unique_ptr<KWindow> window = std::make_unique<KWindow>();
    bool ready = false;
    std::vector<sennemyBullet> bullets;
    std::vector<sSpark> sparks;
    std::vector<sExplosion> explosions;
    std::vector<sFlame> flames;

    Busy() {
        if (!KWindow::createGameWindow(800, 600, 16, true, "Velunor bench")) return;
        KGraphic::setGraphicQuality(true);
        KMiscTools::initMiscTools();
        KMiscTools::setFileSource(true);
        initAlienGraphics();
        cparticles = new CParticles();
        mainShip = new CShip();
        mainShip->resetShip(1);
        mainShip->setBackGround(0, 0);
        mainShip->backgroundBrightness = 1; // faded in, as in play
        gDifficulty = gDifficultyReal = 100;
        difficulty[0] = 0; // nobody dives: all 1,024 aliens stay on the screen
        fillWave();
        ready = alienPicture(12) && cparticles->surface && cparticles->surface->textureId;
        std::srand(1);
        for (int i = 0; i < 300; i++)
            cparticles->addEBullet(float(std::rand() % 780), float(std::rand() % 380 + 5),
                                   float(std::rand() % 3 - 1), float(std::rand() % 3) * 0.5f,
                                   kBulletKinds[i % std::size(kBulletKinds)]);
        for (int i = 0; i < 400; i++) {
            float x = float(std::rand() % 780), y = float(std::rand() % 560);
            cparticles->add(x, y, 0, 0, 1);
            cparticles->addFlame(x, y, float(std::rand() % 360), kFlameKinds[i % 5]);
        }
        for (const Blast& blast : kBlasts) {
            float x = float(std::rand() % 700), y = float(std::rand() % 500);
            for (int r = 0; r < blast.rounds; r++)
                for (long kind : blast.kinds) cparticles->addExplo(x, y, kind);
        }
        bullets.assign(std::begin(cparticles->bullets), std::end(cparticles->bullets));
        sparks.assign(std::begin(cparticles->sparks), std::end(cparticles->sparks));
        explosions.assign(std::begin(cparticles->explosions), std::end(cparticles->explosions));
        flames.assign(std::begin(cparticles->flames), std::end(cparticles->flames));
    }
    ~Busy() {
        freeLevel(true);
        freeAlienGraphics();
        delete mainShip;
        delete cparticles;
        mainShip = nullptr;
        cparticles = nullptr;
    }

    // Every slot that emptied last frame gets its particle back, so each frame runs full pools.
    template <typename T, size_t N> static void topUp(T (&pool)[N], const std::vector<T>& start) {
        for (size_t i = 0; i < N; i++)
            if (pool[i].life <= 0) pool[i] = start[i];
    }
    void refill() {
        topUp(cparticles->bullets, bullets);
        topUp(cparticles->sparks, sparks);
        topUp(cparticles->explosions, explosions);
        topUp(cparticles->flames, flames);
        mainShip->energy = 50;
    }
};

Busy& busy() {
    static Busy shared;
    return shared;
}

// One whole game frame: background, ship, the level with its particles and aliens, the flip;
// with a usual wave of two layers, the five that the busiest shipped level flies, and all 32
// layers full (far more aliens than any level shows at once).
void BM_Particles_FullFrame(benchmark::State& state) {
    Busy& b = busy();
    if (!b.ready) return state.SkipWithError("no display or no game data");
    KWindow::setMaxFrameRate(0);
    setLayersAlive(int(state.range(0)));
    for (auto _ : state) {
        b.refill();
        mainShip->displayBackGround();
        KGraphic::setDefaultWorldView();
        mainShip->displayShip();
        doLevel(0);
        KWindow::flipBackBuffer(true);
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["aliens"] = gCurrentAliensAlive;
    state.counters["explosions"] = cparticles->explosionCount;
    setLayersAlive(kMaxLayers);
}
BENCHMARK(BM_Particles_FullFrame)
    ->ArgName("layers")
    ->Arg(2)
    ->Arg(5)
    ->Arg(kMaxLayers)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The particle system's part of that frame alone: flames, sparks, bullets, egg shadows,
// explosions, over an empty screen.
void BM_Particles_PoolsOnly(benchmark::State& state) {
    Busy& b = busy();
    if (!b.ready) return state.SkipWithError("no display or no game data");
    KWindow::setMaxFrameRate(0);
    for (auto _ : state) {
        b.refill();
        KGraphic::setDefaultWorldView();
        cparticles->animate();
        cparticles->shadowBullets();
        cparticles->animateTop();
        KWindow::flipBackBuffer(true);
    }
}
BENCHMARK(BM_Particles_PoolsOnly)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// Wall and process CPU time (all threads, the rasteriser's included) of one call, in ms.
struct FrameCost {
    double wall, cpu;
};

double cpuNow() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

template <typename Frame> FrameCost timeFrame(Frame frame) {
    auto wall = std::chrono::steady_clock::now();
    double cpu = cpuNow();
    frame();
    return {
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count(),
        cpuNow() - cpu};
}

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    size_t at = std::min(values.size() - 1, size_t(share * double(values.size())));
    return values[at];
}

double mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values) sum += v;
    return sum / double(values.size());
}

// The busiest shipped scene (every pool full over the five layers of the busiest level) against
// the frame of the scrolling background alone, 500 frames of each taken in turn in one run, so
// that the machine's other load falls on both alike. The figures: each one's 95th percentile
// and mean, wall and process CPU, and the busy frame's cost in background frames.
void BM_Particles_BusiestVsBackground(benchmark::State& state) {
    Busy& b = busy();
    if (!b.ready) return state.SkipWithError("no display or no game data");
    KWindow::setMaxFrameRate(0);
    setLayersAlive(5);
    constexpr int kFrames = 500;
    std::vector<double> backWall, backCpu, busyWall, busyCpu;
    for (auto _ : state) {
        for (int i = 0; i < kFrames; i++) {
            // The slow scroll repeats a frame now and then, which the game would not draw
            // again: every frame here is drawn, to measure drawing it.
            FrameCost back = timeFrame([] {
                mainShip->displayBackGround();
                gl::forgetFrames();
                KWindow::flipBackBuffer(true);
            });
            FrameCost full = timeFrame([&] {
                b.refill();
                mainShip->displayBackGround();
                KGraphic::setDefaultWorldView();
                mainShip->displayShip();
                doLevel(0);
                gl::forgetFrames();
                KWindow::flipBackBuffer(true);
            });
            backWall.push_back(back.wall);
            backCpu.push_back(back.cpu);
            busyWall.push_back(full.wall);
            busyCpu.push_back(full.cpu);
        }
    }
    auto& c = state.counters;
    c["back_p95_ms"] = percentile(backWall, 0.95);
    c["busy_p95_ms"] = percentile(busyWall, 0.95);
    c["p95_ratio"] = percentile(busyWall, 0.95) / percentile(backWall, 0.95);
    c["mean_ratio"] = mean(busyWall) / mean(backWall);
    c["cpu_back_p95_ms"] = percentile(backCpu, 0.95);
    c["cpu_busy_p95_ms"] = percentile(busyCpu, 0.95);
    c["cpu_p95_ratio"] = percentile(busyCpu, 0.95) / percentile(backCpu, 0.95);
    setLayersAlive(kMaxLayers);
}
BENCHMARK(BM_Particles_BusiestVsBackground)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

// The same pools moved without being drawn: the simulation's share.
void BM_Particles_SimulationOnly(benchmark::State& state) {
    Busy& b = busy();
    if (!b.ready) return state.SkipWithError("no display or no game data");
    KGraphic* sheet = cparticles->surface;
    cparticles->surface = nullptr;
    for (auto _ : state) {
        b.refill();
        cparticles->animate();
        cparticles->shadowBullets();
        cparticles->animateTop();
    }
    cparticles->surface = sheet;
}
BENCHMARK(BM_Particles_SimulationOnly)->Unit(benchmark::kMicrosecond);
