// contrast: prints how well bullets, shots and texts stand out from every play background, how
// calm the backgrounds are, and the seams of the space background, all from a built data folder.
#include "Figures.h"
#include "Measure.h"

#include "game/Fonts.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    bool check = false;
    int arg = 1;
    // The flag is only recognised as the first argument.
    if (arg < argc && std::strcmp(argv[arg], "--check") == 0) check = true, ++arg;
    // After the optional flag come the data folder and, optionally, an output file. A usage error
    // exits with 2, apart from the 1 used for unreadable data or a missed goal.
    if (argc - arg < 1 || argc - arg > 2) {
        std::fprintf(stderr, "usage: contrast [--check] DATA-DIR [OUT.txt]\n"
                             "  --check  exit with status 1 when a goal is missed\n");
        return 2;
    }
    contrast::Pictures pics;
    std::string missing;
    if (!pics.load(argv[arg], missing)) {
        std::fprintf(stderr, "contrast: cannot read %s/%s\n", argv[arg], missing.c_str());
        return 1;
    }
    const contrast::Sampling sampling;
    const contrast::Results results =
        contrast::measureAll(pics, {theTextFont, bonusFont}, sampling);
    std::vector<contrast::Spread> spreads;
    for (contrast::World w : {contrast::World::Jungle, contrast::World::Sea,
                              contrast::World::Volcano, contrast::World::Space})
        spreads.push_back(contrast::lightnessSpread(pics, w));
    // The place count is states times positions, which is 300 with the default sampling.
    const std::string report = "WCAG contrast against the background around, 10th percentile of " +
                               std::to_string(sampling.states * sampling.positions) +
                               " places (* below the goal)\n" + contrast::formatTable(results) +
                               "\n" + contrast::formatSpreads(spreads) + "\n" +
                               contrast::formatSeams(contrast::spaceSeams(pics)) + "\n" +
                               contrast::formatItems(contrast::titleItems(pics));
    std::fputs(report.c_str(), stdout);
    if (arg + 1 < argc) std::ofstream(argv[arg + 1]) << report;
    bool met = true;
    // A single cell below its goal makes the run fail, but only when --check was given; without
    // the flag the report is printed and the exit status is 0.
    for (const contrast::Cell& c : results.cells) met = met && c.meetsGoal(results.subjects);
    return check && !met ? 1 : 0;
}
