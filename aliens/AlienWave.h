// The alien record, the wave layer, and the loaded wave of a level with its file format.
#pragma once

#include "aliens/Spline.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// State of one alien. Fields keep the order of the 200-byte file record; the kamikaze word of
// the file is a pointer here.
struct sAlien {
    int32_t type;
    int32_t reserved4;
    int32_t reserved8;
    float x;
    float y;
    float homeX;
    float homeY;
    float targetX;
    float targetY;
    float reserved36;
    float reserved40;
    float diveCount;
    float vx;
    float vy;
    int32_t phase;
    float width;
    float height;
    float life;
    float maxLife;
    float pathPos;
    uint8_t free;
    uint8_t alive;
    uint8_t killed;
    uint8_t pad83;
    int32_t state;
    float angle;
    float spin;
    int32_t dir;
    int32_t reserved100;
    float param;
    float alpha;
    float moveStep;
    uint8_t locked;
    uint8_t beaming;
    uint8_t pad118[2];
    int32_t frame;
    int32_t lastFrame;
    int32_t firstFrame;
    int32_t frameDelay;
    int32_t frameTick;
    int32_t beamTimer;
    uint8_t hasShip;
    uint8_t capturing;
    uint8_t pad146[2];
    int32_t diveTimer;
    float hitLeft;
    float hitRight;
    float hitTop;
    float hitBottom;
    float drawAngle;
    float reserved172[4];
    uint8_t reserved188;
    uint8_t pad189[3];
    CKamikaze* kamikaze;
    int32_t reserved196;
};

constexpr int kMaxLayers = 32;
constexpr int kSlotsPerLayer = 32;
constexpr size_t kAlienFileSize = 200;
constexpr size_t kLayerFileSize = 7424;
constexpr size_t kWaveFileSize = 238120;

// One layer of a wave: its trigger, its praise flag, 32 alien slots and its entry path. A
// kamikaze path file has the same layout.
struct sWaveLayer {
    int32_t reserved0;
    int32_t triggerPos;
    uint8_t reserved8[264];
    int32_t reserved272;
    int32_t bonus;
    int32_t reserved280;
    int32_t reserved284;
    sAlien aliens[kSlotsPerLayer];
    int32_t segmentCount;
    KSegment segments[kMaxSegments];
    int32_t storedPointCount;
};

// Record codecs. Decoding converts every numeric field from little-endian; the kamikaze
// reference of a file means nothing and decodes as none. Encoding writes zero into it.
void decodeAlien(const uint8_t* bytes, sAlien& out);
void encodeAlien(const sAlien& alien, uint8_t* bytes);
// segmentCount is kept within 0..10.
void decodeLayer(const uint8_t* bytes, sWaveLayer& out);
void encodeLayer(const sWaveLayer& layer, uint8_t* bytes);

// The loaded wave: header, 32 layers, and each layer's rendered path.
class CAlienWave {
  public:
    CAlienWave();
    ~CAlienWave();
    CAlienWave(const CAlienWave&) = delete;
    CAlienWave& operator=(const CAlienWave&) = delete;

    // Loads a wave file; on failure (message "error" / "level size is not matching") the wave
    // is left unchanged. Part of the game library, which reads files through the platform and
    // reports to the player; the format itself needs neither.
    bool openWave(const char* path);
    // Same from file bytes: refused unless size is exactly kWaveFileSize.
    bool loadFromMemory(const uint8_t* data, size_t size);
    // The whole wave back into file bytes.
    void encode(uint8_t* bytes) const;

    int32_t getLayerCount() const { return layerCount_; }
    int32_t getScrollHeight() const { return scrollHeight_; }
    const char* getTitle() const { return title_; }
    sWaveLayer* getLayerPtr(long layer);
    sAlien* getPtrAlien(long layer, long slot);
    int32_t getAlienCount(long layer) const;
    int32_t getSegmentCount(long layer) const;
    bool getSegment(long layer, long seg, float* x0, float* y0, float* x1, float* y1, float* cx0,
                    float* cy0, float* cx1, float* cy1) const;
    void renderSpline(long layer);
    const sPathPoint* getPrecalculatedSplinePtr(long layer, long* count) const;
    void clearRenderedSpline(long layer);
    // Empties every layer's aliens and paths and sets the layer count to 0.
    void wipe();

    // Header fields that only the level tools set.
    void setHeader(int32_t scrollHeight, const char* title, int32_t layerCount);

  private:
    bool validLayer(long layer) const { return layer >= 0 && layer < layerCount_; }

    int32_t headerWords_[6] = {}; // reserved words at 0, 264, 268, 272, 280 (and spare)
    uint8_t headerBlock_[260] = {};
    int32_t scrollHeight_ = 480;
    char title_[256] = {};
    int32_t layerCount_ = 0;
    uint8_t trailer_[8] = {};
    sWaveLayer layers_[kMaxLayers] = {};
    std::vector<sPathPoint> rendered_[kMaxLayers];
};
