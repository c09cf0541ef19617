/*
 * Answers whether a finger is still down by searching the engine's current touches, through one
 * helper for the run that is made when first asked for; the pressure hooks log a line or do
 * nothing.
 */
#include "input/pad/TouchPressureHelper.h"

#include "app/RunInstance.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/ComponentTypes.h"
#include "toolkit/OstrineDebug.h"

namespace input {

TouchPressureHelper& TouchPressureHelper::Instance() {
    if (auto* helper = app::RunInstance<TouchPressureHelper>::get())
        return *helper;
    auto& object = engine::SceneObject::create("TouchPressureHelper");
    // Kept across scene loads, so the reference handed out does not end with the scene that first
    // asked for it.
    engine::dontDestroyOnLoad(object);
    return object.addComponent<TouchPressureHelper>();
}

void TouchPressureHelper::awake() {
    // The first helper to wake keeps the registration; a later one leaves it as it is.
    if (!app::RunInstance<TouchPressureHelper>::get())
        app::RunInstance<TouchPressureHelper>::set(this);
}

bool TouchPressureHelper::isPressed(int fingerId) const {
    // An ended or cancelled touch can still be in the list, so its phase decides; a finger without
    // a touch counts as up.
    for (const auto& touch : engine::InputSystem::of(world()).touches())
        if (touch.fingerId == fingerId)
            return touch.phase != engine::TouchPhase::Ended && touch.phase != engine::TouchPhase::Cancelled;
    return false;
}

void TouchPressureHelper::touch3DVibrate(int kind) {
    MyClasses::OstrineDebug::Log("CONTROL", "touch3DVibrate " + std::to_string(kind));
}

void TouchPressureHelper::touchPressureSupported(bool) {}

void TouchPressureHelper::RegisterTemplateType() {
    using Self = TouchPressureHelper;
    engine::ComponentTypes::define<Self>("TouchPressureHelper")
        .field("deltaPressurePerSecond", &Self::deltaPressurePerSecond)
        .field("maximumPossiblePressure", &Self::maximumPossiblePressure);
}

}  // namespace input
