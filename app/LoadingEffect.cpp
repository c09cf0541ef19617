/*
 * Steps through the sprites on a repeating timer that runs from enable to disable; the index is
 * kept, so the animation resumes where it stopped.
 */
#include "app/LoadingEffect.h"

#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Image.h"

namespace app {

void LoadingEffect::onEnable() {
    // The timer first fires after 0.2 seconds, so the first frame is shown here.
    changeImage();
    repeat_ = invokeRepeating([this] { changeImage(); }, kFrameSeconds, kFrameSeconds);
}

void LoadingEffect::onDisable() {
    // Cancelled before the image is hidden, as a later tick would enable it again.
    cancelInvoke(repeat_);
    repeat_ = 0;
    if (auto* i = image.get())
        i->setEnabled(false);
}

void LoadingEffect::changeImage() {
    auto* i = image.get();
    // An empty list must stop here, or the modulo below would divide by zero.
    if (!i || sprite.empty())
        return;
    if (index < 0 || index >= static_cast<int>(sprite.size()))
        index = 0;
    i->setEnabled(true);
    i->sprite = sprite[static_cast<size_t>(index)];
    index = (index + 1) % static_cast<int>(sprite.size());
}

void LoadingEffect::RegisterTemplateType() {
    engine::ComponentTypes::define<LoadingEffect>("LoadingEffect")
        .field("image", &LoadingEffect::image)
        .field("sprite", &LoadingEffect::sprite);
}

}  // namespace app
