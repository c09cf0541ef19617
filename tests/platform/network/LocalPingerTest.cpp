/*
 * Runs pings against scripted answers in the settings, on a clock the test moves by hand, so no
 * real time passes. An address without a setting, or with one that is neither a number nor "fail",
 * stays unanswered.
 */
#include <gtest/gtest.h>

#include "platform/network/LocalPinger.h"
#include "tests/support/TestWorld.h"

using platform::network::LocalPinger;

namespace {

TEST(LocalPinger, AnswersOnlyWhatTheSettingsScriptAfterItsRoundTrip) {
    testing_support::TestWorld t;
    auto& settings = t.world().settings();
    settings.set(LocalPinger::settingFor("192.0.2.1"), "300");
    settings.set(LocalPinger::settingFor("192.0.2.2"), "fail");
    settings.set(LocalPinger::settingFor("192.0.2.3"), "soon");
    LocalPinger pinger(settings, t.clock());

    auto scripted = pinger.start("192.0.2.1");
    auto failed = pinger.start("192.0.2.2");
    auto malformed = pinger.start("192.0.2.3");
    auto silent = pinger.start("192.0.2.9");

    EXPECT_FALSE(scripted->isDone());
    EXPECT_EQ(scripted->time(), -1);
    // A scripted failure is done at once, and only its time of -1 tells it from an answer.
    EXPECT_TRUE(failed->isDone());
    EXPECT_EQ(failed->time(), -1);
    // The setting is in milliseconds and the clock in seconds: 300 is due at 0.299 + 0.001.
    t.clock().advance(0.299);
    EXPECT_FALSE(scripted->isDone());
    t.clock().advance(0.001);
    EXPECT_TRUE(scripted->isDone());
    EXPECT_EQ(scripted->time(), 300);
    t.clock().advance(60);
    EXPECT_FALSE(silent->isDone());
    EXPECT_FALSE(malformed->isDone());
}

}  // namespace
