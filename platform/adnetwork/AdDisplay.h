#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
class Text;
class World;
}  // namespace engine

namespace platform::adnetwork {

class AdNetwork;

// The ad network's own top canvas, kept across scene loads: the banner, a 320 x 50 strip "Test banner" at
// the bottom, and the full-screen panel "Test ad" with its five-second count, "Skip" during it and "X"
// after it. It follows the network's state every frame.
class AdDisplay : public engine::Behaviour {
  public:
    static constexpr int kSortingOrder = 31000;  // above the app's canvases, below a full-screen movie
    static constexpr float kBannerWidth = 320;
    static constexpr float kBannerHeight = 50;

    // Makes the display's objects in world (the network keeps the one it made).
    static AdDisplay& create(engine::World& world);

    engine::Ref<engine::SceneObject> banner;
    engine::Ref<engine::SceneObject> fullScreen;
    engine::Ref<engine::Text> count;
    engine::Ref<engine::SceneObject> skipButton;
    engine::Ref<engine::SceneObject> closeButton;

    // Lays the screen out after the network's state.
    void Refresh();
    void update() override;
};

}  // namespace platform::adnetwork
