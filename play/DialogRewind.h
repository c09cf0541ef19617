#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engagement {
class AdsManager;
}

namespace emulation {
class OstrineManager;
}

namespace play {

// The rewind control of the play scene. So far: its button, which interrupts the game and plays the
// history back at once, and the cooldown ring the play scene hides while paused; the confirmation and
// the cooldown come with the rewind work.
class DialogRewind : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> btnRewind;
    engine::Ref<engine::SceneObject> cooldownCircle;

    void Setup(engagement::AdsManager* adsManager, emulation::OstrineManager* host);
    void SetCooldownCircleVisibility(bool visible);
    bool CooldownCircleVisible() const { return cooldownVisible_; }
    void OnRewindClicked();

    static void RegisterTemplateType();

  private:
    engine::Ref<emulation::OstrineManager> host_;
    bool cooldownVisible_ = true;
};

}  // namespace play
