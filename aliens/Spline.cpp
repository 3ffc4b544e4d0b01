// Bézier evaluation, path rendering into pixel steps with headings, and kamikaze path files.
#include "aliens/Spline.h"

#include "aliens/WaveBytes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void KSpline::getPoint(KPoint* out, double x0, double y0, double x1, double y1, double cx0,
                       double cy0, double cx1, double cy1, double t) {
    // A null out makes the call do nothing. Any t is accepted, and a t outside 0..1 extends the
    // curve beyond its two ends.
    if (!out) return;
    // This is the cubic Bernstein form: t = 0 gives exactly (x0, y0) and t = 1 gives exactly (x1,
    // y1), while the two control points only pull the curve between them.
    double u = 1 - t;
    out->x = x0 * u * u * u + 3 * cx0 * u * u * t + 3 * cx1 * u * t * t + x1 * t * t * t;
    out->y = y0 * u * u * u + 3 * cy0 * u * u * t + 3 * cy1 * u * t * t + y1 * t * t * t;
}

void KSpline::getPointFromCtrlPoint(KPoint* out, const KPoint* p1, const KPoint* p2,
                                    const KPoint* p3, double t) {
    if (!out || !p1 || !p2 || !p3) return;
    // The weights t², 2tu and u² place p1 at t = 1 and p3 at t = 0, which is the reverse of the
    // argument order.
    double u = 1 - t;
    out->x = p1->x * t * t + p2->x * 2 * t * u + p3->x * u * u;
    out->y = p1->y * t * t + p2->y * 2 * t * u + p3->y * u * u;
}

namespace {

struct Sample {
    float x;
    float y;
};

constexpr double kFarAway = 1e6;

// Walks every sample of the path that lands on a new pixel, in order.
template <typename Visit>
void forEachKeptSample(const KSegment* segments, int segmentCount, Visit visit) {
    Sample last{-1000.0f, -1000.0f};
    // last carries over from one segment to the next, so a segment that begins on the pixel where
    // the previous one ended does not repeat that pixel.
    for (int s = 0; s < segmentCount; s++) {
        const KSegment& g = segments[s];
        float x0 = float(g.startX), y0 = float(g.startY), x1 = float(g.endX), y1 = float(g.endY);
        float cx0 = float(g.startCtrlX), cy0 = float(g.startCtrlY);
        float cx1 = float(g.endCtrlX), cy1 = float(g.endCtrlY);
        // Steps of 0.002 give about 500 samples per segment. t never reaches 1 inside the loop, so
        // a segment's exact end point is only reached through the start of the next segment.
        for (float t = 0.0f; t < 1.0f; t += 0.002f) {
            KPoint p;
            KSpline::getPoint(&p, x0, y0, x1, y1, cx0, cy0, cx1, cy1, t);
            // Coordinates far outside any screen (or not numbers at all) cannot be pixels.
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            Sample now{float(std::clamp(p.x, -kFarAway, kFarAway)),
                       float(std::clamp(p.y, -kFarAway, kFarAway))};
            // A sample is kept only when its truncated x or y changes. For example, (10.2, 5.9)
            // after (10.8, 5.1) truncates to (10, 5) both times and is skipped.
            if (std::trunc(now.x) == std::trunc(last.x) && std::trunc(now.y) == std::trunc(last.y))
                continue;
            visit(now);
            last = now;
        }
    }
}

// Heading in degrees of a move from `from` to `to`: 179 down, 90 left, 269 right, 360 up.
int32_t headingDegrees(Sample from, Sample to) {
    // Moving down from (0, 0) to (0, 1): dx = 0, dy = -1, d = 1 and acos(-1) ≈ 3.1416. Because dx
    // is not positive, a = 6.28 - 3.1416 = 3.1384, and 3.1384 × 57.32484 truncates to 179.
    float dx = from.x - to.x;
    float dy = from.y - to.y;
    float d = std::sqrt(dx * dx + dy * dy);
    // Two equal samples would otherwise divide by zero. With d = 1 and dx = dy = 0, a zero-length
    // move yields 269 instead of NaN.
    if (d == 0.0f) d = 1.0f;
    float a = std::acos(dy / d);
    if (!(dx > 0.0f)) a = 6.28f - a;
    return static_cast<int32_t>(a * 57.32484f);
}

} // namespace

void renderPath(const KSegment* segments, int segmentCount, std::vector<sPathPoint>& out) {
    out.clear();
    // Out-of-range counts are clamped rather than rejected: a count of 12 renders the first 10
    // segments, and a negative count renders nothing.
    segmentCount = std::clamp(segmentCount, 0, kMaxSegments);
    if (segmentCount == 0 || !segments) return;
    // The first pass only counts kept samples and remembers the last one. The second pass revisits
    // the same samples into a vector reserved to that count.
    size_t count = 0;
    Sample lastKept{};
    forEachKeptSample(segments, segmentCount, [&](Sample s) {
        count++;
        lastKept = s;
    });
    std::vector<sPathPoint> points;
    points.reserve(count);
    // Seeding previous with the path's last kept sample makes the first point's heading the move
    // from the path's end back to its start. A one-point path gets the zero-move heading.
    Sample previous = lastKept;
    forEachKeptSample(segments, segmentCount, [&](Sample s) {
        points.push_back({static_cast<int32_t>(std::trunc(s.x)),
                          static_cast<int32_t>(std::trunc(s.y)), headingDegrees(previous, s)});
        previous = s;
    });
    out.swap(points);
}

void decodeSegment(const uint8_t* bytes, KSegment& out) {
    // The record is 8 reserved bytes followed by eight little-endian doubles at offsets 8 to 64,
    // in the order start, start control, end, end control. bytes must hold 72 bytes.
    std::copy(bytes, bytes + 8, out.reserved);
    double* fields[8] = {&out.startX, &out.startY, &out.startCtrlX, &out.startCtrlY,
                         &out.endX,   &out.endY,   &out.endCtrlX,   &out.endCtrlY};
    for (int i = 0; i < 8; i++) *fields[i] = wavebytes::readDouble(bytes + 8 + 8 * i);
}

void encodeSegment(const KSegment& segment, uint8_t* bytes) {
    std::copy(segment.reserved, segment.reserved + 8, bytes);
    const double fields[8] = {segment.startX,     segment.startY,  segment.startCtrlX,
                              segment.startCtrlY, segment.endX,    segment.endY,
                              segment.endCtrlX,   segment.endCtrlY};
    for (int i = 0; i < 8; i++) wavebytes::writeDouble(bytes + 8 + 8 * i, fields[i]);
}

namespace {
constexpr size_t kPathFileSize = 7424;
constexpr size_t kSegmentCountOffset = 6688;
constexpr size_t kSegmentsOffset = 6696;
} // namespace

void CKamikaze::loadFromMemory(const uint8_t* data, size_t size) {
    clearRenderedSpline();
    // A short or null buffer reads as zeros past its end, and a longer one is cut at
    // kPathFileSize.
    uint8_t file[kPathFileSize] = {};
    if (data) std::copy(data, data + std::min(size, kPathFileSize), file);
    // The count is clamped to 0..10, yet all ten records are decoded. 6696 + 10 × 72 = 7416 stays
    // inside the 7424-byte buffer.
    segmentCount_ = std::clamp(wavebytes::readLong(file + kSegmentCountOffset), 0, kMaxSegments);
    for (int i = 0; i < kMaxSegments; i++)
        decodeSegment(file + kSegmentsOffset + i * kSegmentFileSize, segments_[i]);
    renderSpline();
}

bool CKamikaze::loadSpline(const char* path) {
    // Clearing happens before the open, so a failed load leaves neither points nor segments from
    // an earlier file.
    clearRenderedSpline();
    segmentCount_ = 0;
    std::fill(std::begin(segments_), std::end(segments_), KSegment{});
    if (!path) return false;
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    uint8_t bytes[kPathFileSize] = {};
    // A short read still returns true; loadFromMemory treats the missing bytes as zeros.
    size_t got = std::fread(bytes, 1, sizeof(bytes), file);
    std::fclose(file);
    loadFromMemory(bytes, got);
    return true;
}

void CKamikaze::renderSpline() {
    renderPath(segments_, segmentCount_, points_);
}

bool CKamikaze::getPoint(long index, long* x, long* y, long* angle) const {
    // A negative or past-the-end index returns false and leaves the outputs untouched. Null
    // outputs are skipped.
    if (points_.empty() || index < 0 || index >= static_cast<long>(points_.size())) return false;
    const sPathPoint& p = points_[static_cast<size_t>(index)];
    if (x) *x = p.x;
    if (y) *y = p.y;
    if (angle) *angle = p.angle;
    return true;
}

void CKamikaze::clearRenderedSpline() {
    points_.clear();
    points_.shrink_to_fit();
}
