#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/graphics/Sprite.h"

namespace MyClasses {

// Holds the controller-skin sprites for the whole run, loaded once when it is created by the skin loader
// (a MyImageLoader with m_IsSplash) on its own object: button style 0 (modern), style 1 (arcade), and the
// stick's ring (entry 0) and knob (entry 1).
class MyImageController : public engine::Behaviour {
  public:
    std::vector<std::shared_ptr<engine::Sprite>> m_ListSpriteArcade;
    std::vector<std::shared_ptr<engine::Sprite>> m_ListSpriteModern;
    std::vector<std::shared_ptr<engine::Sprite>> m_ListSpriteJoy;

    static MyImageController* Instance() { return run().m_Instance.get(); }

    void awake() override;

    // The run state behind Instance: one per world.
    struct Run {
        engine::Ref<MyImageController> m_Instance;
    };
    static Run& run() { return engine::World::current().runState<Run>(); }
};

}  // namespace MyClasses
