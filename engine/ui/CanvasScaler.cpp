/*
 * Turns the screen's size or pixel density into one scale factor for a canvas, by whichever mode
 * is set.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::computeScaleFactor(Vector2 screen, float dpi) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            return scaleFactor > 0 ? scaleFactor : 1;
        case ScaleMode::ScaleWithScreenSize: {
            // The divisions and logarithms below need positive sizes; without them the canvas
            // stays unscaled.
            if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
                return 1;
            float w = screen.x / referenceResolution.x;
            float h = screen.y / referenceResolution.y;
            if (screenMatchMode == ScreenMatchMode::Expand)
                return std::min(w, h);
            if (screenMatchMode == ScreenMatchMode::Shrink)
                return std::max(w, h);
            // For a 1600x600 screen and an 800x600 reference, w is 2 and h is 1: Expand gives 1,
            // Shrink gives 2, and a match of 0.5 gives 2 to the power 0.5, about 1.41.
            float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            return std::pow(2.0f, std::log2(w) + (std::log2(h) - std::log2(w)) * match);
        }
        case ScaleMode::ConstantPhysicalSize: {
            float perInch = physicalUnit == PhysicalUnit::Centimeters   ? 2.54f
                            : physicalUnit == PhysicalUnit::Millimeters ? 25.4f
                            : physicalUnit == PhysicalUnit::Inches      ? 1.0f
                            : physicalUnit == PhysicalUnit::Points      ? 72.0f
                                                                        : 6.0f;
            // A density of zero or less counts as unknown. At 96 dots per inch, a point becomes 96
            // / 72 = 1.33 pixels.
            float screenDpi = dpi > 0 ? dpi : fallbackScreenDPI;
            return screenDpi / perInch;
        }
    }
    return 1;
}

}  // namespace engine
