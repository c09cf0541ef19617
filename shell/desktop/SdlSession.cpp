#include "shell/desktop/SdlSession.h"

#include <cstdlib>

#include "engine/core/Log.h"

namespace shell::desktop {

bool SdlSession::start(std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        error = SDL_GetError();
        SDL_Quit();
        return false;
    }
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
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

}  // namespace shell::desktop
