#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Fadeable.h"

namespace engine {

class SceneObject;

// Settings for a whole subtree: its opacity, whether its widgets take input, and whether it catches
// pointer hits at all. Groups multiply down the tree unless one ignores the groups above it.
class CanvasGroup : public Component, public Fadeable {
  public:
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float alpha() const override { return alpha_; }
    void setAlpha(float alpha) override;

    // The effect of every group from object up: multiplied alpha, and whether interaction and hits pass.
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect effectOn(const SceneObject& object);

  private:
    float alpha_ = 1;
};

}  // namespace engine
