#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace app {

class IStartupScene;

// The older intro-movie controller of the start-up: plays the maker's intro movie full screen and then
// lets the splash scene go on to the menus. Nothing in the app starts it; starting it does nothing.
class Logo : public engine::Behaviour {
  public:
    static constexpr const char* kMovie = "Vantor_720.mp4";

    // The splash scene (a behaviour that is an IStartupScene).
    engine::Ref<engine::Behaviour> splashScene;
    int count = 0;
    bool finishplayvideo = false;

    // Plays the movie; once it has ended, the splash goes on on the third frame after.
    void PlayIntroVideo();
    // Plays the movie; once it has ended, the splash goes on at the end of the second frame after.
    engine::Routine StartVideo();
    void GoToNextScene();

    void update() override;

    static void RegisterTemplateType();
};

}  // namespace app
