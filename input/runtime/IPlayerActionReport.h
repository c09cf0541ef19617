#pragma once

namespace input {

// Told once for every frame in which the player pressed anything: analytics keeps the player counted as
// active. Implemented above the input layer and bound in the container.
class IPlayerActionReport {
  public:
    virtual ~IPlayerActionReport() = default;
    virtual void OnPlayerAction() = 0;
};

}  // namespace input
