// Images in textures: loading TGA and BMP files, copying the logical screen, the binding cache
// and texture filtering.
#include "engine/KGraphic.h"

#include "engine/GlApi.h"
#include "engine/ImageDecoder.h"
#include "engine/KMiscTools.h"
#include "engine/KWindow.h"
#include "engine/platform/Files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

// Filtering for every image: true selects GL_LINEAR and false GL_NEAREST in setGraphicQuality.
bool KGraphic::_graphicQuality = true;
int32_t KGraphic::_oldBindedText = -1;
short KGraphic::screenWidth = 0;
short KGraphic::screenHeight = 0;
short KGraphic::screenDepth = 0;

namespace {

// Passed to readWholeFile as its byte limit, before any decoding.
constexpr size_t kMaxImageFileBytes = 64u << 20;
constexpr long kMaxImagePixels = 4096L * 4096L;
constexpr int kMaxImageSide = 8192;

// The smallest power of two that holds the larger side, and at least 4.
int powerOfTwoSide(int width, int height) {
    // Starts at 2 and doubles at least once, so the result is never below 4: 300×200 gives 4, 8,
    // …, 256, 512 and returns 512; 256×256 stops at 256; 1×1 gives 4.
    int side = 2;
    do side *= 2;
    while (side < std::max(width, height));
    return side;
}

// Both targets off, so that exactly the one enabled next is sampled.
void disableTextureTargets() {
    gl::Disable(GL_TEXTURE_2D);
    if (KWindow::getRectangleTexCap()) gl::Disable(GL_TEXTURE_RECTANGLE_ARB);
}

// If the query leaves `side` untouched, 8192 stands; any reported size is held to 4…8192 and
// becomes decode's maxSide.
int maxTextureSide() {
    GLint side = kMaxImageSide;
    gl::GetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    return std::clamp(side, 4, kMaxImageSide);
}

// trueColour asks for sized 8-bit formats, otherwise the driver picks the depth; without alpha the
// uploaded RGBA loses its alpha channel.
GLint internalFormat(bool alpha, bool trueColour) {
    if (alpha) return trueColour ? GL_RGBA8 : GL_RGBA;
    return trueColour ? GL_RGB8 : GL_RGB;
}

void reportDecodeFailure(image::DecodeStatus status, const char* path) {
    char text[1200];
    switch (status) {
    case image::DecodeStatus::Empty:
        KMiscTools::messageBox("error", "Impossible to create bitmap for file");
        break;
    case image::DecodeStatus::TooLarge:
        KMiscTools::messageBox("erreur", "Impossible to create  GWorld");
        KMiscTools::messageBox("error", "Impossible to create bitmap for file");
        break;
    case image::DecodeStatus::Corrupt:
        KMiscTools::messageBox("error", "Impossible to draw picture.");
        break;
    // Unknown and Truncated land here, and so does a null path or a failed read, since
    // loadPicture's status then stays Unknown; a long path is cut to fit `text`.
    default: // unknown, unreadable or cut short: as good as missing
        std::snprintf(text, sizeof(text), "Impossible to load graphic file : %s", path);
        KMiscTools::messageBox("erreur", text);
        break;
    }
}

} // namespace

// Starts at 1, so it differs from the 0 that a new image's filterEpoch_ holds.
uint32_t KGraphic::gFilterEpoch = 1;

KGraphic::KGraphic() {
    // screenWidth is 0 until setScreenSize runs, so images made before it get this warning.
    if (screenWidth == 0)
        KMiscTools::messageBox("Screen Dimensions not specified, you will not see anything",
                               "KGraphic::SetScreenSize Not Called!");
    setAlphaMode(true);
    textureTarget = GL_TEXTURE_2D;
}

KGraphic::~KGraphic() {
    freePicture();
}

void KGraphic::resetForTests() {
    gAlignedView = true;
    _graphicQuality = true;
    _oldBindedText = -1;
    screenWidth = screenHeight = screenDepth = 0;
}

void KGraphic::freePicture() {
    // A second call finds textureId 0 and only zeroes the sizes again.
    if (textureId != 0) {
        gl::DeleteTextures(1, &textureId);
        // The name may come back for another image, which must then be bound again.
        if (_oldBindedText == static_cast<int32_t>(textureId)) _oldBindedText = -1;
    }
    textureId = 0;
    imageWidth = imageHeight = 0;
    textureWidth = textureHeight = 0;
}

bool KGraphic::loadPicture(const char* path, bool alpha, bool trueColour) {
    // Emptied first, so every failure below leaves the image holding nothing.
    freePicture();
    std::vector<uint8_t> file;
    image::Image decoded;
    image::DecodeStatus status = image::DecodeStatus::Unknown;
    if (path && platform::readWholeFile(path, file, kMaxImageFileBytes))
        status =
            image::decode(file.data(), file.size(), maxTextureSide(), kMaxImagePixels, decoded);
    if (status != image::DecodeStatus::Ok) {
        reportDecodeFailure(status, path ? path : "");
        return false;
    }
    // alpha and trueColour only choose the internal format; the pixels are RGBA either way.
    return uploadImage(decoded.rgba.data(), decoded.width, decoded.height, alpha, trueColour);
}

// Puts the image in the top-left corner of a new texture; the rest stays transparent black.
bool KGraphic::uploadImage(const uint8_t* rgba, int width, int height, bool alpha,
                           bool trueColour) {
    // With rectangle textures the exact size is kept (300×200 stays 300×200 on the rectangle
    // target) unless it is already a square power of two, which goes to GL_TEXTURE_2D; without
    // them 300×200 becomes a 512×512 GL_TEXTURE_2D.
    int side = powerOfTwoSide(width, height);
    int texWidth = width, texHeight = height;
    textureTarget = GL_TEXTURE_RECTANGLE_ARB;
    if (!KWindow::getRectangleTexCap()) {
        textureTarget = GL_TEXTURE_2D;
        texWidth = texHeight = side;
    }
    if (texWidth == side && texHeight == side) textureTarget = GL_TEXTURE_2D;

    const uint8_t* texels = rgba;
    std::vector<uint8_t> padded;
    // Each source row is copied to the start of a wider zeroed row, so the texture's stride
    // differs from the image's.
    if (texWidth != width || texHeight != height) {
        padded.assign(static_cast<size_t>(texWidth) * static_cast<size_t>(texHeight) * 4, 0);
        for (int y = 0; y < height; y++)
            std::memcpy(&padded[static_cast<size_t>(y) * texWidth * 4],
                        rgba + static_cast<size_t>(y) * width * 4, static_cast<size_t>(width) * 4);
        texels = padded.data();
    }

    gl::GenTextures(1, &textureId);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    disableTextureTargets();
    gl::Enable(textureTarget);
    gl::BindTexture(textureTarget, textureId);
    // Recording the bind here lets a later zun_glBindTexture of this image skip the GL calls.
    _oldBindedText = static_cast<int32_t>(textureId);
    gl::TexImage2D(textureTarget, 0, internalFormat(alpha, trueColour), texWidth, texHeight, 0,
                   GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // Rectangle textures take only clamp modes, so only GL_TEXTURE_2D looks at wrapAllowed.
    GLint wrap = GL_CLAMP_TO_EDGE;
    if (textureTarget == GL_TEXTURE_2D) wrap = wrapAllowed ? GL_REPEAT : GL_CLAMP;
    gl::TexParameteri(textureTarget, GL_TEXTURE_WRAP_S, wrap);
    gl::TexParameteri(textureTarget, GL_TEXTURE_WRAP_T, wrap);
    // Sets the filter on the texture just bound and bumps gFilterEpoch.
    setGraphicQuality(_graphicQuality);

    // imageWidth is the picture's size, textureWidth the allocated one; they differ only when
    // padded.
    imageWidth = static_cast<float>(width);
    imageHeight = static_cast<float>(height);
    textureWidth = static_cast<float>(texWidth);
    textureHeight = static_cast<float>(texHeight);
    return true;
}

bool KGraphic::grabBackBuffer() {
    // Replacing, not leaking, whatever the image held before.
    freePicture();
    if (screenWidth <= 0 || screenHeight <= 0) return false;
    size_t width = static_cast<size_t>(screenWidth), height = static_cast<size_t>(screenHeight);
    uint8_t* screen = new (std::nothrow) uint8_t[width * height * 4]();
    if (!screen) return false;
    KWindow::readScreen(screen);
    // Alpha is forced to 255 so the copy is opaque whatever readScreen left there.
    for (size_t i = 0; i < width * height; i++) screen[i * 4 + 3] = 255;
    // The caller's wrap setting is restored after the upload.
    bool wrap = wrapAllowed;
    wrapAllowed = false; // a screen copy is always clamped
    bool done = uploadImage(screen, screenWidth, screenHeight, false, false);
    wrapAllowed = wrap;
    delete[] screen;
    return done;
}

void KGraphic::zun_glBindTexture() {
    // A texture deleted or bound outside this cache can make the comparison match when the GL
    // state differs.
    if (static_cast<int32_t>(textureId) == _oldBindedText) return;
    disableTextureTargets();
    gl::Enable(textureTarget);
    gl::BindTexture(textureTarget, textureId);
    _oldBindedText = static_cast<int32_t>(textureId);
}

void KGraphic::setGraphicQuality(bool quality) {
    _graphicQuality = quality;
    gFilterEpoch++;
    GLint filter = quality ? GL_LINEAR : GL_NEAREST;
    // TexParameteri changes only the texture currently bound to each target, which is why
    // gFilterEpoch exists: other textures may keep an older filter.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    if (!KWindow::getRectangleTexCap()) return;
    gl::TexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, filter);
    gl::TexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, filter);
}
