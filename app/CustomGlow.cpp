/*
 * Pulses the alpha of the Image on its own object: start repeats GlowButton every GLOW_INTERVAL,
 * and each turn on an active object runs a Glow routine that steps alpha up to 1 and back to 0.
 */
#include "app/CustomGlow.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Image.h"

namespace app {

void CustomGlow::start() {
    invokeRepeating([this] { GlowButton(); }, 0, GLOW_INTERVAL);
}

void CustomGlow::GlowButton() {
    if (object().activeInHierarchy())
        startRoutine(Glow());
}

engine::Routine CustomGlow::Glow() {
    auto* image = getComponent<engine::Image>();
    if (!image)
        co_return;
    // The image may be destroyed during a wait, so each step asks the Ref again while color
    // carries the running value.
    engine::Ref<engine::Image> target(image);
    engine::Color color = image->color;
    const double hold = GLOW_DURATION * ALPHA_STEP;
    while (color.a < 1) {
        color.a += ALPHA_STEP;
        if (auto* i = target.get())
            i->color = color;
        co_await engine::waitSeconds(hold);
    }
    while (color.a > 0) {
        color.a -= ALPHA_STEP;
        if (auto* i = target.get())
            i->color = color;
        co_await engine::waitSeconds(hold);
    }
}

void CustomGlow::RegisterTemplateType() {
    engine::ComponentTypes::define<CustomGlow>("CustomGlow").method("GlowButton", &CustomGlow::GlowButton);
}

}  // namespace app
