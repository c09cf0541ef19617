/*
 * Covers several small helpers: enum parsing, date patterns, the debug log and its output, a
 * hidden logging switch, the singleton base and the event system accessor. Tests that need a scene
 * or the world's log output build a TestWorld of their own. Much of what they check is static
 * state, such as the enum cache, the log output and the singleton instance, so the order of calls
 * inside a test matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "app/EnableDebugLog.h"
#include "app/EnumCollection.h"
#include "app/EnumParser.h"
#include "app/EventSystemV2.h"
#include "app/SingletonMono.h"
#include "app/TimeUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestWorld.h"
#include "toolkit/MyLogger.h"
#include "toolkit/OstrineDebug.h"

using app::EnumCollection;
using app::EnumParser;
using MyClasses::OstrineDebug;
using testing::IsEmpty;

namespace {

TEST(EnumParser, CachesByLowerCaseKeyOnlyAfterAnExactParse) {
    testing_support::TestWorld t;
    using Topic = EnumCollection::SubscribedTopic;
    // Must come first: the lower-case spelling fails until the exact one has been parsed. After
    // that the cache answers for any casing, as the next lines show.
    EXPECT_THROW(EnumParser::ConvertToEnum<Topic>("under_13"), std::invalid_argument);
    EXPECT_EQ(EnumParser::ConvertToEnum<Topic>("Under_13"), Topic::Under_13);
    EXPECT_EQ(EnumParser::ConvertToEnum<Topic>("under_13"), Topic::Under_13);
    EXPECT_EQ(EnumParser::ConvertToEnum<Topic>("UNDER_13"), Topic::Under_13);
    EXPECT_EQ(EnumParser::ConvertToEnum<EnumCollection::SettingsType>("GraphicFilter"),
              EnumCollection::SettingsType::GraphicFilter);
    EXPECT_THROW(EnumParser::ConvertToEnum<EnumCollection::SettingsType>("graphicfilterx"),
                 std::invalid_argument);
    EXPECT_EQ(app::EnumName(Topic::App_Version), "App_Version");
    // Pins the number behind the name, so adding or removing an entry ahead of it would show here.
    EXPECT_EQ(static_cast<int>(EnumCollection::SettingsType::SendMessage), 12);
}

TEST(TimeUtils, InvariantPatterns) {
    // The single digits show the zero padding, 14 shows the 24-hour clock, and differing day and
    // month would reveal a swap.
    MyClasses::DateTime moment(2019, 3, 5, 14, 7, 9);
    EXPECT_EQ(app::TimeUtils::ParseFormatForSave(moment), "2019_03_05_14_07_09");
    EXPECT_EQ(app::TimeUtils::ParseDate(moment), "05/03/2019");
    EXPECT_EQ(app::TimeUtils::ParseTime(moment), "14:07:09");
    EXPECT_EQ(app::TimeUtils::ParseFormat(moment, "dd/MM/yyyy HH:mm:ss"), "05/03/2019 14:07:09");
}

// Builds no TestWorld, as a world connects an output. The null texts, null tag and missing format
// arguments must all pass without a crash, which is the whole test.
TEST(OstrineDebug, WritesNothingAndEvaluatesNothingWithoutAnOutput) {
    MyClasses::OstrineDebug::Log("OSR", static_cast<const char*>(nullptr));
    MyClasses::OstrineDebug::Log(nullptr);
    MyClasses::OstrineDebug::LogFormat("OSR", "{0} {1}", {nullptr, 3});
    MyClasses::OstrineDebug::LogError("x", nullptr, "Caller");
    MyClasses::OstrineDebug::LogWarningFormat("{0}", {});
    SUCCEED();
}

TEST(OstrineDebug, AnOutputReceivesTagAndFormattedText) {
    testing_support::TestWorld t;
    std::vector<std::string> lines;
    MyClasses::OstrineDebug::SetOutput([&](MyClasses::OstrineDebug::Level level, std::string_view tag, const std::string& text) {
        // Each line reads level/tag/text, so an untagged error becomes "2//fatal" and a null text
        // "0//".
        lines.push_back(std::to_string(static_cast<int>(level)) + "/" + std::string(tag) + "/" + text);
    });
    MyClasses::OstrineDebug::LogFormat("ROM", "{0} of {1}", {2, "3"});
    MyClasses::OstrineDebug::LogError("fatal");
    MyClasses::OstrineDebug::Log(static_cast<const char*>(nullptr));
    // Taken away before the local list goes out of scope, because the output refers to it. The
    // line logged afterwards must not arrive.
    MyClasses::OstrineDebug::SetOutput(nullptr);
    MyClasses::OstrineDebug::Log("after");
    EXPECT_EQ(lines, (std::vector<std::string>{"0/ROM/2 of 3", "2//fatal", "0//"}));
}

TEST(OstrineDebug, LinesFromAnotherThreadReachTheWorldsOutput) {
    testing_support::TestWorld t;
    testing_support::LogCapture log;
    // Joined at once, so the line has been written before the log is read.
    std::thread([] { MyClasses::OstrineDebug::LogError("NET", "from a worker"); }).join();
    EXPECT_EQ(log.errors(), std::vector<std::string>{"NET: from a worker"});
}

TEST(OstrineDebug, InitialiseLoadsTheTagFilter) {
    testing_support::TestWorld t;
    MyClasses::OstrineDebug::Initialise();
    EXPECT_NE(MyClasses::OstrineDebug::tagsList().find("SAVELOAD"), std::string::npos);
    EXPECT_FALSE(MyClasses::OstrineDebug::ignoreUntaggedLogs());
}

TEST(EnableDebugLog, EverySeventhPressSwitchesTheToolkitLoggerOn) {
    testing_support::TestWorld t;
    auto& button = engine::SceneObject::create("hidden").addComponent<app::EnableDebugLog>();
    for (int press = 1; press <= 15; ++press) {
        button.OnClick();
        // The logger is on after presses 7 and 14 only, so presses 8 and 15 must switch it off
        // again.
        EXPECT_EQ(MyClasses::MyLogger::ENABLE_LOG(), press % 7 == 0) << press;
    }
}

// Two types, because the template keeps its state per type: Service tests creation and
// destruction, Other the use of a placed object.
class Service : public app::SingletonMono<Service> {};
class Other : public app::SingletonMono<Other> {};

TEST(SingletonMono, FindsOrCreatesOneKeptInstanceAndNoneAfterDestruction) {
    testing_support::TestWorld t;
    Service* created = Service::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->object().name(), "[Singleton] Service");
    EXPECT_EQ(created->object().scene(), &t.world().persistentScene());
    EXPECT_EQ(Service::Instance(), created);

    auto& placed = engine::SceneObject::create("placed").addComponent<Other>();
    EXPECT_EQ(Other::Instance(), &placed) << "one already in the scene is used";

    // Comes last for Service: once the instance is destroyed, Instance() must give null instead of
    // creating another.
    engine::destroy(created->object());
    t.frame();
    EXPECT_TRUE(Service::applicationIsQuitting());
    EXPECT_EQ(Service::Instance(), nullptr);
}

}  // namespace

namespace {

TEST(EventSystemV2, StoresItselfWhenCreated) {
    testing_support::TestWorld t;
    EXPECT_EQ(app::EventSystemV2::ESV2(), nullptr);
    auto& system = engine::SceneObject::create("EventSystem").addComponent<app::EventSystemV2>();
    EXPECT_EQ(app::EventSystemV2::ESV2(), &system);
    // The engine's own notion of the current event system must agree with the stored one.
    EXPECT_EQ(engine::EventSystem::current(t.world()), &system);
}

}  // namespace
