// Wave file decoding and encoding, and the accessors of the loaded wave.
#include "aliens/AlienWave.h"

#include "aliens/AlienKinds.h"
#include "aliens/WaveBytes.h"

#include <algorithm>
#include <cstring>

using namespace wavebytes;

namespace {

// Numeric fields of the alien record by file offset.
struct IntField {
    // Byte offset of a 4-byte field within an alien record.
    size_t offset;
    int32_t sAlien::*member;
};
struct FloatField {
    size_t offset;
    float sAlien::*member;
};
struct ByteField {
    size_t offset;
    uint8_t sAlien::*member;
};

// Decode and encode walk the same tables, so a record decoded and then encoded keeps every mapped
// value at its offset.
const IntField kAlienInts[] = {
    {0, &sAlien::type},          {4, &sAlien::reserved4},    {8, &sAlien::reserved8},
    {56, &sAlien::phase},        {84, &sAlien::state},       {96, &sAlien::dir},
    {100, &sAlien::reserved100}, {120, &sAlien::frame},      {124, &sAlien::lastFrame},
    {128, &sAlien::firstFrame},  {132, &sAlien::frameDelay}, {136, &sAlien::frameTick},
    {140, &sAlien::beamTimer},   {148, &sAlien::diveTimer},
};

// Floats are read and written as 4-byte values.
const FloatField kAlienFloats[] = {
    {12, &sAlien::x},          {16, &sAlien::y},          {20, &sAlien::homeX},
    {24, &sAlien::homeY},      {28, &sAlien::targetX},    {32, &sAlien::targetY},
    {36, &sAlien::reserved36}, {40, &sAlien::reserved40}, {44, &sAlien::diveCount},
    {48, &sAlien::vx},         {52, &sAlien::vy},         {60, &sAlien::width},
    {64, &sAlien::height},     {68, &sAlien::life},       {72, &sAlien::maxLife},
    {76, &sAlien::pathPos},    {88, &sAlien::angle},      {92, &sAlien::spin},
    {104, &sAlien::param},     {108, &sAlien::alpha},     {112, &sAlien::moveStep},
    {152, &sAlien::hitLeft},   {156, &sAlien::hitRight},  {160, &sAlien::hitTop},
    {164, &sAlien::hitBottom}, {168, &sAlien::drawAngle},
};

// Each of these fields takes a single byte.
const ByteField kAlienBytes[] = {
    {80, &sAlien::free},     {81, &sAlien::alive},      {82, &sAlien::killed},
    {83, &sAlien::pad83},    {116, &sAlien::locked},    {117, &sAlien::beaming},
    {144, &sAlien::hasShip}, {145, &sAlien::capturing}, {188, &sAlien::reserved188},
};

// Layer record offsets.
constexpr size_t kLayerTrigger = 4;
constexpr size_t kLayerReserved8 = 8;
constexpr size_t kLayerBonus = 276;
constexpr size_t kLayerAliens = 288;
// Number of segments in use, although all kMaxSegments segment slots are stored regardless.
constexpr size_t kLayerSegmentCount = 6688;
constexpr size_t kLayerSegments = 6696;
constexpr size_t kLayerPointCount = 7420;

// Wave header offsets.
constexpr size_t kHeaderWordOffsets[5] = {0, 264, 268, 272, 280};
constexpr size_t kHeaderBlock = 4;
constexpr size_t kScrollHeight = 276;
constexpr size_t kTitle = 284;
constexpr size_t kLayerCountOffset = 540;
constexpr size_t kLayers = 544;
// The trailer is copied raw in both directions.
constexpr size_t kTrailer = 238112;

} // namespace

void decodeAlien(const uint8_t* bytes, sAlien& out) {
    // The record is reset first so members outside the tables start from their defaults.
    out = sAlien{};
    for (const IntField& f : kAlienInts) out.*f.member = readLong(bytes + f.offset);
    for (const FloatField& f : kAlienFloats) out.*f.member = readFloat(bytes + f.offset);
    for (const ByteField& f : kAlienBytes) out.*f.member = bytes[f.offset];
    // The 16 bytes at offset 172 become four floats. The pad and reserved bytes are copied raw, so
    // encodeAlien writes them back unchanged.
    for (int i = 0; i < 4; i++) out.reserved172[i] = readFloat(bytes + 172 + 4 * i);
    std::memcpy(out.pad118, bytes + 118, 2);
    std::memcpy(out.pad146, bytes + 146, 2);
    std::memcpy(out.pad189, bytes + 189, 3);
    std::memcpy(&out.reserved196, bytes + 196, 4);
    // The file cannot hold a pointer; the dive path is set when the alien dives.
    out.kamikaze = nullptr;
}

void encodeAlien(const sAlien& alien, uint8_t* bytes) {
    // Zeroing first leaves at 0 every byte that no table or copy covers.
    std::memset(bytes, 0, kAlienFileSize);
    for (const IntField& f : kAlienInts) writeLong(bytes + f.offset, alien.*f.member);
    for (const FloatField& f : kAlienFloats) writeFloat(bytes + f.offset, alien.*f.member);
    for (const ByteField& f : kAlienBytes) bytes[f.offset] = alien.*f.member;
    for (int i = 0; i < 4; i++) writeFloat(bytes + 172 + 4 * i, alien.reserved172[i]);
    std::memcpy(bytes + 118, alien.pad118, 2);
    std::memcpy(bytes + 146, alien.pad146, 2);
    std::memcpy(bytes + 189, alien.pad189, 3);
    std::memcpy(bytes + 196, &alien.reserved196, 4);
}

void decodeLayer(const uint8_t* bytes, sWaveLayer& out) {
    out.reserved0 = readLong(bytes);
    out.triggerPos = readLong(bytes + kLayerTrigger);
    std::memcpy(out.reserved8, bytes + kLayerReserved8, sizeof(out.reserved8));
    out.reserved272 = readLong(bytes + 272);
    out.bonus = readLong(bytes + kLayerBonus);
    out.reserved280 = readLong(bytes + 280);
    out.reserved284 = readLong(bytes + 284);
    // Slot s sits at offset 288 + s * kAlienFileSize.
    for (int s = 0; s < kSlotsPerLayer; s++)
        decodeAlien(bytes + kLayerAliens + s * kAlienFileSize, out.aliens[s]);
    // The count is clamped to 0..kMaxSegments, yet every segment slot is decoded.
    out.segmentCount = std::clamp(readLong(bytes + kLayerSegmentCount), 0, kMaxSegments);
    for (int i = 0; i < kMaxSegments; i++)
        decodeSegment(bytes + kLayerSegments + i * kSegmentFileSize, out.segments[i]);
    // The point count is stored as read, without a check.
    out.storedPointCount = readLong(bytes + kLayerPointCount);
}

void encodeLayer(const sWaveLayer& layer, uint8_t* bytes) {
    std::memset(bytes, 0, kLayerFileSize);
    writeLong(bytes, layer.reserved0);
    writeLong(bytes + kLayerTrigger, layer.triggerPos);
    std::memcpy(bytes + kLayerReserved8, layer.reserved8, sizeof(layer.reserved8));
    writeLong(bytes + 272, layer.reserved272);
    writeLong(bytes + kLayerBonus, layer.bonus);
    writeLong(bytes + 280, layer.reserved280);
    writeLong(bytes + 284, layer.reserved284);
    for (int s = 0; s < kSlotsPerLayer; s++)
        encodeAlien(layer.aliens[s], bytes + kLayerAliens + s * kAlienFileSize);
    writeLong(bytes + kLayerSegmentCount, layer.segmentCount);
    for (int i = 0; i < kMaxSegments; i++)
        encodeSegment(layer.segments[i], bytes + kLayerSegments + i * kSegmentFileSize);
    writeLong(bytes + kLayerPointCount, layer.storedPointCount);
}

CAlienWave::CAlienWave() = default;

CAlienWave::~CAlienWave() {
    for (auto& path : rendered_) path.clear();
}

bool CAlienWave::loadFromMemory(const uint8_t* data, size_t size) {
    // Only a buffer of exactly kWaveFileSize bytes is accepted; on false, nothing has been
    // changed.
    if (!data || size != kWaveFileSize) return false;
    for (int i = 0; i < 5; i++) headerWords_[i] = readLong(data + kHeaderWordOffsets[i]);
    std::memcpy(headerBlock_, data + kHeaderBlock, sizeof(headerBlock_));
    scrollHeight_ = readLong(data + kScrollHeight);
    std::memcpy(title_, data + kTitle, sizeof(title_));
    // The last title byte is forced to 0, so the title always ends within the buffer.
    title_[sizeof(title_) - 1] = 0;
    // Counts outside the 32 records mean "none" below and "all" above.
    layerCount_ = std::clamp<int32_t>(readShort(data + kLayerCountOffset), 0, kMaxLayers);
    // All kMaxLayers records are decoded whatever the count. Rendered paths are dropped because
    // they belong to the old data.
    for (int l = 0; l < kMaxLayers; l++) {
        decodeLayer(data + kLayers + l * kLayerFileSize, layers_[l]);
        rendered_[l].clear();
    }
    std::memcpy(trailer_, data + kTrailer, sizeof(trailer_));
    return true;
}

void CAlienWave::encode(uint8_t* bytes) const {
    std::memset(bytes, 0, kWaveFileSize);
    for (int i = 0; i < 5; i++) writeLong(bytes + kHeaderWordOffsets[i], headerWords_[i]);
    std::memcpy(bytes + kHeaderBlock, headerBlock_, sizeof(headerBlock_));
    writeLong(bytes + kScrollHeight, scrollHeight_);
    std::memcpy(bytes + kTitle, title_, sizeof(title_));
    // The count is written back as a 16-bit value, the same width it was read with.
    writeShort(bytes + kLayerCountOffset, static_cast<int16_t>(layerCount_));
    for (int l = 0; l < kMaxLayers; l++)
        encodeLayer(layers_[l], bytes + kLayers + l * kLayerFileSize);
    std::memcpy(bytes + kTrailer, trailer_, sizeof(trailer_));
}

void CAlienWave::setHeader(int32_t scrollHeight, const char* title, int32_t layerCount) {
    scrollHeight_ = scrollHeight;
    std::memset(title_, 0, sizeof(title_));
    // memset followed by strncpy of size-1 leaves a terminated title, cut short when too long. A
    // null title gives an empty one.
    if (title) std::strncpy(title_, title, sizeof(title_) - 1);
    // The count gets the same clamp as on loading.
    layerCount_ = std::clamp<int32_t>(layerCount, 0, kMaxLayers);
}

sWaveLayer* CAlienWave::getLayerPtr(long layer) {
    return validLayer(layer) ? &layers_[layer] : nullptr;
}

sAlien* CAlienWave::getPtrAlien(long layer, long slot) {
    if (!validLayer(layer) || slot < 0 || slot >= kSlotsPerLayer) return nullptr;
    return &layers_[layer].aliens[slot];
}

int32_t CAlienWave::getAlienCount(long layer) const {
    if (!validLayer(layer)) return 0;
    int32_t count = 0;
    // Only slots with a type above Empty and alive equal to 1 are counted.
    for (const sAlien& a : layers_[layer].aliens)
        if (a.type > alien::Empty && a.alive == 1) count++;
    return count;
}

int32_t CAlienWave::getSegmentCount(long layer) const {
    return validLayer(layer) ? layers_[layer].segmentCount : 0;
}

bool CAlienWave::getSegment(long layer, long seg, float* x0, float* y0, float* x1, float* y1,
                            float* cx0, float* cy0, float* cx1, float* cy1) const {
    // The record holds 10 segments; numbers past them would read outside it.
    if (!validLayer(layer) || seg < 0 || seg >= kMaxSegments) return false;
    const KSegment& s = layers_[layer].segments[seg];
    // Any null out-pointer is skipped.
    if (x0) *x0 = float(s.startX);
    if (y0) *y0 = float(s.startY);
    if (x1) *x1 = float(s.endX);
    if (y1) *y1 = float(s.endY);
    if (cx0) *cx0 = float(s.startCtrlX);
    if (cy0) *cy0 = float(s.startCtrlY);
    if (cx1) *cx1 = float(s.endCtrlX);
    if (cy1) *cy1 = float(s.endCtrlY);
    return true;
}

void CAlienWave::renderSpline(long layer) {
    if (!validLayer(layer)) return;
    // Any earlier render of this layer is replaced.
    rendered_[layer].clear();
    renderPath(layers_[layer].segments, layers_[layer].segmentCount, rendered_[layer]);
}

const sPathPoint* CAlienWave::getPrecalculatedSplinePtr(long layer, long* count) const {
    if (count) *count = 0;
    if (!validLayer(layer) || rendered_[layer].empty()) return nullptr;
    // The pointer stays valid until the layer is rendered again, cleared or wiped.
    if (count) *count = static_cast<long>(rendered_[layer].size());
    return rendered_[layer].data();
}

void CAlienWave::clearRenderedSpline(long layer) {
    if (!validLayer(layer)) return;
    rendered_[layer].clear();
    // shrink_to_fit gives the memory back, which a bare clear would not.
    rendered_[layer].shrink_to_fit();
}

void CAlienWave::wipe() {
    for (int l = 0; l < kMaxLayers; l++) {
        rendered_[l].clear();
        rendered_[l].shrink_to_fit();
        // Only reserved0 and the aliens are reset; segments, triggers and the header stay, and the
        // layer count drops to 0.
        layers_[l].reserved0 = 0;
        for (sAlien& a : layers_[l].aliens) a = sAlien{};
    }
    layerCount_ = 0;
}
