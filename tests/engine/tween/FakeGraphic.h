#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Fadeable.h"

// The least a widget does for fades: a component with an alpha.
class FakeGraphic : public engine::Component, public engine::Fadeable {
  public:
    float alpha() const override { return alpha_; }
    void setAlpha(float alpha) override { alpha_ = alpha; }

  private:
    float alpha_ = 1;
};
