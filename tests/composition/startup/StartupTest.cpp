// Start-up from the logo scene: the progress bar fed by the start-up counter, the splash's waits and its
// choice of the next scene.
#include <gtest/gtest.h>

#include "app/GameConfigs.h"
#include "app/LogoVantor.h"
#include "composition/SplashScene.h"
#include "engagement/ads/AdsManager.h"
#include "engine/ui/Slider.h"
#include "tests/composition/startup/AppFixture.h"

namespace {

using app::GameConfigs;
using Type = GameConfigs::TYPE_COUNTRY_INDEX;

// Each helper looks the logo up again instead of keeping a pointer, because the logo scene gives
// way to the next one during these tests.
class StartupTest : public AppFixture {
  protected:
    app::LogoVantor* logo() { return world().findObjectOfType<app::LogoVantor>(true); }
    float bar() {
        // A missing logo or slider gives -1, which cannot be mistaken for the fractions 0.5 and 1
        // that the tests expect.
        auto* l = logo();
        return l && l->slider ? l->slider->value() : -1;
    }
    bool barShown() {
        auto* l = logo();
        return l && l->go_Slider && l->go_Slider->activeInHierarchy();
    }
    // Boots and runs until the logo clip has ended and the bar shows; the time that took.
    double bootToBar() {
        boot();
        return runUntil([this] { return barShown(); });
    }
    // Measured from the call, not from boot, so time a test spends between the bar showing and
    // this call has to be added by hand.
    double runUntilComplete(double maxSeconds = 60) {
        return runUntil([] { return GameConfigs::isInitGameCompleted(); }, maxSeconds);
    }
};

TEST_F(StartupTest, OfflineTheBarTakesTwoStepsAndTheFreshUserGoesToTheAgeGate) {
    double clip = bootToBar();
    EXPECT_NEAR(clip, 2.0, 0.15) << "the logo clip plays first";
    // Offline the bar has two steps of about one second each, hence two seconds to completion and
    // a value of 2 out of 2.
    EXPECT_EQ(logo()->fullValue(), 2);
    double bar_ = runUntilComplete();
    EXPECT_NEAR(bar_, 2.0, 0.15);
    EXPECT_EQ(logo()->value(), 2);
    EXPECT_FLOAT_EQ(bar(), 1.0f);
    EXPECT_TRUE(runUntilScene("AgeGate", 2));
}

TEST_F(StartupTest, OnlineWithOnlyTheSplashStartTheBarStopsAtOneHalf) {
    ScriptedServer server;  // never answers
    goOnline();
    bootToBar();
    // Online the bar has four steps, two more than offline. With no answer from the server only
    // two of them are taken, so the bar ends at 2 / 4 = 0.5.
    EXPECT_EQ(logo()->fullValue(), 4);
    double bar_ = runUntilComplete();
    EXPECT_NEAR(bar_, 2.0, 0.15);
    EXPECT_EQ(logo()->value(), 2);
    EXPECT_FLOAT_EQ(bar(), 0.5f);
    // The request is still open when start-up completes, so completion did not depend on its
    // answer.
    EXPECT_EQ(server.waitingFor("country-index"), 1);
}

TEST_F(StartupTest, OnlineWithEveryDownloadInTimeTheBarFillsInFourSteps) {
    ScriptedServer server;
    goOnline();
    bootToBar();
    t.seconds(0.5);
    // Each answer must find exactly one waiting request, which is why the returned counts are
    // checked along with the effects.
    EXPECT_EQ(server.answer("legal-index", {true, R"({"L": 1, "C": 1})", ""}), 1);
    EXPECT_EQ(
        server.answer("country-index",
                      {true, R"({"countries": [{"id": "default", "type": "consent", "age": "13"}]})", ""}),
        1);
    EXPECT_EQ(server.answer("legals", {true, R"({"PP": "http://content.test/pp"})", ""}), 1);
    double bar_ = runUntilComplete();
    // The half second spent before the measurement belongs to the bar's time too: about 3.5 s
    // measured plus 0.5 s makes four steps of one second.
    EXPECT_NEAR(bar_ + 0.5, 4.0, 0.2);
    EXPECT_EQ(logo()->value(), 4);
    EXPECT_FLOAT_EQ(bar(), 1.0f);
    EXPECT_TRUE(GameConfigs::isDownloadedCountryIndex());
    EXPECT_TRUE(runUntilScene("AgeGate", 2)) << "no consent stored yet";
}

TEST_F(StartupTest, StartUpEndsFortySecondsAfterTheLogoSceneStarted) {
    bootToBar();
    // With the counter at 10 the bar has no reason to wait for it, so only the time limit can end
    // start-up before the second step.
    GameConfigs::countProcessInit() = 10;  // a counter far ahead of the bar
    // The clock jumps 41 s ahead while the first step is running. That step then ends beyond the
    // limit, and the bar stops at 1 of its 2 steps.
    t.clock().setUtcMs(t.clock().utcNowMs() + 41'000);
    double bar_ = runUntilComplete();
    EXPECT_NEAR(bar_, 1.0, 0.1) << "the first step that ends after 40 s ends start-up";
    EXPECT_EQ(logo()->value(), 1);
}

TEST_F(StartupTest, ADownloadThatArrivesAfterTheBarStoppedChangesNothing) {
    ScriptedServer server;
    goOnline();
    bootToBar();
    runUntilComplete();
    // The bar has to be finished before the answers are sent, otherwise they would not be late.
    ASSERT_EQ(logo()->value(), 2);
    server.answer("country-index", {false, "", "timed out"});
    server.answer("legal-index", {false, "", "timed out"});
    double opened = runUntil([this] { return activeScene() == "AgeGate"; }, 3);
    EXPECT_GE(opened, 0) << "the country index's answer (a failure) ends the online wait";
    // The counter reaches 4 or more although the bar ended at 2, so it may run ahead of what was
    // shown.
    EXPECT_GE(GameConfigs::countProcessInit(), 4);
}

TEST_F(StartupTest, OnlineTheSplashGoesOnAsOfflineWhenTheCountryIndexNeverArrives) {
    ScriptedServer server;  // never answers
    goOnline();
    bootToBar();
    runUntilComplete();
    // The splash started about one frame after the bar showed; it waits for the country index at most 10 s.
    t.seconds(7.5);
    // About 2 s for the bar and 7.5 s here make 9.5 s, just short of the ten. The three seconds
    // allowed next take the wait past its end.
    EXPECT_EQ(activeScene(), "Logo") << "still waiting";
    EXPECT_TRUE(runUntilScene("AgeGate", 3));
}

TEST_F(StartupTest, AReturningUserGoesToTheMainMenuAndTheAdsStartOnceConsentIsSeen) {
    storeConsent();
    bootToBar();
    auto* ads = world().findObjectOfType<engagement::AdsManager>(true);
    ASSERT_NE(ads, nullptr);
    // Checked before time moves on, so that the start measured below is known to happen after the
    // bar showed.
    EXPECT_FALSE(ads->IsAdsManagerInited());
    double started = runUntil([ads] { return ads->IsAdsManagerInited(); }, 1);
    EXPECT_GE(started, 0);
    EXPECT_LT(started, 0.2) << "0.05 s after the splash, once loaded, saw the consent";
    EXPECT_TRUE(runUntilScene("MainMenu", 5));
}

TEST_F(StartupTest, AFirstLaunchWithConsentStartsNoAds) {
    // Only the consent flag is stored, without the rest of a returning user's state, and that
    // alone must not start the ads.
    world().prefs().setInt(GameConfigs::KEY_CONSENT_ACCEPTED, 1);
    bootToBar();
    // One second is well beyond the 0.2 s within which the ads start for a returning user.
    t.seconds(1);
    EXPECT_FALSE(world().findObjectOfType<engagement::AdsManager>(true)->IsAdsManagerInited());
}

TEST(SplashRouting, NextSceneByConsentAgeAndCountryType) {
    struct Case {
        bool legalUpdated, consent, ageChanged;
        Type type;
        const char* scene;
    };
    // Without a legal update, stored consent is enough for the menu. With one, consent no longer
    // counts. In both cases a changed age leads to the menu in a coppa country only: the same
    // three true flags give the menu for coppa but the age gate for consent and legal.
    const Case cases[] = {
        {false, true, false, Type::rest, "MainMenu"},  {false, true, true, Type::consent, "MainMenu"},
        {false, false, false, Type::rest, "AgeGate"},  {false, false, true, Type::consent, "AgeGate"},
        {false, false, true, Type::coppa, "MainMenu"}, {true, true, true, Type::coppa, "MainMenu"},
        {true, true, true, Type::consent, "AgeGate"},  {true, true, false, Type::coppa, "AgeGate"},
        {true, false, false, Type::legal, "AgeGate"},  {true, true, true, Type::legal, "AgeGate"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(composition::SplashScene::NextSceneName(c.legalUpdated, c.consent, c.ageChanged, c.type), c.scene)
            << c.legalUpdated << c.consent << c.ageChanged << static_cast<int>(c.type);
}

}  // namespace
