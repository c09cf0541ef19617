// The interstitial and rewarded-video placements in the game scene over the scripted network: which slot
// fires on which outcome and in which order, the loading dialog, the time-out that ends its request, one
// request at a time, and the tutorial's switch.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engagement/ads/InterstitialAdController.h"
#include "engagement/ads/RewardedVideoAdController.h"
#include "engine/core/SceneObject.h"
#include "tests/engagement/ads/AdsFixture.h"
#include "tests/support/TestWorld.h"

namespace ads_test {
namespace {

using engagement::InterstitialAdController;
using engagement::RewardedVideoAdController;
using Events = std::vector<std::string>;

// How a placement behaves in a row, and how long the row runs after the request.
struct Outcome {
    // The name is more than a trace label: the tests compare it with "finished", "skipped" and "no
    // fill for 10 s" and use it as a key into the table of expected events, so a renamed row must
    // be changed there too.
    std::string name;
    std::function<void(AdsInPlay&, const std::string& placement)> script;
    double runSeconds;
    bool adShown;  // the network put a full-screen ad up
};

// The run times follow from the scripts. A fill at 0.2 s with its result 1 s later is over at
// about 1.2 s, so 3 s are enough; 10.2 s end just past the ten-second time-out; 16 s let the fill
// at 12 s arrive while the row is still being watched.
std::vector<Outcome> outcomes() {
    auto ends = [](ShowResult result) {
        return [result](AdsInPlay& f, const std::string& placement) {
            f.fillIn(placement, 0.2, {.result = result, .resultAfter = 1});
        };
    };
    return {
        {"finished", ends(ShowResult::finished), 3, true},
        {"skipped", ends(ShowResult::skipped), 3, true},
        {"failed", ends(ShowResult::failed), 3, true},
        {"no fill for 10 s", [](AdsInPlay& f, const std::string& p) { f.neverFill(p); }, 10.2, false},
        {"ready without content",
         [](AdsInPlay& f, const std::string& p) { f.fillIn(p, 0.2, {.showable = false}); }, 3, false},
        {"fill at 12 s, after the time-out",
         [](AdsInPlay& f, const std::string& p) { f.fillIn(p, 12, {.result = ShowResult::finished}); }, 16,
         false},
    };
}

// Says which slots the caller fills: the shown slot alone, both, or neither. The same outcome
// raises different events depending on this.
enum class Caller { ShownOnly, Both, None };

// The rows of outcomes() by name, for the tests' names.
constexpr const char* kOutcomeNames[] = {
    "finished", "skipped", "failed", "no_fill", "ready_without_content", "fill_after_the_time_out"};

// One outcome per test (each row plays the whole app into a game), its three kinds of caller as rows.
class InterstitialPlacement : public testing::TestWithParam<size_t> {};

TEST_P(InterstitialPlacement, EachCallerGetsItsSlotsInOrderOnceForEveryOutcome) {
    struct CallerCase {
        Caller caller;
        const char* name;
    };
    {
        const auto all = outcomes();
        // Only the lengths are compared here, so a row added to or moved within outcomes() needs
        // the same change at the same place in kOutcomeNames; otherwise a test runs under another
        // row's name.
        ASSERT_EQ(all.size(), std::size(kOutcomeNames));
        const Outcome outcome = all.at(GetParam());
        for (auto [caller, callerName] :
             {CallerCase{Caller::ShownOnly, "shown only"}, CallerCase{Caller::Both, "both"},
              CallerCase{Caller::None, "none"}}) {
            SCOPED_TRACE(outcome.name + " / " + callerName);
            // A new app for each caller keeps the counts below absolute: one request, at most one
            // finished ad, no dialog left from the caller before.
            AdsInPlay f;
            f.enterGame();
            auto* ad = f.scene->interstitialController.get();
            ASSERT_TRUE(ad);
            ASSERT_TRUE(f.ads().IsAdsManagerInited());
            outcome.script(f, InterstitialAdController::interstitial);
            Events events;
            if (caller == Caller::ShownOnly)
                ad->onActionInterstitialShownEvent = [&events, ad](const std::string& data) {
                    events.push_back("shown:" + data);
                    ad->onActionInterstitialShownEvent = nullptr;
                };
            if (caller == Caller::Both) {
                ad->onActionInterstitialShownEvent = [&events](const std::string& data) {
                    events.push_back("shown:" + data);
                };
                ad->onActionInterstitialClosedEvent = [&events, ad](const std::string& data) {
                    events.push_back("closed:" + data);
                    ad->onActionInterstitialShownEvent = nullptr;
                    ad->onActionInterstitialClosedEvent = nullptr;
                };
            }
            ad->ShowAdsInterstitial();
            EXPECT_EQ(f.loadingDialogs(), 1u) << "the request waits behind its loading dialog";
            f.t.seconds(outcome.runSeconds);

            bool finished = outcome.name == "finished";
            Events expected;
            // A caller with only the shown slot is told through it at every end, with empty data,
            // even if no ad came up; for such a caller the slot means that the request is over.
            if (caller == Caller::ShownOnly)
                expected = {"shown:"};
            // With both slots filled, the shown slot is kept for a finished ad: finished gives
            // shown and then closed, while the other five outcomes give closed alone.
            if (caller == Caller::Both)
                expected = finished ? Events{"shown:", "closed:interstitial_close"}
                                    : Events{"closed:interstitial_close"};
            EXPECT_EQ(events, expected);
            EXPECT_EQ(f.loadingDialogs(), 0u) << "the loading dialog closed";
            EXPECT_FALSE(ad->IsRequestRunning());
            // The journal tells the end of an ad from the end of a request: the three rows without
            // an ad have no Finish entry although their requests ended.
            EXPECT_EQ(f.journaled("content.Finish"), outcome.adShown ? 1u : 0u);
            // Every end is a request reported; only a finished or skipped ad is a completed one.
            EXPECT_EQ(f.analyticsEvents("ad_request"), 1u);
            EXPECT_EQ(f.analyticsEvents("ad_complete"),
                      outcome.name == "finished" || outcome.name == "skipped" ? 1u : 0u);
            EXPECT_FALSE(f.network().FullScreenShowing()) << "a fill after the time-out is not shown";
        }
    }
}

// The range stops before its upper bound, so the six names give the indexes 0 to 5. The names come
// from kOutcomeNames because googletest does not accept the spaces and commas of the row names in
// a test's name.
INSTANTIATE_TEST_SUITE_P(Outcomes, InterstitialPlacement, testing::Range<size_t>(0, std::size(kOutcomeNames)),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return kOutcomeNames[info.param];
                         });

// The started slot is raised in the three rows where an ad came up, before the reward slot. The
// reward slot is raised once in all six, so a caller must read its data to tell a reward from a
// failure.
TEST(RewardedPlacement, TheRewardSlotFiresOnceAtEveryEndAndNamesTheOutcome) {
    std::map<std::string, Events> expected = {
        {"finished", {"started:rewardedVideo", "reward:reward_video_rewarded"}},
        {"skipped", {"started:rewardedVideo", "reward:reward_video_skipped"}},
        {"failed", {"started:rewardedVideo", "reward:reward_video_failed"}},
        {"no fill for 10 s", {"reward:reward_video_failed"}},
        {"ready without content", {"reward:reward_video_failed"}},
        {"fill at 12 s, after the time-out", {"reward:reward_video_failed"}},
    };
    for (const auto& outcome : outcomes()) {
        SCOPED_TRACE(outcome.name);
        AdsInPlay f;
        f.enterGame();
        auto* ad = f.scene->rewardedVideoController.get();
        ASSERT_TRUE(ad);
        outcome.script(f, RewardedVideoAdController::rewardedVideo);
        Events events;
        ad->onActionRewardedVideoStartedEvent = [&events](const std::string& data) {
            events.push_back("started:" + data);
        };
        ad->onActionRewardedVideoReceivedRewardEvent = [&events](const std::string& data) {
            events.push_back("reward:" + data);
        };
        ad->ShowRewardedVideoAd();
        EXPECT_EQ(f.loadingDialogs(), 1u);
        if (outcome.name == "no fill for 10 s") {
            // The first 9.8 s stop short of the time-out at 10 s. The full 10.2 s below come on
            // top, so this row ends at about 20 s, still with a single raise expected.
            f.t.seconds(9.8);
            EXPECT_TRUE(events.empty()) << "nothing before the time-out";
            EXPECT_EQ(f.loadingDialogs(), 1u);
        }
        f.t.seconds(outcome.runSeconds);
        EXPECT_EQ(events, expected.at(outcome.name));
        EXPECT_EQ(f.loadingDialogs(), 0u);
        EXPECT_FALSE(f.network().FullScreenShowing());
    }
}

TEST(RewardedPlacement, WithoutAStartedNetworkTheRequestFailsAfterTenSeconds) {
    testing_support::TestWorld t;
    auto& holder = engine::SceneObject::create("Placements");
    auto& ad = holder.addComponent<RewardedVideoAdController>();
    Events events;
    ad.onActionRewardedVideoStartedEvent = [&events](const std::string& d) {
        events.push_back("started:" + d);
    };
    ad.onActionRewardedVideoReceivedRewardEvent = [&events](const std::string& d) { events.push_back(d); };
    // The script would fill at once, so the failure comes from the network that was not started,
    // not from a missing fill.
    AdNetwork::of(t.world()).SetScript(RewardedVideoAdController::rewardedVideo, {.readyAfter = 0});
    ad.ShowRewardedVideoAd();
    t.seconds(9.9);
    EXPECT_TRUE(events.empty());
    t.seconds(0.2);
    EXPECT_EQ(events, Events{"reward_video_failed"});
    t.seconds(5);
    EXPECT_EQ(events.size(), 1u);
}

class InterstitialInPlay : public AdsInPlay {
  protected:
    void SetUp() override { enterGame(); }
    InterstitialAdController& ad() { return *scene->interstitialController.get(); }
};

TEST_F(InterstitialInPlay, WithTheTutorialRunningARequestOpensNothingAndRaisesNothing) {
    // An ad is ready at once, so the silence checked below is due to the switch and not to a
    // missing fill.
    fillIn(InterstitialAdController::interstitial, 0, {.result = ShowResult::finished});
    ads().SetIsAllowShowAds(false);
    int raised = 0;
    ad().onActionInterstitialShownEvent = [&](const std::string&) { ++raised; };
    ad().onActionInterstitialClosedEvent = [&](const std::string&) { ++raised; };
    size_t before = scene->DialogStack().size();
    ad().ShowAdsInterstitial();
    // 11 s outlast the ten-second time-out, so a request that had started after all would have
    // raised a slot by now.
    t.seconds(11);
    EXPECT_EQ(scene->DialogStack().size(), before);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(journaled("content.Show"), 0u);
}

TEST_F(InterstitialInPlay, TwoRequestsInARowShareOneLoadingDialogAndOneEnd) {
    neverFill(InterstitialAdController::interstitial);
    int shown = 0;
    ad().onActionInterstitialShownEvent = [&](const std::string&) { ++shown; };
    ad().ShowAdsInterstitial();
    t.seconds(6);
    ad().ShowAdsInterstitial();
    EXPECT_EQ(loadingDialogs(), 1u);
    // 6 s and 4.2 s make 10.2 s since the first request but only 4.2 s since the second. An end
    // here shows that the second request did not restart the time-out; one of its own would come
    // at 16 s, inside the 10 s run below.
    t.seconds(4.2);
    EXPECT_EQ(shown, 1) << "the first request's time-out ended both";
    EXPECT_EQ(loadingDialogs(), 0u);
    t.seconds(10);
    EXPECT_EQ(shown, 1) << "no second time-out";
}

}  // namespace
}  // namespace ads_test
