#pragma once

#include <cstdint>

namespace engine {

// Frame time of the current world (see World). Scaled values follow timeScale; unscaled ones do not.
class Time {
  public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static double realtimeSinceStartup();
    static int64_t frameCount();
    static float timeScale();
    static void setTimeScale(float scale);
};

// The state behind Time, owned by the world.
struct FrameTime {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double startMonotonic = 0;
    int64_t frameCount = 0;
    float timeScale = 1;

    void advance(float unscaledDelta) {
        unscaledDeltaTime = unscaledDelta;
        deltaTime = unscaledDelta * timeScale;
        unscaledTime += unscaledDelta;
        time += deltaTime;
        ++frameCount;
    }
};

}  // namespace engine
