/*
 * Fits a picture into a window and maps window points back to the engine's screen. fit works out
 * the rectangle, and toScreen and toScreenClamped reverse it by offset, scale and a vertical flip.
 */
#include "shell/desktop/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace shell::desktop {

Letterbox Letterbox::fit(int windowWidth, int windowHeight, int screenWidth, int screenHeight) {
    Letterbox box{windowWidth, windowHeight, screenWidth, screenHeight};
    // Leaves the rectangle at 0 x 0, so empty() holds and the mapping methods return early instead
    // of dividing by zero.
    if (windowWidth <= 0 || windowHeight <= 0 || screenWidth <= 0 || screenHeight <= 0)
        return box;
    // Compare the aspect ratios in integers so that an exact fit has no one-pixel bar from rounding.
    long long wide = static_cast<long long>(windowWidth) * screenHeight;
    long long tall = static_cast<long long>(windowHeight) * screenWidth;
    // A 1024 x 768 picture in a 1136 x 640 window compares 872448 with 655360, so the height is
    // 640, the width 853 and x 141.
    if (wide >= tall) {  // the window is wider than the picture: bars left and right
        box.height = windowHeight;
        box.width =
            static_cast<int>(std::lround(static_cast<double>(windowHeight) * screenWidth / screenHeight));
    } else {  // bars above and below
        box.width = windowWidth;
        box.height =
            static_cast<int>(std::lround(static_cast<double>(windowWidth) * screenHeight / screenWidth));
    }
    // An extreme aspect ratio can round a side to 0; at least one pixel keeps the later divisions
    // valid.
    box.width = std::clamp(box.width, 1, windowWidth);
    box.height = std::clamp(box.height, 1, windowHeight);
    box.x = (windowWidth - box.width) / 2;
    box.y = (windowHeight - box.height) / 2;
    return box;
}

std::optional<engine::Vector2> Letterbox::toScreen(engine::Vector2 window) const {
    // The right and bottom edges are exclusive, so a point at x + width already lies outside.
    if (empty() || window.x < x || window.y < y || window.x >= x + width || window.y >= y + height)
        return std::nullopt;
    return toScreenClamped(window);
}

engine::Vector2 Letterbox::toScreenClamped(engine::Vector2 window) const {
    if (empty())
        return {};
    float sx =
        (window.x - static_cast<float>(x)) * static_cast<float>(screenWidth) / static_cast<float>(width);
    float sy =
        (window.y - static_cast<float>(y)) * static_cast<float>(screenHeight) / static_cast<float>(height);
    sx = std::clamp(sx, 0.0f, static_cast<float>(screenWidth));
    sy = std::clamp(sy, 0.0f, static_cast<float>(screenHeight));
    // Turns the top-left origin into a bottom-left one: the picture's top edge maps to
    // screenHeight, its bottom edge to 0.
    return {sx, static_cast<float>(screenHeight) - sy};
}

}  // namespace shell::desktop
