/*
 * Opens game controllers and plain joysticks as SDL announces them, and passes their buttons and
 * axes to the engine under SDL's instance ids. handle deals with the game-controller events and
 * leaves the rest to joystickEvent. Devices with an SDL mapping are kept in open_, the others in
 * joysticks_, and these maps own the handles until removal or destruction. SDL sends joystick
 * events for mapped controllers as well, so each event is checked against its map to keep a pad
 * from being reported twice.
 */
#include "shell/desktop/GameControllers.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace shell::desktop {

// Only closes the handles; the engine's input is not told of a disconnection here. SDL must still
// be running at this point.
GameControllers::~GameControllers() {
    for (const auto& [id, controller] : open_)
        SDL_GameControllerClose(controller);
    for (const auto& [id, joystick] : joysticks_)
        SDL_JoystickClose(joystick);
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
            // Buttons without a place in the layout and events from devices that are not open are
            // dropped, yet still count as handled.
            if (int button = standardButton(event.cbutton.button);
                button >= 0 && open_.count(event.cbutton.which))
                input_.setControllerButton(event.cbutton.which, button,
                                           event.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (open_.count(event.caxis.which))
                axis(event.caxis.which, event.caxis.axis, event.caxis.value);
            return true;
        default:
            return joystickEvent(event);
    }
}

bool GameControllers::joystickEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_JOYDEVICEADDED:
            joystickAdded(event.jdevice.which);  // a device index here, an instance id below
            return true;
        case SDL_JOYDEVICEREMOVED:
            // A removed game controller also raises this event. Its id is not in joysticks_, so it
            // is passed over here and removed() disconnects it.
            if (auto found = joysticks_.find(event.jdevice.which); found != joysticks_.end()) {
                SDL_JoystickClose(found->second);
                joysticks_.erase(found);
                input_.disconnectController(event.jdevice.which);
            }
            return true;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (joysticks_.count(event.jbutton.which))
                input_.setControllerButton(event.jbutton.which, event.jbutton.button,
                                           event.type == SDL_JOYBUTTONDOWN);
            return true;
        case SDL_JOYAXISMOTION:
            // The raw range is -32768 to 32767, so dividing by 32767 makes the lowest value
            // slightly less than -1, and the max brings it back to -1.
            if (joysticks_.count(event.jaxis.which))
                input_.setControllerAxis(event.jaxis.which, event.jaxis.axis,
                                         std::max(-1.0f, static_cast<float>(event.jaxis.value) / 32767.0f));
            return true;
        // Hats and balls are taken as joystick events but have no effect on the engine's input.
        case SDL_JOYHATMOTION:
        case SDL_JOYBALLMOTION:
            return true;
        default:
            return false;
    }
}

void GameControllers::joystickAdded(int deviceIndex) {
    if (SDL_IsGameController(deviceIndex))
        return;  // the game-controller events bring it
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (!joystick) {
        engine::Log::warning(std::string("[Desktop] a joystick could not be opened: ") + SDL_GetError());
        return;
    }
    // The device index is only good for opening, as it can shift when devices come and go; the
    // instance id stays with the device while it is connected.
    SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    // Opening a device that is already open gives the same handle with one more reference, so this
    // close drops only the extra one.
    if (joysticks_.count(id)) {
        SDL_JoystickClose(joystick);
        return;
    }
    joysticks_.emplace(id, joystick);
    const char* name = SDL_JoystickName(joystick);
    // The final false marks a device without the standard layout; its button and axis counts are
    // its own rather than kButtonCount and kAxisCount.
    input_.connectController(id, name ? name : "Joystick", SDL_JoystickNumButtons(joystick),
                             SDL_JoystickNumAxes(joystick), false);
}

// Nothing maps to 6 and 7 here, because SDL reports the two triggers as axes; axis() sets those
// buttons instead.
int GameControllers::standardButton(int sdlButton) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A:
            return 0;
        case SDL_CONTROLLER_BUTTON_B:
            return 1;
        case SDL_CONTROLLER_BUTTON_X:
            return 2;
        case SDL_CONTROLLER_BUTTON_Y:
            return 3;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return 4;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return 5;
        case SDL_CONTROLLER_BUTTON_BACK:
            return 8;
        case SDL_CONTROLLER_BUTTON_START:
            return 9;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return 10;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return 11;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return 12;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return 13;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return 14;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return 15;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return 16;
        default:
            return -1;
    }
}

void GameControllers::axis(SDL_JoystickID id, int sdlAxis, Sint16 raw) {
    float value = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
    switch (sdlAxis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
        case SDL_CONTROLLER_AXIS_LEFTY:
        case SDL_CONTROLLER_AXIS_RIGHTX:
        case SDL_CONTROLLER_AXIS_RIGHTY:
            input_.setControllerAxis(id, sdlAxis, value);  // the same numbers in both layouts
            return;
        // A trigger feeds both an axis and a button. The comparison is strict: a raw value of
        // 16383 gives just under 0.5 and leaves the button up, while 16384 gives just over 0.5 and
        // holds it down.
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
            bool left = sdlAxis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
            input_.setControllerAxis(id, left ? 4 : 5, value);
            input_.setControllerButton(id, left ? 6 : 7, value > kTriggerPressed);
            return;
        }
        default:
            return;
    }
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
    // The map entry is made before the engine learns of the device, and from then on button and
    // axis events with this id are let through.
    open_.emplace(id, controller);
    const char* name = SDL_GameControllerName(controller);
    input_.connectController(id, name ? name : "Game controller", kButtonCount, kAxisCount);
}

// The scale is exact, since 0xFFFF / 255 is 257: amplitude 1 gives 257, 128 gives 32896 and 255
// gives 0xFFFF. Larger amplitudes count as 255, and any negative one gives the default strength.
uint16_t GameControllers::rumbleStrength(int amplitude) {
    constexpr uint16_t kDefault = 0xC000;
    if (amplitude < 0)
        return kDefault;
    int a = std::min(amplitude, 255);
    return static_cast<uint16_t>(a * 0xFFFF / 255);
}

int GameControllers::rumble(int64_t milliseconds, int amplitude) {
    if (milliseconds <= 0)
        return 0;
    int took = 0;
#if SDL_VERSION_ATLEAST(2, 0, 9)
    uint16_t strength = rumbleStrength(amplitude);
    // Limits a pulse to ten seconds, and does so before the cast, so that a huge 64-bit length
    // cannot wrap round to a short one.
    auto length = static_cast<Uint32>(std::min<int64_t>(milliseconds, 10000));
    // SDL answers 0 for success, so controllers that cannot rumble are left out of the count.
    // Joysticks without a mapping are not tried.
    for (auto& [id, controller] : open_)
        if (SDL_GameControllerRumble(controller, strength, strength, length) == 0)
            ++took;
#else
    (void)amplitude;
#endif
    return took;
}

void GameControllers::removed(SDL_JoystickID id) {
    // An id that is not open is ignored, so the engine gets a disconnection only for a controller
    // that added() connected.
    auto found = open_.find(id);
    if (found == open_.end())
        return;
    SDL_GameControllerClose(found->second);
    open_.erase(found);
    input_.disconnectController(id);
}

}  // namespace shell::desktop
