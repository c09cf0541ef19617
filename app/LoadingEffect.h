#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace app {

// A spinner: shows its frames one after the other, a new one every 0.2 seconds while it is enabled.
class LoadingEffect : public engine::Behaviour {
  public:
    static constexpr double kFrameSeconds = 0.2;

    engine::Ref<engine::Image> image;
    std::vector<std::shared_ptr<engine::Sprite>> sprite;
    int index = 0;

    void changeImage();

    void onEnable() override;
    void onDisable() override;

    static void RegisterTemplateType();

  private:
    InvokeId repeat_ = 0;
};

}  // namespace app
