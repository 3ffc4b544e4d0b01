// Drawing onto the logical screen: textured quads (plain, blended, rotated and zoomed), filled
// rectangles, lines, the drawing colour and the world view.
#include "engine/GlApi.h"
#include "engine/KGraphic.h"
#include "engine/KWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Truncates toward zero into 16 bits, saturating instead of overflowing.
short toShort(float value) {
    return static_cast<short>(std::clamp(value, -32768.0f, 32767.0f));
}

void disableTextureTargets() {
    gl::Disable(GL_TEXTURE_2D);
    if (KWindow::getRectangleTexCap()) gl::Disable(GL_TEXTURE_RECTANGLE_ARB);
}

// The blending and colour state as the driver has it, so that each quad sends only what changes:
// every call the driver takes costs time on the game's own thread.
struct DrawState {
    bool blend = false;
    GLenum source = GL_ONE, destination = GL_ZERO;
    float colour[4] = {1, 1, 1, 1};
    bool white = true; // the drawing colour is (1, 1, 1, 1)
    GLint textureMode = GL_MODULATE;
};

DrawState gDraw;

// Blending goes with an alpha test that drops fully transparent fragments: they would leave
// the pixel as it was in both blend modes, and the rasteriser then skips reading and writing it.
void blendOn(GLenum source, GLenum destination) {
    if (!gDraw.blend) {
        gl::Enable(GL_BLEND);
        gl::Enable(GL_ALPHA_TEST);
        gDraw.blend = true;
    }
    if (source == gDraw.source && destination == gDraw.destination) return;
    gl::BlendFunc(source, destination);
    gDraw.source = source;
    gDraw.destination = destination;
}

void blendOff() {
    if (!gDraw.blend) return;
    gl::Disable(GL_BLEND);
    gl::Disable(GL_ALPHA_TEST);
    gDraw.blend = false;
}

// The colour is only noted here: each primitive sends it between its begin and end (see
// beginPrimitive).
void setDrawColour(float red, float green, float blue, float alpha) {
    gDraw.colour[0] = red, gDraw.colour[1] = green, gDraw.colour[2] = blue, gDraw.colour[3] = alpha;
    gDraw.white = red == 1 && green == 1 && blue == 1 && alpha == 1;
}

// A colour set between two primitives ends the driver's batch of vertices, and faded particles
// each have their own: sent inside the primitive, the colour is a vertex attribute and one batch
// holds them all.
void beginPrimitive(GLenum mode) {
    gl::Begin(mode);
    gl::Color4f(gDraw.colour[0], gDraw.colour[1], gDraw.colour[2], gDraw.colour[3]);
}

// An opaque quad under a white drawing colour takes its texels as they are: the same pixels as
// multiplying them by white, at about two thirds of the software rasteriser's cost. Blended quads
// keep multiplying: most are turned and filtered, where replacing saves little, and it would
// change a few pixels in the last bit; white sprites among faded ones would also switch the mode
// back and forth, and each switch ends the driver's batch.
void chooseTextureMode() {
    GLint mode = gDraw.white && !gDraw.blend ? GL_REPLACE : GL_MODULATE;
    if (mode == gDraw.textureMode) return;
    gl::TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
    gDraw.textureMode = mode;
}

bool gIdentityView = true; // the world view maps logical pixels to themselves

// A whole-pixel copy no larger than this keeps a texture that is already linear as it is.
constexpr int kKeepLinearPixels = 64 * 64;

// A half turn at zoom 1 of a source with even sides lands on the plain quad's corners: it is the
// plain quad mirrored both ways. Drawn so, it samples texel centres and needs no filtering.
bool isHalfTurn(float angle, float zoom, float width, float height) {
    return zoom == 1 && std::fabs(std::fmod(angle, 360.0f)) == 180 && width > 0 && height > 0 &&
           std::fmod(width, 2.0f) == 0 && std::fmod(height, 2.0f) == 0;
}

// The rectangle with top-left corner (left, top) (y up) less an octagon within `radius` of its
// middle, as eight quads: quad k joins octagon points 8 + k and 8 + (k + 1) % 8 to outer points
// (k + 1) % 8 and k, the corners and side middles. Each point is worked out once, so that
// neighbouring quads share their edges exactly.
struct Ring {
    float x[16], y[16];
};

Ring ringAround(float left, float top, float width, float height, float radius) {
    float midX = left + width * 0.5f, midY = top - height * 0.5f;
    float right = left + width, bottom = top - height;
    const float outerX[8] = {right, right, midX, left, left, left, midX, right};
    const float outerY[8] = {midY, top, top, top, midY, bottom, bottom, bottom};
    Ring ring;
    for (int k = 0; k < 8; k++) {
        float dx = outerX[k] - midX, dy = outerY[k] - midY;
        float toOctagon = radius / std::sqrt(dx * dx + dy * dy);
        ring.x[k] = outerX[k], ring.y[k] = outerY[k];
        ring.x[k + 8] = midX + dx * toOctagon, ring.y[k + 8] = midY + dy * toOctagon;
    }
    return ring;
}

// An opaque rectangle over the whole screen makes the frame's picture independent of the one
// before, which lets an unchanged frame be left out.
void noteOpaque(int left, int top, int right, int bottom) {
    if (!gIdentityView) return;
    if (std::min(left, right) <= 0 && std::max(left, right) >= KGraphic::screenWidth &&
        std::min(top, bottom) <= 0 && std::max(top, bottom) >= KGraphic::screenHeight)
        gl::coverScreen();
}

} // namespace

bool KGraphic::gAlignedView = true;

void KGraphic::setScreenSize(short width, short height, short depth) {
    screenWidth = width;
    screenHeight = height;
    screenDepth = depth;
    gDraw = DrawState{}; // a new context starts from the driver's defaults
    setGraphicQuality(false);
    gl::Enable(GL_TEXTURE_2D);
    gl::ShadeModel(GL_FLAT);
    gl::AlphaFunc(GL_GREATER, 0);
    _oldBindedText = -1;
    setWorldView(0, 0, 0, 1, false);
}

void KGraphic::setClearColor(float red, float green, float blue, float alpha) {
    gl::ClearColor(red, green, blue, alpha);
}

void KGraphic::setWorldView(float x, float y, float angle, float zoom, bool clear) {
    gl::MatrixMode(GL_PROJECTION);
    gl::LoadIdentity();
    gl::Ortho(0, screenWidth, 0, screenHeight, -100, 100);
    gl::Viewport(0, 0, screenWidth, screenHeight);
    if (clear) gl::Clear(GL_COLOR_BUFFER_BIT);
    gl::MatrixMode(GL_MODELVIEW);
    gl::LoadIdentity();
    float halfWidth = static_cast<float>(screenWidth / 2);
    float halfHeight = static_cast<float>(screenHeight / 2);
    gl::Translatef(halfWidth, halfHeight, 0);
    gl::Rotatef(angle, 0, 0, 1);
    gl::Scalef(zoom, zoom, 0);
    gl::Translatef(-halfWidth, -halfHeight, 0);
    gl::Translatef(x, y, 0);
    gAlignedView = angle == 0 && zoom == 1 && x == std::trunc(x) && y == std::trunc(y);
    gIdentityView = angle == 0 && zoom == 1 && x == 0 && y == 0;
}

void KGraphic::setDefaultWorldView() {
    setWorldView(0, 0, 0, 1, false);
    KWindow::processEvents();
}

void KGraphic::setAlphaMode(bool normal) {
    blendSrc = GL_SRC_ALPHA;
    blendDst = normal ? GL_ONE_MINUS_SRC_ALPHA : GL_DST_ALPHA;
}

void KGraphic::setColor(float red, float green, float blue, float alpha) {
    setDrawColour(red, green, blue, alpha);
}

void KGraphic::setLineWidth(float width) {
    gl::LineWidth(width);
}

void KGraphic::chooseFilter(bool smooth, int pixels) {
    bool known = filterEpoch_ == gFilterEpoch;
    if (known && !smooth && filter_ == GL_LINEAR && pixels <= kKeepLinearPixels) return;
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    if (known && filter_ == filter) return;
    gl::TexParameteri(textureTarget, GL_TEXTURE_MAG_FILTER, filter);
    gl::TexParameteri(textureTarget, GL_TEXTURE_MIN_FILTER, filter);
    filter_ = filter;
    filterEpoch_ = gFilterEpoch;
}

// Texture coordinates of the source rectangle's corners as they go to the screen's left, top,
// right and bottom; rectangle textures take pixels, 2D textures fractions.
KGraphic::Corners KGraphic::sourceCorners(float x1, float y1, float x2, float y2, bool flipX,
                                          bool flipY) const {
    float scaleS = 1, scaleT = 1;
    if (textureTarget == GL_TEXTURE_2D) {
        scaleS = 1 / textureWidth;
        scaleT = 1 / textureHeight;
    }
    return {(flipX ? x2 : x1) * scaleS, (flipY ? y2 : y1) * scaleT, (flipX ? x1 : x2) * scaleS,
            (flipY ? y1 : y2) * scaleT};
}

// One textured quad with its top-left corner at (left, top) in OpenGL coordinates (y up); the
// source corners go to the screen corners as the two flags say.
void KGraphic::emitQuad(float x1, float y1, float x2, float y2, int left, int top, bool flipX,
                        bool flipY, bool turned) {
    zun_glBindTexture();
    chooseTextureMode();
    bool wholePixels = x1 == std::trunc(x1) && y1 == std::trunc(y1) && x2 == std::trunc(x2) &&
                       y2 == std::trunc(y2);
    int width = toShort(x2 - x1), height = toShort(y2 - y1);
    chooseFilter(_graphicQuality && (turned || !wholePixels || !gAlignedView),
                 std::abs(width * height));
    auto [sLeft, tTop, sRight, tBottom] = sourceCorners(x1, y1, x2, y2, flipX, flipY);
    beginPrimitive(GL_QUADS);
    gl::TexCoord2f(sLeft, tTop);
    gl::Vertex2i(left, top);
    gl::TexCoord2f(sLeft, tBottom);
    gl::Vertex2i(left, top - height);
    gl::TexCoord2f(sRight, tBottom);
    gl::Vertex2i(left + width, top - height);
    gl::TexCoord2f(sRight, tTop);
    gl::Vertex2i(left + width, top);
    gl::End();
}

void KGraphic::blitRect(float x1, float y1, float x2, float y2, short destX, short destY,
                        bool flipX, bool flipY) {
    if (textureId == 0) return;
    blendOff();
    int top = screenHeight - destY;
    emitQuad(x1, y1, x2, y2, destX, top, flipX, flipY, false);
    noteOpaque(destX, top, destX + toShort(x2 - x1), top - toShort(y2 - y1));
}

void KGraphic::blitAlphaRect(float x1, float y1, float x2, float y2, short destX, short destY,
                             bool flipX, bool flipY) {
    if (textureId == 0) return;
    blendOn(blendSrc, blendDst);
    emitQuad(x1, y1, x2, y2, destX, screenHeight - destY, flipX, flipY, false);
}

// Turned and zoomed quads are transformed here rather than through the matrix stack: a matrix
// change ends the driver's batch, and on a software rasteriser each batch has a fixed cost that
// dwarfs a small sprite's pixels.
void KGraphic::blitAlphaRectFx(float x1, float y1, float x2, float y2, short destX, short destY,
                               float angle, float zoom, float blend, bool flipX, bool flipY,
                               float clearRadius) {
    if (textureId == 0 || zoom == 0 || blend <= 0) return;
    int top = screenHeight - destY;
    bool turned = angle != 0 || zoom != 1;
    if (blend != 1) setDrawColour(1, 1, 1, blend);
    blendOn(blendSrc, blendDst);
    if (isHalfTurn(angle, zoom, x2 - x1, y2 - y1))
        emitQuad(x1, y1, x2, y2, destX, top, !flipX, !flipY, false);
    else if (turned)
        emitTurnedQuad(x1, y1, x2, y2, destX, top, angle, zoom, flipX, flipY, clearRadius);
    else
        emitQuad(x1, y1, x2, y2, destX, top, flipX, flipY, false);
    setDrawColour(1, 1, 1, 1);
}

// The quad turned by `angle` degrees (counter-clockwise on screen) and scaled by `zoom` about its
// centre, which stays where the plain quad's centre would be; less an octagon within
// `clearRadius` of the centre when that fits. Every sample inside the octagon reads texels within
// reach of the clear middle, so what is left out would have been thrown away.
void KGraphic::emitTurnedQuad(float x1, float y1, float x2, float y2, int left, int top,
                              float angle, float zoom, bool flipX, bool flipY, float clearRadius) {
    zun_glBindTexture();
    chooseTextureMode();
    chooseFilter(_graphicQuality, 0);
    float halfWidth = (x2 - x1) * 0.5f, halfHeight = (y2 - y1) * 0.5f;
    // The plain quad spans whole pixels from its top-left corner; keep its size truncated alike.
    float w = toShort(-halfWidth), h = toShort(halfHeight);
    float width = toShort(x2 - x1), height = toShort(y2 - y1);
    float centreX = left + halfWidth, centreY = top - halfHeight;
    float radians = angle * 0.017453292f;
    float c = std::cos(radians) * zoom, s = std::sin(radians) * zoom;
    const Corners src = sourceCorners(x1, y1, x2, y2, flipX, flipY);
    auto vertex = [&](float s0, float t0, float px, float py) {
        gl::TexCoord2f(s0, t0);
        gl::Vertex2f(centreX + c * px - s * py, centreY + s * px + c * py);
    };
    beginPrimitive(GL_QUADS);
    if (clearRadius > 0 && clearRadius + 1 < std::min(halfWidth, halfHeight)) {
        Ring ring = ringAround(w, h, width, height, clearRadius);
        for (int k = 0; k < 8; k++)
            for (int i : {k + 8, (k + 1) % 8 + 8, (k + 1) % 8, k})
                vertex(src.left + (ring.x[i] - w) / width * (src.right - src.left),
                       src.top + (h - ring.y[i]) / height * (src.bottom - src.top), ring.x[i],
                       ring.y[i]);
    } else {
        vertex(src.left, src.top, w, h);
        vertex(src.left, src.bottom, w, h - height);
        vertex(src.right, src.bottom, w + width, h - height);
        vertex(src.right, src.top, w + width, h);
    }
    gl::End();
}

void KGraphic::drawRect(float x1, float y1, float x2, float y2, float red, float green, float blue,
                        float alpha) {
    disableTextureTargets();
    if (alpha == 1.0f) {
        blendOff();
        setDrawColour(red, green, blue, 1);
    } else {
        blendOn(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        setDrawColour(red, green, blue, alpha);
    }
    float height = screenHeight;
    int left = toShort(x1), right = toShort(x2);
    int top = toShort(height - y1), bottom = toShort(height - y2);
    beginPrimitive(GL_QUADS);
    gl::Vertex2i(left, top);
    gl::Vertex2i(right, top);
    gl::Vertex2i(right, bottom);
    gl::Vertex2i(left, bottom);
    gl::End();
    if (alpha == 1.0f) noteOpaque(left, top, right, bottom);
    _oldBindedText = -1;
    blendOff();
    setDrawColour(1, 1, 1, 1);
}

void KGraphic::drawLine(float x1, float y1, float x2, float y2, float red, float green, float blue,
                        float alpha) {
    blendOn(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    disableTextureTargets();
    setDrawColour(red, green, blue, alpha);
    float height = screenHeight;
    beginPrimitive(GL_LINE_LOOP);
    gl::Vertex2f(x1, height - y1);
    gl::Vertex2f(x2, height - y2);
    gl::End();
    _oldBindedText = -1;
    setDrawColour(1, 1, 1, 1);
}
