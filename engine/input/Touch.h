#pragma once

#include "engine/core/Math.h"

namespace engine {

// Screen positions are in pixels with the origin at the bottom-left corner of the screen, y upwards.

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen as the current frame sees it. A touch is listed from the frame it begins
// to the frame it ends or is cancelled (inclusive).
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    Vector2 deltaPosition;  // movement since the previous frame
    float pressure = 1;
    float maximumPossiblePressure = 1;
};

}  // namespace engine
