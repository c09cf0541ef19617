/*
 * Forwards reads and writes of the pad's two switches to the touch-control library object found
 * for a world. It keeps no state of its own beyond that pointer, so copies share the same
 * switches.
 */
#include "input/TouchControls.h"

#include "engine/core/World.h"
#include "platform/controls/Controls.h"

namespace input {

TouchControls TouchControls::of(engine::World& world) {
    return TouchControls(controls::Controls::of(world));
}

TouchControls TouchControls::current() {
    return of(engine::World::current());
}

bool TouchControls::enabled() const {
    return library_->ControlsEnabled();
}

void TouchControls::setEnabled(bool on) {
    library_->SetControlsEnabled(on);
}

bool TouchControls::showOnTouch() const {
    return library_->enableControlsOnTouch;
}

void TouchControls::setShowOnTouch(bool on) {
    library_->enableControlsOnTouch = on;
}

void TouchControls::set(bool on, bool showOnTouch) {
    setEnabled(on);
    setShowOnTouch(showOnTouch);
}

}  // namespace input
