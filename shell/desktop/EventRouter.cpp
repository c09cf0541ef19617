/*
 * Sorts SDL events into engine input, focus, pause and quit calls. handle offers each event to the
 * pointer first and the controllers second, and deals with keys, text and window events only if
 * neither took it. Focus and minimised state are remembered here so that the world hears of
 * changes, not of repeated events.
 */
#include "shell/desktop/EventRouter.h"

#include "shell/desktop/KeyMap.h"

namespace shell::desktop {

// pointer_ and controllers_ are built from input_, so input_ has to stay declared before them in
// the class.
EventRouter::EventRouter(engine::World& world)
    : world_(world), input_(engine::InputSystem::of(world)), pointer_(input_), controllers_(input_) {}

namespace {

// Releases count as well as presses. Pointer motion and controller axes do not, so a trigger pull
// adds no time through its axis event.
bool isInputPress(Uint32 type) {
    switch (type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
            return true;
        default:
            return false;
    }
}

}  // namespace

void EventRouter::handle(const SDL_Event& event) {
    // Recorded before routing, so events taken by the pointer or the controllers are included, as
    // are key repeats and keys that key() then drops.
    if (recordInputTimes_ && isInputPress(event.type))
        inputTimes_.push_back(event.common.timestamp);
    if (pointer_.handle(event) || controllers_.handle(event))
        return;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(event.key, event.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            input_.typeText(event.text.text);  // the characters as the layout and input method made them
            break;
        case SDL_WINDOWEVENT:
            window(event.window);
            break;
        case SDL_QUIT:
            world_.application().quit();
            break;
        default:
            break;
    }
}

void EventRouter::key(const SDL_KeyboardEvent& key, bool down) {
    engine::KeyCode code = keyCodeOf(key.keysym.sym);
    if (code == engine::KeyCode::None)
        return;
    if (key.repeat) {
        // A held key is held, not pressed again; a held Backspace or arrow goes on editing.
        if (down)
            input_.typeKey(code);
        return;
    }
    if (down)
        input_.pressKey(code);
    else
        input_.releaseKey(code);
}

void EventRouter::window(const SDL_WindowEvent& window) {
    switch (window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            setFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            setFocus(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            setMinimised(true);
            break;
        // A window can leave the minimised state through any of these three events; setMinimised
        // ignores those that change nothing.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            setMinimised(false);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            world_.application().quit();
            break;
        default:
            break;
    }
}

void EventRouter::setFocus(bool focused) {
    // Both flags start as focused and not minimised, so a first focus-gained event for the new
    // window causes no call to the world.
    if (focused == focused_)
        return;
    focused_ = focused;
    if (!focused)
        pointer_.cancelAll();  // the button's release may go to another window
    world_.applicationFocus(focused);
}

void EventRouter::setMinimised(bool minimised) {
    if (minimised == minimised_)
        return;
    minimised_ = minimised;
    world_.applicationPause(minimised);
}

}  // namespace shell::desktop
