// Curve maths and path rendering: exact entry counts, pixels and headings.
#include "aliens/Spline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The arguments go in the order start, start control, end control, end.
KSegment segment(double x0, double y0, double cx0, double cy0, double cx1, double cy1, double x1,
                 double y1) {
    KSegment s;
    s.startX = x0;
    s.startY = y0;
    s.startCtrlX = cx0;
    s.startCtrlY = cy0;
    s.endCtrlX = cx1;
    s.endCtrlY = cy1;
    s.endX = x1;
    s.endY = y1;
    return s;
}

// Each case gives the expected number of entries, the first pixel and the step per entry, and one
// heading for entry 0 and another for all later entries.
struct StraightCase {
    const char* name;
    KSegment seg;
    size_t count;
    int firstX, firstY, stepX, stepY;
    int firstAngle, otherAngle;
};

class StraightPath : public ::testing::TestWithParam<StraightCase> {};

// Every entry i must lie at first + step*i, so a straight segment yields one entry per pixel with
// no gaps or repeats.
TEST_P(StraightPath, RendersOneEntryPerPixelWithHeadings) {
    const StraightCase& c = GetParam();
    std::vector<sPathPoint> points;
    renderPath(&c.seg, 1, points);
    ASSERT_EQ(points.size(), c.count);
    for (size_t i = 0; i < points.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i].x, c.firstX + c.stepX * int(i));
        EXPECT_EQ(points[i].y, c.firstY + c.stepY * int(i));
        EXPECT_EQ(points[i].angle, i == 0 ? c.firstAngle : c.otherAngle);
    }
}

// The end pixel counts differently by direction: "right" from 0 to 10 gives 10 entries, x = 0..9,
// while "left" from 10 to 0 gives 11 entries, x = 10 down to 0. "down" gives y = 0..99, and a
// segment collapsed to one point still yields a single entry.
INSTANTIATE_TEST_SUITE_P(
    Segments, StraightPath,
    ::testing::Values(
        StraightCase{"right", segment(0, 0, 3, 0, 7, 0, 10, 0), 10, 0, 0, 1, 0, 90, 269},
        StraightCase{"left", segment(10, 0, 7, 0, 3, 0, 0, 0), 11, 10, 0, -1, 0, 269, 90},
        StraightCase{"down", segment(0, 0, 0, 30, 0, 70, 0, 100), 100, 0, 0, 0, 1, 360, 179},
        StraightCase{"point", segment(5, 5, 5, 5, 5, 5, 5, 5), 1, 5, 5, 0, 0, 269, 269}),
    [](const auto& info) { return std::string(info.param.name); });

// Twelve stacked vertical segments, each 10 pixels long. The output starts with one entry so the
// test can show that a count of zero or less empties it.
TEST(PathRendering, EmptyAndClampedSegmentCounts) {
    KSegment segs[12];
    for (int i = 0; i < 12; i++)
        segs[i] = segment(0, 10 * i, 0, 10 * i + 3, 0, 10 * i + 7, 0, 10 * i + 10);
    std::vector<sPathPoint> points{{1, 2, 3}};
    renderPath(segs, 0, points);
    EXPECT_TRUE(points.empty());
    renderPath(segs, -4, points);
    EXPECT_TRUE(points.empty());
    std::vector<sPathPoint> ten;
    renderPath(segs, 10, ten);
    // Asking for 12 segments gives exactly as many entries as 10, so the count is capped at 10 and
    // the last entry is y = 99.
    renderPath(segs, 12, points);
    ASSERT_EQ(points.size(), ten.size());
    EXPECT_EQ(points.back().y, 99);
}

TEST(PathRendering, ClosedLoopWritesEveryEntry) {
    // A loop back to its start pixel: the first heading is taken against the last entry.
    KSegment loop[2] = {segment(100, 100, 150, 100, 150, 150, 150, 150),
                        segment(150, 150, 100, 150, 100, 100, 100, 100.5)};
    std::vector<sPathPoint> points;
    renderPath(loop, 2, points);
    ASSERT_GT(points.size(), 50u);
    EXPECT_EQ(points.front().x, 100);
    EXPECT_EQ(points.front().y, 100);
    // Even with the wrap-around heading, every angle must stay within 0..360.
    for (const sPathPoint& p : points) {
        EXPECT_GE(p.angle, 0);
        EXPECT_LE(p.angle, 360);
    }
}

TEST(KSplineMaths, EndpointsOfCubicAndQuadratic) {
    KPoint p;
    // The parameter 0 gives the first pair and 1 gives the second, so those two pairs are the
    // curve's endpoints and the other four numbers are its controls.
    KSpline::getPoint(&p, 1, 2, 30, 40, 5, 6, 7, 8, 0);
    EXPECT_DOUBLE_EQ(p.x, 1);
    EXPECT_DOUBLE_EQ(p.y, 2);
    KSpline::getPoint(&p, 1, 2, 30, 40, 5, 6, 7, 8, 1);
    EXPECT_DOUBLE_EQ(p.x, 30);
    EXPECT_DOUBLE_EQ(p.y, 40);
    // A null output point must be accepted without a crash.
    KSpline::getPoint(nullptr, 1, 2, 30, 40, 5, 6, 7, 8, 1);

    KPoint p1{10, 20}, p2{0, 0}, p3{-4, 8};
    // For the quadratic form, t = 0 gives the third point and t = 1 gives the first. At t = 0.5
    // the weights are 0.25, 0.5 and 0.25, so x = 0.25*10 + 0.5*0 + 0.25*(-4) = 1.5.
    KSpline::getPointFromCtrlPoint(&p, &p1, &p2, &p3, 0);
    EXPECT_DOUBLE_EQ(p.x, -4);
    EXPECT_DOUBLE_EQ(p.y, 8);
    KSpline::getPointFromCtrlPoint(&p, &p1, &p2, &p3, 1);
    EXPECT_DOUBLE_EQ(p.x, 10);
    EXPECT_DOUBLE_EQ(p.y, 20);
    KSpline::getPointFromCtrlPoint(&p, &p1, &p2, &p3, 0.5);
    EXPECT_DOUBLE_EQ(p.x, 10 * 0.25 - 4 * 0.25);
}

} // namespace
