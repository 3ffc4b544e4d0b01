// An image held in one OpenGL texture, drawn as rectangles onto the logical screen; plus the
// screen-wide drawing state (world view, colour, primitives) that all images share.
#pragma once

#include <cstdint>

// Made after KWindow::createGameWindow, which sets the screen size (a display-less window of the
// scripted platform will do: images then keep their sizes and drawing does nothing).
class KGraphic {
  public:
    KGraphic();
    ~KGraphic();
    KGraphic(const KGraphic&) = delete;
    KGraphic& operator=(const KGraphic&) = delete;

    // --- images and textures ---
    // Replaces what the image held by a TGA or BMP file; false leaves it empty.
    bool loadPicture(const char* path, bool alpha, bool trueColour);
    // Replaces what the image held by a copy of the logical screen as drawn so far.
    bool grabBackBuffer();
    void freePicture();
    void allowTextureWrap(bool allowed) { wrapAllowed = allowed; }
    float getWidth() const { return imageWidth; }
    float getHeight() const { return imageHeight; }
    // Makes this image's texture the current one, through the binding cache.
    void zun_glBindTexture();
    static void setGraphicQuality(bool quality);

    // --- blitting, primitives and world view (positions in logical-screen pixels, y down) ---
    static void setScreenSize(short width, short height, short depth);
    static void setClearColor(float red, float green, float blue, float alpha);
    static void setWorldView(float x, float y, float angle, float zoom, bool clear);
    static void setDefaultWorldView();
    void blitRect(float x1, float y1, float x2, float y2, short destX, short destY, bool flipX,
                  bool flipY);
    void blitAlphaRect(float x1, float y1, float x2, float y2, short destX, short destY, bool flipX,
                       bool flipY);
    // Turned by `angle` degrees and zoomed about the centre, faded by `blend`. A ring whose
    // source pixels within `clearRadius` of the rectangle's centre are all transparent may say
    // so: the turned quad then leaves that middle out rather than shade it for nothing.
    void blitAlphaRectFx(float x1, float y1, float x2, float y2, short destX, short destY,
                         float angle, float zoom, float blend, bool flipX, bool flipY,
                         float clearRadius = 0);
    static void drawRect(float x1, float y1, float x2, float y2, float red, float green, float blue,
                         float alpha);
    static void drawLine(float x1, float y1, float x2, float y2, float red, float green, float blue,
                         float alpha);
    // true: normal transparency; false: glow (added on top of what is drawn).
    void setAlphaMode(bool normal);

    // The current drawing colour, which multiplies every texel drawn afterwards, and the width
    // of lines: the direct colour and width calls of the game's own drawing.
    static void setColor(float red, float green, float blue, float alpha = 1.0f);
    static void setLineWidth(float width);

    // Back to the state at program start (tests).
    static void resetForTests();

    uint32_t textureId = 0; // 0 while the image holds nothing
    uint16_t blendSrc = 0, blendDst = 0;
    uint32_t textureTarget = 0; // GL_TEXTURE_2D or GL_TEXTURE_RECTANGLE
    bool wrapAllowed = false;
    float imageWidth = 0, imageHeight = 0;
    float textureWidth = 0, textureHeight = 0;

    static bool _graphicQuality;
    static int32_t _oldBindedText; // texture last bound by the engine; -1 = none known
    static short screenWidth, screenHeight, screenDepth;

  private:
    // Sampling for the next quad of `pixels` pixels: linear only where it changes pixels
    // (turned, zoomed or fractional copies). A whole-pixel copy samples texel centres, where
    // both filters give the same pixels and nearest costs the software rasteriser less; but a
    // change of filter ends the driver's batch, which costs more than a sprite's pixels save, so
    // a small copy leaves a linear texture as it is.
    void chooseFilter(bool smooth, int pixels);

    static uint32_t gFilterEpoch; // counts setGraphicQuality calls
    static bool gAlignedView;     // the world view moves whole pixels only
    int32_t filter_ = 0;          // filter last set on this texture
    uint32_t filterEpoch_ = 0;    // setGraphicQuality changes filters behind our back

    bool uploadImage(const uint8_t* rgba, int width, int height, bool alpha, bool trueColour);
    struct Corners {
        float left, top, right, bottom;
    };
    Corners sourceCorners(float x1, float y1, float x2, float y2, bool flipX, bool flipY) const;
    void emitQuad(float x1, float y1, float x2, float y2, int left, int top, bool flipX, bool flipY,
                  bool turned);
    void emitTurnedQuad(float x1, float y1, float x2, float y2, int left, int top, float angle,
                        float zoom, bool flipX, bool flipY, float clearRadius);
};
