// Blitting, primitives, world view and screen copies, rendered through real OpenGL.
#include "engine/KGraphic.h"
#include "engine/KWindow.h"
#include "support/GlTest.h"
#include "support/TestPlatform.h"

using testing_support::GlTest;
using testing_support::Rgb;

namespace {

class GraphicsTest : public GlTest {};

TEST_F(GraphicsTest, DrawRectPaintsOpaqueRectangle) {
    KGraphic::drawRect(10, 20, 30, 50, 1, 0, 0, 1);
    readScreen();
    EXPECT_EQ(pixel(10, 20), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixel(29, 49), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixel(30, 49), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixel(29, 50), (Rgb{0, 0, 0}));
    EXPECT_EQ(countNear(0, 0, 800, 600, Rgb{255, 0, 0}, 0), 20 * 30);
}

} // namespace
