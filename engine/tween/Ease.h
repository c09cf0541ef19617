#pragma once

namespace engine {

// Easing curves: progress 0..1 in, eased progress out (0 at 0, 1 at 1; out-back overshoots on the way).
enum class Ease {
    Linear,
    InOutCubic,  // 4t³ for t < 0.5, 1 + 4(t − 1)³ after
    OutBack,     // overshoots by about 10 % before it settles
};

float evaluate(Ease ease, float t);

}  // namespace engine
