#include "shell/HeadlessHost.h"

#include <cmath>

#include "app/AppSetup.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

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

int runHeadless(const Options& options) {
    engine::ManualClock clock;
    engine::World world(clock);
    world.resources().setRoot(options.resourcesDir);
    world.application().setPersistentDataPath(options.dataDir);
    world.application().setStreamingAssetsPath(options.resourcesDir / "StreamingAssets");
    if (!applySettings(world, options))
        return 2;
    app::setUp(world);

    auto frames = static_cast<long>(std::llround(options.seconds / kFrame));
    for (long i = 0; i < frames && !world.hasQuit(); ++i) {
        clock.advance(kFrame);
        world.frame(kFrame);
    }
    world.prefs().save();
    return 0;
}

}  // namespace shell
