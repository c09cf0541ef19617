#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace controls {
class InputDevice;
}

namespace input {

// One named action of the game's action set. The set is made without bindings, so an action reads as
// never pressed.
class PlayerAction {
  public:
    explicit PlayerAction(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    bool IsPressed() const { return false; }
    bool WasPressed() const { return false; }
    float value() const { return 0; }

  private:
    std::string name_;
};

// A two-axis action from four actions (negative x, positive x, negative y, positive y).
class PlayerTwoAxisAction {
  public:
    PlayerTwoAxisAction(const PlayerAction& left, const PlayerAction& right, const PlayerAction& down,
                        const PlayerAction& up)
        : left_(left), right_(right), down_(down), up_(up) {}
    float x() const { return right_.value() - left_.value(); }
    float y() const { return up_.value() - down_.value(); }
    engine::Vector2 value() const { return {x(), y()}; }

  private:
    const PlayerAction& left_;
    const PlayerAction& right_;
    const PlayerAction& down_;
    const PlayerAction& up_;
};

// The game's named action set: one action per console function and a two-axis movement.
class TessaroPlayerActions {
  public:
    TessaroPlayerActions();
    TessaroPlayerActions(const TessaroPlayerActions&) = delete;
    TessaroPlayerActions& operator=(const TessaroPlayerActions&) = delete;

    PlayerAction Skill{"Skill"}, Hit{"Hit"}, Jump{"Jump"}, X{"X"}, Y{"Y"}, Z{"Z"}, L2{"L2"}, Option{"Option"},
        Menu{"Menu"}, Left{"Move Left"}, Right{"Move Right"}, Up{"Move Up"}, Down{"Move Down"};
    PlayerTwoAxisAction Move{Left, Right, Down, Up};
    PlayerAction Back{"Back"}, C1{"C1"}, C2{"C2"}, C3{"C3"};

    // The device the set reads.
    const controls::InputDevice* Device = nullptr;

    // While listening for a binding: Escape is refused (and ends listening), anything else accepted;
    // each outcome is logged. Answers whether the binding is accepted.
    bool OnBindingFound(const std::string& deviceName, const std::string& bindingName, bool isEscape);

    static std::unique_ptr<TessaroPlayerActions> CreateWithDefaultBindings();

    std::vector<const PlayerAction*> actions() const;
    bool listening = false;
};

}  // namespace input
