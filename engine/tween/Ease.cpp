/*
 * Turns linear progress into eased progress, clamping the input first so that a caller may pass
 * values outside 0..1.
 */
#include "engine/tween/Ease.h"

#include <algorithm>

namespace engine {

float evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InOutCubic: {
            if (t < 0.5f)
                return 4 * t * t * t;
            float u = t - 1;
            return 1 + 4 * u * u * u;
        }
        case Ease::OutBack: {
            constexpr float overshoot = 1.70158f;
            // u runs from -1 to 0; at t = 0 the sum is 1 - 2.70158 + 1.70158 = 0.
            float u = t - 1;
            return 1 + (overshoot + 1) * u * u * u + overshoot * u * u;
        }
    }
    return t;
}

}  // namespace engine
