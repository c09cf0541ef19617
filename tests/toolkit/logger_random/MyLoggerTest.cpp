#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "tests/support/TestWorld.h"
#include "toolkit/MyLogger.h"

using MyClasses::MyLogger;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// The logger's switches live in the world, so each test starts from the initial ones. The facade's lines
// come out untagged: texts() would put "TAG: " in front of a tagged one.
class Logger : public testing::Test {
  protected:
    std::vector<std::string> lines() const { return log.texts(); }
    testing_support::TestWorld world;
    testing_support::LogCapture log;
};

TEST_F(Logger, WritesNothingWhileSwitchedOff) {
    MyLogger::Log("Control", "A pressed");
    MyLogger::Log("untagged", MyLogger::ELevel::FatalError);
    EXPECT_THAT(lines(), IsEmpty());
}

TEST_F(Logger, TaggedLinesPassTheTagFilterAndReachTheFacadeUntagged) {
    MyLogger::ENABLE_LOG() = true;
    MyLogger::Log("Control", "A pressed");
    MyLogger::Log("Other", "dropped");
    MyLogger::Log(std::nullopt, "no tag");
    MyLogger::TAGS().push_back("Control");
    MyLogger::Log("Control", "twice");
    EXPECT_THAT(lines(),
                ElementsAre("[Control] A pressed", "[null] no tag", "[Control] twice", "[Control] twice"));
}

TEST_F(Logger, LevelLinesFollowTheLevelFilter) {
    MyLogger::ENABLE_LOG() = true;
    MyLogger::Log("info", MyLogger::ELevel::Info);
    MyLogger::LOG_LEVEL() = MyLogger::ELevel::Error;
    MyLogger::Log(MyLogger::ELevel::Warning, "warning");
    MyLogger::Log(MyLogger::ELevel::FatalError, "fatal");
    MyLogger::ENABLE_LOG_LEVEL() = false;
    MyLogger::Log("filter off", MyLogger::ELevel::FatalError);
    EXPECT_THAT(lines(), ElementsAre("info", "fatal"));
}

}  // namespace
