/*
 * Drives the world in real time: each pass waits for its deadline, routes the pending SDL events,
 * runs one world frame and presents the picture. Events go in before the frame, so input is seen
 * by the frame that follows it at once. Minimising leaves this path for a slow wait, after which
 * the schedule starts afresh.
 */
#include "shell/desktop/WindowLoop.h"

#include <chrono>
#include <thread>

namespace shell::desktop {

WindowLoop::WindowLoop(engine::World& world, DesktopWindow& window, Hooks hooks)
    : world_(world), window_(window), hooks_(std::move(hooks)), events_(world) {}

void WindowLoop::run(long frames) {
    // Zero or less means no limit. A pass spent minimised uses up a turn too, so fewer frames than
    // the limit may run.
    for (long i = 0; frames <= 0 || i < frames; ++i)
        if (!step())
            return;
}

bool WindowLoop::step() {
    if (world_.hasQuit())
        return false;
    if (!first_)
        waitUntil(schedule_.nextDeadline());
    first_ = false;
    pumpEvents();
    if (events_.minimised()) {
        waitWhileMinimised();
        if (world_.application().quitRequested())
            world_.frame(0);  // lets the quit take its course (onApplicationQuit)
        return !world_.hasQuit();
    }
    double start = world_.clock().monotonicSeconds();
    auto delta = static_cast<float>(schedule_.beginFrame(start));
    if (hooks_.beforeFrame)
        hooks_.beforeFrame();
    Uint32 handOver = SDL_GetTicks();
    // The subtraction survives the wrap of the 32-bit tick count: a stamp 10 ms before the wrap
    // and a hand-over at 5 give 15 ms, stored as 0.015. The signed cast keeps a stamp just after
    // the hand-over a small negative number.
    for (uint32_t at : events_.takeInputTimes())
        timings_.inputWaits.push_back(static_cast<double>(static_cast<int32_t>(handOver - at)) / 1000.0);
    world_.frame(delta);
    present();
    ++frames_;
    if (record_) {
        double end = world_.clock().monotonicSeconds();
        timings_.work.push_back(end - start);
        // The first frame has no earlier start to measure from.
        if (frames_ > 1)
            timings_.intervals.push_back(start - lastStart_);
    }
    lastStart_ = start;
    return !world_.hasQuit();
}

void WindowLoop::pumpEvents() {
    events_.pointer().setLetterbox(
        window_.letterbox(world_.application().info().screenWidth, world_.application().info().screenHeight));
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Later events in the same batch must be mapped with the new size, so the letterbox is
        // renewed at once.
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            events_.pointer().setLetterbox(window_.letterbox(world_.application().info().screenWidth,
                                                             world_.application().info().screenHeight));
        events_.handle(event);
    }
}

void WindowLoop::waitWhileMinimised() {
    SDL_Event event;
    while (events_.minimised() && !world_.application().quitRequested()) {
        // The timeout lets the loop notice a quit that arrives without an SDL event, within about
        // 100 ms.
        if (SDL_WaitEventTimeout(&event, 100))
            events_.handle(event);
    }
    // The time spent away is not a frame's worth of game time.
    schedule_.restart();
    // Makes the next step() run at once instead of waiting for a deadline.
    first_ = true;
}

void WindowLoop::waitUntil(double deadline) const {
    // Sleep most of the way, then yield: a sleep can overshoot by a good part of a millisecond.
    constexpr double kSpin = 0.001;
    // With 5 ms left it sleeps for 4 and yields through the last one, reading the clock again each
    // time round.
    for (;;) {
        double left = deadline - world_.clock().monotonicSeconds();
        if (left <= 0)
            return;
        if (left > kSpin)
            std::this_thread::sleep_for(std::chrono::duration<double>(left - kSpin));
        else
            std::this_thread::yield();
    }
}

void WindowLoop::present() {
    const engine::RgbaImage* picture = hooks_.picture ? hooks_.picture() : nullptr;
    if (picture && picture->width() > 0)
        window_.present(picture->data(), picture->width(), picture->height(), picture->stride(),
                        RowOrder::TopDown);
    else
        window_.present(nullptr, 0, 0, 0, RowOrder::TopDown);
}

}  // namespace shell::desktop
