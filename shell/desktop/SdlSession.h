#pragma once

#include <SDL.h>

#include <string>

namespace shell::desktop {

// SDL for the length of a window run: video, events and game controllers, and sound when there is a
// sound card (without one the app runs silent).
class SdlSession {
  public:
    SdlSession() = default;
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

    // False (and the reason in error) when video cannot start.
    bool start(std::string& error);
    bool hasAudio() const { return audio_; }

  private:
    bool started_ = false;
    bool audio_ = false;
};

// Whether a window can be shown here: a display is named (DISPLAY or WAYLAND_DISPLAY) and SDL's video
// starts on it with a driver that shows windows.
bool displayAvailable();

// Whether the video driver SDL chose shows windows: x11 or wayland, or one that SDL_VIDEODRIVER (the
// asked text, a comma-separated list) names; SDL's off-screen and dummy fallbacks are not.
bool acceptedVideoDriver(const char* driver, const char* asked);

}  // namespace shell::desktop
