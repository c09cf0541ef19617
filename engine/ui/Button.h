#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// Raises onClick when clicked with the primary pointer button or submitted while selected, if it is
// active and interactable.
class Button : public Selectable, public PointerClickHandler, public SubmitHandler {
  public:
    UIEvent<> onClick;

    // What a click does, from code.
    void press();

    void onPointerClick(PointerEventData& data) override;
    void onSubmit(BaseEventData& data) override;
};

// A group of toggles of which at most one is on (exactly one unless switching off is allowed).
class Toggle;
class ToggleGroup : public Behaviour {
  public:
    bool allowSwitchOff = false;

    void notifyToggleOn(Toggle& toggle);
    void registerToggle(Toggle& toggle);
    void unregisterToggle(Toggle& toggle);
    bool anyTogglesOn() const;
    std::vector<Toggle*> activeToggles() const;
    void setAllTogglesOff();

  private:
    std::vector<Toggle*> toggles_;
};

// An on/off switch; its graphic (a check mark) shows while it is on.
class Toggle : public Selectable, public PointerClickHandler, public SubmitHandler {
  public:
    enum class ToggleTransition { None, Fade };
    ToggleTransition toggleTransition = ToggleTransition::Fade;
    Ref<Graphic> graphic;
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    ToggleGroup* group() const { return group_.get(); }
    void setGroup(ToggleGroup* group);

    void onPointerClick(PointerEventData& data) override;
    void onSubmit(BaseEventData& data) override;
    void onEnable() override;
    void onDisable() override;

  private:
    void set(bool on, bool notify);
    void showGraphic(bool instant);
    bool isOn_ = true;
    Ref<ToggleGroup> group_;
};

}  // namespace engine
