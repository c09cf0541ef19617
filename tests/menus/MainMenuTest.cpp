// The main menu's own start-up, layout and buttons in the whole app on the fake clock.
#include "app/Dialog2Buttons.h"
#include "app/DialogConfirmation.h"
#include "app/GameConfigs.h"
#include "consent/AgeGatePolicy.h"
#include "engagement/ads/BannerAdController.h"
#include "engagement/web/WebviewManager.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menus/CanvasSafeArea.h"
#include "menus/DialogSendMessage.h"
#include "menus/DialogSettings.h"
#include "platform/adnetwork/AdNetwork.h"
#include "tests/menus/MenuFixture.h"
#include "tests/support/LogCapture.h"

namespace menus_test {
namespace {

using MainMenuTest = MenuFixture;
using engine::ScreenOrientation;

// Each row pairs a screen size with what the layout makes of it. 1024 x 768 has the aspect 1.33,
// below 1.7, so the buttons scale to 0.75, B moves from (-260, -80) to (-287, -92) and C from
// (-20, -80) to (7, -92). 1700 x 1000 is exactly 1.7 and stays untouched, which makes the limit
// exclusive; 1136 x 640 is about 1.78 and lies above it.
TEST(MainMenuLayout, BelowAspect17TheMainButtonsShrinkAndTheMiddleOnesMoveApart) {
    struct Row {
        int width, height;
        float scale, dx, dy;
    };
    for (Row row : {Row{1024, 768, 0.75f, 27, 12}, Row{1700, 1000, 1, 0, 0}, Row{1136, 640, 1, 0, 0}}) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        MenuFixture f;
        // The size has to be in place before the scene loads, because the layout runs in the
        // menu's start-up. The row loads the scene itself instead of calling enterMenu, so the
        // places are read as soon as the menu is reached, without the 1.5 s of settling or a
        // notice to dismiss.
        f.world().application().info().screenWidth = row.width;
        f.world().application().info().screenHeight = row.height;
        f.world().loadScene(composition::SceneNames().front());
        ASSERT_TRUE(f.runUntilScene("MainMenu"));
        auto* menu = f.world().findObjectOfType<menus::MainMenuScene>();
        ASSERT_TRUE(menu);
        // The template's places, as the layout found them.
        const engine::Vector2 b{-260, -80}, c{-20, -80}, start{-140, 30};
        EXPECT_FLOAT_EQ(menu->go_btnStart->object().localScale.x, row.scale);
        EXPECT_FLOAT_EQ(menu->go_btnD->object().localScale.y, row.scale);
        EXPECT_EQ(menu->go_btnB->anchoredPosition(), (engine::Vector2{b.x - row.dx, b.y - row.dy}));
        EXPECT_EQ(menu->go_btnC->anchoredPosition(), (engine::Vector2{c.x + row.dx, c.y - row.dy}));
        EXPECT_EQ(menu->go_btnStart->anchoredPosition(), start);
    }
}

TEST(MainMenuLayout, TheRightPanelFollowsTheSafeArea) {
    using menus::CanvasSafeArea;
    // The arguments are the screen width, the safe area's width and the orientation. A safe area
    // 140 narrower than the screen raises the margin from 280 to 340 in LandscapeRight, while
    // LandscapeLeft keeps 280 for the same widths. Without an inset (2340 against 2340)
    // LandscapeRight gives 280 as well, and Portrait gives 0.
    EXPECT_EQ(CanvasSafeArea::RightMargin(2340, 2200, ScreenOrientation::LandscapeRight), 340);
    EXPECT_EQ(CanvasSafeArea::RightMargin(2340, 2200, ScreenOrientation::LandscapeLeft), 280);
    EXPECT_EQ(CanvasSafeArea::RightMargin(2340, 2200, ScreenOrientation::Portrait), 0);
    EXPECT_EQ(CanvasSafeArea::RightMargin(2340, 2340, ScreenOrientation::LandscapeRight), 280);

    MenuFixture f;
    auto& info = f.world().application().info();
    info.screenWidth = 2340;
    info.screenHeight = 1080;
    // 70 on the left plus 2200 leaves another 70 on the right of 2340, so the running menu works
    // from the same widths as the first direct call above and must arrive at the same 340.
    info.safeArea = {70, 0, 2200, 1080};
    info.orientation = ScreenOrientation::LandscapeRight;
    f.enterMenu();
    EXPECT_EQ(app::GameConfigs::marginRight(), 340);
    auto* panel = f.menu->object().findChild("PanelRight");
    ASSERT_TRUE(panel);
    EXPECT_FLOAT_EQ(engine::RectTransform::find(*panel)->sizeDelta.x, 340);
    // Just the orientation changes, and the scene is not loaded again: the menu has to notice the
    // turn by itself within two frames.
    info.orientation = ScreenOrientation::LandscapeLeft;
    f.t.frames(2);
    EXPECT_EQ(app::GameConfigs::marginRight(), 280) << "a turn of the phone fits the panel again";
}

// The stored code is looked up exactly and the one after it is returned, wrapping from the last to
// the first. A code that is not in the list starts at the first entry: "en" does not match "EN",
// so the answer is "EN" and not "JP". A single entry follows itself, and an empty list gives the
// word "none".
TEST(MainMenuTab, TheRomVersionCyclesThroughTheConfiguredCodes) {
    using menus::MainMenuScene;
    struct Row {
        const char* name;
        std::vector<std::string> codes;
        const char* stored;
        const char* next;
    };
    for (const Row& row :
         {Row{"unset", {"EN", "JP"}, "", "EN"}, Row{"case differs", {"EN", "JP"}, "en", "EN"},
          Row{"first", {"EN", "JP", "US"}, "EN", "JP"}, Row{"last wraps", {"EN", "JP"}, "JP", "EN"},
          Row{"one entry", {"EN"}, "EN", "EN"}, Row{"no entries", {}, "EN", "none"}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MainMenuScene::NextRomLanguage(row.codes, row.stored), row.next);
    }
}

TEST_F(MainMenuTest, TabStoresTheNextRomCodeAndItsRom) {
    enterMenu();
    // The list is replaced through the returned reference once the menu is up, so the key press
    // works on exactly these two codes whatever the start-up left there.
    app::GameConfigs::romLanguages() = {"EN", "JP"};
    world().prefs().setString(menus::MainMenuScene::key_rom_language, "EN");
    engine::InputSystem::of(world()).tapKey(engine::KeyCode::Tab);
    t.frames(2);
    // One press has to move three things together, the stored preference, the selected ROM and the
    // language the saves are kept under; if one lagged behind, the saves and the ROM would no
    // longer belong together.
    EXPECT_EQ(world().prefs().getString(menus::MainMenuScene::key_rom_language, ""), "JP");
    EXPECT_EQ(app::GameConfigs::selectedRomName(), "ROMs/R_JP");
    EXPECT_EQ(saves().CurrentSaveLanguage(), "JP");
}

// Plain percent-encoding leaves a dot as it is, so the %2E here is a rule of its own that a stock
// URL escaper would not keep. A space becomes %20 rather than a plus sign, and a real plus becomes
// %2B.
TEST(MainMenuNewsletter, TheAddressIsEscapedWithItsDotsToo) {
    EXPECT_EQ(menus::MainMenuScene::EscapeMailAddress("ann.lee+x@mail.example.com"),
              "ann%2Elee%2Bx%40mail%2Eexample%2Ecom");
    EXPECT_EQ(menus::MainMenuScene::EscapeMailAddress("a b/c"), "a%20b%2Fc");
}

TEST_F(MainMenuTest, APendingForcedUpdateStopsTheStartUpAfterTheLayout) {
    world().prefs().setInt(app::GameConfigs::KEY_IS_NEW_VERSION_AVAILABLE, 1);
    // The narrow screen makes the layout visible: had it not run, the start button would still
    // have the scale 1 instead of 0.75. The sleep timeout then serves as the mark of a later
    // start-up step that must not be reached.
    world().application().info().screenWidth = 1024;
    world().application().info().screenHeight = 768;
    world().loadScene(composition::SceneNames().front());
    ASSERT_TRUE(runUntilScene("MainMenu"));
    menu = world().findObjectOfType<menus::MainMenuScene>();
    ASSERT_TRUE(menu);
    t.seconds(4);
    EXPECT_FLOAT_EQ(menu->go_btnStart->object().localScale.x, 0.75f) << "the layout still runs";
    EXPECT_TRUE(menu->isCallingShowDialogUpdate);
    EXPECT_NE(world().application().sleepTimeout(), engine::Application::kNeverSleep) << "nothing after it";
    // The forced-update dialog may itself be the top dialog and is let through by comparing
    // pointers; any other confirmation dialog fails the check. The 4 s waited above reach past the
    // 2.5 s after which an offline menu normally shows its notice.
    EXPECT_FALSE(dynamic_cast<app::DialogConfirmation*>(topDialog()) &&
                 topDialog() != menu->dialogForceUpdateNewVersion.get())
        << "no boot notice";
}

TEST_F(MainMenuTest, AFirstLaunchOfflineShowsNoBootNoticeAndTakesTheFlagsFromTheStoredAge) {
    world().prefs().setInt(app::GameConfigs::KEY_FIRST_LAUNCH, 1);
    world().prefs().setInt(app::GameConfigs::KEY_USER_AGE, 9);
    // The flag is switched on beforehand so that finding it off later proves the start-up worked
    // it out again from the stored age of 9, and did not merely leave a default alone.
    consent::AgeGatePolicy::SetIsSocialNetworksAvailable(true);
    world().loadScene(composition::SceneNames().front());
    ASSERT_TRUE(runUntilScene("MainMenu"));
    menu = world().findObjectOfType<menus::MainMenuScene>();
    ASSERT_TRUE(app::GameConfigs::FirstLaunch());
    t.seconds(1.5);
    EXPECT_FALSE(app::GameConfigs::FirstLaunch()) << "cleared a second into the menu";
    EXPECT_FALSE(consent::AgeGatePolicy::IsSocialNetworksAvailable()) << "a child's flags stay off";
    EXPECT_FALSE(consent::AgeGatePolicy::IsAdsAvailable());
    // This brings the time in the menu to 5.5 s, well past the 2.5 s at which the notice would
    // otherwise appear.
    t.seconds(4);
    EXPECT_EQ(topDialog(), nullptr) << "no boot notice on the first launch";
}

// The scene is loaded by hand because enterMenu would wait for this very notice and dismiss it.
// After 1 s nothing may show yet; after 4 s in all the notice must be there.
TEST_F(MainMenuTest, OfflineTheBootNoticeComesAfterTheProbe) {
    world().loadScene(composition::SceneNames().front());
    ASSERT_TRUE(runUntilScene("MainMenu"));
    menu = world().findObjectOfType<menus::MainMenuScene>();
    t.seconds(1);
    EXPECT_EQ(topDialog(), nullptr);
    t.seconds(3);
    auto* notice = dynamic_cast<app::DialogConfirmation*>(topDialog());
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->txtTitle->text(), text("_BOOT_NO_INTERNET_TITLE"));
}

// The news poll, half a second after the menu is enabled and then every 120 s, only while online: offline
// it waits for the first online frame. Without a news address each poll fails at once, which the account
// logs.
TEST_F(MainMenuTest, TheNewsPollWaitsForTheNetworkThenComesEvery120Seconds) {
    testing_support::LogCapture log;
    // A failed poll leaves one line in the log, so counting those lines counts the polls. The
    // capture is created before the menu is entered, so that a poll made too early would be
    // counted too.
    auto polls = [&] {
        int n = 0;
        for (const auto& line : log.texts())
            n += line.find("the news check failed") != std::string::npos;
        return n;
    };
    enterMenu();
    t.seconds(5);
    EXPECT_EQ(polls(), 0) << "offline: no poll";
    setOnline(true);
    t.seconds(1.5);
    EXPECT_EQ(polls(), 1) << "the first online frame";
    // The first poll falls within the 1.5 s after going online, so the second is due between 120
    // and 121.5 s. The checks stand at 101.5 s, where a shorter interval would show, and at 126.5
    // s, where a longer one would.
    t.seconds(100);
    EXPECT_EQ(polls(), 1);
    t.seconds(25);
    EXPECT_EQ(polls(), 2) << "120 s later";
}

// The badge shows while the account has news; the news button clears it and opens the news page in the
// device's browser. A newsletter sign-up that succeeds is not offered again.
TEST_F(MainMenuTest, TheNewsBadgeFollowsTheAccountAndTheNewsButtonOpensThePage) {
    world().settings().set("links.contentSite", "content.test");
    setOnline(true);
    enterMenu();
    t.seconds(1);
    ASSERT_TRUE(menu->alertNews);
    // The test starts from a known state without news. Changes made on the account reach the badge
    // when the menu next runs a frame, hence the frame before each of these checks.
    accounts().SetIsNewNews(false);
    t.frame();
    EXPECT_FALSE(menu->alertNews->activeSelf());
    accounts().SetNewsNewDay("2026-12-29");  // what a news check found
    t.frame();
    EXPECT_TRUE(menu->alertNews->activeSelf());

    auto* pages = world().container().tryResolve<engagement::WebviewManager>();
    ASSERT_TRUE(pages);
    ASSERT_FALSE(pages->LinkNews().empty());
    menu->OnBtnNewsClicked("");
    EXPECT_FALSE(accounts().IsNewNews());
    // No frame runs between the click and this check: the button hides the badge itself instead of
    // leaving it to the next frame.
    EXPECT_FALSE(menu->alertNews->activeSelf());
    ASSERT_FALSE(world().application().openedUrls().empty());
    EXPECT_EQ(world().application().openedUrls().back(), pages->LinkNews());

    // The success callback is called directly, so no sign-up is sent; what is checked is that the
    // account remembers not to offer it again.
    menu->onSucceedSubscribeNews("subscribed");
    EXPECT_TRUE(accounts().HasRequestedToHideSubscribeDialog());
}

TEST(MainMenuBack, TheBackKeyTakesTheFirstCaseThatHolds) {
    enum class Start { Menu, Dialog, Webview };
    struct Row {
        const char* name;
        Start start;
    };
    for (Row row :
         {Row{"menu in front: the exit prompt", Start::Menu}, Row{"a dialog: it closes", Start::Dialog},
          Row{"a web page: it closes", Start::Webview}}) {
        SCOPED_TRACE(row.name);
        MenuFixture f;
        f.enterMenu();
        f.setOnline(true);
        if (row.start == Start::Dialog)
            f.menu->OnBtnEmailClicked();
        auto& pages = f.world().container().resolve<engagement::WebviewManager>();
        if (row.start == Start::Webview) {
            f.menu->webviewNews->setActive(true);
            pages.Show("https://pages.example/faq", {}, [] {});
        }
        f.t.frames(2);
        f.t.seconds(0.5);
        // The second press shows that the lock holds. Without it, the second press would close the
        // exit prompt that the first had opened in the menu case, and would open that prompt after
        // the dialog or web page had closed in the others. The 0.6 s that follow are enough for
        // the lock to be released.
        f.menu->OnBackButtonPressed();
        f.menu->OnBackButtonPressed();  // locked: ignored
        f.t.seconds(0.6);
        EXPECT_FALSE(f.menu->lockAllButtons);
        switch (row.start) {
            case Start::Menu: {
                auto* prompt = dynamic_cast<app::Dialog2Buttons*>(f.topDialog());
                ASSERT_TRUE(prompt);
                EXPECT_EQ(prompt->txtTitle->text(), text("_DIALOG_TITLE_EXIT_GAME"));
                f.menu->OnBackButtonPressed();
                f.t.seconds(0.6);
                EXPECT_EQ(f.topDialog(), nullptr) << "the back key closes the prompt";
                break;
            }
            case Start::Dialog:
                EXPECT_EQ(f.topDialog(), nullptr);
                break;
            case Start::Webview:
                EXPECT_FALSE(pages.IsShowing());
                EXPECT_EQ(f.topDialog(), nullptr);
                break;
        }
    }
}

TEST_F(MainMenuTest, YesOnTheExitPromptSavesThePreferencesAndQuitsThroughTheEngine) {
    enterMenu();
    world().prefs().setInt("unsaved", 5);
    menu->onClickExit("");
    EXPECT_TRUE(world().application().quitRequested());
    // A second Prefs object reads the file from storage, so the value 5 must have been written to
    // disk; asking the running app's preferences would find it in memory even if nothing had been
    // saved.
    engine::Prefs reread;
    ASSERT_TRUE(reread.open(t.storage() / "prefs.db"));
    EXPECT_EQ(reread.getInt("unsaved", 0), 5);
}

// The menu shows no banner: when it is disabled, the banner controller's banner is destroyed and its
// loaded listener cleared.
TEST_F(MainMenuTest, ADisabledMenuDestroysTheBannerAndItsLoadedListener) {
    enterMenu();
    auto* banner = menu->object().getComponent<engagement::BannerAdController>();
    ASSERT_TRUE(banner);
    // An empty listener could not be told from a cleared one, so a real one is set first.
    banner->onActionBannerLoadedEvent = [](const std::string&) {};
    menu->setEnabled(false);
    EXPECT_FALSE(banner->onActionBannerLoadedEvent);
    EXPECT_FALSE(platform::adnetwork::AdNetwork::of(world()).Classic().BannerIsLoaded());
}

TEST_F(MainMenuTest, TheSettingsButtonOpensEveryRowButCloudSave) {
    enterMenu();
    menu->OnBtnSettingsClicked();
    t.frames(3);
    auto* dialog = dynamic_cast<menus::DialogSettings*>(topDialog());
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->CanBeClosedIndirectly());
    // Just the number of rows is compared, not which ones they are, so adding or removing a row in
    // the menu's settings list means changing the 13 here.
    EXPECT_EQ(menu->enabledSettingsTypeList.size(), 13u);
}

TEST_F(MainMenuTest, TheContactFormSendsNothingAndKeepsWhatWasTyped) {
    setOnline(true);  // no boot notice comes between
    enterMenu();
    menu->OnBtnEmailClicked();
    t.frames(3);
    auto* form = dynamic_cast<menus::DialogSendMessage*>(topDialog());
    ASSERT_TRUE(form);
    form->inputEmail->setText("ann@example.com");
    // The change handlers are called by hand after each setText. They get an empty string and the
    // button still ends up enabled, so they judge by what the fields hold and not by their
    // argument.
    form->OnEmailFieldChange("");
    form->inputMessage->setText("Hello");
    form->OnMessageFieldChange("");
    EXPECT_TRUE(form->btnSend->interactable());
    form->OnBtnSendClicked();
    t.seconds(0.5);
    auto* notice = dynamic_cast<app::DialogConfirmation*>(topDialog());
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->txtContent->text(), text(menus::DialogSendMessage::kNotSentKey));
    notice->FinishedLoading("");
    t.seconds(0.6);
    // The pointer is compared, so it must be the same form and not a new one opened in its place.
    // The assertion also stops the test before the next line reads from a form that is no longer
    // on top.
    ASSERT_EQ(topDialog(), form) << "the form stays";
    EXPECT_EQ(form->inputMessage->text(), "Hello");
}

TEST(ContactForm, SendIsEnabledForAnAtSignAndAMessage) {
    struct Row {
        const char* email;
        const char* message;
        bool enabled;
    };
    // An at sign anywhere in the address and a message that is not empty are all the rule asks
    // for: "@" with "x" passes, "ab" fails for want of the sign, and "a@b" fails without a
    // message.
    for (Row row : {Row{"a@b", "hi", true}, Row{"@", "x", true}, Row{"ab", "hi", false},
                    Row{"a@b", "", false}, Row{"", "", false}}) {
        SCOPED_TRACE(std::string(row.email) + " / " + row.message);
        MenuFixture f;
        f.enterMenu();
        f.menu->OnBtnEmailClicked();
        f.t.frames(3);
        auto* form = dynamic_cast<menus::DialogSendMessage*>(f.topDialog());
        ASSERT_TRUE(form);
        form->inputEmail->setText(row.email);
        form->OnEmailFieldChange("");
        form->inputMessage->setText(row.message);
        form->OnMessageFieldChange("");
        EXPECT_EQ(form->btnSend->interactable(), row.enabled);
        // The image has no material while the button is enabled and gets one to look grey, so
        // comparing with null ties the look to the same condition as the button's state.
        EXPECT_EQ(form->btnSendImg->material == nullptr, row.enabled) << "greyed exactly when disabled";
    }
}

}  // namespace
}  // namespace menus_test
