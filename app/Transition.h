#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

namespace engine {
class Image;
}

namespace app {

class IAudioController;

// One scene change: a full-screen overlay of a colour fades in over half the duration (with the music
// fading down), the scene is loaded in place of every loaded scene, and the overlay fades out (the music
// fading up). It lives on a canvas of its own ("TransitionCanvas", over everything, sorting order 10000)
// that survives the load and is destroyed when the change is over. The overlay does not stop touches:
// the canvas has no hit testing. The fades and waits run on unscaled time, so a change also ends while
// the game's time scale is 0.
//
// One change at a time: while a transition runs, LoadLevel refuses another one.
class Transition : public engine::Behaviour {
  public:
    static constexpr int kSortingOrder = 10000;
    static constexpr int kUILayer = 5;

    // Starts a change to level; false (logged, nothing created) while another change runs.
    static bool LoadLevel(const std::string& level, float duration, engine::Color color,
                          IAudioController* audioController);
    static bool IsRunning();
    // The transition canvas while a change runs.
    static engine::SceneObject* Canvas() { return m_canvas().get(); }

    IAudioController* audioController = nullptr;

    engine::Image* OverlayImage() const;

    void awake() override;

  private:
    engine::Routine Fade(std::string level, float duration, engine::Color color);
    engine::Image& CreateOverlay(engine::Color color);

    static engine::Ref<engine::SceneObject>& m_canvas() { return run().m_canvas; }
    engine::Ref<engine::SceneObject> m_overlay;

  public:
    // The run state behind the shared values above: one per world, with the values of a fresh start.
    struct Run {
        engine::Ref<engine::SceneObject> m_canvas{};
    };
    static Run& run() { return engine::World::current().runState<Run>(); }
};

}  // namespace app
