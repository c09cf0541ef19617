#pragma once

#include <map>
#include <memory>

#include "engine/ui/EventSystem.h"

namespace engine {

class InputSystem;

// Turns the world's input into UI notifications: every touch (or, once the mouse has been used, the
// mouse's primary button as pointer -1) becomes pointer enter/exit, down, up, click and drag on what it
// is over; the arrow keys and the controllers' sticks and d-pads move the selection; Return, Enter,
// Space or a controller's A button submit; Escape or B cancel.
//
// Controllers are read in the standard gamepad layout (those without it are left alone): buttons 0 A,
// 1 B, ..., 12-15 d-pad up, down, left, right; axis 0 left stick x (right positive), axis 1 left stick y
// (down positive).
class StandaloneInputModule : public BaseInputModule {
  public:
    float inputActionsPerSecond = 10;  // held-direction repeat rate
    float repeatDelay = 0.5f;          // seconds before a held direction repeats
    float stickDeadZone = 0.5f;
    int submitButton = 0, cancelButton = 1;
    int dpadUp = 12, dpadDown = 13, dpadLeft = 14, dpadRight = 15;
    int horizontalAxis = 0, verticalAxis = 1;
    bool verticalAxisDownPositive = true;

    // Navigation from elsewhere (a controller library, a test): sent to the selected object at once.
    void move(MoveDirection direction);
    void submit();
    void cancel();

    void process() override;
    void activateModule() override;
    void deactivateModule() override;
    bool isPointerOverGameObject(int pointerId) const override;
    // The pointer's state, while the module follows it.
    const PointerEventData* pointerData(int pointerId) const;

  private:
    PointerEventData& pointer(int id, bool& created);
    void raycast(PointerEventData& data);
    void processTouches(InputSystem& input);
    void processMouse(InputSystem& input);
    void processPress(PointerEventData& data, bool pressed, bool released, bool isTouch);
    void processMove(PointerEventData& data);
    void processDrag(PointerEventData& data);
    void handleEnterExit(PointerEventData& data, SceneObject* newEnter);
    void deselectIfSelectionChanged(SceneObject* over, BaseEventData& data);
    void clearSelection();
    bool sendUpdateSelected();
    bool sendMove(InputSystem& input);
    bool sendSubmitCancel(InputSystem& input);
    Vector2 rawMove(InputSystem& input, bool& pressedThisFrame);

    std::map<int, std::unique_ptr<PointerEventData>> pointers_;
    bool mouseUsed_ = false;
    Vector2 lastMousePosition_;
    Vector2 lastMoveVector_;
    int consecutiveMoves_ = 0;
    double previousActionTime_ = 0;
    bool stickWasOut_ = false;
};

}  // namespace engine
