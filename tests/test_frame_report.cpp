// The frame report of --frame-report: its figures from known frame times.
#include "engine/FrameReport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each case starts a fresh report with a 12 ms budget, feeds it a fixed sequence of frame times
// and compares its frame count, mean, 95th and 99th percentiles and over-budget count. The second
// test checks the text before and after frames are added.
TEST(FrameReport, FiguresFromKnownFrameTimes) {
    struct Case {
        const char* what;
        int frames;
        double (*time)(int frame);
        double mean, p95, p99;
        uint64_t dropped;
    };
    // Worked values: times of 1..100 ms put 88 frames (13..100) over the 12 ms budget, and the
    // stall case averages (199·2 + 400)/200 = 3.99. The expected 3.2 for 3.25 ms frames and 999.9
    // for 5000 ms frames mean percentiles come back in 0.1 ms steps and with a ceiling.
    const Case cases[] = {
        {"1 to 100 ms", 100, [](int i) { return double(i + 1); }, 50.5, 95, 99, 88},
        {"all alike, inside the budget", 50, [](int) { return 3.25; }, 3.25, 3.2, 3.2, 0},
        {"one long stall among quick frames", 200, [](int i) { return i == 7 ? 400.0 : 2.0; }, 3.99,
         2, 2, 1},
        {"longer than the histogram holds", 10, [](int) { return 5000.0; }, 5000, 999.9, 999.9, 10},
    };
    for (const Case& c : cases) {
        FrameReport report;
        report.add(50); // not started: not counted
        report.start(12);
        for (int i = 0; i < c.frames; i++) report.add(c.time(i));
        EXPECT_EQ(report.frames(), uint64_t(c.frames)) << c.what;
        EXPECT_NEAR(report.mean(), c.mean, 0.01) << c.what;
        EXPECT_NEAR(report.percentile(0.95), c.p95, 1e-9) << c.what;
        EXPECT_NEAR(report.percentile(0.99), c.p99, 1e-9) << c.what;
        EXPECT_EQ(report.dropped(), c.dropped) << c.what;
    }
}

TEST(FrameReport, TextNamesEveryFigure) {
    FrameReport report;
    report.start(12);
    EXPECT_EQ(report.text().rfind("0 frames", 0), 0u) << report.text();
    // Nineteen 4 ms frames and one 30 ms frame give a mean of 106/20 = 5.3, with only the last
    // frame over 12 ms.
    for (int i = 0; i < 20; i++) report.add(i < 19 ? 4 : 30);
    std::string text = report.text();
    for (const char* part : {"20 frames", "mean 5.3 ms", "95th percentile 4.0 ms",
                             "99th percentile 30.0 ms", "1 dropped", "12 ms"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
}

} // namespace
