/*
 * Lets a controller move through menus by choosing each screen's default button and drawing a
 * highlight frame around the selected one. SetNewStateName receives the front screen, and
 * UpdateControlNavigate looks up its button index in a JSON table and hands that button to the
 * event system. From then on update() follows the event system's selection, plays the sound and
 * moves the frame, scrolling a list when needed. The table has to be loaded, which awake does,
 * before a screen is announced. Without a controller the frame is hidden and the first-selected
 * button waits for one to take over.
 */
#include "input/runtime/ControlNavigationHandler.h"

#include <charconv>

#include "app/AudioController.h"
#include "app/EventSystemV2.h"
#include "app/GameManager.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Templates.h"
#include "platform/controls/Controls.h"
#include "toolkit/OstrineDebug.h"

namespace input {
namespace {

// Touch counts as no controller here, so the frame does not show while the player uses the screen.
bool controllerActive(engine::World& world) {
    std::string name = controls::Controls::of(world).ActiveDeviceName();
    return name != controls::InputDevice::kNoneName && name != controls::InputDevice::kTouchName;
}

// A table value as a whole number: a number, or a text of digits (anything else reads as 0).
long wholeNumber(const nlohmann::ordered_json& value) {
    if (value.is_number_integer())
        return value.get<long>();
    if (value.is_number())
        return static_cast<long>(value.get<double>());
    std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    long n = 0;
    // The whole text must be consumed: "3" gives 3, while "3a" stops early and gives 0. A minus
    // sign is accepted, so "-1" stays negative and means no default button.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return 0;
    return n;
}

}  // namespace

void ControlNavigationHandler::inject(engine::Container& container) {
    gameManager = container.tryResolve<app::GameManager>();
    audioController = container.tryResolve<app::AudioController>();
}

void ControlNavigationHandler::awake() {
    app::RunInstance<ControlNavigationHandler>::set(this);
    app::IMenuNavigation::SetCurrent(this);
    // An object with a parent is left alone; its lifetime follows that parent.
    if (!object().parent())
        engine::dontDestroyOnLoad(object());
    controls::Controls::of(world());
    LoadBaseData();
}

void ControlNavigationHandler::onDestroy() {
    // When another handler has taken over the registration, this one must not clear it on its way
    // out.
    if (Instance() == this || !Instance()) {
        app::RunInstance<ControlNavigationHandler>::clear(this);
        if (app::IMenuNavigation::Current() == this)
            app::IMenuNavigation::SetCurrent(nullptr);
    }
}

bool ControlNavigationHandler::LoadBaseData() {
    auto text = world().resources().loadText(kTableResource);
    if (!text || text->empty()) {
        // Without a table the handler is switched off for good; the flag also stops
        // SetNewStateName, which can still be called on a disabled component. A malformed table is
        // only logged and leaves the handler enabled.
        switchedOff_ = true;
        setEnabled(false);
        return false;
    }
    auto parsed = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        MyClasses::OstrineDebug::LogError("CONTROL", "the navigation table is not a JSON object");
        return false;
    }
    listBtnInStateDefault = std::move(parsed);
    return true;
}

void ControlNavigationHandler::SetNewStateName(engine::SceneObject* a_state) {
    currentState_ = a_state;
    // A dialog revealed under a closing one comes to the front before it is shown again: its buttons
    // are counted once it shows.
    waitingForState_ = a_state && !a_state->activeInHierarchy();
    if (a_state && !switchedOff_ && !waitingForState_)
        UpdateControlNavigate(a_state);
}

// The order is that of the component search, and the table's indices count in this order, so
// rearranging a screen's buttons can change its default.
std::vector<engine::SceneObject*> ControlNavigationHandler::activeButtons(engine::SceneObject& root) {
    std::vector<engine::SceneObject*> out;
    for (auto* button : root.getComponentsInChildren<engine::Button>(false))
        if (button->isActiveAndEnabled())
            out.push_back(&button->object());
    return out;
}

bool ControlNavigationHandler::UpdateControlNavigate(engine::SceneObject* a_state) {
    if (!a_state)
        return false;
    std::vector<engine::SceneObject*> list = activeButtons(*a_state);
    std::string key = a_state->name();
    // A screen root named "Canvas" does not tell scenes apart, so the active scene's name is the
    // key instead.
    if (key == "Canvas" && world().activeScene())
        key = world().activeScene()->name();
    if (!listBtnInStateDefault.contains(key))
        return false;
    long index = wholeNumber(listBtnInStateDefault[key]);
    auto* events = app::EventSystemV2::ESV2();
    // A negative index marks a screen without a default button: the old selection is cleared too,
    // so that it does not carry over from the screen before.
    if (index < 0) {
        if (events) {
            events->setSelectedGameObject(nullptr);
            events->setFirstSelectedGameObject(nullptr);
        }
        return false;
    }
    if (list.empty() || !events)
        return false;
    // An index past the end takes the last button: with 3 active buttons, 5 becomes 2.
    engine::SceneObject* button = list[std::min(static_cast<size_t>(index), list.size() - 1)];
    // With no device the button is only noted as first selected; update() selects it once a
    // controller becomes active.
    if (controls::Controls::of(world()).ActiveDeviceName() != controls::InputDevice::kNoneName)
        events->setSelectedGameObject(button);
    events->setFirstSelectedGameObject(button);
    return false;
}

void ControlNavigationHandler::update() {
    // The flag is dropped before the lookup, so a screen that had to wait gets its default button
    // once and later choices of the player are not overridden.
    if (engine::SceneObject* state = currentState_.get();
        waitingForState_ && state && state->activeInHierarchy()) {
        waitingForState_ = false;
        if (!switchedOff_)
            UpdateControlNavigate(state);
    }
    auto* events = app::EventSystemV2::ESV2();
    if (events && controllerActive(world())) {
        // A controller taking over with nothing selected starts from the front screen's default button.
        if (!events->currentSelectedGameObject())
            if (engine::SceneObject* first = events->firstSelectedGameObject();
                first && first->activeInHierarchy())
                events->setSelectedGameObject(first);
        engine::SceneObject* selected = events->currentSelectedGameObject();
        // Only a change of selection gets past this test; without it the sound would play and the
        // frame would be laid out again each frame.
        if (selected && selected != currentButton_.get()) {
            if (audioController && gameManager && gameManager->SOUND_ENABLE())
                audioController->PlaySfx(app::SFX_ID::SELECT);
            UpdateHighLightObject(selected);
        }
    } else if (currentButton_) {
        // Runs once when the controller goes away, because the call empties currentButton_ and the
        // branch is not entered again.
        UpdateHighLightObject(nullptr);
    }
}

// Made when first needed and again if the earlier one is gone, which can happen because the frame
// hangs under the selected button. The template is tried first; a plain object stands in when
// there is none.
engine::SceneObject& ControlNavigationHandler::frame() {
    if (auto* existing = highLightObject_.get())
        return *existing;
    engine::SceneObject* made = nullptr;
    if (!highlightTemplate.empty())
        made = engine::Templates::of(world()).instantiate(highlightTemplate, &object());
    if (!made) {
        made = &engine::SceneObject::create("HighLight");
        made->setParent(&object());
    }
    made->setName("HighLight");
    engine::RectTransform::of(*made);
    highLightObject_ = made;
    return *made;
}

void ControlNavigationHandler::UpdateHighLightObject(engine::SceneObject* a_object) {
    currentButton_ = a_object;
    engine::SceneObject& highlight = frame();
    if (!a_object) {
        highlight.setActive(false);
        // Taken back under the handler so that the hidden frame no longer depends on the life of
        // the last button.
        highlight.setParent(&object());
        if (auto* events = app::EventSystemV2::ESV2())
            events->setSelectedGameObject(nullptr);
        return;
    }
    highlight.setActive(true);
    auto& input = engine::InputSystem::of(world());
    engine::SceneObject* state = currentState_.get();
    // The list scrolls only for controller movement: a finger or a held mouse button may be
    // dragging it at that moment. Screens named "Canvas" are left out.
    if (input.touchCount() == 0 && !input.isMouseButtonHeld(0) && (!state || state->name() != "Canvas"))
        CheckAndScrollFocus(a_object);

    highlight.setParent(a_object);
    auto& rect = engine::RectTransform::of(highlight);
    auto& target = engine::RectTransform::of(*a_object);
    rect.pivot = target.pivot;
    // The anchors span the button from corner to corner, so sizeDelta below is what the frame adds
    // to the button's size, whatever that size is.
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    highlight.localScale = engine::Vector3::one();
    engine::Vector3 position = a_object->position();
    // These two buttons get an offset of their own, matched by object name; renaming them would
    // lose it.
    if (a_object->name() == "Close")
        position = position + deltaClose;
    else if (a_object->name() == "SignUp")
        position = position + deltaSignUp;
    highlight.setPosition(position);
    rect.sizeDelta = {static_cast<float>(sizeOver), static_cast<float>(sizeOver)};
}

void ControlNavigationHandler::CheckAndScrollFocus(engine::SceneObject* a_object) {
    if (!a_object)
        return;
    // Expects the button directly in the content and the content directly under the ScrollRect;
    // with any other nesting nothing scrolls.
    engine::SceneObject* content = a_object->parent();
    engine::SceneObject* list = content ? content->parent() : nullptr;
    auto* scroll = list ? list->getComponent<engine::ScrollRect>() : nullptr;
    if (!scroll)
        return;
    // The buttons are collected when the focus enters another list and reused while it stays, so
    // moving inside a list needs no new search.
    if (sr.get() != scroll) {
        sr = scroll;
        buttons.clear();
        for (auto* b : activeButtons(*content))
            buttons.emplace_back(b);
    }
    size_t n = buttons.size();
    // Position 1 is the top and 0 the bottom: in a list of 5 buttons, index 0 gives 1, index 1
    // gives 0.75 and index 4 gives 0.
    for (size_t i = 0; i < n; ++i)
        if (buttons[i].get() == a_object) {
            // A list of one button rests at its top.
            scroll->setVerticalNormalizedPosition(
                n > 1 ? 1.0f - static_cast<float>(i) / static_cast<float>(n - 1) : 1.0f);
            return;
        }
}

void ControlNavigationHandler::RegisterTemplateType() {
    using Self = ControlNavigationHandler;
    engine::ComponentTypes::define<Self>("ControlNavigationHandler")
        .field("highlightTemplate", &Self::highlightTemplate)
        .field("deltaClose", &Self::deltaClose)
        .field("deltaSignUp", &Self::deltaSignUp)
        .field("sizeOver", &Self::sizeOver);
}

}  // namespace input
