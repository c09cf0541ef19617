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
// starts on it.
bool displayAvailable();

}  // namespace shell::desktop
