/*
 * Checks two ways of learning about connectivity: a watch that reports changes to analytics, and a
 * check on demand that pings resolvers until one replies or time runs out. The fixture starts
 * offline with seven resolver addresses in the settings and puts in a scripted pinger before the
 * first frame. Watch reports arrive as booleans in analytics->reports, while recorder() stores
 * each check's answer with its game time in answers. Advancing the world's frames moves the clock
 * that the fake pings read, so no real network is used.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "app/AppServices.h"
#include "app/NetworkManager.h"
#include "tests/support/TestWorld.h"

using app::NetworkManager;
using engine::NetworkReachability;
using engine::SceneObject;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Answers pings at scripted times of the world's monotonic clock; records every address pinged.
class FakePinger final : public platform::network::Pinger {
  public:
    // Keeps a reference to the clock, so the world must outlive the pinger. The fixture declares
    // the world first and therefore destroys it last.
    explicit FakePinger(const engine::Clock& clock) : clock_(clock) {}

    struct FakePing final : platform::network::Ping {
        const engine::Clock* clock;
        double answersAt;  // < 0: never
        int roundTrip;
        bool isDone() const override {
            // The small tolerance absorbs rounding in summed frame times, so a ping due at 0.3
            // also counts as done when the clock stands a hair below 0.3.
            return answersAt >= 0 && clock->monotonicSeconds() + 1e-9 >= answersAt;
        }
        // Gives -1 until the ping is done. A scripted round trip of -1 therefore makes a ping that
        // finishes but has failed.
        int time() const override { return isDone() ? roundTrip : -1; }
    };

    std::shared_ptr<platform::network::Ping> start(const std::string& address) override {
        // Recorded before the lookup, so addresses without a scripted answer appear in the list
        // too.
        pinged.push_back(address);
        auto ping = std::make_shared<FakePing>();
        ping->clock = &clock_;
        auto it = answers.find(address);
        // Turns the scripted delay into a point on the clock: a ping started at 2.0 with a delay
        // of 0.3 answers at 2.3. An address without a script gets -1 and never answers.
        ping->answersAt = it == answers.end() ? -1 : clock_.monotonicSeconds() + it->second.first;
        ping->roundTrip = it == answers.end() ? -1 : it->second.second;
        return ping;
    }

    std::map<std::string, std::pair<double, int>> answers;  // address -> (after seconds, round trip)
    std::vector<std::string> pinged;

  private:
    const engine::Clock& clock_;
};

class RecordingAnalytics final : public engine::Behaviour, public app::IConnectivityReport {
  public:
    // Keeps repeated values as well, so an exact match on the list proves that a change was
    // reported only once.
    void OnInternetConnectChanged(bool connected) override { reports.push_back(connected); }
    std::vector<bool> reports;
};

class Connectivity : public testing::Test {
  protected:
    void SetUp() override {
        t.world().settings().set("network.dns.local", "10.0.0.1,10.0.0.2,10.0.0.3");
        // The space after the first comma is deliberate: the address must come out of GLOBAL_DNS()
        // without it.
        t.world().settings().set("network.dns.global", "10.1.0.1, 10.1.0.2,10.1.0.3,10.1.0.4");
        // Checks ping only while the network is unreachable, so offline is the useful starting
        // state.
        setReachable(false);
        auto& core = SceneObject::create("GameCore(Clone)");
        analytics = &core.addComponent<RecordingAnalytics>();
        // Bound before the manager is added, so the manager cannot look for the report receiver
        // too early.
        t.world().container().bind<app::IConnectivityReport>(*analytics);
        network = &core.addComponent<NetworkManager>();
        pinger = std::make_shared<FakePinger>(t.clock());
        network->setPinger(pinger);
    }
    void setReachable(bool reachable) {
        t.world().application().setInternetReachability(
            reachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                      : NetworkReachability::NotReachable);
    }
    // The callback captures the fixture and stores game time at the moment of the answer; tests
    // subtract their own start time from it.
    std::function<void(bool)> recorder() {
        return [this](bool value) { answers.push_back({value, t.world().time().time}); };
    }

    testing_support::TestWorld t;
    RecordingAnalytics* analytics = nullptr;
    NetworkManager* network = nullptr;
    std::shared_ptr<FakePinger> pinger;
    std::vector<std::pair<bool, double>> answers;
};

TEST_F(Connectivity, InstanceAndReachability) {
    EXPECT_EQ(NetworkManager::Instance(), network);
    EXPECT_FALSE(network->IsConnect());
    // Carrier data must count as connected just like the local network that setReachable uses.
    t.world().application().setInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(network->IsConnect());
    EXPECT_THAT(network->LOCAL_DNS(), ElementsAre("10.0.0.1", "10.0.0.2", "10.0.0.3"));
    EXPECT_THAT(network->GLOBAL_DNS(), ElementsAre("10.1.0.1", "10.1.0.2", "10.1.0.3", "10.1.0.4"));
}

TEST_F(Connectivity, WatchReportsOnlineAtOnceAndEachLastingChangeOnce) {
    setReachable(true);
    t.frame();
    EXPECT_THAT(analytics->reports, ElementsAre(true)) << "reachable at start: one report in the first frame";
    // Three more seconds without a change must add no second report.
    t.seconds(3);
    EXPECT_THAT(analytics->reports, ElementsAre(true));
    setReachable(false);
    // Slightly over a second, so that the watch looks at the reachability at least once after the
    // change.
    t.seconds(1.1);
    EXPECT_THAT(analytics->reports, ElementsAre(true, false));
    setReachable(true);
    t.seconds(1.1);
    EXPECT_THAT(analytics->reports, ElementsAre(true, false, true));
}

TEST_F(Connectivity, WatchStartsOfflineSilentlyAndMayMissABlipShorterThanASecond) {
    t.frame();
    t.seconds(1.05);
    EXPECT_THAT(analytics->reports, IsEmpty());
    setReachable(true);
    // The network is back for only half a second between two looks about a second apart, so the
    // watch finds it offline both times.
    t.seconds(0.5);
    setReachable(false);
    t.seconds(1.0);
    EXPECT_THAT(analytics->reports, IsEmpty());
}

TEST_F(Connectivity, WatchCountsRealTimeNotGameTime) {
    t.frame();
    // Stops game time, so a report can only come from a wait that counts real time.
    engine::Time::setTimeScale(0);
    setReachable(true);
    t.seconds(1.1);
    EXPECT_THAT(analytics->reports, ElementsAre(true));
    engine::Time::setTimeScale(1);
}

// The answer is false although the network is reachable, and it arrives before CheckConnection
// returns, as no frame runs in between.
TEST_F(Connectivity, CheckWhileReachableAnswersFalseAtOnceWithoutPinging) {
    setReachable(true);
    network->CheckConnection(recorder(), 5);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].first);
    EXPECT_THAT(pinger->pinged, IsEmpty());
}

TEST_F(Connectivity, CheckPingsLocalResolversFirstAndAnswersTrueOnceOneReplies) {
    // Only the sixth of the seven addresses replies, so a single reply from either list must be
    // enough.
    pinger->answers["10.1.0.3"] = {0.3, 24};
    t.frame();
    double started = t.world().time().time;
    network->CheckConnection(recorder(), 2.5);
    // No frame has run since the call, so all seven pings start inside it, the local list before
    // the global one.
    EXPECT_THAT(pinger->pinged, ElementsAre("10.0.0.1", "10.0.0.2", "10.0.0.3", "10.1.0.1", "10.1.0.2",
                                            "10.1.0.3", "10.1.0.4"));
    // Runs past the 2.5 second limit to show that the time-out adds no second answer.
    t.seconds(3);
    ASSERT_EQ(answers.size(), 1u) << "exactly once";
    EXPECT_TRUE(answers[0].first);
    EXPECT_NEAR(answers[0].second - started, 0.3, 2 * testing_support::TestWorld::kFrame);
}

TEST_F(Connectivity, CheckAnswersFalseAtTheDeadlineWhenNoResolverReplies) {
    pinger->answers["10.0.0.2"] = {4.0, 10};  // too late
    t.frame();
    double started = t.world().time().time;
    network->CheckConnection(recorder(), 2);
    // Covers both the deadline at 2 seconds and the late reply at 4, which must not produce
    // another answer.
    t.seconds(5);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].first);
    EXPECT_NEAR(answers[0].second - started, 2, 2 * testing_support::TestWorld::kFrame);
}

TEST_F(Connectivity, FailedPingsDoNotCount) {
    // This ping is done after 0.1 seconds but its time is -1, so the check goes on waiting and
    // ends with false at its limit.
    pinger->answers["10.0.0.1"] = {0.1, -1};
    network->CheckConnection(recorder(), 1);
    t.seconds(2);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].first);
}

TEST_F(Connectivity, TimeOutOfZeroAnswersFalseOnTheSameFrameEvenWithAnInstantReply) {
    // A delay of 0.0 makes the ping done as soon as it starts, so only the zero time-out can
    // explain a false answer.
    pinger->answers["10.0.0.1"] = {0.0, 1};
    for (bool reachable : {false, true}) {
        answers.clear();
        setReachable(reachable);
        network->CheckConnection(recorder(), 0);
        ASSERT_EQ(answers.size(), 1u) << reachable;
        EXPECT_FALSE(answers[0].first);
    }
}

TEST_F(Connectivity, ChecksRunIndependently) {
    pinger->answers["10.0.0.3"] = {0.5, 5};
    // This check gives up at 0.2 seconds, before the reply at 0.5, while the next one is still
    // waiting and gets it. The answers therefore arrive in the order false, true.
    network->CheckConnection(recorder(), 0.2);
    network->CheckConnection(recorder(), 1);
    t.seconds(2);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[0].first);
    EXPECT_TRUE(answers[1].first);
}

TEST_F(Connectivity, NullActionDoesNothingAndRetryUsesTheStoredCallback) {
    // A null action must be dropped before any ping goes out, not merely before the answer.
    network->CheckConnection(nullptr, 5);
    t.seconds(1);
    EXPECT_THAT(pinger->pinged, IsEmpty());

    network->OnConnectionRetry("ignored");
    EXPECT_THAT(pinger->pinged, IsEmpty()) << "no retry callback stored";
    network->onRetryCallback = recorder();
    network->OnConnectionRetry("ignored");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].first) << "a retry checks with a time-out of 0";
}

// With the object inactive the answer must come within the call itself: the test runs no frame and
// does not wait out the 5 seconds.
TEST_F(Connectivity, ACheckOnAnInactiveManagerStillAnswers) {
    network->object().setActive(false);
    network->CheckConnection(recorder(), 5);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].first);
}

}  // namespace
