#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/EnumParser.h"
#include "engine/graphics/Assets.h"
#include "input/runtime/GameInputController.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunStateProbes.h"
#include "toolkit/MyLogger.h"
#include "toolkit/MyRandom.h"
#include "toolkit/OstrineDebug.h"

namespace {

using MyClasses::MyLogger;
using MyClasses::MyRandom;
using GIC = input::GameInputController;

// Seeding does not reset the generator's value or step counter, so the sequence after a seed tells
// whether the world's generator has drawn before (worked out by hand for seed 7 from a fresh state).
bool randomIsFresh() {
    MyRandom::SetSeed(7);
    std::vector<int32_t> draws;
    for (int i = 0; i < 3; ++i)
        draws.push_back(MyRandom::Range(0, 1'000'000'000));
    return draws == std::vector<int32_t>{253, 3309, 43038};
}

std::vector<testing_support::RunStateProbe> probes() {
    // What a probe keeps from its first world: a picture still held, a capture still alive.
    auto heldTexture = std::make_shared<std::shared_ptr<engine::Texture2D>>();
    auto firstCapture = std::make_shared<std::optional<testing_support::LogCapture>>();
    constexpr const char* kPicture = "Textures/Spinner/spinner_1";
    return {
        {"the random sequence", [](engine::World&) { MyRandom::Range(0, 10); },
         [](engine::World&) { return randomIsFresh(); }},
        {"the logger's switches, filters and line builder",
         [](engine::World&) {
             MyLogger::ENABLE_LOG() = true;
             MyLogger::LOG_LEVEL() = MyLogger::ELevel::Error;
             MyLogger::TAGS().push_back("Other");
             MyLogger::Log("Control", "A pressed");
         },
         [](engine::World&) {
             return !MyLogger::ENABLE_LOG() && MyLogger::ENABLE_LOG_LEVEL() && MyLogger::ENBLE_LOG_TAG() &&
                    MyLogger::LOG_LEVEL() == MyLogger::ELevel::Info &&
                    MyLogger::TAGS() == std::vector<std::optional<std::string>>{std::nullopt, "Control"};
         }},
        {"the pressed keys", [](engine::World&) { GIC::PlayerKeys()[0][GIC::BTN_A] = 1; },
         [](engine::World&) { return GIC::PlayerKeys() == std::array<GIC::Keys, 2>{}; }},
        {"the texture cache",
         [=](engine::World& world) { *heldTexture = engine::Assets::texture(world, kPicture); },
         [=](engine::World& world) {
             // A picture held past its world is not what the next world loads.
             auto loaded = engine::Assets::texture(world, kPicture);
             return loaded && loaded != *heldTexture;
         }},
        {"the log output and its capture",
         [=](engine::World&) {
             firstCapture->emplace();
             MyClasses::OstrineDebug::Log("PROBE", "first world");
         },
         [=](engine::World&) {
             // A line of this world reaches no capture made before it, and a capture made now starts empty.
             if (*firstCapture)
                 (*firstCapture)->clear();
             MyClasses::OstrineDebug::Log("PROBE", "this world");
             bool reachesEarlier = *firstCapture && (*firstCapture)->contains("this world");
             testing_support::LogCapture own;
             return !reachesEarlier && own.texts().empty();
         }},
        {"the log tag filter", [](engine::World&) { MyClasses::OstrineDebug::Initialise(); },
         [](engine::World&) { return MyClasses::OstrineDebug::tagsList().empty(); }},
        {"the enumeration name cache",
         [](engine::World&) {
             app::EnumParser::ConvertToEnum<app::EnumCollection::SubscribedTopic>("Under_13");
         },
         [](engine::World&) {
             try {
                 app::EnumParser::ConvertToEnum<app::EnumCollection::SubscribedTopic>("under_13");
                 return false;  // only a remembered exact parse answers the lower-case name
             } catch (const std::invalid_argument&) {
                 return true;
             }
         }},
    };
}

TEST(RunState, TwoWorldsOneAfterTheOtherShareNone) {
    testing_support::expectNoRunStateCarriesOver(probes());
}

}  // namespace
