/*
 * Drives the analytics manager over a rig with a settable clock, stored preferences and journals
 * of what reached the two services. An event can take two ways: it is queued and logged in a
 * batch, at the fifth event or ten seconds later, or it goes to attribution during the call; an ad
 * impression does both. Consent stands before both ways. Sessions are kept in preferences that the
 * start routine reads, so tests write those before starting the rig, while tests of exact ids and
 * times call settle() first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/engagement/EngagementRig.h"

using engagement::AnalyticsManager;
using engagement_tests::EngagementRig;
using Answer = platform::analytics::LocalAnalyticsService::Answer;

namespace {

// The rig once the start routine has run and its own events have been flushed, at kStart on the clock,
// with a session started there under the count of opens 1.
void settle(EngagementRig& r) {
    r.startAndReopen();
    r.t.seconds(11);
    // The order matters: the clock goes back to kStart and the count is set before SessionStart(),
    // whose session id shows both. With the count 1, and 0 standing for the present time, the id
    // is ses1_1767225600000.
    r.t.clock().setUtcMs(EngagementRig::kStart);
    r.analytics->SetCacheCountAppOpen(1);
    r.analytics->SessionStart(0);
}

TEST(AnalyticsQueue, ConsentAndTheServiceDecideWhatIsLogged) {
    const std::string exactly = R"({"ses_id":"ses1_1767225600000","timestamp":"1767225600000"})";
    {
        SCOPED_TRACE("no consent: nothing queued, logged or sent, and the start waits");
        EngagementRig r(false);
        r.start();
        for (int i = 0; i < 5; ++i)
            r.analytics->LeaderboardOpen();
        r.analytics->PauseMenuOpen();
        r.analytics->UpdateUserProperties();
        r.t.seconds(12);
        EXPECT_TRUE(r.analytics->QueuedEvents().empty());
        EXPECT_TRUE(platform::analytics::LocalAnalyticsService::of(r.world()).journal()->calls().empty());
        EXPECT_TRUE(platform::analytics::LocalAttribution::of(r.world()).journal()->calls().empty());
        EXPECT_FALSE(r.analytics->ReachedAppReOpen());
    }
    {
        SCOPED_TRACE("consent, service available: five events are logged at the fifth");
        EngagementRig r;
        settle(r);
        const size_t before = r.logged().size();
        for (int i = 0; i < 4; ++i)
            r.analytics->LeaderboardOpen();
        EXPECT_EQ(r.logged().size(), before);
        r.analytics->LeaderboardOpen();
        ASSERT_EQ(r.logged().size(), before + 5);
        const auto first = r.logged()[before].arguments;
        EXPECT_EQ(first["name"], "firebase-Ostrine");
        EXPECT_EQ(first["parameter"], "leaderboard");
        EXPECT_EQ(first["value"], exactly);
        EXPECT_TRUE(r.analytics->QueuedEvents().empty());
    }
    {
        SCOPED_TRACE("consent, service available: four events are logged ten seconds after the fourth");
        EngagementRig r;
        settle(r);
        const size_t before = r.logged().size();
        for (int i = 0; i < 4; ++i)
            r.analytics->LeaderboardOpen();
        r.t.seconds(9.9);
        EXPECT_EQ(r.logged().size(), before);
        r.t.seconds(0.2);
        EXPECT_EQ(r.logged().size(), before + 4);
        // The clock has moved on by ten seconds, yet the value still carries kStart: the timestamp
        // is taken when the event is queued, not when it is logged.
        EXPECT_EQ(r.logged()[before].arguments["value"], exactly);
    }
    {
        SCOPED_TRACE("service unusable: nothing logged, the queue stops at its bound, oldest dropped");
        EngagementRig r(true, Answer::Unusable);
        r.start();
        r.t.seconds(2);
        EXPECT_EQ(r.messaging->IsFBinit(), 0);
        // This event goes in first so that it would be at the front if it were kept. With it,
        // kQueueBound + 5 calls are made, and a leaderboard event at the front shows that the
        // oldest was dropped, not the newest.
        r.analytics->PauseMenuOpen();
        for (size_t i = 0; i < AnalyticsManager::kQueueBound + 4; ++i)
            r.analytics->LeaderboardOpen();
        r.t.seconds(11);
        EXPECT_TRUE(r.logged().empty());
        EXPECT_EQ(r.analytics->QueuedEvents().size(), AnalyticsManager::kQueueBound);
        EXPECT_EQ(r.analytics->QueuedEvents().front().Type, AnalyticsManager::EEvent::leaderboard);
        EXPECT_FALSE(r.analytics->ReachedAppReOpen());
    }
    {
        SCOPED_TRACE("consent withdrawn: the queue is emptied and nothing more is logged or sent");
        EngagementRig r;
        settle(r);
        // Three events stay below the five that cause a flush, so the queue still holds them when
        // consent goes.
        for (int i = 0; i < 3; ++i)
            r.analytics->LeaderboardOpen();
        const size_t logged = r.logged().size();
        const size_t sent = r.attribution().size();
        app::GameConfigs::SetConsentAccepted(false);
        EXPECT_TRUE(r.analytics->QueuedEvents().empty());
        EXPECT_FALSE(platform::analytics::LocalAnalyticsService::of(r.world()).collectionEnabled());
        for (int i = 0; i < 6; ++i)
            r.analytics->LeaderboardOpen();
        r.analytics->PauseMenuOpen();
        r.analytics->SendRewindEvent("af_rewind_freemium_ad_view_rejected");
        r.t.seconds(12);
        EXPECT_TRUE(r.analytics->QueuedEvents().empty());
        EXPECT_EQ(r.logged().size(), logged);
        EXPECT_EQ(r.attribution().size(), sent);
    }
}

TEST(AnalyticsEvents, ParametersAndAttributionAreThoseOfEachCall) {
    EngagementRig r;
    settle(r);
    const size_t sent = r.attribution().size();
    r.analytics->AdImpression(AnalyticsManager::EAdType::banner);
    r.analytics->SendRewindEvent("af_rewind_premium_ad_view_accepted");
    r.t.clock().setUtcMs(EngagementRig::kStart + 2500);
    r.analytics->PauseMenuClose();  // no pause menu open: nothing
    r.analytics->PauseMenuOpen();
    // The menu is open from 2500 to 7900 ms after kStart, which is 5400 ms and is reported as 5:
    // num_sec holds whole seconds.
    r.t.clock().setUtcMs(EngagementRig::kStart + 7900);
    r.analytics->PauseMenuClose();
    r.analytics->AdClicked(AnalyticsManager::EAdType::incent);  // nothing for the rewarded video
    auto sentNow = r.attribution();
    std::vector<std::string> values;
    for (size_t i = sent; i < sentNow.size(); ++i)
        values.push_back(sentNow[i].arguments["name"].get<std::string>() + " " +
                         sentNow[i].arguments["values"].get<std::string>());
    // Attribution gets its entries in the order of the calls, without waiting for a flush. One
    // impression gives two of them, ad_view and sd_content_view_end; the early close and the click
    // on the rewarded ad give none.
    EXPECT_EQ(
        values,
        (std::vector<std::string>{
            R"(ad_view {"adLocation":"adImpression","af_ad_type":"banner","view_complete":"successful_view","content_type":"launch_game","ad_id":""})",
            R"(sd_content_view_end {"adLocation":"adImpression","af_ad_type":"banner"})",
            R"(rewind {"rewind_status":"af_rewind_premium_ad_view_accepted"})",
            R"(pause_start {"ses_id":"ses1_1767225600000","timestamp":"1767225602500"})",
            R"(pause_duration {"ses_id":"ses1_1767225600000","timestamp":"1767225607900","num_sec":"5"})",
        }));
    // Three events wait in the queue against five attribution entries, so the two ways do not
    // match one to one. Three are too few for a flush, so they can still be read here.
    ASSERT_EQ(r.analytics->QueuedEvents().size(), 3u);
    EXPECT_EQ(AnalyticsManager::ToJson(r.analytics->QueuedEvents()[0].Data),
              R"({"ses_id":"ses1_1767225600000","timestamp":"1767225600000","type":"banner"})");
}

TEST(AnalyticsSessions, FirstAndSecondStart) {
    {
        SCOPED_TRACE("first start ever");
        EngagementRig r;
        r.startAndReopen();
        EXPECT_EQ(r.analytics->CacheCountAppOpen(), 1);
        // The id begins with ses0_ although the count is 1 by now: the session carries the count
        // from before this start was added.
        EXPECT_TRUE(r.analytics->CurrentSessionID().starts_with("ses0_")) << r.analytics->CurrentSessionID();
        EXPECT_TRUE(r.analytics->QueuedEvents().empty());
        EXPECT_TRUE(r.properties().empty());
        auto init = platform::analytics::LocalAttribution::of(r.world()).journal()->calls("InitSDK");
        ASSERT_EQ(init.size(), 1u);
        EXPECT_EQ(platform::analytics::LocalAttribution::of(r.world()).journal()->calls("StartSDK").size(),
                  1u);
    }
    {
        SCOPED_TRACE("second start");
        EngagementRig r;
        // Stands for one earlier start. It is set before the start routine runs, which raises it
        // to 2 and, unlike on a first start, queues app_reopen.
        r.world().prefs().setInt(AnalyticsManager::kAppOpenKey, 1);
        r.startAndReopen();
        EXPECT_EQ(r.analytics->CacheCountAppOpen(), 2);
        ASSERT_EQ(r.analytics->QueuedEvents().size(), 1u);
        EXPECT_EQ(r.analytics->QueuedEvents()[0].Type, AnalyticsManager::EEvent::app_reopen);
        EXPECT_EQ(r.world().prefs().getString(AnalyticsManager::kLastVersionKey, ""), "com.ostrine.classic");
        ASSERT_EQ(r.properties().size(), 2u);
        EXPECT_EQ(r.properties()[0].arguments["name"], "soft_ver");
        EXPECT_EQ(r.properties()[0].arguments["value"], "1.0.0");
        EXPECT_EQ(r.properties()[1].arguments["name"], "fcm_token");
        r.t.seconds(11);
        EXPECT_EQ(r.loggedParameters(), std::vector<std::string>{"app_reopen"}) << "no game_update";
    }
}

TEST(AnalyticsSessions, AStoredSessionIsClosedThroughItsPauseOrContinued) {
    const int64_t start = EngagementRig::kStart - 3'600'000;
    struct Case {
        const char* name;
        std::string storedStart, storedPause, storedEnd;
        bool closed;
        std::string length;  // num_sec of the closed session
        int64_t newStart;    // "SessionStart" after the start routine; 0: now
    };
    // The stored end decides: once it has passed, the session is over, otherwise its start is
    // kept. In the first row the pause lies 125000 ms after the start, so the length is 125 s, not
    // the 1800 s up to the stored end. In the third it lies 5 s before the start, so no length is
    // reported and a new session begins. In the last, "abc" and "12x" both read as 0, which leaves
    // no session to close.
    const Case cases[] = {
        {"ended: closed at its pause", std::to_string(start), std::to_string(start + 125'000),
         std::to_string(start + 1'800'000), true, "125", 0},
        {"not ended: continued", std::to_string(start), std::to_string(start + 5'000),
         std::to_string(EngagementRig::kStart + 60'000), false, "", start},
        {"pause before its start: nothing reported", std::to_string(start), std::to_string(start - 5'000),
         std::to_string(start + 1'800'000), false, "", 0},
        {"values that are no integers read as 0", "abc", "12x", "", false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngagementRig r;
        r.world().prefs().setString(AnalyticsManager::kSessionStartKey, c.storedStart);
        r.world().prefs().setString(AnalyticsManager::kSessionPauseKey, c.storedPause);
        r.world().prefs().setString(AnalyticsManager::kSessionEndKey, c.storedEnd);
        r.startAndReopen();
        auto names = r.attributionNames();
        bool reported = std::find(names.begin(), names.end(), "session_length") != names.end();
        EXPECT_EQ(reported, c.closed);
        if (c.closed) {
            // session_length is the very first attribution event of the start and saves_used
            // follows it directly, so the old session is reported before anything else.
            EXPECT_EQ(r.attribution()[0].arguments["values"].get<std::string>(),
                      R"({"ses_id":"","num_sec":")" + c.length + R"("})");
            EXPECT_EQ(names[1], "saves_used");
        }
        // A continued session keeps its exact start. A new one begins some time into the start
        // routine, so only a lower bound can be checked.
        const int64_t stored = r.analytics->CacheSessionStartTime();
        if (c.newStart)
            EXPECT_EQ(stored, c.newStart);
        else
            EXPECT_GE(stored, EngagementRig::kStart);
        EXPECT_GT(r.analytics->SessionTargetEndTime(), 0) << "a session runs";
    }
}

TEST(AnalyticsSessions, ASessionEndsAtMidnightAndTheNextStartsASecondLater) {
    EngagementRig r;
    r.startAndReopen();
    // kStart is itself a midnight in UTC, so 86400000 ms later is the next one.
    const int64_t midnight = EngagementRig::kStart + 86'400'000;
    r.t.clock().setUtcMs(midnight - 600'000);  // 23:50
    r.analytics->SessionStart(0);
    r.t.seconds(300);  // 23:55
    r.analytics->OnPlayerAction();
    EXPECT_EQ(r.analytics->SessionTargetEndTime(), midnight);
    const size_t before = r.attribution().size();
    r.t.seconds(299);
    EXPECT_EQ(r.attribution().size(), before);
    // 299 s reach 23:59:59 and send nothing; 1.1 s more pass midnight. The length is 600 s,
    // counted from 23:50 and not from the action at 23:55.
    r.t.seconds(1.1);
    auto sent = r.attribution();
    ASSERT_GE(sent.size(), before + 1);
    EXPECT_EQ(sent[before].arguments["name"], "session_length");
    EXPECT_NE(sent[before].arguments["values"].get<std::string>().find(R"("num_sec":"600")"),
              std::string::npos);
    EXPECT_EQ(r.analytics->CacheSessionStartTime(), 0);
    // The next start is planned one second after the end, so the moment of the end is worked out
    // from it.
    const int64_t ended = r.analytics->SessionTargetNewTime() - 1000;
    EXPECT_GE(ended, midnight);
    r.t.seconds(1.1);
    EXPECT_GE(r.analytics->CacheSessionStartTime(), ended + 1000);
    EXPECT_LT(r.analytics->CacheSessionStartTime(), ended + 1100);
}

TEST(AnalyticsConnectivity, ALossIsReportedWhenTheConnectionReturnsWithTheSessionOfTheLoss) {
    EngagementRig r;
    settle(r);
    const size_t before = r.attribution().size();
    // The loss is not sent now, but held with the id of its session. A new session starts
    // meanwhile, so on the return the loss still carries ses1_1767225600000 while the second event
    // has the id ending in 005.
    r.analytics->OnInternetConnectChanged(false);
    r.analytics->SessionStart(EngagementRig::kStart + 5);
    r.analytics->OnInternetConnectChanged(true);
    auto sent = r.attribution();
    ASSERT_EQ(sent.size(), before + 2);
    EXPECT_EQ(sent[before].arguments["name"], "session_without_connectivity");
    EXPECT_EQ(sent[before].arguments["values"], R"({"ses_id":"ses1_1767225600000"})");
    EXPECT_EQ(sent[before + 1].arguments["name"], "session_with_connectivity");
    EXPECT_EQ(sent[before + 1].arguments["values"], R"({"ses_id":"ses1_1767225600005"})");
    r.analytics->OnInternetConnectChanged(true);
    EXPECT_EQ(r.attribution().size(), before + 3) << "no loss held any more";
}

TEST(AnalyticsBackground, GoingToTheBackgroundStoresThePauseAndFlushes) {
    EngagementRig r;
    settle(r);
    r.analytics->LeaderboardOpen();
    const size_t before = r.logged().size();
    // A single event is short of five and no time has passed, so the flush comes from the pause.
    r.world().applicationPause(true);
    EXPECT_EQ(r.logged().size(), before + 1);
    EXPECT_EQ(r.analytics->CacheSessionPauseTime(), EngagementRig::kStart);
}

}  // namespace

namespace {

TEST(AnalyticsAttribution, TheDeveloperKeyIsUsedButNeverWritten) {
    const std::string key = "Ab3dEf6hIj9lMn2pQr5tUv";
    EngagementRig r;
    r.world().settings().set(AnalyticsManager::kAttributionKeySetting, key);
    app::GameConfigs::android_AppId() = "app-id-1";
    r.startAndReopen();
    auto init = platform::analytics::LocalAttribution::of(r.world()).journal()->calls("InitSDK");
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].arguments["devKeyGiven"], true);
    EXPECT_EQ(init[0].arguments["appId"], "app-id-1");
    std::ifstream in(r.t.storage() / "platform" / "attribution.jsonl");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing or empty file would not contain the key either, so the file must hold something
    // for the next check to mean anything.
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find(key), std::string::npos);
}

}  // namespace
