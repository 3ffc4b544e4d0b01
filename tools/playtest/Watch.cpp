// Watching a pilot fly a whole list: real rendering, and the screen saved now and then.
#include "tools/playtest/Watch.h"

#include "engine/KWindow.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace playtest {

int watchList(const Options& o, const std::string& folder) {
    // Exits with 2, the same code usage errors get.
    if (!o.scene || !o.style) {
        std::fprintf(stderr, "playtest: --watch needs --scene and --style\n");
        return 2;
    }
    std::filesystem::create_directories(folder);
    LevelRun run;
    // A level of 0 means none was chosen, so the run starts at level 1.
    run.scene = o.scene, run.style = o.style, run.level = o.level ? o.level : 1;
    run.difficulty = o.difficulty, run.pilot = o.pilot;
    run.wholeList = true;
    run.invincibleFrom = o.invincibleFrom;
    run.startEnergy = o.startEnergy;
    run.rarity = o.rarity;
    // Frames between screenshots at 80 frames per second. For example, --every 5 gives 400.
    const int every = o.screenshotSeconds * 80;
    std::vector<uint8_t> rgba(800 * 600 * 4);
    int shots = 0;
    auto watch = [&](int level, int frame) {
        // Shots fall in the middle of each interval: with every = 400, that is frames 200, 600 and
        // so on. A failed screen read is skipped.
        if (frame % every != every / 2 || !KWindow::readScreen(rgba.data())) return;
        char name[64];
        // For example, level 3 at frame 600 gives "/level03-0007s.png".
        std::snprintf(name, sizeof(name), "/level%02d-%04ds.png", level, frame / 80);
        if (stbi_write_png((folder + name).c_str(), 800, 600, 4, rgba.data(), 800 * 4)) shots++;
    };
    auto outcomes = play(run, true, watch);
    for (const LevelOutcome& l : outcomes)
        std::printf("level %2d  %-7s %6.1f s  energy lost %5.1f  aliens %3d  shots %4d\n", l.level,
                    l.ended  ? "cleared"
                    : l.died ? "died"
                             : "timeout",
                    double(l.frames) / 80, double(l.energyLost), l.aliens, l.enemyShots);
    std::printf("playtest: %d screenshots in %s\n", shots, folder.c_str());
    // Returns 1 when play gave no outcomes.
    return outcomes.empty() ? 1 : 0;
}

} // namespace playtest
