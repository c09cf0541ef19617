#pragma once

#include <functional>
#include <vector>

#include "engine/core/World.h"
#include "engine/graphics/RgbaImage.h"
#include "shell/desktop/DesktopWindow.h"
#include "shell/desktop/EventRouter.h"
#include "shell/desktop/FrameSchedule.h"

namespace shell::desktop {

// The real-time loop of the window: at 60 frames a second of the world's clock it hands the window's
// events to the engine, runs one world frame and shows the frame's picture. While the window is
// minimised the app is paused and no frames run. The loop ends when the app quits (closing the window
// asks it to) or when a frame limit is reached. The world must run on a real clock (SystemClock): the
// loop waits on it.
class WindowLoop {
  public:
    struct Hooks {
        // Before each frame, after the window's events: what else feeds the frame (an input script).
        std::function<void()> beforeFrame;
        // After each frame: the picture to show (the screen's size); nothing shows black.
        std::function<const engine::RgbaImage*()> picture;
    };

    // How long each frame took to make (events, world frame, picture and presenting it), in seconds,
    // how far apart frames began and, when input times are recorded, how long each key, button or touch
    // waited from its event to the world frame that hands it to the core (to SDL's millisecond).
    struct Timings {
        std::vector<double> work;
        std::vector<double> intervals;
        std::vector<double> inputWaits;
    };

    WindowLoop(engine::World& world, DesktopWindow& window, Hooks hooks);

    // Runs until the app quits, or for at most that many more frames when positive.
    void run(long frames = 0);
    // One pass: waits until the next frame is due, then runs it. False once the app has quit.
    bool step();

    EventRouter& events() { return events_; }
    const Timings& timings() const { return timings_; }
    void recordTimings(bool record) { record_ = record; }
    void recordInputWaits(bool record) { events_.recordInputTimes(record); }
    long framesRun() const { return frames_; }

  private:
    void pumpEvents();
    void waitWhileMinimised();
    void waitUntil(double deadline) const;
    void present();

    engine::World& world_;
    DesktopWindow& window_;
    Hooks hooks_;
    EventRouter events_;
    FrameSchedule schedule_;
    Timings timings_;
    bool record_ = false;
    bool first_ = true;
    double lastStart_ = 0;
    long frames_ = 0;
};

}  // namespace shell::desktop
