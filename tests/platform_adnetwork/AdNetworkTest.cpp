// The local ad network: its scripts from text, nothing ready before the start, fills on engine time, the
// banner's fill and the full-screen ad's scripted and pressed ends, every call journaled in memory and on
// disk.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "platform/adnetwork/AdDisplay.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/journal/CallJournal.h"
#include "tests/support/TestWorld.h"

namespace {

using platform::adnetwork::AdNetwork;
using platform::adnetwork::parseScript;
using platform::adnetwork::PlacementScript;
using platform::adnetwork::ShowResult;

// The network is looked up through the world, and each test gets a new world, so scripts, settings
// and journal start afresh every time.
class AdNetworkTest : public testing::Test {
  protected:
    AdNetworkTest() { engine::Log::setEcho(false); }
    AdNetwork& network() { return AdNetwork::of(t.world()); }
    // The names of the journaled calls in the order they were made, across both interfaces.
    std::vector<std::string> operations() {
        std::vector<std::string> names;
        for (const auto& call : network().Journal().calls())
            names.push_back(call.operation);
        return names;
    }
    testing_support::TestWorld t;
};

TEST(AdNetworkScript, ReadsItsTextAndRefusesAnythingElse) {
    // A placement that never fills is a valid script with no readyAfter, which differs from a
    // refused text, where there is no script.
    auto never = parseScript("never");
    ASSERT_TRUE(never);
    EXPECT_FALSE(never->readyAfter);

    // Parts are separated by commas. The word empty means that the fill arrives but cannot be
    // shown, and after delays the scripted result.
    auto full = parseScript("ready:2.5,empty,result:skipped,after:3");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->readyAfter, 2.5);
    EXPECT_FALSE(full->showable);
    EXPECT_EQ(full->result, ShowResult::skipped);
    EXPECT_EQ(full->resultAfter, 3);

    auto plain = parseScript("ready:0");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->readyAfter, 0);
    EXPECT_TRUE(plain->showable);
    EXPECT_FALSE(plain->result) << "without a result the person in front of the screen ends the ad";

    // One wrong part refuses the whole text, and so does a trailing comma. Number parsers often
    // accept nan and inf, so these are tried along with a negative and an overly large time.
    for (const char* bad :
         {"", "ready", "ready:", "ready:-1", "ready:x", "ready:1,result:won",
          "ready:1,after:", "ready:1,loud", "ready:90000", "ready:nan", "ready:inf", "Never", "ready:1,"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseScript(bad));
    }
}

TEST_F(AdNetworkTest, NothingIsReadyBeforeTheStartAndAPlacementFillsOnEngineTime) {
    network().SetScript("video", {.readyAfter = 2});
    auto& content = network().Content();
    // Time before Initialize does not count towards the fill. These 5 s would otherwise have been
    // more than enough for the 2 s in the script.
    t.seconds(5);
    EXPECT_FALSE(content.IsReady("video")) << "not started";
    EXPECT_FALSE(content.GetPlacementContent("video"));
    content.Initialize("1234", false);
    EXPECT_FALSE(content.IsReady("video"));
    // The two checks stand a tenth of a second either side of the fill, at 1.9 s and 2.1 s after
    // the start.
    t.seconds(1.9);
    EXPECT_FALSE(network().Classic().IsReady("video"));
    t.seconds(0.2);
    EXPECT_TRUE(content.IsReady("video"));
    EXPECT_TRUE(network().Classic().IsReady("video")) << "both interfaces see the same network";
    EXPECT_EQ(network().GameId(), "1234");
}

TEST_F(AdNetworkTest, PlacementsFollowTheirSettingAndWithoutOneTheConnection) {
    // A setting named ads. plus the placement holds the same text that parseScript reads. The
    // placement rewardedVideo gets none here and so depends on the network setting.
    t.world().settings().set("ads.video", "ready:1");
    t.world().settings().set("ads.Banner", "never");
    network().Content().Initialize("id", false);
    t.seconds(1.1);
    EXPECT_TRUE(network().Content().IsReady("video"));
    EXPECT_FALSE(network().Content().IsReady("Banner"));
    EXPECT_FALSE(network().Content().IsReady("rewardedVideo")) << "no connection, no fill";
    // The second is counted from the start of the network, not from the moment the connection
    // appears. As 1.1 s have passed, the placement is ready without another frame.
    t.world().settings().set("network", "wifi");
    EXPECT_TRUE(network().Content().IsReady("rewardedVideo")) << "with one, a second after the start";
    // An empty script has no readyAfter and so never fills, which takes back the readiness the
    // setting had given.
    network().SetScript("video", PlacementScript{});
    EXPECT_FALSE(network().Content().IsReady("video")) << "a script set by code wins over the setting";
}

TEST_F(AdNetworkTest, TheBannerShowsOnlyOnceFilledAndHidesWithOrWithoutDestroy) {
    network().SetScript("Banner", {.readyAfter = 1});
    network().Content().Initialize("id", false);
    auto& classic = network().Classic();
    int shown = 0, hidden = 0, clicked = 0;
    // Makes new options for each request. The callbacks count into the same locals, so the totals
    // run across the whole test.
    auto options = [&] {
        return platform::adnetwork::BannerOptions{.clickCallback = [&] { ++clicked; },
                                                  .showCallback = [&] { ++shown; },
                                                  .hideCallback = [&] { ++hidden; }};
    };
    // Asked for before its fill, the banner does not appear and no callback runs. The test asks
    // again after the fill at 1 s.
    classic.BannerShow("Banner", options());
    EXPECT_FALSE(classic.BannerIsLoaded()) << "no fill yet";
    EXPECT_EQ(shown, 0);
    t.seconds(1.1);
    classic.BannerSetParams(false, 200);
    classic.BannerShow("Banner", options());
    EXPECT_TRUE(classic.BannerIsLoaded());
    EXPECT_TRUE(network().BannerState().visible);
    EXPECT_EQ(shown, 1);
    t.frame();
    network().ClickBanner();
    EXPECT_EQ(clicked, 1);

    // Without destroy, hiding only takes the banner off the screen. Being loaded and being visible
    // are separate, and the checks below follow both.
    classic.BannerHide(false);
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(classic.BannerIsLoaded()) << "hidden, still loaded";
    EXPECT_FALSE(network().BannerState().visible);
    network().ClickBanner();
    EXPECT_EQ(clicked, 1) << "a hidden banner takes no tap";
    // Destroying the banner while it is hidden unloads it but does not report a second hide, since
    // nothing on screen changed.
    classic.BannerHide(true);
    EXPECT_FALSE(classic.BannerIsLoaded());
    EXPECT_EQ(hidden, 1) << "already hidden";

    auto setParams = network().Journal().calls("classic.setParams");
    ASSERT_EQ(setParams.size(), 1u);
    EXPECT_EQ(setParams[0].arguments, (nlohmann::json{{"centred", false}, {"marginRight", 200}}));
}

TEST_F(AdNetworkTest, AFullScreenAdEndsAsScriptedOrAsItsButtonsSay) {
    // The script may fix how the ad ends, act lets time pass or presses buttons, and an empty
    // expected result means that the ad must still be open afterwards.
    struct Row {
        const char* name;
        PlacementScript script;
        std::function<void(AdNetwork&, testing_support::TestWorld&)> act;
        std::optional<ShowResult> expected;
    };
    // Without a scripted result the ad counts down five seconds. Skip works during the count and
    // the X after it, so the button pressed decides between skipped and finished.
    std::vector<Row> rows = {
        {"scripted finish after 3 s",
         {.readyAfter = 0, .result = ShowResult::finished, .resultAfter = 3},
         [](AdNetwork&, testing_support::TestWorld& t) { t.seconds(3.1); },
         ShowResult::finished},
        {"scripted failure at once",
         {.readyAfter = 0, .result = ShowResult::failed},
         [](AdNetwork&, testing_support::TestWorld& t) { t.frame(); },
         ShowResult::failed},
        {"Skip during the count",
         {.readyAfter = 0},
         [](AdNetwork& n, testing_support::TestWorld& t) {
             // At 2 s the count is still running. If the X already worked, the result would be
             // finished instead of skipped.
             t.seconds(2);
             n.PressClose();  // no X yet
             n.PressSkip();
         },
         ShowResult::skipped},
        {"X after the count",
         {.readyAfter = 0},
         [](AdNetwork& n, testing_support::TestWorld& t) {
             // At 5.1 s the count is just over. If Skip still worked, it would come first and the
             // result would be skipped.
             t.seconds(5.1);
             n.PressSkip();  // no Skip any more
             n.PressClose();
         },
         ShowResult::finished},
        {"nobody presses anything",
         {.readyAfter = 0},
         [](AdNetwork&, testing_support::TestWorld& t) { t.seconds(30); },
         std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs its own world, because the network keeps its scripts and whether an ad is
        // open.
        testing_support::TestWorld fresh;
        auto& network = AdNetwork::of(fresh.world());
        network.SetScript("video", row.script);
        network.Content().Initialize("id", false);
        auto content = network.Content().GetPlacementContent("video");
        ASSERT_TRUE(content);
        std::vector<std::string> events;
        content->Show({.startCallback = [&] { events.push_back("start"); },
                       .finishCallback = [&](ShowResult r) { events.push_back(resultName(r)); }});
        // Holds even for the row that fails at once: a scripted end with no delay comes with a
        // later frame, not inside Show.
        EXPECT_TRUE(network.FullScreenShowing());
        row.act(network, fresh);
        std::vector<std::string> expected = {"start"};
        if (row.expected)
            expected.push_back(resultName(*row.expected));
        EXPECT_EQ(events, expected);
        // The ad has left the screen exactly when a result was reported. The row in which nobody
        // presses anything stays open after 30 s.
        EXPECT_EQ(network.FullScreenShowing(), !row.expected);
    }
}

TEST_F(AdNetworkTest, ContentThatCannotBeShownFailsAtOnce) {
    // Filled but not showable: the placement hands out a content object, yet that object is not
    // ready.
    network().SetScript("rewardedVideo", {.readyAfter = 0, .showable = false});
    network().Content().Initialize("id", false);
    auto content = network().Content().GetPlacementContent("rewardedVideo");
    ASSERT_TRUE(content);
    EXPECT_FALSE(content->IsReady());
    std::vector<std::string> events;
    content->Show({.startCallback = [&] { events.push_back("start"); },
                   .finishCallback = [&](ShowResult r) { events.push_back(resultName(r)); }});
    // The failure is reported inside Show, without a frame passing, and the start callback does
    // not run.
    EXPECT_EQ(events, std::vector<std::string>{"failed"});
    EXPECT_FALSE(network().FullScreenShowing());
}

TEST_F(AdNetworkTest, EveryCallIsJournaledInMemoryAndAsOneJsonLineEach) {
    platform::adnetwork::MetaData consent{.category = "gdpr"};
    consent.Set("consent", "false");
    // The same data goes through both interfaces, to show that the journal tells them apart by the
    // prefix of the operation.
    network().Classic().SetMetaData(consent);
    network().Content().SetMetaData(consent);
    network().Classic().SetDebugMode(false);
    network().Content().Initialize("5678", false);
    EXPECT_EQ(operations(), (std::vector<std::string>{"classic.SetMetaData", "content.SetMetaData",
                                                      "classic.SetDebugMode", "content.Initialize"}));
    nlohmann::json gdpr = {{"category", "gdpr"}, {"values", {{"consent", "false"}}}};
    EXPECT_EQ(network().Journal().calls("content.SetMetaData").at(0).arguments, gdpr);

    // Read while the network is still alive, so each line must have reached the file by now and
    // not wait for a shutdown.
    std::ifstream file(t.storage() / "platform" / "adnetwork.jsonl");
    ASSERT_TRUE(file) << "the journal goes to the private storage";
    std::vector<nlohmann::json> lines;
    // Each line is parsed by itself. One that is not a complete JSON value makes parse throw and
    // the test fail.
    for (std::string line; std::getline(file, line);)
        lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["op"], "classic.SetMetaData");
    EXPECT_EQ(lines[0]["args"], gdpr);
    EXPECT_EQ(lines[3]["args"], (nlohmann::json{{"gameId", "5678"}, {"testMode", false}}));
}

TEST_F(AdNetworkTest, TheScreenShowsTheStripAndThePanelWithItsCount) {
    network().SetScript("Banner", {.readyAfter = 0});
    network().SetScript("video", {.readyAfter = 0});
    network().Content().Initialize("id", false);
    // Empty options are allowed: the banner shows without any callbacks.
    network().Classic().BannerShow("Banner", {});
    t.frame();
    // Looked up only after a frame has run with the banner showing.
    auto* display = t.world().findObjectOfType<platform::adnetwork::AdDisplay>();
    ASSERT_TRUE(display);
    EXPECT_TRUE(display->banner->activeInHierarchy());
    network().Content().GetPlacementContent("video")->Show({});
    t.seconds(1);
    EXPECT_TRUE(display->fullScreen->activeInHierarchy());
    // The panel counts down from five, so 4 is left after one second.
    EXPECT_EQ(display->count->text(), "4");
    EXPECT_TRUE(display->skipButton->activeInHierarchy());
    EXPECT_FALSE(display->closeButton->activeInHierarchy());
    // Together with the second above this makes 5.1 s, just past the count, where Skip gives way
    // to the X.
    t.seconds(4.1);
    EXPECT_TRUE(display->closeButton->activeInHierarchy());
    EXPECT_FALSE(display->skipButton->activeInHierarchy());
    network().PressClose();
    // The panel is checked one frame after the press, once the display has had a chance to follow
    // the network.
    t.frame();
    EXPECT_FALSE(display->fullScreen->activeInHierarchy());
}

}  // namespace
