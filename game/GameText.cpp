// The game loop's text: the level title that slides in, holds and leaves, and the score read-out.
#include "engine/KGraphic.h"
#include "engine/KInput.h"
#include "engine/KText.h"
#include "game/Game.h"
#include "ship/CShip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Draws the string twice, first a 60% black shadow offset by -1 in x and +1 in y, then pale yellow
// over it; the colour goes back to opaque white so later drawing is not tinted. Nothing is drawn
// while text_score is unset.
void drawYellowString(const char* text, float x, float y) {
    if (!text_score) return;
    auto left = static_cast<long>(x), top = static_cast<long>(y);
    KGraphic::setColor(0, 0, 0, 0.6f);
    text_score->drawStringFromLeft(text, left - 1, top + 1, 0);
    KGraphic::setColor(1, 1, 0.94f, 1);
    text_score->drawStringFromLeft(text, left, top, 0);
    KGraphic::setColor(1, 1, 1, 1);
}

static bool skipKeyHeld() {
    return KInput::isPressed(KEY_SPACE) || KInput::isPressed(KEY_Z) ||
           KInput::isPressed(KEY_CONTROL) || KInput::getLeftButtonState();
}

// Runs once the background has faded in: glides in from the right edge slowing to the centre
// (about 55 frames), holds 200 frames (fire skips the hold), then accelerates off to the left.
void displayWelcomeMessage() {
    if (!mainShip || mainShip->backgroundFade != background::Shown) return;
    long width = text_score ? text_score->getStringWidth(coolMessage, 0) : 0;
    float centre = static_cast<float>((800 - width) / 2);
    constexpr float kRow = 280;

    // Once 800 or more pixels past the left edge, the title stays pinned there and undrawn until
    // loadLevel puts messageX back to 800.
    if (messageX <= -800) {
        messageX = -800;
        return;
    }
    // While the timer is 0, messageSpeed is an angle rising 0.029 a frame until it is clamped at
    // 1.57. The drawn x follows the cosine from 800 down to the centre, while messageX follows the
    // sine and stays above the centre until the clamp sets it there.
    if (messageTimer == 0) {
        if (messageX > centre) {
            messageSpeed += 0.029f;
            if (messageSpeed >= 1.57f) {
                messageSpeed = 1.57f;
                messageX = centre;
            } else {
                messageX = (800 - centre) * std::sin(messageSpeed) + centre;
            }
            drawYellowString(coolMessage, (800 - centre) * std::cos(messageSpeed) + centre, kRow);
        } else {
            messageX = centre;
            messageTimer += 1;
            drawYellowString(coolMessage, messageX, kRow);
        }
        return;
    }
    // A skip key sends the timer past 200, so the exit begins this very frame.
    if (skipKeyHeld()) messageTimer = 201;
    messageTimer += 1;
    if (messageTimer >= 200) {
        // The step starts from the 1.57 left by the glide and grows by 0.5 a frame: 1.57, 2.07,
        // 2.57 pixels.
        messageX -= messageSpeed;
        messageSpeed += 0.5f;
    }
    drawYellowString(coolMessage, messageX, kRow);
}

void displayScore(float& opacity) {
    int score = mainShip->score;
    if (score < 1)
        opacity = std::max(opacity - 0.1f, 0.0f);
    else
        opacity = std::min(opacity + 0.01f, 1.0f);
    if (!text_score) return;
    char text[32];
    std::snprintf(text, sizeof(text), "-%d-", score);
    KGraphic::setColor(0, 0, 0, 0.5f * opacity);
    text_score->drawStringCentered(text, 0, 799, 3, 1);
    KGraphic::setColor(1, 1, 0.96f, opacity);
    text_score->drawStringCentered(text, 0, 800, 2, 1);
    KGraphic::setColor(1, 1, 1, 1);
}
