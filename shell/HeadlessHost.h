#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "shell/CommandLine.h"
#include "shell/ScriptRunner.h"

namespace engine {
class World;
}

namespace shell {

// What fills a fresh world: the app's own set-up, or an embedding program's (a tool, a test program).
using SetUp = std::function<void(engine::World&)>;

// Runs the app without a window at 60 frames a second of virtual time, driven by the input script when
// one is given, and writes the last frame when a screenshot is asked for. Returns the exit code: 0, 1 when
// a script step failed, 2 for a bad script, resources folder, setting, settings file or screenshot (one
// that cannot be written, or whose path is a FIFO, a device, a folder or a link), or an app that cannot
// start.
int runHeadless(const Options& options);
int runHeadless(const Options& options, const SetUp& setUp);

// Shared by the fronts. The script in a file, checked; nothing (after saying why on stderr) when it
// cannot be read or has a bad line.
std::optional<std::vector<ScriptStep>> readScript(const std::filesystem::path& file);
// Points a fresh world at the options' resources and private storage and applies the machine settings
// (settings.conf in the data folder, then --set); false, after saying why, for a resources folder that
// is not one, a bad settings file or setting, or a --screenshot path that exists and is not a regular
// file.
bool prepareWorld(engine::World& world, const Options& options);
// Ends a run: writes the screenshot asked for (a failure turns a success into 2) and saves the preferences.
int finishRun(engine::World& world, const Options& options, int code);

}  // namespace shell
