#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "toolkit/MyLogger.h"
#include "toolkit/OstrineDebug.h"

using app::OstrineDebug;
using MyClasses::MyLogger;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class Logger : public testing::Test {
  protected:
    void SetUp() override {
        OstrineDebug::SetOutput([this](OstrineDebug::Level, std::string_view tag, const std::string& text) {
            lines.push_back(std::string(tag) + "|" + text);
        });
    }
    void TearDown() override {
        OstrineDebug::SetOutput(nullptr);
        MyLogger::ENABLE_LOG = false;
        MyLogger::ENABLE_LOG_LEVEL = MyLogger::ENBLE_LOG_TAG = true;
        MyLogger::LOG_LEVEL = MyLogger::ELevel::Info;
        MyLogger::TAGS = {std::nullopt, "Control"};
    }
    std::vector<std::string> lines;
};

TEST_F(Logger, WritesNothingWhileSwitchedOff) {
    MyLogger::Log("Control", "A pressed");
    MyLogger::Log("untagged", MyLogger::ELevel::FatalError);
    EXPECT_THAT(lines, IsEmpty());
}

TEST_F(Logger, TaggedLinesPassTheTagFilterAndReachTheFacadeUntagged) {
    MyLogger::ENABLE_LOG = true;
    MyLogger::Log("Control", "A pressed");
    MyLogger::Log("Other", "dropped");
    MyLogger::Log(std::nullopt, "no tag");
    MyLogger::TAGS.push_back("Control");
    MyLogger::Log("Control", "twice");
    EXPECT_THAT(
        lines, ElementsAre("|[Control] A pressed", "|[null] no tag", "|[Control] twice", "|[Control] twice"));
}

TEST_F(Logger, LevelLinesFollowTheLevelFilter) {
    MyLogger::ENABLE_LOG = true;
    MyLogger::Log("info", MyLogger::ELevel::Info);
    MyLogger::LOG_LEVEL = MyLogger::ELevel::Error;
    MyLogger::Log(MyLogger::ELevel::Warning, "warning");
    MyLogger::Log(MyLogger::ELevel::FatalError, "fatal");
    MyLogger::ENABLE_LOG_LEVEL = false;
    MyLogger::Log("filter off", MyLogger::ELevel::FatalError);
    EXPECT_THAT(lines, ElementsAre("|info", "|fatal"));
}

}  // namespace
