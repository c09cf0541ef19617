// The consent rules at their scale. Goals: applying a stored 250-row country index under 0.5 ms; the
// headless app from its start through the age gate to the main menu for an adult under 0.8 s of the whole
// process's CPU time.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/GameConfigs.h"
#include "composition/AppSetup.h"
#include "consent/DialogAgeGate.h"
#include "consent/DialogGDPRLegalPrompt.h"
#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;

fs::path freshStorage() {
    std::string pattern = (fs::temp_directory_path() / "ostrine-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// 250 rows of two-letter codes, a default row first; the device's country near the end.
std::string countryIndex() {
    std::string text = R"({"countries":[{"id":"default","type":"consent","age":"13"})";
    const char* types[] = {"consent", "coppa", "legal"};
    for (int i = 0; i < 249; ++i) {
        std::string id{static_cast<char>('a' + i / 26), static_cast<char>('a' + i % 26)};
        text += R"(,{"id":")" + id + R"(","type":")" + types[i % 3] + R"(","age":")" +
                std::to_string(13 + i % 4) + "\"}";
    }
    return text + "]}";
}

void BM_UpdateCountryIndex250Rows(benchmark::State& state) {
    engine::Log::setEcho(false);
    fs::path storage = freshStorage();
    engine::ManualClock clock;
    engine::World world(clock);
    world.resources().setRoot(OSTRINE_RESOURCES);
    world.application().setPersistentDataPath(storage);
    world.prefs().open(storage / "prefs.db");
    world.settings().set("device.country", "JM");
    engine::files::writeAtomic(app::GameConfigs::SETTING_PATH() + "/country_regulation.txt", countryIndex());
    engine::files::writeAtomic(app::GameConfigs::SETTING_PATH() + "/legal.txt", R"({"L": 2, "C": 3})");
    for (auto _ : state)
        app::GameConfigs::UpdateCountryIndex();
    if (!app::GameConfigs::isInCountryIndex())
        state.SkipWithError("the device's country was not found in the index");
    world.prefs().close();
    std::error_code ec;
    fs::remove_all(storage, ec);
}

BENCHMARK(BM_UpdateCountryIndex250Rows)->Unit(benchmark::kMicrosecond);

// One fresh start, online in a consent country: the age 30 on the keypad, the legal prompt accepted, and
// the main menu's hand-over. The virtual seconds it covered, or nothing when the main menu never came.
// Each world starts with its own run state, so nothing is left from the run before.
std::optional<double> adultThroughTheAgeGate(const fs::path& storage) {
    engine::ManualClock clock;
    engine::World world(clock);
    world.resources().setRoot(OSTRINE_RESOURCES);
    world.application().setPersistentDataPath(storage);
    world.application().setInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    world.settings().set("device.country", "de");
    composition::setUp(world);
    int frames = 0;
    bool ageEntered = false, accepted = false;
    for (int handedOver = -1; frames < 60 * 40; ++frames) {
        clock.advance(kFrame);
        world.frame(kFrame);
        if (!ageEntered)
            if (auto* gate = world.findObjectOfType<consent::DialogAgeGate>()) {
                gate->AddValueToInputField("3");
                gate->AddValueToInputField("0");
                gate->SubmitAge();
                ageEntered = true;
            }
        if (ageEntered && !accepted)
            if (auto* prompt = world.findObjectOfType<consent::DialogGDPRLegalPrompt>()) {
                prompt->OnButtonOKPressed();
                accepted = true;
            }
        if (accepted && handedOver < 0 && world.activeScene() && world.activeScene()->name() == "MainMenu")
            handedOver = frames + 61;
        if (frames == handedOver)
            return frames * kFrame;
    }
    return std::nullopt;
}

void BM_AdultThroughTheAgeGate(benchmark::State& state) {
    engine::Log::setEcho(false);
    double virtualSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::path storage = freshStorage();
        state.ResumeTiming();
        auto covered = adultThroughTheAgeGate(storage);
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(storage, ec);
        if (!covered) {
            state.SkipWithError("the main menu never came");
            break;
        }
        virtualSeconds = *covered;
        state.ResumeTiming();
    }
    state.counters["virtual_s"] = virtualSeconds;
}

BENCHMARK(BM_AdultThroughTheAgeGate)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
