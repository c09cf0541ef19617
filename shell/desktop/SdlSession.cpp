/*
 * Starts and ends SDL for a window run and judges whether the video driver it picked can show a
 * window. The session and the availability check share that judgement, so they agree on what
 * counts as a display. Sound is started apart from video and may fail without failing the session.
 */
#include "shell/desktop/SdlSession.h"

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace shell::desktop {

bool acceptedVideoDriver(const char* driver, const char* asked) {
    if (!driver || !*driver)
        return false;
    std::string name = driver;
    if (asked && *asked) {
        // The variable may list several drivers, separated by commas.
        std::string list = std::string(",") + asked + ",";
        // The commas on both sides make whole names match: "x11" is found in ",wayland,x11," but
        // "way" is not.
        return list.find("," + name + ",") != std::string::npos;
    }
    return name == "x11" || name == "wayland";
}

namespace {
bool realVideoDriver() {
    return acceptedVideoDriver(SDL_GetCurrentVideoDriver(), std::getenv("SDL_VIDEODRIVER"));
}
}  // namespace

bool SdlSession::start(std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        error = SDL_GetError();
        SDL_Quit();
        return false;
    }
    if (!realVideoDriver()) {
        const char* driver = SDL_GetCurrentVideoDriver();
        // The driver's name is copied into the message before SDL_Quit() ends the driver it
        // belongs to.
        error = std::string("no display: the only video driver is '") + (driver ? driver : "") + "'";
        SDL_Quit();
        return false;
    }
    // From here the destructor owes SDL_Quit(); the failed paths above have already called it.
    started_ = true;
    audio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!audio_)
        engine::Log::warning(std::string("[Desktop] no sound: ") + SDL_GetError());
    return true;
}

SdlSession::~SdlSession() {
    if (started_)
        SDL_Quit();
}

bool displayAvailable() {
    auto named = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value && *value;
    };
    if (!named("DISPLAY") && !named("WAYLAND_DISPLAY"))
        return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    // Without a server behind DISPLAY, SDL falls back on an off-screen driver: no display for us.
    bool real = realVideoDriver();
    // SDL counts subsystem starts, so this undoes only the one above and leaves a running
    // session's video up.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}

}  // namespace shell::desktop
