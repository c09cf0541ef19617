/*
 * Turns SDL mouse and finger events into the engine's mouse and touch calls. The entry point sorts
 * events by type and drops the copies SDL makes of one device as the other; the handlers then map
 * window positions through box_ and pass them to input_. A press has to land on the picture, while
 * moves and releases are clamped to it, so a touch that has begun can be followed into the bars
 * and still ends. Mouse and fingers draw their ids from one bit mask.
 */
#include "shell/desktop/PointerInput.h"

#include <bit>

namespace shell::desktop {

bool PointerInput::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID)  // touches arrive as fingers too
                mouseMotion(event.motion);
            // True even when the copy was skipped: the result tells the kind of event, not whether
            // it was used.
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID)
                mouseButton(event.button, event.type == SDL_MOUSEBUTTONDOWN);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (event.tfinger.touchId != SDL_MOUSE_TOUCHID)  // the mouse is handled as the mouse
                finger(event.tfinger);
            return true;
        default:
            return false;
    }
}

void PointerInput::mouseMotion(const SDL_MouseMotionEvent& motion) {
    engine::Vector2 position = box_.toScreenClamped(pixelCentre(motion.x, motion.y));
    input_.moveMouse(position);
    if (mouseFinger_)
        input_.moveTouch(*mouseFinger_, position);
}

void PointerInput::mouseButton(const SDL_MouseButtonEvent& button, bool down) {
    int engineButton = button.button == SDL_BUTTON_LEFT     ? 0
                       : button.button == SDL_BUTTON_RIGHT  ? 1
                       : button.button == SDL_BUTTON_MIDDLE ? 2
                                                            : -1;
    if (engineButton < 0)
        return;
    engine::Vector2 window = pixelCentre(button.x, button.y);
    if (down) {
        auto position = box_.toScreen(window);
        if (!position)
            return;  // in the bars: not on the screen
        input_.moveMouse(*position);
        input_.pressMouseButton(engineButton);
        // A left press while the mouse already holds a touch begins no second one, so one id is
        // enough to end it.
        if (engineButton == 0 && !mouseFinger_) {
            mouseFinger_ = takeFingerId();
            input_.beginTouch(*mouseFinger_, *position);
        }
        return;
    }
    engine::Vector2 position = box_.toScreenClamped(window);
    input_.moveMouse(position);
    input_.releaseMouseButton(engineButton);
    if (engineButton == 0 && mouseFinger_) {
        input_.endTouch(*mouseFinger_, position);
        freeFingerId(*mouseFinger_);
        mouseFinger_.reset();
    }
}

void PointerInput::finger(const SDL_TouchFingerEvent& event) {
    // SDL gives finger positions as fractions of the window: x = 0.5 in a window 800 wide is 400.
    engine::Vector2 window{event.x * static_cast<float>(box_.windowWidth),
                           event.y * static_cast<float>(box_.windowHeight)};
    // A finger id is told apart only within its touch device, so the device is part of the key.
    auto key = std::make_pair(event.touchId, event.fingerId);
    auto found = fingers_.find(key);
    if (event.type == SDL_FINGERDOWN) {
        auto position = box_.toScreen(window);
        if (!position || found != fingers_.end())
            return;
        int id = takeFingerId();
        fingers_.emplace(key, id);
        input_.beginTouch(id, *position, event.pressure);
        return;
    }
    if (found == fingers_.end())
        return;  // a finger that went down in the bars
    engine::Vector2 position = box_.toScreenClamped(window);
    if (event.type == SDL_FINGERMOTION) {
        input_.moveTouch(found->second, position, event.pressure);
        return;
    }
    input_.endTouch(found->second, position);
    freeFingerId(found->second);
    fingers_.erase(found);
}

// The ids are not freed one by one, since clearing the whole mask at the end frees them together.
void PointerInput::cancelAll() {
    if (mouseFinger_) {
        input_.cancelTouch(*mouseFinger_);
        input_.releaseMouseButton(0);
        mouseFinger_.reset();
    }
    for (const auto& [key, id] : fingers_)
        input_.cancelTouch(id);
    fingers_.clear();
    usedIds_ = 0;
}

int PointerInput::takeFingerId() {
    // Counts the ones from bit 0 up: with ids 0, 1 and 3 in use the mask is 1011 and the lowest
    // free id is 2.
    int id = std::countr_one(usedIds_);
    // With 64 ids in use the count is 64, which has no bit; a shift that wide is undefined, so
    // that id goes unrecorded.
    if (id < 64)
        usedIds_ |= uint64_t{1} << id;
    return id;
}

void PointerInput::freeFingerId(int id) {
    if (id < 64)
        usedIds_ &= ~(uint64_t{1} << id);
}

}  // namespace shell::desktop
