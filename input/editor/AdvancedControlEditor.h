#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Collider2D.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Raycaster.h"

namespace engine {
class Camera;
class Image;
class Text;
}  // namespace engine

namespace input {

class AdvancedControlEditor;
class ControlLayoutManager;

// The label of one control on the editing surface: its size factor, drawn beside the control it follows.
class ButtonOverlay : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> target;
    engine::Ref<engine::Image> bg;
    engine::Ref<engine::Text> text;
    float baseOffset = 40;

    // Places the background and the text at (baseOffset * ratio, baseOffset * ratio) from the label's
    // centre and shows the factor ("1.0" for 1).
    void ScaleOffsetWithRatio(float ratio);
    void SetShown(bool shown);
    static std::string RatioText(float ratio);

    void lateUpdate() override;
    static void RegisterTemplateType();

  private:
    // The label stands beside its control's upper right, or its upper left where the right would take it
    // off the screen.
    void KeepInsideScreen(float screenX);
};

// The holder of the ten labels, in the order d-pad, A, B, C, X, Y, Z, C1, C2, C3.
class AdvancedControlOverlay : public engine::Behaviour {
  public:
    engine::Ref<ButtonOverlay> dPad, btnA, btnB, btnC, btnX, btnY, btnZ, btnC1, btnC2, btnC3;
    std::array<ButtonOverlay*, 10> Labels() const;
    static void RegisterTemplateType();
};

// One draggable control of the editing surface. It lives in the world as the main camera sees it (x = 0
// is the screen's vertical centre line); its picture is drawn over the dialogs by a canvas of its own.
// A press shorter than CLICK_THRESHOLD cycles its size factor, a drag moves it within the bottom corner
// region of its side.
class ButtonDragger : public engine::Behaviour,
                      public engine::PointerDownHandler,
                      public engine::DragHandler,
                      public engine::PointerUpHandler,
                      public engine::ContactHandler2D {
  public:
    enum class Side { LEFT = 0, RIGHT = 1 };

    static constexpr int64_t CLICK_THRESHOLD = 1500000;  // ticks of 100 ns: 0.15 s
    static constexpr float OVERLAP_LIMIT = 0.85f;
    static constexpr const char* kTag = "acs_button";
    // The region a control's centre may take: from the bottom corner of its side to this fraction of
    // the screen's width and height.
    static constexpr float kRegionWidth = 0.45f;
    static constexpr float kRegionHeight = 0.617f;

    bool IsDraggable = true;
    Side side = Side::LEFT;
    Side origin = Side::LEFT;
    std::string keyName;
    float radius = 0.5f;
    float scaledRadius = 0.5f;
    engine::Vector3 originalPosition;
    engine::Vector3 originalScale{1, 1, 1};
    engine::Ref<AdvancedControlEditor> advancedControlEditor;
    engine::Ref<ButtonOverlay> overlay;
    engine::Ref<engine::Image> picture;
    float upperBound = 0, lowerBound = 0, leftBound = 0, rightBound = 0;
    engine::Vector3 lastMousePosition, currentMousePosition;
    bool mousePressed = false;
    int64_t lastPressedTime = 0;
    std::array<float, 4> scaleRatios{1.0f, 1.2f, 1.5f, 0.8f};
    int currentRatioIndex = 0;
    bool canVibrate = true;

    float CurrentScaleRatio() const { return scaleRatios[static_cast<size_t>(currentRatioIndex)]; }
    engine::Vector3 scaledSize() const;

    void Scale(float ratio);
    void SwitchToNextSize();
    void CalculateBoundaries();
    void SwitchSide();
    void ResetPosition();
    void SavePosition();
    bool IsOverlapWithOtherButton(const ButtonDragger& other) const;
    void SetOrigin(engine::Vector3 worldOrigin) { originalPosition = worldOrigin; }
    void AddOverlay(ButtonOverlay* newOverlay);
    void ScaleOverlay();
    // The picture and the label shown or hidden; a hidden control takes no presses.
    void SetVisible(bool visible);
    bool IsVisible() const { return visible_; }
    // Keeps the centre inside the drag limits (z 0).
    void ClampToBounds();

    // Engine clock in ticks of 100 ns.
    int64_t NowTicks() const;

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void onPointerDown(engine::PointerEventData& data) override;
    void onDrag(engine::PointerEventData& data) override;
    void onPointerUp(engine::PointerEventData& data) override;
    void onContactEnter2D(engine::Collider2D& other) override;
    void onContactStay2D(engine::Collider2D& other) override;
    void onContactExit2D(engine::Collider2D& other) override;

    static void RegisterTemplateType();

  private:
    engine::Vector3 pointerWorld(const engine::PointerEventData& data) const;
    void placePicture();
    bool visible_ = true;
    bool storedScaleRead_ = false;
};

// Hits the controls of the editing surface under the pointer before the dialogs' canvas, so a control
// can be pressed where the editor dialog's background lies; hidden controls are not hit.
class ButtonDraggerRaycaster : public engine::BaseRaycaster {
  public:
    static constexpr int kSortOrder = 5;  // the order of the controls' pictures
    void raycast(const engine::PointerEventData& pointer,
                 std::vector<engine::RaycastResult>& results) override;
    engine::Camera* eventCamera() const override;
    int sortOrderPriority() const override { return kSortOrder; }
};

// The editing surface of the on-screen pad: ten draggable controls that start from the stored layout
// and store it again on ApplySettings.
class AdvancedControlEditor : public engine::Behaviour {
  public:
    enum Style { MODERN = 0, ARCADE = 1 };

    bool hasButtonOverlap = false;
    engine::Ref<ButtonDragger> dPad, btnA, btnB, btnC, btnX, btnY, btnZ, btnC1, btnC2, btnC3;
    engine::Ref<engine::Image> dPadSprite, btnASprite, btnBSprite, btnCSprite, btnXSprite, btnYSprite,
        btnZSprite, btnC1Sprite, btnC2Sprite, btnC3Sprite;
    engine::Ref<ControlLayoutManager> controlLayoutManager;
    int currentButtonLayout = 6;
    engine::Ref<engine::SceneObject> panel;
    int controllerStyleIndex = MODERN;
    bool initialised = false;

    // The controls in the order d-pad, A, B, C, X, Y, Z, C1, C2, C3 (null where the template has none).
    std::array<ButtonDragger*, 10> Controls() const;
    std::array<engine::Image*, 10> Pictures() const;

    // The camera the surface is seen through: the main camera, else the editor's own.
    engine::Camera* ViewCamera() const;
    engine::Vector3 ScreenToWorld(engine::Vector2 screen) const;
    engine::Vector2 WorldToScreen(engine::Vector3 world) const;
    engine::Vector2 ScreenSize() const;

    void SetPositionFromConfig();
    engine::Vector2 GetOffset(const ButtonDragger& button, engine::Vector2 defaultOffset) const;
    void SetControllerStyle(int index);
    void UpdateOpacity(float opacity);
    void ShowLayout(int layoutType);
    void SetAllButtonsVisibility(bool isVisible);
    void SetDraggableStatus(bool status);
    void SwitchSide();
    void ResetButtonPosition();
    void ResetButtonScale();
    void SetOverlayPosition(int layoutType);
    void ApplySettings();
    void SetControllerScale(int ratio);

    // Tests every pair of active controls with their current sizes; true while any two overlap.
    bool TestOverlap();

    void onEnable() override;
    void lateUpdate() override;

    static void RegisterTemplateType();

  private:
    void startUp();
};

}  // namespace input
