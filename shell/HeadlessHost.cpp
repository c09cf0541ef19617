#include "shell/HeadlessHost.h"

#include <cmath>
#include <iostream>

#include "composition/AppSetup.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/ScreenRenderer.h"
#include "shell/ScriptRunner.h"

namespace shell {

namespace {
constexpr float kFrame = 1.0f / 60.0f;

bool applySettings(engine::World& world, const Options& options) {
    auto& settings = world.settings();
    if (auto file = engine::files::readText(options.dataDir / "settings.conf")) {
        if (int bad = settings.parse(*file)) {
            engine::Log::error("settings.conf line " + std::to_string(bad) + " is not KEY=VALUE");
            return false;
        }
    }
    for (const auto& s : options.settings)
        settings.parseAssignment(s);
    world.application().applySettings(settings);
    return true;
}

}  // namespace

std::optional<std::vector<ScriptStep>> readScript(const std::filesystem::path& file) {
    auto text = engine::files::readText(file);
    if (!text) {
        std::cerr << "ostrine: cannot read the script " << file.string() << "\n";
        return std::nullopt;
    }
    std::string error;
    auto steps = ScriptRunner::parse(*text, error);
    if (!steps)
        std::cerr << "ostrine: " << file.string() << ": " << error << "\n";
    return steps;
}
bool prepareWorld(engine::World& world, const Options& options) {
    world.resources().setRoot(options.resourcesDir);
    world.resources().setGeneratedRoot(OSTRINE_GENERATED_RESOURCES);
    world.application().setPersistentDataPath(options.dataDir);
    world.application().setStreamingAssetsPath(options.resourcesDir / "StreamingAssets");
    return applySettings(world, options);
}

int runHeadless(const Options& options) {
    return runHeadless(options, app::setUp);
}

int runHeadless(const Options& options, const SetUp& setUp) {
    std::optional<std::vector<ScriptStep>> steps;
    if (options.script) {
        steps = readScript(*options.script);
        if (!steps)
            return 2;
    }

    engine::ManualClock clock;
    engine::World world(clock);
    if (!prepareWorld(world, options))
        return 2;
    setUp(world);

    auto advance = [&] {
        clock.advance(kFrame);
        world.frame(kFrame);
    };
    int code = 0;
    double elapsed = 0;
    if (steps) {
        ScriptRunner runner(world, advance, std::cerr);
        if (!runner.run(*steps))
            code = 1;
        elapsed = runner.secondsRun();
    }
    if (code == 0 && (!steps || options.secondsGiven)) {
        auto frames = static_cast<long>(std::llround((options.seconds - elapsed) / kFrame));
        for (long i = 0; i < frames && !world.hasQuit(); ++i)
            advance();
    }
    return finishRun(world, options, code);
}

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
    return code;
}

}  // namespace shell
