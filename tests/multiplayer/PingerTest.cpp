/*
 * Steps a Pinger by hand: a test moves the manual clock, calls Update and feeds answers back
 * through onPong, while the fake link records the index of each ping sent. The Pinger works on the
 * same clock and link objects that the test changes, so a change shows at the next call. No test
 * sleeps, which lets the 3000 ms waits be checked to the millisecond.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "multiplayer/net/Pinger.h"

namespace {

using multiplayer::Pinger;
using multiplayer::SendResult;

struct FakeLink final : multiplayer::PingLink {
    bool connected = true;
    std::vector<int64_t> pings;
    bool pingConnected() const override { return connected; }
    SendResult sendPing(int64_t index, const std::optional<std::string>&) override {
        pings.push_back(index);
        return {};
    }
};

struct PingerFixture {
    engine::ManualClock clock{1767225600000};
    FakeLink link;
    // Must stay declared after link and clock: members are initialised in declaration order, and
    // this one is built from both.
    Pinger pinger{link, clock};

    proto::msg_system::PingResponse answer(int64_t index) {
        proto::msg_system::PingResponse r;
        r.set_index(index);
        return r;
    }
};

TEST(Pinger, FirstPingCarriesTheSendTimeSinceYearOne) {
    PingerFixture f;
    f.pinger.Update();
    ASSERT_EQ(f.link.pings.size(), 1u);
    EXPECT_EQ(f.link.pings[0], 1767225600000 + 62135596800000);
    f.pinger.Update();
    EXPECT_EQ(f.link.pings.size(), 1u);  // one at a time
}

TEST(Pinger, LevelFromThePingTime) {
    // The rows sit on either side of each limit: 69 ms still gives 3 and 70 gives 2, 149 gives 2
    // and 150 gives 1.
    const std::vector<std::pair<int, int>> rows = {{0, 3}, {69, 3}, {70, 2}, {149, 2}, {150, 1}, {2999, 1}};
    for (auto [millis, level] : rows) {
        PingerFixture f;
        f.pinger.Update();
        f.clock.advance(millis / 1000.0);
        f.pinger.onPong(f.answer(f.link.pings.at(0)));
        EXPECT_EQ(f.pinger.number(), level) << millis << " ms";
        EXPECT_FALSE(f.pinger.isSending());
        EXPECT_EQ(Pinger::calculateNumber(millis), level);
    }
}

TEST(Pinger, TimeOutsLateAndRepeatedAnswers) {
    PingerFixture f;
    f.pinger.Update();
    const int64_t first = f.link.pings.at(0);
    f.clock.advance(0.05);
    f.pinger.onPong(f.answer(first));
    EXPECT_EQ(f.pinger.number(), 3);
    f.pinger.onPong(f.answer(first));  // the same index again
    EXPECT_EQ(f.pinger.number(), 3);

    // Next ping 3000 ms after the answer, not before.
    f.clock.advance(2.999);
    f.pinger.Update();
    EXPECT_EQ(f.link.pings.size(), 1u);
    f.clock.advance(0.001);
    f.pinger.Update();
    ASSERT_EQ(f.link.pings.size(), 2u);

    // Unanswered for 3000 ms: level 0; a late answer is ignored; the next ping 3000 ms after the time-out.
    f.clock.advance(3.0);
    f.pinger.Update();
    EXPECT_EQ(f.pinger.number(), 0);
    f.pinger.onPong(f.answer(f.link.pings[1]));
    EXPECT_EQ(f.pinger.number(), 0);
    // An index that was never sent is ignored too.
    f.pinger.onPong(f.answer(12345));
    EXPECT_EQ(f.pinger.number(), 0);
    f.clock.advance(2.9);
    f.pinger.Update();
    EXPECT_EQ(f.link.pings.size(), 2u);
    f.clock.advance(0.1);
    f.pinger.Update();
    EXPECT_EQ(f.link.pings.size(), 3u);
}

TEST(Pinger, NothingWhileNotConnectedAndTheLevelSurvivesAReconnect) {
    PingerFixture f;
    f.pinger.Update();
    f.clock.advance(0.1);
    f.pinger.onPong(f.answer(f.link.pings.at(0)));
    EXPECT_EQ(f.pinger.number(), 2);
    f.link.connected = false;
    // The 0 comes from the link state alone; the measured 2 is kept and shows again after the
    // reconnect.
    EXPECT_EQ(f.pinger.number(), 0);
    // Well past the 3000 ms wait, so only the dropped link holds the ping back and the first
    // Update after the reconnect sends at once.
    f.clock.advance(10);
    f.pinger.Update();
    EXPECT_EQ(f.link.pings.size(), 1u);
    f.link.connected = true;
    EXPECT_EQ(f.pinger.number(), 2);
    f.pinger.Update();
    EXPECT_EQ(f.link.pings.size(), 2u);
    // A ping outstanding when the link drops is forgotten.
    f.link.connected = false;
    f.pinger.Update();
    EXPECT_FALSE(f.pinger.isSending());
}

}  // namespace
