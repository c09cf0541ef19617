#pragma once

#include <optional>

#include "engine/core/Math.h"

namespace shell::desktop {

// Where the app's picture sits in a window: scaled to fit without distortion and centred, with bars
// on the two sides that are left over. Window positions have their origin at the top-left corner (as
// the windowing system gives them); screen positions are the engine's, origin bottom-left.
struct Letterbox {
    int windowWidth = 0, windowHeight = 0;
    int screenWidth = 0, screenHeight = 0;
    // The picture's rectangle in window pixels, top-left origin.
    int x = 0, y = 0, width = 0, height = 0;

    static Letterbox fit(int windowWidth, int windowHeight, int screenWidth, int screenHeight);

    // The screen position under a window position; nothing in the bars or outside the window. Positions
    // are continuous: the centre of the window's top-left pixel is (0.5, 0.5).
    std::optional<engine::Vector2> toScreen(engine::Vector2 window) const;
    // The same, with positions in the bars pulled to the picture's nearest edge (a drag that leaves the
    // picture keeps going along its edge rather than jumping).
    engine::Vector2 toScreenClamped(engine::Vector2 window) const;
    bool empty() const { return width <= 0 || height <= 0; }
};

}  // namespace shell::desktop
