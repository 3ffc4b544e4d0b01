// The OpenGL entry points the engine uses, resolved through the platform; without a context
// they are harmless no-ops, so drawing code runs unchanged in tests that have no display. With a
// context, a frame's drawing is held back until the frame ends, so that a frame that repeats the
// ones before it exactly can be left out (see submitFrame).
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include "engine/platform/Platform.h"

// X(return type, name without the gl prefix, parameter list)
// Drawing and drawing state: held back during a frame and sent to the driver when it ends.
#define VELUNOR_GL_DRAWING(X)                                                                      \
    X(void, Begin, (GLenum mode))                                                                  \
    X(void, End, ())                                                                               \
    X(void, Vertex2i, (GLint x, GLint y))                                                          \
    X(void, Vertex2f, (GLfloat x, GLfloat y))                                                      \
    X(void, TexCoord2f, (GLfloat s, GLfloat t))                                                    \
    X(void, Color3f, (GLfloat r, GLfloat g, GLfloat b))                                            \
    X(void, Color4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a))                                 \
    X(void, Enable, (GLenum cap))                                                                  \
    X(void, Disable, (GLenum cap))                                                                 \
    X(void, BlendFunc, (GLenum src, GLenum dst))                                                   \
    X(void, AlphaFunc, (GLenum func, GLclampf ref))                                                \
    X(void, MatrixMode, (GLenum mode))                                                             \
    X(void, LoadIdentity, ())                                                                      \
    X(void, Ortho, (GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f))       \
    X(void, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h))                                    \
    X(void, Translatef, (GLfloat x, GLfloat y, GLfloat z))                                         \
    X(void, Rotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z))                             \
    X(void, Scalef, (GLfloat x, GLfloat y, GLfloat z))                                             \
    X(void, PushMatrix, ())                                                                        \
    X(void, PopMatrix, ())                                                                         \
    X(void, Clear, (GLbitfield mask))                                                              \
    X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a))                              \
    X(void, ShadeModel, (GLenum mode))                                                             \
    X(void, LineWidth, (GLfloat width))                                                            \
    X(void, BindTexture, (GLenum target, GLuint texture))                                          \
    X(void, TexParameteri, (GLenum target, GLenum name, GLint value))                              \
    X(void, TexEnvi, (GLenum target, GLenum name, GLint value))

// Everything else (textures, read-backs, queries, framebuffers): sent at once, after whatever
// drawing is held back.
#define VELUNOR_GL_IMMEDIATE(X)                                                                    \
    X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a))                       \
    X(void, GenTextures, (GLsizei n, GLuint * textures))                                           \
    X(void, DeleteTextures, (GLsizei n, const GLuint* textures))                                   \
    X(void, TexImage2D,                                                                            \
      (GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint border,       \
       GLenum format, GLenum type, const void* pixels))                                            \
    X(void, GetTexImage, (GLenum target, GLint level, GLenum format, GLenum type, void* pixels))   \
    X(void, GetTexLevelParameteriv, (GLenum target, GLint level, GLenum name, GLint * value))      \
    X(void, PixelStorei, (GLenum name, GLint value))                                               \
    X(void, ReadPixels,                                                                            \
      (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels))          \
    X(void, ReadBuffer, (GLenum mode))                                                             \
    X(const GLubyte*, GetString, (GLenum name))                                                    \
    X(void, GetIntegerv, (GLenum name, GLint * value))                                             \
    X(GLboolean, IsEnabled, (GLenum cap))                                                          \
    X(void, GetFloatv, (GLenum name, GLfloat * value))                                             \
    X(void, Finish, ())                                                                            \
    X(void, GenFramebuffers, (GLsizei n, GLuint * framebuffers))                                   \
    X(void, DeleteFramebuffers, (GLsizei n, const GLuint* framebuffers))                           \
    X(void, BindFramebuffer, (GLenum target, GLuint framebuffer))                                  \
    X(void, FramebufferTexture2D,                                                                  \
      (GLenum target, GLenum attachment, GLenum texTarget, GLuint texture, GLint level))           \
    X(GLenum, CheckFramebufferStatus, (GLenum target))                                             \
    X(void, BlitFramebuffer,                                                                       \
      (GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1, GLint dy1,     \
       GLbitfield mask, GLenum filter))

#define VELUNOR_GL_FUNCTIONS(X) VELUNOR_GL_DRAWING(X) VELUNOR_GL_IMMEDIATE(X)

namespace gl {

#define VELUNOR_GL_DECLARE(ret, name, params) extern ret(*name) params;
VELUNOR_GL_FUNCTIONS(VELUNOR_GL_DECLARE)
#undef VELUNOR_GL_DECLARE

// Resolves every entry point through the platform (core names first, then the EXT spelling of
// the framebuffer calls). On any miss all entry points become no-ops and the result is false.
bool load(platform::Platform& os);
// Every entry point a no-op again (no context, or the context is gone).
void unload();
// True while the entry points reach a real context.
bool live();

// The driver's own entry points, for the window's presenting and reading code, which runs
// outside any frame (call flush first where held-back drawing must land before).
namespace real {
#define VELUNOR_GL_DECLARE(ret, name, params) extern ret(*name) params;
VELUNOR_GL_FUNCTIONS(VELUNOR_GL_DECLARE)
#undef VELUNOR_GL_DECLARE
} // namespace real

// Sends the drawing held back so far; the frame can then no longer be left out.
void flush();
// The drawing so far paints every pixel of the screen opaquely (a clear does this by itself), so
// the frame's picture does not depend on the one before it.
void coverScreen();
// Ends a frame. Its drawing is sent, unless the frame repeats the two before it call for call
// from a known state, paints every pixel, and nothing else touched the driver meanwhile: then
// it would draw the same picture again, and is dropped. True when it was sent.
bool submitFrame();
// Forgets the frames before: the next frames are all sent (after the picture was lost).
void forgetFrames();

} // namespace gl
