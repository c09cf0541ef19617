#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "platform/controls/Controls.h"
#include "platform/controls/TouchLook.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace input {

// Lays out the play scene's on-screen pad from the pad settings the player stores: for each control its
// corner, offset, size and colours, and the touch rectangle that turns a finger on it into input. Also
// tells the emulation host whether the emulated pad has three or six buttons.
class ControlLayoutManager : public engine::Behaviour {
  public:
    using Pair = std::pair<float, float>;
    // The pad's controls in their fixed order; Start is laid out by the scene.
    enum Control { DPAD = 0, BTN_A, BTN_B, BTN_C, BTN_X, BTN_Y, BTN_Z, BTN_C1, BTN_C2, BTN_C3, BTN_START };
    static constexpr int kControlCount = 11;

    static constexpr const char* KEY_BUTTON_LAYOUT = "KEY_BUTTON_LAYOUT";
    static constexpr const char* KEY_CONTROLLER_STYLE = "KEY_CONTROLLER_STYLE";
    static constexpr const char* KEY_CONTROLLER_OPACITY = "KEY_CONTROLLER_OPACITY";
    static constexpr double kThreeButtonDelay = 0.5;
    // The d-pad presses nothing while the finger is within this fraction of the ring's radius from its
    // centre, where no direction is meant (a finger resting there would otherwise walk down-left).
    static constexpr float kDPadDeadZone = 0.25f;

    // The preference key prefix of a control ("dpad", "btn_a", ...); Start has none.
    static const char* KeyOf(Control control);
    // The touch-device control a pad control drives.
    static controls::ControlType TypeOf(Control control);

    // Base sizes in the touch pictures' size unit.
    float dPadRingSize = 0.06f;
    float dPadKnobSize = 0.05f;
    float bigButtonSize = 0.027f;
    float smallButtonSize = 0.0216f;

    // The current default positions, x then y, as fractions of the screen.
    Pair DPAD_DEF, BTNA_DEF, BTNB_DEF, BTNC_DEF, BTNX_DEF, BTNY_DEF, BTNZ_DEF, BTNC1_DEF, BTNC2_DEF,
        BTNC3_DEF;
    const Pair& DefaultOf(Control control) const;

    // False for a scene that only lends its defaults and pictures to the layout editor (the main menu):
    // enabling then lays out nothing, so no pad is drawn and no touch control is registered.
    bool withPad = true;
    // The idle picture of a control in style slot style (0 modern, 1 arcade), for the layout editor.
    std::shared_ptr<engine::Sprite> StylePicture(int style, Control control) const;
    // The pictures of one pad style, from a list of 29 in this order (missing ones stay empty).
    struct ControllerStyle {
        using SpritePtr = std::shared_ptr<engine::Sprite>;
        SpritePtr dPad, dPad_Up, dPad_Down, dPad_Left, dPad_Right, dPad_Up_Left, dPad_Up_Right,
            dPad_Down_Left, dPad_Down_Right;
        SpritePtr buttonA, buttonA_Pressed, buttonB, buttonB_Pressed, buttonC, buttonC_Pressed;
        SpritePtr buttonX, buttonX_Pressed, buttonY, buttonY_Pressed, buttonZ, buttonZ_Pressed;
        SpritePtr buttonStart, buttonStart_Pressed;
        SpritePtr buttonC1, buttonC1_Pressed, buttonC2, buttonC2_Pressed, buttonC3, buttonC3_Pressed;
        static constexpr size_t kCount = 29;

        ControllerStyle() = default;
        explicit ControllerStyle(const std::vector<SpritePtr>& listSprite);
        // The idle and the pressed picture of a button (not the d-pad).
        std::pair<SpritePtr, SpritePtr> Button(Control control) const;
        // The eight direction pictures by snap slot: up, up-right, right, ... clockwise.
        std::array<SpritePtr, 8> Directions() const;
    };

    // Slot 0 modern, slot 1 arcade; and the arcade stick's pictures.
    std::array<ControllerStyle, 2> controllerStyles;
    std::shared_ptr<engine::Sprite> stickKnob, stickRing;

    // Takes the two styles and the stick's pictures from the image controller; where it has none, the
    // pad is drawn with plain discs.
    void LoadTextures();

    // The picture each control shows idle and pressed after the last application (the d-pad's is its
    // ring's), and the ring's pictures by snap slot.
    const std::shared_ptr<engine::Sprite>& IdlePicture(Control control) const { return idle_[control]; }
    const std::shared_ptr<engine::Sprite>& PressedPicture(Control control) const { return pressed_[control]; }
    const std::shared_ptr<engine::Sprite>& KnobPicture() const { return knobPicture_; }

    // Receives the button layout the host should take (3 or 6); set by the play scene.
    std::function<void(int)> onButtonLayout;

    // The look of each control after the last application; the d-pad's is its ring's.
    const controls::TouchLook& Look(Control control) const { return looks_[control]; }
    const controls::TouchLook& Knob() const { return knob_; }
    bool Snaps() const { return snap_; }
    int ButtonLayout() const { return buttonLayout_; }

    void SelectDefaultParameters();
    // Reads the stored settings afresh and applies them to every control.
    void ApplyControllerLayout();
    void Set3ButtonLayout();

    void onEnable() override;
    void update() override;

    static void RegisterTemplateType();

  private:
    void place(Control control, const std::string& defaultSide);
    void registerTouch(float width, float height);
    // The pictures of the pad: one image per control under a "Pad" child of the scene's canvas.
    void draw(float width, float height);
    engine::Image* image(const char* name);

    // The pictures of the style s for every control.
    void skin(int style);

    std::array<controls::TouchLook, kControlCount> looks_{};
    std::array<std::shared_ptr<engine::Sprite>, kControlCount> idle_{}, pressed_{};
    std::array<std::shared_ptr<engine::Sprite>, 8> ringSlots_{};
    std::shared_ptr<engine::Sprite> knobPicture_;
    controls::TouchLook knob_;
    bool snap_ = true;
    int buttonLayout_ = 6;
    engine::Ref<engine::SceneObject> pad_;
    std::array<engine::Ref<engine::Image>, kControlCount> images_{};
    engine::Ref<engine::Image> knobImage_;
};

}  // namespace input
