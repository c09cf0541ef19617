/*
 * Turns two successive choices on a panel of toggles into one swap in the input controller's
 * table. A toggle's change arrives at OnChangeValue, which calls whatever OnChangeValueEvent
 * holds; InitDefault sets that to the group's handler. The handler remembers the first control
 * switched on and swaps when a different one follows. InitDefault then runs again, so the toggles
 * start from off and the captions are read afresh from the controller.
 */
#include "input/pad/ButtonSetting.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Text.h"
#include "input/runtime/GameInputController.h"
#include "toolkit/OstrineDebug.h"

namespace input {

namespace {

// A control type written as its number or its name ("Action1", "LeftBumper").
void readControlType(ButtonSetting& setting, const engine::TemplateJson& j, engine::TemplateContext& c) {
    if (j.is_number_integer()) {
        setting._ControlType = static_cast<controls::ControlType>(j.get<int>());
        return;
    }
    if (j.is_string()) {
        const std::string name = j.get<std::string>();
        // Tries the enum values one by one from 0 through the last generic button. The comparison
        // is exact, so "action1" does not match "Action1".
        for (int n = 0; n < static_cast<int>(controls::ControlType::Button0) + controls::kGenericCount; ++n)
            if (controls::controlTypeName(static_cast<controls::ControlType>(n)) == name) {
                setting._ControlType = static_cast<controls::ControlType>(n);
                return;
            }
    }
    // Reached by every other kind of JSON value, such as 1.5 or a list, and by a string that
    // matched no name.
    c.fail("expected a control type (a number or a name such as \"Action1\"), not " + c.describe(j));
}

void readSettingList(ButtonSettingGroup& group, const engine::TemplateJson& j, engine::TemplateContext& ctx) {
    // The paths are resolved in a deferred step, not while the member is being read. The JSON is
    // captured by copy because the step uses it after this call has returned; ctx is captured by
    // reference and has to live until then.
    ctx.later(engine::bindRef(&group, [j, &ctx](ButtonSettingGroup& owner) {
        if (!j.is_array())
            ctx.fail("expected a list of object paths");
        // Entries from before are dropped, so the list ends up with exactly the template's paths
        // in the template's order.
        owner._ButtonSettingList.clear();
        for (const auto& path : j)
            owner._ButtonSettingList.emplace_back(engine::detail::resolveReference<ButtonSetting>(path, ctx));
    }));
}

}  // namespace

// ---- ButtonSetting ----

std::string ButtonSetting::ButtonName() const {
    const engine::Text* text = _TxtButton.get();
    return text ? text->text() : std::string();
}

void ButtonSetting::SetButtonName(const std::string& name) {
    if (engine::Text* text = _TxtButton.get())
        text->setText(name);
}

bool ButtonSetting::IsOn() const {
    const engine::Toggle* toggle = _Toggle.get();
    return toggle && toggle->isOn();
}

void ButtonSetting::SetIsOn(bool on) {
    if (engine::Toggle* toggle = _Toggle.get())
        toggle->setIsOn(on);
}

void ButtonSetting::SetIsOnQuietly(bool on) {
    if (engine::Toggle* toggle = _Toggle.get())
        toggle->setIsOnWithoutNotify(on);
}

void ButtonSetting::OnChangeValue() {
    // The callback is copied before the call, so a handler that replaces OnChangeValueEvent does
    // not destroy the function that is still running.
    if (auto callback = OnChangeValueEvent)
        callback(this);
}

void ButtonSetting::awake() {
    if (!_Toggle)
        _Toggle = getComponent<engine::Toggle>();
}

void ButtonSetting::RegisterTemplateType() {
    using Self = ButtonSetting;
    engine::ComponentTypes::define<Self>("ButtonSetting")
        .member("_ControlType", [](Self& self, const engine::TemplateJson& j,
                                   engine::TemplateContext& c) { readControlType(self, j, c); })
        .field("_TxtButton", &Self::_TxtButton)
        .field("_Toggle", &Self::_Toggle)
        .method("OnChangeValue", &Self::OnChangeValue);
}

// ---- ButtonSettingGroup ----

void ButtonSettingGroup::InitDefault() {
    auto* controller = GameInputController::Instance();
    for (auto& ref : _ButtonSettingList) {
        ButtonSetting* setting = ref.get();
        if (!setting)
            continue;
        // Quietly: a toggle switched off here is no choice of the player's.
        setting->SetIsOnQuietly(false);
        if (controller)
            setting->SetButtonName(controller->GetNameBtnByCtrlType(setting->ControlType()));
        // A callback that is already set is kept. Repeated calls therefore do not bind again, and
        // a toggle given another listener goes on reporting there instead of to this group.
        if (!setting->OnChangeValueEvent)
            setting->OnChangeValueEvent =
                engine::bindRef(this, &ButtonSettingGroup::OnBtnSettingGrpChangeValue);
    }
}

void ButtonSettingGroup::OnBtnSettingGrpChangeValue(ButtonSetting* setting) {
    if (!setting)
        return;
    MyClasses::OstrineDebug::Log("CONTROL", setting->object().name() + " " + (setting->IsOn() ? "on" : "off"));
    auto* controller = GameInputController::Instance();
    if (!controller)
        return;
    // Switching any toggle off forgets the remembered one. Turning A on, A off and then B on
    // leaves B remembered and swaps nothing.
    if (!setting->IsOn()) {
        _LastSelectedButton = nullptr;
        return;
    }
    ButtonSetting* last = _LastSelectedButton.get();
    // With Action1 remembered and Action3 now switched on, this calls SwapButton(Action1,
    // Action3). A repeated report from the remembered toggle itself swaps nothing.
    if (last && last != setting) {
        controller->SwapButton(last->ControlType(), setting->ControlType());
        InitDefault();
        _LastSelectedButton = nullptr;
        return;
    }
    _LastSelectedButton = setting;
}

void ButtonSettingGroup::start() {
    InitDefault();
}

void ButtonSettingGroup::RegisterTemplateType() {
    engine::ComponentTypes::define<ButtonSettingGroup>("ButtonSettingGroup")
        .member("_ButtonSettingList", readSettingList);
}

// ---- GravityController ----

void GravityController::RegisterTemplateType() {
    engine::ComponentTypes::define<GravityController>("GravityController");
}

}  // namespace input
