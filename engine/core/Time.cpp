/*
 * Static shortcuts to the time of the current world; each throws std::logic_error through
 * World::current() if there is none.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

namespace engine {

float Time::deltaTime() {
    return World::current().time().deltaTime;
}
float Time::unscaledDeltaTime() {
    return World::current().time().unscaledDeltaTime;
}
float Time::time() {
    return static_cast<float>(World::current().time().time);
}
float Time::unscaledTime() {
    return static_cast<float>(World::current().time().unscaledTime);
}
double Time::realtimeSinceStartup() {
    return World::current().realtimeSinceStartup();
}
int64_t Time::frameCount() {
    return World::current().time().frameCount;
}
float Time::timeScale() {
    return World::current().time().timeScale;
}
// A negative scale becomes 0. deltaTime keeps its value until the next frame, when advance()
// multiplies by the new scale.
void Time::setTimeScale(float scale) {
    World::current().time().timeScale = scale < 0 ? 0 : scale;
}

}  // namespace engine
