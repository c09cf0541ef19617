// The vibration setting and its pulses through the vibrator plug-in, the touch remap toggles, the touch
// state by finger, and the panels that templates may carry: the layout choice, the settings window and the
// draggable item.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "app/GameConfigs.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "input/editor/ControlLayoutEditorUI.h"
#include "input/editor/CustomControlItem.h"
#include "input/pad/ButtonSetting.h"
#include "input/pad/HapticTouch.h"
#include "input/pad/TouchPressureHelper.h"
#include "input/runtime/GameSettings.h"
#include "platform/vibrator/Vibrator.h"
#include "tests/input/InputRig.h"

namespace {

using input::HapticTouch;
using platform::vibrator::Pulse;
using platform::vibrator::VibratorController;
using Pulses = std::vector<Pulse>;

// Covers the vibration setting, the touch remap panel, the touch state by finger, the layout and
// settings panels, and the draggable item. Vibration is checked through the list of pulses that
// the world's vibrator records. The remap tests toggle buttons and read the controller's live key
// table. Panels are built by hand from scene objects, so their fields must be wired before a frame
// lets the components start. The drag tests compare local positions inside a fixed area.
const Pulses& pulses(testing_support::TestWorld& t) {
    return VibratorController::of(t.world()).Pulses();
}

TEST(HapticTouch, TheStoredModeSetsThePulse) {
    struct Case {
        int stored;
        Pulses expected;
    };
    const Case cases[] = {{2, {{20, -1}}}, {1, {{10, -1}}}, {0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        testing_support::TestWorld t;
        // The mode is stored before the component exists, so that the component picks it up when
        // it starts.
        t.world().prefs().setInt(HapticTouch::KEY_VIBRATION_MODE, c.stored);
        engine::SceneObject::create("Editor").addComponent<HapticTouch>();
        HapticTouch::Vibrate();
        // Mode 2 gives a pulse of 20 and mode 1 one of 10, both with amplitude -1; mode 0 gives
        // none.
        EXPECT_EQ(pulses(t), c.expected);
        // A pulse of its own length and amplitude passes only while the mode is on.
        HapticTouch::Vibrate(35, 128);
        // The second call adds one pulse if the first did, so the count goes from 1 to 2, or stays
        // at 0 with the mode off.
        EXPECT_EQ(pulses(t).size(), c.expected.size() * 2);
    }
}

TEST(HapticTouch, APickedModeHoldsUntilSavedAndOnlySavingStoresIt) {
    testing_support::TestWorld t;
    auto& prefs = t.world().prefs();
    // Picked before anything woke the setting: the first pulse must not put the stored 0 back.
    HapticTouch::SetTemporaryVibrationMode(HapticTouch::STRONG);
    HapticTouch::Vibrate();
    HapticTouch::Vibrate();
    EXPECT_EQ(pulses(t), (Pulses{{20, -1}, {20, -1}}));
    // The temporary choice drives the pulses but has not been written to the preferences.
    EXPECT_FALSE(prefs.hasKey(HapticTouch::KEY_VIBRATION_MODE));

    HapticTouch::SaveVibrationSetting(HapticTouch::WEAK);
    EXPECT_EQ(prefs.getInt(HapticTouch::KEY_VIBRATION_MODE, -1), 1);
    // The switch walks weak, strong, off and stores each.
    for (int expected : {2, 0, 1}) {
        HapticTouch::SwitchMode();
        EXPECT_EQ(HapticTouch::mode(), expected);
        EXPECT_EQ(prefs.getInt(HapticTouch::KEY_VIBRATION_MODE, -1), expected);
    }
    // Weak was saved as 1, and three switches lead through 2 and 0 back to 1.
    EXPECT_EQ(HapticTouch::ModeName(), "Weak");
}

TEST(HapticTouch, WithoutThePluginClassEveryPulseIsSkipped) {
    testing_support::TestWorld t;
    // Switched off before the first vibration call, so the setting never gets hold of the plug-in
    // class.
    VibratorController::of(t.world()).available = false;
    HapticTouch::SaveVibrationSetting(HapticTouch::STRONG);
    HapticTouch::Vibrate();
    HapticTouch::Vibrate(20, -1);
    EXPECT_TRUE(pulses(t).empty());
    EXPECT_EQ(HapticTouch::hapticTouchClass(), nullptr);
    // The mode is kept even though nothing can vibrate; only the pulses are dropped.
    EXPECT_EQ(HapticTouch::mode(), HapticTouch::STRONG);
}

// Pulses() keeps each request as it was made, while the motor gets a filtered one: a length of 0
// is skipped, an amplitude of -1 passes unchanged, and others are brought into 1 to 255, so 900
// becomes 255 and 0 becomes 1.
TEST(Vibrator, TheMotorRunsForRealPulsesWithAmplitudesInRange) {
    testing_support::TestWorld t;
    auto& vibrator = VibratorController::of(t.world());
    Pulses driven;
    vibrator.motor = [&](const Pulse& p) { driven.push_back(p); };
    vibrator.Vibrate(20, -1);
    vibrator.Vibrate(0, -1);
    vibrator.Vibrate(15, 900);
    vibrator.Vibrate(15, 0);
    EXPECT_EQ(vibrator.Pulses(), (Pulses{{20, -1}, {0, -1}, {15, 900}, {15, 0}}));
    EXPECT_EQ(driven, (Pulses{{20, -1}, {15, 255}, {15, 1}}));
}

// A remap panel of three toggles for A, B and C on the touch device.
struct RemapPanel {
    // The settings are created before the group, whose list is filled from them. The closing frame
    // lets the components start, which switches the toggles off and writes their labels.
    explicit RemapPanel(InputRig& rig) : rig(rig) {
        auto& root = engine::SceneObject::create("Panel");
        using controls::ControlType;
        for (ControlType type : {ControlType::Action1, ControlType::Action2, ControlType::Action3}) {
            auto& o = engine::SceneObject::create(controls::controlTypeName(type), &root);
            auto& toggle = o.addComponent<engine::Toggle>();
            auto& label = engine::SceneObject::create("Text", &o).addComponent<engine::Text>();
            auto& setting = o.addComponent<input::ButtonSetting>();
            setting._ControlType = type;
            setting._TxtButton = &label;
            // Connects the toggle to its setting by hand; without it SetIsOn would change the
            // toggle and the group would never hear of it.
            toggle.onValueChanged.addListener([&setting](bool) { setting.OnChangeValue(); });
            settings.push_back(&setting);
        }
        group = &root.addComponent<input::ButtonSettingGroup>();
        for (auto* s : settings)
            group->_ButtonSettingList.emplace_back(s);
        rig.t.frame();
    }
    // Lists the names in the order the toggles were made: Action1, Action2, Action3.
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (auto* s : settings)
            out.push_back(s->ButtonName());
        return out;
    }
    bool anyOn() const {
        for (auto* s : settings)
            if (s->IsOn())
                return true;
        return false;
    }
    InputRig& rig;
    std::vector<input::ButtonSetting*> settings;
    input::ButtonSettingGroup* group = nullptr;
};

TEST(ButtonSettingGroup, TwoTogglesInARowSwapTheirButtons) {
    InputRig rig;
    RemapPanel panel(rig);
    auto& map = rig.controller->MapKey();
    using controls::ControlType;
    // Copies of the two values, because map is a reference to the live table and changes with the
    // swap.
    int a = map[ControlType::Action1], c = map[ControlType::Action3];
    // Every toggle starts off, labelled with its button's name.
    EXPECT_FALSE(panel.anyOn());
    EXPECT_EQ(panel.labels(), (std::vector<std::string>{"Attack", "Jump", "Skill"}));

    panel.settings[0]->SetIsOn(true);
    EXPECT_EQ(panel.group->_LastSelectedButton.get(), panel.settings[0]);
    // The second toggle finishes the pair within this very call: the buttons swap, both toggles go
    // off and the remembered selection is cleared, with no frame in between.
    panel.settings[2]->SetIsOn(true);
    EXPECT_EQ(map[ControlType::Action1], c);
    EXPECT_EQ(map[ControlType::Action3], a);
    EXPECT_FALSE(panel.anyOn());
    EXPECT_EQ(panel.labels(), (std::vector<std::string>{"Skill", "Jump", "Attack"}));
    EXPECT_EQ(panel.group->_LastSelectedButton.get(), nullptr);
}

TEST(ButtonSettingGroup, OnAndOffAgainSwapsNothing) {
    InputRig rig;
    RemapPanel panel(rig);
    // Plain auto copies the table, so the comparison at the end is with its earlier state.
    auto before = rig.controller->MapKey();
    panel.settings[1]->SetIsOn(true);
    panel.settings[1]->SetIsOn(false);
    EXPECT_EQ(panel.group->_LastSelectedButton.get(), nullptr);
    // Switching toggle 1 off again cancelled the selection, so this one counts as the first of a
    // new pair and not as a partner to swap with.
    panel.settings[0]->SetIsOn(true);
    EXPECT_EQ(rig.controller->MapKey(), before);
    EXPECT_EQ(panel.group->_LastSelectedButton.get(), panel.settings[0]);
}

TEST(TouchPressureHelper, AFingerIsPressedUntilItsTouchEnds) {
    testing_support::TestWorld t;
    auto& helper = input::TouchPressureHelper::Instance();
    EXPECT_EQ(&helper, &input::TouchPressureHelper::Instance());
    auto& in = engine::InputSystem::of(t.world());
    in.beginTouch(3, {10, 10});
    t.frame();
    EXPECT_TRUE(helper.isPressed(3));
    EXPECT_FALSE(helper.isPressed(4));
    in.endTouch(3, {10, 10});
    // The helper follows touches frame by frame, so the end of the touch shows only after this
    // step.
    t.frame();
    EXPECT_FALSE(helper.isPressed(3));
}

TEST(ControlLayoutEditorUI, CaptionReadsTheVibrationChoiceAndTheLayoutIsTheStoredIndex) {
    // A stored value of -1 means here that no preference is written; the layout dropdown must then
    // show index 6.
    for (int stored : {-1, 3}) {
        SCOPED_TRACE(stored);
        testing_support::TestWorld t;
        if (stored >= 0)
            t.world().prefs().setInt(app::GameConfigs::KEY_BUTTON_LAYOUT, stored);
        auto& root = engine::SceneObject::create("Panel");
        // Kept inactive while the dropdowns are built and assigned, so that the panel does not
        // start with its fields still null.
        root.setActive(false);
        auto& haptic = engine::SceneObject::create("Haptic", &root).addComponent<engine::Dropdown>();
        haptic.captionText =
            &engine::SceneObject::create("Label", &haptic.object()).addComponent<engine::Text>();
        haptic.addOptions({"_HAPTIC_OFF", "_HAPTIC_WEAK", "_HAPTIC_STRONG"});
        // Chooses the weak option without raising the change event, so the caption must come from
        // the panel's own start.
        haptic.setValueWithoutNotify(1);
        auto& layout = engine::SceneObject::create("Layout", &root).addComponent<engine::Dropdown>();
        layout.addOptions({"0", "1", "2", "3", "4", "5", "6"});
        auto& ui = root.addComponent<input::ControlLayoutEditorUI>();
        ui.hapticDropdown = &haptic;
        ui.buttonLayoutDropdown = &layout;
        root.setActive(true);
        t.frame();
        EXPECT_EQ(haptic.captionText->text(), "Vibration: Weak");
        EXPECT_EQ(layout.value(), stored >= 0 ? stored : 6);
    }
}

TEST(ControlSettingsWindow, CloseStoresTheTouchTableAndTakesTheWindowAway) {
    InputRig rig;
    rig.controller->SwapButton(controls::ControlType::Action1, controls::ControlType::Action3);
    auto& window = engine::SceneObject::create("Window");
    window.addComponent<input::ControlSettingsWindow>().OnClickClose();
    // The window is gone from the world only after a frame has run.
    rig.t.frame();
    EXPECT_EQ(rig.t.world().findObjectOfType<input::ControlSettingsWindow>(), nullptr);
    auto& data = input::GameSettings::Data();
    ASSERT_TRUE(data);
    // The swap gave Action1 the button Action3 had, which is A; closing the window was enough to
    // put it into the settings dictionary.
    EXPECT_EQ((*data)["Action1"], input::GameInputController::BTN_A);
}

// A 1000 x 600 area at the centre of a 1136 x 640 overlay canvas, with a 100 x 100 item in it.
struct DragArea {
    // The component sits on the area object and moves the item through panelRectTransform, with
    // the area as its bounds. The last frame runs so that the canvas layout is in place before
    // positions are converted.
    DragArea() {
        auto& canvasObject = engine::SceneObject::create("Canvas");
        canvasObject.addComponent<engine::Canvas>();
        auto& areaObject = engine::SceneObject::create("Area", &canvasObject);
        area = &engine::RectTransform::of(areaObject);
        area->sizeDelta = {1000, 600};
        auto& itemObject = engine::SceneObject::create("Item", &areaObject);
        engine::RectTransform::of(itemObject).sizeDelta = {100, 100};
        item = &areaObject.addComponent<input::CustomControlItem>();
        item->panelRectTransform = &engine::RectTransform::of(itemObject);
        item->canvasRectTransform = area;
        t.frame();
    }
    // Measured from the centre of the area, so x runs from -500 to 500 and y from -300 to 300.
    engine::Vector3 at() const { return item->panelRectTransform->object().localPosition; }

    testing_support::TestWorld t;
    engine::RectTransform* area = nullptr;
    input::CustomControlItem* item = nullptr;
};

TEST(CustomControlItem, RatiosFromEitherBottomCorner) {
    using Anchor = input::CustomControlItem::ItemAnchor;
    struct Case {
        Anchor anchor;
        float x;  // the item's local x for the ratio (0.25, 0.5)
    };
    for (const Case& c : {Case{Anchor::BottomRight, 250}, Case{Anchor::BottomLeft, -250}}) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        DragArea d;
        d.item->anchored = c.anchor;
        d.item->InitPosition({0.25f, 0.5f});
        EXPECT_FLOAT_EQ(d.at().x, c.x);
        EXPECT_FLOAT_EQ(d.at().y, 0);
        auto ratio = d.item->CalculateRatio();
        EXPECT_FLOAT_EQ(ratio.first, 0.25f);
        EXPECT_FLOAT_EQ(ratio.second, 0.5f);
        // The ratio before the change is kept; two infinities leave the item where it is.
        d.item->InitPosition({0.1f, 0.9f});
        // InitPosition remembers the ratio the item had before it moves it, so the default is now
        // the first ratio and not 0.1.
        EXPECT_FLOAT_EQ(d.item->GetDefaultRatio().first, 0.25f);
        constexpr float inf = std::numeric_limits<float>::infinity();
        d.item->InitPosition({inf, inf});
        EXPECT_FLOAT_EQ(d.item->CalculateRatio().second, 0.9f);
        // The call with infinities moved nothing but still took the current ratio as the default,
        // which is now 0.9 rather than 0.5.
        EXPECT_FLOAT_EQ(d.item->GetDefaultRatio().second, 0.9f);
    }
}

// Pointer positions are in canvas pixels, where the centre of the area is (568, 320), half of 1136
// x 640. The drag puts the item at the pointer's offset from that centre, held within the area.
TEST(CustomControlItem, ADragBeyondTheEdgeStopsOnTheEdge) {
    DragArea d;
    engine::PointerEventData drag(nullptr);
    drag.position = {568 + 100, 320 - 50};  // inside: 100 right of and 50 below the centre
    d.item->onDrag(drag);
    EXPECT_NEAR(d.at().x, 100, 0.01f);
    EXPECT_NEAR(d.at().y, -50, 0.01f);
    drag.position = {2000, -400};  // far beyond the right and the bottom edges
    d.item->onDrag(drag);
    // The pointer is 1432 right of and 720 below the centre, cut to 500 and -300. The item's own
    // centre stops on the edge; its half size of 50 is not taken off.
    EXPECT_NEAR(d.at().x, 500, 0.01f);
    EXPECT_NEAR(d.at().y, -300, 0.01f);
}

}  // namespace
