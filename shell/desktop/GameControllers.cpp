#include "shell/desktop/GameControllers.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace shell::desktop {

GameControllers::~GameControllers() {
    for (const auto& [id, controller] : open_)
        SDL_GameControllerClose(controller);
}

bool GameControllers::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            added(event.cdevice.which);  // a device index here, an instance id below
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            removed(event.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (open_.count(event.cbutton.which))
                input_.setControllerButton(event.cbutton.which, event.cbutton.button,
                                           event.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (open_.count(event.caxis.which))
                input_.setControllerAxis(event.caxis.which, event.caxis.axis, axisValue(event.caxis.value));
            return true;
        default:
            return false;
    }
}

float GameControllers::axisValue(Sint16 raw) {
    return std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
}

void GameControllers::added(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        engine::Log::warning(std::string("[Desktop] a game controller could not be opened: ") +
                             SDL_GetError());
        return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (open_.count(id)) {  // SDL reports controllers present at start-up once more
        SDL_GameControllerClose(controller);
        return;
    }
    open_.emplace(id, controller);
    const char* name = SDL_GameControllerName(controller);
    input_.connectController(id, name ? name : "Game controller", kButtonCount, kAxisCount);
}

void GameControllers::removed(SDL_JoystickID id) {
    auto found = open_.find(id);
    if (found == open_.end())
        return;
    SDL_GameControllerClose(found->second);
    open_.erase(found);
    input_.disconnectController(id);
}

}  // namespace shell::desktop
