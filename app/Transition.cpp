/*
 * Carries out one scene change behind a coloured overlay. LoadLevel adds the component, whose
 * awake builds the canvas, and starts Fade, which covers the screen, loads the scene and uncovers
 * it. The canvas reference in the run state doubles as the running flag: set in awake, it holds
 * until Fade destroys the canvas at its end.
 */
#include "app/Transition.h"

#include "app/IAudioController.h"
#include "engine/core/World.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture2D.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/OstrineDebug.h"

namespace app {

namespace {

engine::Color32 toColor32(engine::Color c) {
    // Clamps, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to
    // 255.
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

}  // namespace

bool Transition::IsRunning() {
    return static_cast<bool>(m_canvas());
}

bool Transition::LoadLevel(const std::string& level, float duration, engine::Color color,
                           IAudioController* audioController) {
    if (IsRunning()) {
        MyClasses::OstrineDebug::LogError("OSR", "scene change to " + level + " refused: a transition is running");
        return false;
    }
    auto& object = engine::SceneObject::create("Transition");
    auto& transition = object.addComponent<Transition>();
    transition.audioController = audioController;
    transition.startRoutine("Fade", transition.Fade(level, duration, color));
    // Works because addComponent has already run awake, which set the canvas. As its child, this
    // object goes away with the canvas.
    object.setParent(m_canvas().get());
    object.setAsLastSibling();
    return true;
}

// Making the component makes the canvas it lives on.
void Transition::awake() {
    auto& canvasObject = engine::SceneObject::create("TransitionCanvas");
    canvasObject.setLayer(kUILayer);
    auto& canvas = canvasObject.addComponent<engine::Canvas>();
    canvas.renderMode = engine::RenderMode::ScreenSpaceOverlay;
    canvas.sortingOrder = kSortingOrder;
    // Without this the scene load would destroy the canvas, and the routine with it, halfway
    // through the change.
    engine::dontDestroyOnLoad(canvasObject);
    m_canvas() = &canvasObject;
}

engine::Image* Transition::OverlayImage() const {
    auto* overlay = m_overlay.get();
    return overlay ? overlay->getComponent<engine::Image>() : nullptr;
}

engine::Image& Transition::CreateOverlay(engine::Color color) {
    auto texture = std::make_shared<engine::Texture2D>(1, 1);
    // The colour sits in a single pixel stretched over the canvas, while the image's alpha,
    // starting at 0, does the fading.
    texture->setPixel(0, 0, toColor32(color));
    texture->apply();
    auto& overlay = engine::SceneObject::create("Overlay");
    overlay.setLayer(kUILayer);
    auto& image = overlay.addComponent<engine::Image>();
    image.sprite = engine::Sprite::create(texture, {0, 0, 1, 1}, {0.5f, 0.5f}, 1);
    image.raycastTarget = true;
    image.setAlpha(0);
    overlay.localScale = engine::Vector3::one();
    auto* canvasObject = m_canvas().get();
    if (canvasObject) {
        engine::RectTransform::of(overlay).sizeDelta = engine::RectTransform::of(*canvasObject).size();
        overlay.setParent(canvasObject);
        overlay.setAsFirstSibling();
    }
    m_overlay = &overlay;
    return image;
}

// The level name is taken by value because the routine goes on after LoadLevel has returned, when
// a reference could dangle.
engine::Routine Transition::Fade(std::string level, float duration, engine::Color color) {
    co_await engine::nextFrame();
    engine::Ref<engine::Image> image(&CreateOverlay(color));
    // Each fade gets half the time: a duration of 1 gives 0.5 seconds down and 0.5 seconds up.
    const float half = duration * 0.5f;

    engine::Tweens::fade(*image, 1, half).setIgnoreTimeScale();
    if (audioController)
        audioController->FadeDown(half);
    co_await engine::waitRealSeconds(half);
    // Sets the exact end value in case the tween has not quite reached it when the wait ends.
    if (auto* i = image.get())
        i->setAlpha(1);
    // Lets the fully covered frame finish before the load starts.
    co_await engine::endOfFrame();

    world().loadScene(level);
    if (auto* i = image.get())
        engine::Tweens::fade(*i, 0, half).setIgnoreTimeScale();
    if (audioController)
        audioController->FadeUp(half);
    co_await engine::waitRealSeconds(half);
    if (auto* i = image.get())
        i->setAlpha(0);
    co_await engine::endOfFrame();

    // Ends the change: once the canvas is gone IsRunning turns false and the next LoadLevel is
    // accepted.
    if (auto* canvas = m_canvas().get())
        engine::destroy(*canvas);
}

}  // namespace app
