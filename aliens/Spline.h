// Curve maths, rendered paths of Bézier segments, and the kamikaze dive path record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct KPoint {
    double x = 0;
    double y = 0;
};

// One cubic Bézier segment as stored in wave and kamikaze path files (72 bytes in the file).
struct KSegment {
    uint8_t reserved[8] = {};
    double startX = 0;
    double startY = 0;
    double startCtrlX = 0;
    double startCtrlY = 0;
    double endX = 0;
    double endY = 0;
    double endCtrlX = 0;
    double endCtrlY = 0;
};

// One entry of a rendered path: an integer pixel and the heading there in degrees.
struct sPathPoint {
    int32_t x;
    int32_t y;
    int32_t angle;
};

constexpr int kMaxSegments = 10;
constexpr size_t kSegmentFileSize = 72;

class KSpline {
  public:
    // Cubic Bézier from (x0, y0) to (x1, y1) with control points (cx0, cy0) and (cx1, cy1).
    static void getPoint(KPoint* out, double x0, double y0, double x1, double y1, double cx0,
                         double cy0, double cx1, double cy1, double t);
    // Quadratic Bézier from p3 (t = 0) through the control point p2 to p1 (t = 1).
    static void getPointFromCtrlPoint(KPoint* out, const KPoint* p1, const KPoint* p2,
                                      const KPoint* p3, double t);
};

// Renders segments into one point per pixel of travel, each with its heading. segmentCount is
// kept within 0..kMaxSegments.
void renderPath(const KSegment* segments, int segmentCount, std::vector<sPathPoint>& out);

// Segment record from and to its 72 file bytes.
void decodeSegment(const uint8_t* bytes, KSegment& out);
void encodeSegment(const KSegment& segment, uint8_t* bytes);

// A kamikaze dive path: the segments of one path file and their rendered points, relative to
// the dive origin.
class CKamikaze {
  public:
    CKamikaze() = default;
    ~CKamikaze() { clearRenderedSpline(); }
    CKamikaze(const CKamikaze&) = delete;
    CKamikaze& operator=(const CKamikaze&) = delete;

    // Loads and renders one path file; false when it cannot be opened.
    bool loadSpline(const char* path);
    // Same from file bytes; a short buffer counts as zero-filled.
    void loadFromMemory(const uint8_t* data, size_t size);
    void renderSpline();
    int32_t getPointCount() const { return static_cast<int32_t>(points_.size()); }
    bool getPoint(long index, long* x, long* y, long* angle) const;
    void clearRenderedSpline();
    int32_t getSegmentCount() const { return segmentCount_; }
    const KSegment* getSegments() const { return segments_; }

  private:
    int32_t segmentCount_ = 0;
    KSegment segments_[kMaxSegments] = {};
    std::vector<sPathPoint> points_;
};
