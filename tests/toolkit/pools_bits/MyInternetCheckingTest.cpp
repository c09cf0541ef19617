/*
 * Drives the connection checker with simulated pings and a simulated clock. The fixture lists four
 * global and three local resolvers in the settings, makes the device reachable and hands the
 * checker a recording pinger. Tests then choose which resolvers answer and how late, advance time,
 * and compare the addresses pinged and the callback results. Periodic checks and immediate checks
 * are covered separately, as they have different time limits.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "platform/network/LocalPinger.h"
#include "tests/support/TestWorld.h"
#include "toolkit/MyInternetChecking.h"

using MyClasses::MyInternetChecking;
using EFrequency = MyClasses::MyInternetChecking::EFrequency;
using platform::network::LocalPinger;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// The machine's pinger, noting every address it is asked to ping.
class RecordingPinger : public platform::network::Pinger {
  public:
    explicit RecordingPinger(engine::World& world) : inner_(world.settings(), world.clock()) {}
    std::shared_ptr<platform::network::Ping> start(const std::string& address) override {
        // Noted before the ping is started, so the list keeps the order in which pings were
        // requested.
        addresses.push_back(address);
        return inner_.start(address);
    }
    std::vector<std::string> addresses;

  private:
    LocalPinger inner_;
};

class InternetChecking : public testing::Test {
  protected:
    void SetUp() override {
        auto& settings = t.world().settings();
        // The blank before g2 is deliberate: the tests expect the plain address g2, so entries
        // must be trimmed.
        settings.set(MyInternetChecking::kGlobalDnsSetting, "g1, g2,g3,g4");
        settings.set(MyInternetChecking::kLocalDnsSetting, "l1,l2,l3");
        t.world().application().setInternetReachability(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        checker = MyInternetChecking::Instance();
        pinger = std::make_shared<RecordingPinger>(t.world());
        checker->SetPinger(pinger);
    }
    // Makes an address answer after the given number of milliseconds. An address without this
    // setting stays silent, so its ping ends only at the checker's time limit.
    void answer(const std::string& address, const std::string& ms) {
        t.world().settings().set(LocalPinger::settingFor(address), ms);
    }
    void offline() {
        t.world().application().setInternetReachability(engine::NetworkReachability::NotReachable);
    }

    // Declared first so that it is built before the pinger that uses its settings and clock, and
    // destroyed after the fixture's own reference to that pinger.
    testing_support::TestWorld t;
    MyInternetChecking* checker = nullptr;
    std::shared_ptr<RecordingPinger> pinger;
    std::vector<bool> results;
};

TEST_F(InternetChecking, NeverPingsNothingAndIsNeverConnected) {
    // g1 would answer at once, so the missing connection below comes from the frequency and not
    // from a silent resolver.
    answer("g1", "0");
    t.seconds(5);
    EXPECT_EQ(checker->Frequency(), EFrequency::Never);
    EXPECT_FALSE(checker->IsConnecting());
    EXPECT_THAT(pinger->addresses, IsEmpty());
    EXPECT_EQ(checker->object().name(), "MyInternetChecking");
}

TEST_F(InternetChecking, WithoutANetworkTheFirstResultIsFalseAndNothingIsPinged) {
    offline();
    checker->SetFrequency(EFrequency::Regularly, [this](bool r) { results.push_back(r); });
    t.frame();
    EXPECT_THAT(results, ElementsAre(false));
    EXPECT_FALSE(checker->IsConnecting());
    // Three more seconds leave room for further periodic rounds, which must neither repeat the
    // callback nor start a ping.
    t.seconds(3);
    EXPECT_THAT(results, ElementsAre(false)) << "the callback is called once";
    EXPECT_THAT(pinger->addresses, IsEmpty());
}

TEST_F(InternetChecking, FailuresRotateBetweenTheListsAndSuccessKeepsTheResolver) {
    checker->SetFrequency(EFrequency::Regularly);
    t.frame();  // g1: silent, fails after 1 s; then waits 0.99 s
    // g1 takes 1 s to fail and 0.99 s of waiting follows, so l1 starts at about 1.99 s, just
    // inside this step.
    t.seconds(2.05);
    EXPECT_THAT(pinger->addresses, ElementsAre("g1", "l1"));
    // Set while l1 is still pending, so the answer is in place before g2 gets its turn.
    answer("g2", "0");
    t.seconds(2.05);  // l1 fails, next the second global resolver
    EXPECT_THAT(pinger->addresses, ElementsAre("g1", "l1", "g2"));
    EXPECT_TRUE(checker->IsConnecting());
    // After a success the same resolver is asked again; a rotation would have put l2 here.
    t.seconds(3.1);
    EXPECT_THAT(pinger->addresses, ElementsAre("g1", "l1", "g2", "g2"));
    offline();
    EXPECT_FALSE(checker->IsConnecting()) << "the device's reachability counts too";
}

TEST_F(InternetChecking, PeriodicAnswersCountInTheStartFrameButNotAfterOneSecond) {
    answer("g1", "0");
    checker->SetFrequency(EFrequency::Always, [this](bool r) { results.push_back(r); });
    t.frame();
    EXPECT_THAT(results, ElementsAre(true));
    EXPECT_TRUE(checker->IsConnecting());

    // 50 ms over the one-second limit of a periodic ping, so this answer comes too late to count.
    answer("g1", "1050");
    // A callback is used up by its first result, so it has to be handed over again to see the next
    // one.
    checker->SetFrequency(EFrequency::Always, [this](bool r) { results.push_back(r); });
    t.seconds(1.0);  // the next ping starts after the 1-second wait
    t.seconds(1.1);
    EXPECT_THAT(results, ElementsAre(true, false));
    EXPECT_FALSE(checker->IsConnecting());
}

TEST_F(InternetChecking, ImmediateCheckAnswersOnceFirstSuccessWins) {
    for (auto* a : {"g1", "g2", "l1", "l3"})
        answer(a, "0");
    checker->CheckConnection([this](bool r) { results.push_back(r); });
    // No frame has run since the call, so the answer must arrive inside CheckConnection itself.
    EXPECT_THAT(results, ElementsAre(true)) << "answers in the frame of the start count";
    EXPECT_THAT(pinger->addresses, ElementsAre("l1", "l2", "l3", "g1", "g2", "g3", "g4"));
    // Runs beyond the five-second limit to show that neither the other answers nor the timeout
    // calls back a second time.
    t.seconds(6);
    EXPECT_THAT(results, ElementsAre(true));
    checker->CheckConnection(nullptr);
    EXPECT_EQ(pinger->addresses.size(), 7u) << "without a callback nothing happens";
}

TEST_F(InternetChecking, ImmediateCheckGivesUpAtFiveSeconds) {
    answer("g4", "4900");
    checker->CheckConnection([this](bool r) { results.push_back(r); });
    // The other six resolvers stay silent past one second, and that alone must not produce an
    // early false.
    t.seconds(4.8);
    EXPECT_THAT(results, IsEmpty());
    // Brings the clock to 5.0 s, after g4's answer at 4.9 s and just at the limit.
    t.seconds(0.2);
    EXPECT_THAT(results, ElementsAre(true));

    // At 5.1 s the answer falls behind the limit, so the result is false even though g4 would
    // still reply.
    answer("g4", "5100");
    checker->CheckConnection([this](bool r) { results.push_back(r); });
    t.seconds(5.5);
    EXPECT_THAT(results, ElementsAre(true, false));
    EXPECT_FALSE(checker->IsConnecting()) << "immediate checks leave the periodic state alone";
}

TEST_F(InternetChecking, ImmediateCheckWithoutANetworkOrAddressesIsFalseAtOnce) {
    offline();
    checker->CheckConnection([this](bool r) { results.push_back(r); });
    EXPECT_THAT(results, ElementsAre(false));
}

// Uses no fixture on purpose, so the resolver settings stay unset. The network is reachable here,
// which leaves the empty lists as the reason for the false result.
TEST(InternetCheckingSettings, NoBuiltInResolversSoAnImmediateCheckIsFalseAtOnce) {
    testing_support::TestWorld t;
    t.world().application().setInternetReachability(
        engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    auto* checker = MyInternetChecking::Instance();
    EXPECT_THAT(checker->GlobalDns(), IsEmpty());
    EXPECT_THAT(checker->LocalDns(), IsEmpty());
    std::vector<bool> results;
    checker->CheckConnection([&](bool r) { results.push_back(r); });
    EXPECT_THAT(results, ElementsAre(false));
}

}  // namespace
