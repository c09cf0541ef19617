/*
 * Sizes the logo once, at start, from the sprite's rect and the screen's shape; a sprite or screen
 * size that changes later is not picked up.
 */
#include "app/GameLogo_AutoSetNativeSize.h"

#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace app {

void GameLogo_AutoSetNativeSize::start() {
    auto* image = getComponent<engine::Image>();
    if (!image)
        return;
    image->preserveAspect = true;
    const auto& info = world().application().info();
    float ratio = info.screenHeight > 0 ? static_cast<float>(info.screenWidth) / info.screenHeight : 0;
    // 1024x768 gives 1.3333, just under kWideRatio, so 0.8; 1920x1080 gives 1.78, so 1.0. A zero
    // height gives ratio 0, so 0.8.
    float factor = ratio > kWideRatio ? 1.0f : 0.8f;
    if (!image->sprite)
        return;
    auto rect = image->sprite->rect();
    engine::RectTransform::of(object()).sizeDelta = {factor * rect.width, factor * rect.height};
}

void GameLogo_AutoSetNativeSize::RegisterTemplateType() {
    engine::ComponentTypes::define<GameLogo_AutoSetNativeSize>("GameLogo_AutoSetNativeSize");
}

}  // namespace app
