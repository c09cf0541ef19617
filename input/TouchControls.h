#pragma once

namespace engine {
class World;
}

namespace controls {
class Controls;
}

namespace input {

// The on-screen pad's two switches, as the play scene, the emulation host and the tutorial set them around
// pauses and tutorial steps. They are the touch-control library's own: its global switch (off, the pad is
// hidden and its touches read as released) and its show-on-touch option (a finger on the screen switches
// the pad on again). The input controller turns the same switch off while a hardware controller drives, so
// the pad and every writer see one state.
class TouchControls {
  public:
    static TouchControls of(engine::World& world);
    static TouchControls current();

    bool enabled() const;
    void setEnabled(bool on);
    bool showOnTouch() const;
    void setShowOnTouch(bool on);
    // Both switches at once.
    void set(bool on, bool showOnTouch);

  private:
    explicit TouchControls(controls::Controls& library) : library_(&library) {}
    controls::Controls* library_;
};

}  // namespace input
