#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace shell {

// Which front runs the app: the window when a display is there (Auto), or the one asked for.
enum class Front { Auto, Headless, Window };

// The longest run a --seconds or a script's wait may ask for.
constexpr double kMaxSeconds = 24 * 60 * 60;

struct Options {
    double seconds = 5.0;
    std::filesystem::path dataDir;
    std::filesystem::path resourcesDir;
    std::vector<std::string> settings;  // key=value
    // Settings an embedding program (a tool, a test program) reads besides the app's: keys, or prefixes
    // ending in '.', taken as they are.
    std::vector<std::string> programSettings;
    std::optional<std::filesystem::path> script;      // an input script (see ScriptRunner.h)
    std::optional<std::filesystem::path> screenshot;  // where the last frame goes as a PNG file
    bool secondsGiven = false;
    bool stats = false;               // print the run's frame figures at the end (see RunStats.h)
    std::optional<std::string> link;  // a link the app is opened with, as the phone hands it over
    bool realtime = false;            // headless: virtual time follows the system clock
    Front front = Front::Auto;
    bool help = false;
};

// Parses the arguments; on a bad one returns nullopt and puts the reason in error.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error);
// The options' description, under the program's name.
std::string usage(const std::string& program = "ostrine");
std::filesystem::path defaultDataDir();

}  // namespace shell
