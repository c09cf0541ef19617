/*
 * Chooses between a real-time window and a headless run, and for the window connects the world to
 * SDL's video, sound, keyboard and controllers. run makes the choice; runWindow builds the
 * session, the world, the window and the sound in that order, lets the caller's setUp fill the
 * world, and then has a script or the loop step the frames. Script and loop share one WindowLoop,
 * so its timings cover both when the statistics are printed. Exit code 2 stands for input or
 * options that were refused, 3 for a window that could not be had.
 */
#include "shell/desktop/DesktopHost.h"

#include <cmath>
#include <iostream>
#include <memory>

#include "emulation/QuorinLibrary.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/ScreenRenderer.h"
#include "platform/controls/KeyboardProfile.h"
#include "platform/vibrator/Vibrator.h"
#include "shell/MatchStandIns.h"
#include "shell/RunStats.h"
#include "shell/ScriptRunner.h"
#include "shell/desktop/CoreSound.h"
#include "shell/desktop/DesktopWindow.h"
#include "shell/desktop/SdlSession.h"
#include "shell/desktop/SoundCard.h"
#include "shell/desktop/WindowLoop.h"

namespace shell::desktop {

namespace {

constexpr const char* kDemoScreenshot = "ostrine-screenshot.png";

// The sound card for the engine's mix and for the core's own sound, while the window runs.
struct Sound {
    std::shared_ptr<SoundCard> card;
    CoreSound core;

    // The two halves fail independently, and neither failure stops the run. Without a card the
    // pointer stays null, which runWindow later reports as no underrun count at all rather than a
    // count of zero.
    void connect(engine::World& world) {
        std::string error;
        card = SoundCard::open(error);
        if (card)
            engine::AudioSystem::of(world).setSink(card);
        else
            engine::Log::warning("[Desktop] " + error);
        if (!core.install(*emulation::QuorinLibrary::sharedModule(), error))
            engine::Log::info("[Desktop] no sound from the core: " + error);
    }
    void disconnect(engine::World& world) { engine::AudioSystem::of(world).setSink(nullptr); }
};

// The keyboard as a controller device by its shipped profile; without the profile it stays keys only.
void useKeyboardAsController(engine::World& world) {
    auto text = world.resources().loadText(controls::KeyboardProfile::kResource);
    // Starts with the reason for a missing resource, because parse, which could supply another, is
    // not called when there is no text.
    std::string error = "the resource is missing";
    auto profile = text ? controls::KeyboardProfile::parse(*text, error) : std::nullopt;
    if (!profile) {
        engine::Log::warning(std::string("[Desktop] the keyboard is no controller: ") +
                             controls::KeyboardProfile::kResource + ": " + error);
        return;
    }
    controls::Controls::of(world).UseKeyboard(std::move(*profile));
}

RunStats statsOf(const WindowLoop& loop, const Options& options, engine::World& world,
                 std::optional<uint64_t> underruns) {
    RunStats stats;
    for (double work : loop.timings().work)
        stats.frame(work);
    for (double interval : loop.timings().intervals)
        stats.interval(interval);
    for (double wait : loop.timings().inputWaits)
        stats.inputWait(wait);
    stats.setUnderruns(underruns);
    // The core's frame counter is looked up by name at run time. If the module or the function is
    // absent the statistic is left unset, and the window run is unaffected.
    if (auto module = emulation::QuorinLibrary::sharedModule())
        if (auto* count = reinterpret_cast<uint64_t (*)(uint8_t*)>(module->resolve("GetFrameCountQuorin")))
            stats.setCoreFrames(count(nullptr));
    // This is the same condition that turns on recordInputWaits in runWindow, so a change to one
    // has to be made to the other.
    stats.setInputWaitsAsked(options.stats && world.settings().get(kInputWaitSetting, "0") == "1");
    return stats;
}

// Rounds to the nearest frame: 0.5 seconds gives 30 frames and 0.008 seconds (0.48 of a frame)
// gives 0. A negative time gives zero or less, which the caller's test for more than 0 frames
// filters out.
long framesFor(double seconds) {
    return static_cast<long>(std::llround(seconds * 60.0));
}

}  // namespace

int runWindow(const Options& options, const SetUp& setUp) {
    std::optional<std::vector<ScriptStep>> steps;
    if (options.script) {
        // Reading the script before SDL starts means that an unreadable one ends the run before a
        // window appears.
        steps = readScript(*options.script);
        if (!steps)
            return 2;
    }
    // Locals are destroyed in reverse order, so the session declared here outlives the window and
    // the controllers held through the loop, which close SDL handles in their destructors.
    SdlSession sdl;
    std::string error;
    if (!sdl.start(error)) {
        std::cerr << "ostrine: no window: " << error << "\n";
        return 3;
    }

    engine::SystemClock clock;
    engine::World world(clock);
    if (!prepareWorld(world, options))
        return 2;
    world.application().setUseSystemOpener(true);
    auto window = DesktopWindow::open({.title = world.application().info().productName}, error);
    if (!window) {
        std::cerr << "ostrine: " << error << "\n";
        return 3;
    }
    Sound sound;
    if (sdl.hasAudio())
        sound.connect(world);
    useKeyboardAsController(world);
    // Sound and keyboard are already connected here, so whatever setUp starts finds them in place.
    // The link is posted only afterwards, to a world that has been set up.
    setUp(world);
    if (options.link && !postLink(world, *options.link, error)) {
        std::cerr << "ostrine: " << error << "\n";
        return 2;
    }

    auto& renderer = engine::ScreenRenderer::of(world);
    renderer.renderEveryFrame(true);
    WindowLoop loop(world, *window, {.picture = [&renderer] { return &renderer.frame(); }});
    loop.recordTimings(options.stats);
    loop.recordInputWaits(options.stats && world.settings().get(kInputWaitSetting, "0") == "1");
    // The vibrator's pulses rumble the game controllers that can.
    auto& vibrator = platform::vibrator::VibratorController::of(world);
    vibrator.motor = [&loop](const platform::vibrator::Pulse& pulse) {
        loop.events().controllers().rumble(pulse.milliseconds, pulse.amplitude);
    };

    int code = 0;
    double elapsed = 0;
    if (steps) {
        ScriptRunner runner(
            world, [&loop] { loop.step(); }, std::cerr);
        // A failed script gives 2 when the runner reports a refused output and 1 otherwise; either
        // code also skips the extra running time below.
        if (!runner.run(*steps))
            code = runner.refusedOutput() ? 2 : 1;
        elapsed = runner.secondsRun();
    }
    // With --seconds, a script's own time counts towards the total: 10 seconds asked and 4 spent
    // in the script leave 360 frames. A script without --seconds takes neither branch, so the run
    // ends with it.
    if (code == 0 && !options.secondsGiven && !steps)
        loop.run();  // until the window closes
    else if (code == 0 && options.secondsGiven && framesFor(options.seconds - elapsed) > 0)
        loop.run(framesFor(options.seconds - elapsed));
    // Called after a failed script too, with the code so far, and its answer becomes the exit
    // code.
    code = finishRun(world, options, code);
    if (options.stats)
        std::cout << statsOf(loop, options, world,
                             sound.card ? std::optional(sound.core.underruns()) : std::nullopt)
                         .report();
    // The motor function holds a reference to loop, which is destroyed before the world, so it
    // must not stay installed past this point.
    vibrator.motor = nullptr;
    sound.disconnect(world);
    return code;
}

int run(const Options& options, const SetUp& setUp) {
    if (options.front == Front::Headless)
        return runHeadless(options, setUp);
    if (displayAvailable())
        return runWindow(options, setUp);
    // Only an explicit --window turns a missing display into an error; otherwise control falls
    // through to the headless run.
    if (options.front == Front::Window) {
        std::cerr << "ostrine: --window: no display found (neither DISPLAY nor WAYLAND_DISPLAY names one "
                     "that opens)\n";
        return 3;
    }
    // A copy, since the caller's options are const. A screenshot path that was given is kept, and
    // only a missing one gets the default name.
    Options demo = options;
    if (!demo.screenshot)
        demo.screenshot = kDemoScreenshot;
    std::cout << "ostrine: no display found; running headless for " << demo.seconds
              << " seconds and writing the last frame to " << demo.screenshot->string() << "\n";
    return runHeadless(demo, setUp);
}

}  // namespace shell::desktop
