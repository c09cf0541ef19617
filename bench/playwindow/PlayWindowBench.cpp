// The app in its window on a virtual X server, playing for a minute (OSTRINE_BENCH_PLAY_SECONDS, 60 by
// default) once a script has taken it into a game: the core frames emulated (60 a second: 3,600 in a
// minute), the frame intervals and the sound underruns, as `ostrine --stats` reports them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/GameConfigs.h"
#include "engine/core/Prefs.h"
#include "tests/shell_desktop/xvfb/XvfbServer.h"

namespace {

namespace fs = std::filesystem;

int playSeconds() {
    const char* text = std::getenv("OSTRINE_BENCH_PLAY_SECONDS");
    int seconds = text ? std::atoi(text) : 60;
    return seconds > 0 ? seconds : 60;
}

// A returning player: consent given, the tutorial seen.
bool prepareStorage(const fs::path& data) {
    fs::create_directories(data);
    engine::Prefs prefs;
    if (!prefs.open(data / "prefs.db"))
        return false;
    prefs.setInt(app::GameConfigs::KEY_CONSENT_ACCEPTED, 1);
    prefs.setInt(app::GameConfigs::KEY_FIRST_LAUNCH, 0);
    for (int step = 0; step < 4; ++step)
        prefs.setInt("TUTORIAL_STEP_" + std::to_string(step), 1);
    bool saved = prefs.save();
    prefs.close();
    return saved;
}

// "stats: NAME VALUE..." lines by NAME, the rest of each line as it is.
std::map<std::string, std::string> statsLines(const fs::path& output) {
    std::map<std::string, std::string> lines;
    std::ifstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("stats: ", 0) != 0)
            continue;
        std::string rest = line.substr(7);
        size_t split = rest.find_first_of("0123456789(-");
        lines[rest.substr(0, split == std::string::npos ? rest.size() : split)] =
            split == std::string::npos ? "" : rest.substr(split);
    }
    return lines;
}

// One run of the app into a game that then plays `seconds` with the right arrow held; its stats lines,
// or nothing when it did not end well (the reason in error).
std::optional<std::map<std::string, std::string>> play(const desktop_testing::XvfbServer& xvfb,
                                                       const fs::path& dir, int seconds, std::string& error) {
    fs::path data = dir / ("data-" + std::to_string(seconds));
    if (!prepareStorage(data)) {
        error = "the private storage could not be made";
        return std::nullopt;
    }
    fs::path script = dir / ("play-" + std::to_string(seconds) + ".script");
    std::ofstream(script) << "wait 5\nexpect scene MainMenu\nwait 1\ntap Canvas/BtnStart\nwait 3\n"
                             "expect scene Game\nkey down RightArrow\nwait "
                          << seconds << "\nkey up RightArrow\n";
    fs::path output = dir / ("output-" + std::to_string(seconds) + ".txt");
    auto app = desktop_testing::ChildProcess::spawn(
        {OSTRINE_APP, "--window", "--stats", "--data-dir", data.string(), "--resources", OSTRINE_RESOURCES,
         "--script", script.string()},
        {"DISPLAY=" + xvfb.display(), "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy"}, output.string());
    auto code = app ? app->wait(std::chrono::seconds(seconds + 60)) : std::nullopt;
    if (code != 0) {
        error = "the app ended with " + (code ? std::to_string(*code) : std::string("no exit"));
        return std::nullopt;
    }
    return statsLines(output);
}

// The same way into the game twice, once without the minute of play: the difference of their core frames
// is what the minute emulated.
void BM_PlayInTheWindow(benchmark::State& state) {
    std::string error;
    auto xvfb = desktop_testing::XvfbServer::start(error, "1136x640x24");
    if (!xvfb) {
        state.SkipWithError(("no display could be made: " + error).c_str());
        return;
    }
    fs::path dir = fs::temp_directory_path() / ("ostrine-play-window-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const int seconds = playSeconds();
    for (auto _ : state) {
        auto into = play(*xvfb, dir, 0, error);
        auto played = into ? play(*xvfb, dir, seconds, error) : std::nullopt;
        if (!played) {
            state.SkipWithError(error.c_str());
            break;
        }
        double frames =
            std::atof((*played)["core frames "].c_str()) - std::atof((*into)["core frames "].c_str());
        std::printf(
            "%d s of play: %.0f core frames (60 a second: %d); frame interval %s; sound underruns %s\n",
            seconds, frames, seconds * 60, (*played)["frame interval "].c_str(),
            (*played)["sound underruns "].c_str());
        state.counters["core_frames"] = frames;
        state.counters["underruns"] = std::atof((*played)["sound underruns "].c_str());
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_PlayInTheWindow)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
