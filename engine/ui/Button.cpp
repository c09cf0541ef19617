/*
 * Implements the click and submit behaviour of buttons and toggles, and the rule that ties toggles
 * into a group. Pointer and submit events check that the control is active and interactable, then
 * raise onClick or flip the toggle. State changes of a toggle go through set(), which asks the
 * group for permission to switch off and tells it about switching on. A toggle is registered with
 * its group only while it is enabled, so disabled ones do not count.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/ui/Graphic.h"

namespace engine {

void Button::press() {
    if (!isActiveAndEnabled() || !isInteractable())
        return;
    onClick.invoke();
}

void Button::onPointerClick(PointerEventData& data) {
    if (data.button != PointerButton::Left)
        return;
    press();
}

void Button::onSubmit(BaseEventData&) {
    press();
    // Checked again because an onClick handler may have just disabled the button.
    if (!isActiveAndEnabled() || !isInteractable())
        return;
    // A short flash of the pressed look, then back to what the state says.
    doStateTransition(SelectionState::Pressed, false);
    float fade = colors.fadeDuration;
    invoke([this] { evaluateAndTransition(false); }, fade);
}

void ToggleGroup::registerToggle(Toggle& t) {
    if (std::find(toggles_.begin(), toggles_.end(), &t) == toggles_.end())
        toggles_.push_back(&t);
}

void ToggleGroup::unregisterToggle(Toggle& t) {
    std::erase(toggles_, &t);
}

void ToggleGroup::notifyToggleOn(Toggle& on) {
    // Walks a copy, since setIsOn() raises onValueChanged and a handler may register or unregister
    // toggles.
    for (Toggle* t : std::vector(toggles_))
        if (t != &on && t->isOn())
            t->setIsOn(false);
}

bool ToggleGroup::anyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::activeToggles() const {
    std::vector<Toggle*> on;
    for (Toggle* t : toggles_)
        if (t->isOn())
            on.push_back(t);
    return on;
}

void ToggleGroup::setAllTogglesOff() {
    bool previous = allowSwitchOff;
    // Without this the last toggle still on would refuse to switch off.
    allowSwitchOff = true;
    for (Toggle* t : std::vector(toggles_))
        t->setIsOn(false);
    allowSwitchOff = previous;
}

void Toggle::setGroup(ToggleGroup* group) {
    if (auto* old = group_.get())
        old->unregisterToggle(*this);
    group_ = group;
    // An inactive toggle only remembers the group; onEnable() registers it later.
    if (group && isActiveAndEnabled()) {
        group->registerToggle(*this);
        if (isOn_)
            group->notifyToggleOn(*this);
    }
}

void Toggle::onEnable() {
    Selectable::onEnable();
    if (auto* g = group_.get()) {
        g->registerToggle(*this);
        // If another toggle of the group is on already, the one enabled last wins.
        if (isOn_)
            g->notifyToggleOn(*this);
    }
    showGraphic(true);
}

void Toggle::onDisable() {
    if (auto* g = group_.get())
        g->unregisterToggle(*this);
    Selectable::onDisable();
}

void Toggle::setIsOn(bool on) {
    set(on, true);
}
void Toggle::setIsOnWithoutNotify(bool on) {
    set(on, false);
}

void Toggle::set(bool on, bool notify) {
    if (on == isOn_)
        return;
    ToggleGroup* g = group_.get();
    // The last toggle of a group that must keep one on stays on.
    if (!on && g && isActiveAndEnabled() && !g->allowSwitchOff) {
        auto lit = g->activeToggles();
        if (std::none_of(lit.begin(), lit.end(), [this](Toggle* t) { return t != this; }))
            return;
    }
    // Must change before the group is told. When A comes on while B is on, B then finds A among
    // the active toggles and may switch off; otherwise B would refuse as the last one on.
    isOn_ = on;
    if (on && g && isActiveAndEnabled())
        g->notifyToggleOn(*this);
    showGraphic(toggleTransition == ToggleTransition::None);
    // Comes last, so listeners see the group settled: B's false is raised before A's true. Without
    // notify only this toggle is silent; the others still raise theirs.
    if (notify)
        onValueChanged.invoke(isOn_);
}

void Toggle::showGraphic(bool instant) {
    if (Graphic* g = graphic.get())
        g->crossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::onPointerClick(PointerEventData& data) {
    if (data.button != PointerButton::Left || !isActiveAndEnabled() || !isInteractable())
        return;
    setIsOn(!isOn_);
}

void Toggle::onSubmit(BaseEventData&) {
    if (!isActiveAndEnabled() || !isInteractable())
        return;
    setIsOn(!isOn_);
}

}  // namespace engine
