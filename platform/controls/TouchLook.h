#pragma once

#include "engine/core/Math.h"

namespace controls {

// Where and how an on-screen control is drawn. The control is anchored at a bottom corner of the
// screen; its offset from that corner is in pixels or relative (fractions of the screen's width and
// height, so (1.1, 0) from the bottom-right corner lies off screen).
struct TouchLook {
    enum class Anchor { BottomLeft, BottomRight };
    enum class OffsetUnit { Pixels, Relative };

    // A picture's diameter in pixels is size * kSizeUnit * screen height: with it a size of 0.027 is a
    // thumb-sized button of about 78 pixels on a 1136 x 640 phone screen.
    static constexpr float kSizeUnit = 4.5f;

    Anchor anchor = Anchor::BottomLeft;
    OffsetUnit unit = OffsetUnit::Pixels;
    engine::Vector2 offset;
    engine::Vector2 size{0.027f, 0.027f};
    engine::Color idleColor{1, 1, 1, 1};
    engine::Color pressedColor{1, 1, 1, 1};
    bool active = true;

    // The control's centre on a screen of width x height pixels (origin bottom-left).
    engine::Vector2 centre(float width, float height) const {
        engine::Vector2 o =
            unit == OffsetUnit::Relative ? engine::Vector2{offset.x * width, offset.y * height} : offset;
        return {anchor == Anchor::BottomRight ? width + o.x : o.x, o.y};
    }
    // The picture's size in pixels.
    engine::Vector2 pixelSize(float height) const {
        return {size.x * kSizeUnit * height, size.y * kSizeUnit * height};
    }
    // The screen rectangle the picture covers.
    engine::Rect area(float width, float height) const {
        engine::Vector2 c = centre(width, height), s = pixelSize(height);
        return {c.x - s.x / 2, c.y - s.y / 2, s.x, s.y};
    }
};

}  // namespace controls
