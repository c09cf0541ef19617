/*
 * Runs the app with no window: it reads the script, builds a world on a hand-moved clock, prepares
 * and fills it, then steps it a sixtieth of a second at a time. Both the script runner and the
 * plain loop step through the one advance lambda, so pacing, timing and clock stay the same for
 * either. The order counts: paths and settings are in place before the set-up runs, the link is
 * posted after it, and finishRun follows the last frame. An exit code of 0 can still be changed
 * late in the run, while a failure already noted is kept.
 */
#include "shell/HeadlessHost.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <sstream>
#include <thread>

#include "composition/AppSetup.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/ScreenRenderer.h"
#include "shell/MatchStandIns.h"
#include "shell/OutputTarget.h"
#include "shell/RunStats.h"
#include "shell/ScriptRunner.h"
#include "shell/SettingRules.h"

namespace shell {

namespace {
constexpr float kFrame = 1.0f / 60.0f;

void say(const std::string& message) {
    std::cerr << "ostrine: " << engine::Log::printable(message) << "\n";
}

// One setting from the file or the command line, checked against what the app reads.
bool applyOne(engine::Settings& settings, const std::string& assignment, const Options& options,
              const std::string& source) {
    // Nothing is stored until both the split and the check have passed, so a refused assignment
    // leaves the settings as they were.
    auto split = engine::Settings::splitAssignment(assignment);
    if (!split) {
        say(source + " is not KEY=VALUE");
        return false;
    }
    // checkSetting answers with a problem, so an empty result means the pair is accepted.
    if (auto problem =
            checkSetting(split->first, split->second, appSettingRules(), options.programSettings)) {
        say(source + ": " + *problem);
        return false;
    }
    settings.set(split->first, split->second);
    return true;
}

bool applySettingsFile(engine::Settings& settings, const Options& options) {
    auto path = options.dataDir / "settings.conf";
    std::error_code ec;
    // No settings file is no error: the run goes on with what is set so far.
    if (!std::filesystem::exists(path, ec))
        return true;
    // The type is checked before reading, since opening a FIFO of that name could block the run.
    auto file = std::filesystem::is_regular_file(path, ec) ? engine::files::readText(path) : std::nullopt;
    if (!file) {
        say(path.string() + " is not a readable file");
        return false;
    }
    std::istringstream in(*file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Leaving out \r as well makes an empty line of a CRLF file count as blank. Skipped lines
        // still raise number, so messages give the line an editor shows.
        size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#')
            continue;
        if (!applyOne(settings, line, options, "settings.conf line " + std::to_string(number)))
            return false;
    }
    return true;
}

bool applySettings(engine::World& world, const Options& options) {
    auto& settings = world.settings();
    if (!applySettingsFile(settings, options))
        return false;
    // These come after the file, so a --set has the last word on a key both of them name.
    for (const auto& s : options.settings)
        if (!applyOne(settings, s, options, "--set " + engine::Log::printable(s, 80)))
            return false;
    std::string error;
    if (!world.application().applySettings(settings, &error)) {
        say(error);
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<ScriptStep>> readScript(const std::filesystem::path& file) {
    std::error_code ec;
    // As with settings.conf, a folder or a FIFO is turned down before it is opened.
    auto text = std::filesystem::is_regular_file(file, ec) ? engine::files::readText(file) : std::nullopt;
    if (!text) {
        say("cannot read the script " + file.string() + " (not a readable file)");
        return std::nullopt;
    }
    std::string error;
    auto steps = ScriptRunner::parse(*text, error);
    if (!steps)
        say(file.string() + ": " + error);
    return steps;
}
// The screenshot path is looked at first, though it is written last, so a long run is not spent on
// a picture that would be refused at the end.
bool prepareWorld(engine::World& world, const Options& options) {
    if (options.screenshot)
        if (auto problem = outputTargetProblem(*options.screenshot)) {
            say("--screenshot " + *problem);
            return false;
        }
    std::error_code ec;
    if (!std::filesystem::is_directory(options.resourcesDir, ec)) {
        say("--resources " + options.resourcesDir.string() + " is not a folder");
        return false;
    }
    world.resources().setRoot(options.resourcesDir);
    world.resources().setGeneratedRoot(OSTRINE_GENERATED_RESOURCES);
    world.application().setPersistentDataPath(options.dataDir);
    world.application().setStreamingAssetsPath(options.resourcesDir / "StreamingAssets");
    return applySettings(world, options);
}

int runHeadless(const Options& options) {
    return runHeadless(options, composition::setUp);
}

int runHeadless(const Options& options, const SetUp& setUp) {
    // The script is parsed before there is a world, so a bad line ends the run before the app
    // starts.
    std::optional<std::vector<ScriptStep>> steps;
    if (options.script) {
        steps = readScript(*options.script);
        if (!steps)
            return 2;
    }

    // Declared before the world that refers to it, so it is destroyed after it.
    engine::ManualClock clock;
    engine::World world(clock);
    if (!prepareWorld(world, options))
        return 2;
    setUp(world);
    if (options.link) {
        std::string error;
        if (!postLink(world, *options.link, error)) {
            say(error);
            return 2;
        }
    }

    RunStats stats;
    FrameTimer timer(options.stats ? &stats : nullptr);
    // With --realtime each frame waits for the system clock to reach it (it does not wait to catch up).
    const auto started = std::chrono::steady_clock::now();
    // Counted under --realtime alone. Each deadline is measured from the start, not from the frame
    // before, so late wake-ups do not add up: frame 60 is due one second after started.
    long framesRun = 0;
    auto advance = [&] {
        if (options.realtime)
            std::this_thread::sleep_until(started +
                                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>(++framesRun * kFrame)));
        // Taken after the sleep, so waiting does not count as work; it lives to the end of the
        // lambda and so covers the world's frame.
        auto timed = timer.frame();
        clock.advance(kFrame);
        world.frame(kFrame);
    };
    int code = 0;
    double elapsed = 0;
    if (steps) {
        ScriptRunner runner(world, advance, std::cerr);
        if (!runner.run(*steps))
            code = runner.refusedOutput() ? 2 : 1;
        elapsed = runner.secondsRun();
    }
    if (code == 0 && (!steps || options.secondsGiven)) {
        // The script's time counts towards --seconds: 10 asked after a script of 4 leaves 360
        // frames, and a longer script gives a negative count, so no frames. Rounding is needed
        // because kFrame is a float slightly above 1/60: 5 seconds divide to just under 300, which
        // a plain cast would cut to 299.
        auto frames = static_cast<long>(std::llround((options.seconds - elapsed) / kFrame));
        for (long i = 0; i < frames && !world.hasQuit(); ++i)
            advance();
    }
    // Also reached after a failed script, so the screenshot then shows where it stopped.
    code = finishRun(world, options, code);
    if (options.stats)
        std::cout << stats.report();
    return code;
}

// The first failure keeps its code: a script's 1 stays 1 even if the screenshot fails too. The
// app's own exit code is asked for only when nothing else went wrong, and the preferences are
// saved in either case.
int finishRun(engine::World& world, const Options& options, int code) {
    if (options.screenshot) {
        std::string error;
        if (!engine::ScreenRenderer::of(world).writeScreenshot(*options.screenshot, &error)) {
            std::cerr << "ostrine: " << error << "\n";
            if (code == 0)
                code = 2;
        }
    }
    world.prefs().save();
    if (code == 0)
        code = world.application().exitCode();
    return code;
}

}  // namespace shell
