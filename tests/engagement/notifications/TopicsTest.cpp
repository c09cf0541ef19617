/*
 * Checks push topics, the push token and the start-up of the services behind them. The rig is
 * prepared, then started, and the tests read the results from the messaging object and from the
 * push service's journal. Topic requests take effect a second after the call, so simulated time
 * has to pass before the journal is read. The last two tests cover a start-up that gets an
 * unusable answer and one whose answer comes from another thread.
 */
#include <gtest/gtest.h>

#include <thread>

#include "tests/engagement/EngagementRig.h"

using engagement_tests::EngagementRig;

namespace {

// Gives the topic calls as text such as "Subscribe Velmora", in journal order, leaving out other
// operations so that the tests can compare whole lists.
std::vector<std::string> topicCalls(EngagementRig& r) {
    std::vector<std::string> calls;
    for (const auto& call : platform::push::LocalPushService::of(r.world()).journal()->calls()) {
        if (call.operation == "Subscribe" || call.operation == "Unsubscribe")
            calls.push_back(call.operation + " " + call.arguments["topic"].get<std::string>());
    }
    return calls;
}

struct UnderAgeAccount final : app::IAccountState {
    bool IsUnderAge() const override { return true; }
};

class Topics : public testing::Test {
  protected:
    Topics() {
        // Both values must be set before the start, as the topics are made from them: the alias is
        // a topic itself, and version 2.0.1 becomes the ending 201.
        app::GameConfigs::gameAlias() = "Velmora";
        r.world().application().info().version = "2.0.1";
    }
    EngagementRig r;
};

TEST_F(Topics, TheThreeGroupsFollowTheVersionAndTheToggle) {
    r.start();
    r.t.seconds(1);
    r.messaging->SubscribeTopics();
    // Together with the 0.2 seconds below this makes 1.1, so the two checks lie on either side of
    // the one-second delay.
    r.t.seconds(0.9);
    EXPECT_TRUE(topicCalls(r).empty()) << "one second later";
    r.t.seconds(0.2);
    EXPECT_EQ(topicCalls(r),
              (std::vector<std::string>{"Subscribe Velmora", "Subscribe App_Version_Android_201",
                                        "Subscribe Payers"}));
    // The version topic is kept in the preferences; after the update below, the old one is dropped
    // and the new one takes its place.
    EXPECT_EQ(r.world().prefs().getString(engagement::FirebaseManager::SUBSCRIBE_APP_VERSION, ""),
              "App_Version_Android_201");
    r.messaging->SubscribeTopics();
    r.t.seconds(1.1);
    EXPECT_EQ(topicCalls(r).size(), 3u) << "current topics are not subscribed again";

    r.world().application().info().version = "2.1.0";
    r.messaging->SubscribeTopics();
    r.t.seconds(1.1);
    auto calls = topicCalls(r);
    // Skips the three calls already checked. Only the version topic changes, so the other two are
    // not sent again; the next comparison skips five for the same reason.
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 3, calls.end()),
              (std::vector<std::string>{"Unsubscribe App_Version_Android_201",
                                        "Subscribe App_Version_Android_210"}));

    // The settings toggle off, then on.
    r.messaging->ClearToken();
    r.messaging->UnsubscribeAll();
    r.t.seconds(1.1);
    calls = topicCalls(r);
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 5, calls.end()),
              (std::vector<std::string>{"Unsubscribe Velmora", "Unsubscribe App_Version_Android_210",
                                        "Unsubscribe Payers"}));
    EXPECT_TRUE(r.messaging->topics().empty());
    // Turning the toggle on takes the token and the topics again. All three must return, so
    // unsubscribing must also have cleared what counts as current.
    r.messaging->SetToken();
    r.messaging->SubscribeTopics();
    r.t.seconds(1.1);
    EXPECT_EQ(r.messaging->topics(),
              (std::vector<std::string>{"Velmora", "App_Version_Android_210", "Payers"}));
}

TEST_F(Topics, TheTokenIsKeptButUnusedWhileNotificationsAreOff) {
    // Stored before the start, so the token arrives while notifications are off: it is saved in
    // the preferences, but Token() gives an empty string.
    r.world().prefs().setInt(app::GameConfigs::KEY_ENABLE_NOTIFICATION, 0);
    r.start();
    r.t.seconds(1);
    EXPECT_TRUE(platform::push::LocalPushService::of(r.world()).hasTokenHandler());
    EXPECT_EQ(r.world().prefs().getString(app::GameConfigs::KEY_FIREBASE_TOKEN, ""),
              platform::push::LocalPushService::kDefaultToken);
    EXPECT_EQ(r.messaging->Token(), "");
    r.messaging->SubscribeTopics();
    r.t.seconds(1.1);
    EXPECT_TRUE(topicCalls(r).empty());
    engagement::PushNotificationManager::SetIsNotificationEnabled(true);
    // No new token is delivered at this point; SetToken brings the saved one into use.
    r.messaging->SetToken();
    EXPECT_EQ(r.messaging->Token(), platform::push::LocalPushService::kDefaultToken);
    platform::push::LocalPushService::of(r.world()).DeliverToken("fresh");
    EXPECT_EQ(r.messaging->Token(), "fresh");
}

TEST_F(Topics, AnUnderAgeUserCollectsButRegistersNoPush) {
    UnderAgeAccount account;
    // Bound before the start so that start-up already sees an under-age user. Analytics collection
    // still begins after the age is entered, but no token handler is registered and topic requests
    // lead to nothing.
    r.world().container().bind<app::IAccountState>(account);
    r.start();
    consent::ConsentCollectors::UnderAgeEntered();
    r.t.seconds(1);
    EXPECT_TRUE(r.messaging->IsAnalyticsCollectionEnabled());
    EXPECT_FALSE(platform::push::LocalPushService::of(r.world()).hasTokenHandler());
    r.messaging->SubscribeTopics();
    r.t.seconds(1.1);
    EXPECT_TRUE(topicCalls(r).empty());
}

TEST(TopicsServices, UnusableServicesEndTheStartUp) {
    EngagementRig r(true, platform::analytics::LocalAnalyticsService::Answer::Unusable);
    r.start();
    r.t.seconds(2);
    // The value stays 0 and the later steps are not reached: no collection, no token handler and
    // no app re-open.
    EXPECT_EQ(r.messaging->IsFBinit(), 0);
    EXPECT_FALSE(r.messaging->IsAnalyticsCollectionEnabled());
    EXPECT_FALSE(platform::push::LocalPushService::of(r.world()).hasTokenHandler());
    EXPECT_FALSE(r.analytics->ReachedAppReOpen());
}

// The services may answer on a thread of their own (ThreadSanitizer watches this one).
TEST(TopicsServices, TheDependencyAnswerMayComeFromAWorkerThread) {
    EngagementRig r;
    auto& service = platform::analytics::LocalAnalyticsService::of(r.world());
    // Has to be chosen before the start, which asks for the answer.
    service.answerThread = platform::analytics::LocalAnalyticsService::AnswerThread::Worker;
    r.start();
    // The worker runs in real time while frames are simulated, so each turn yields to it. The
    // limit of 600 frames makes a lost answer fail the check below instead of hanging the test.
    for (int i = 0; i < 600 && r.messaging->IsFBinit() != 1; ++i) {
        r.t.frame();
        std::this_thread::yield();
    }
    EXPECT_EQ(r.messaging->IsFBinit(), 1);
    // Joins the worker before the remaining start-up steps are given their second.
    service.joinWorkers();
    r.t.seconds(1);
    EXPECT_TRUE(r.messaging->IsAnalyticsCollectionEnabled());
    EXPECT_TRUE(r.analytics->ReachedAppReOpen());
}

}  // namespace
