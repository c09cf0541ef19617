#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class World;
}

namespace platform {

// The phone's full-screen movie player: a movie file from the shipped-assets folder shown over the whole
// screen on the given background, without controls, taking every touch until it ends. The app goes on
// once it has ended: finished runs then, on the main thread. A file that is missing or cannot be played
// shows nothing and runs finished at once.
class FullScreenMovie {
  public:
    // The sorting order of the movie's canvas, above every other canvas of the app.
    static constexpr int kSortingOrder = 32000;

    static void Play(engine::World& world, const std::string& file, engine::Color background,
                     std::function<void()> finished);
    // Whether a movie is on the screen.
    static bool IsPlaying(engine::World& world);
};

}  // namespace platform
