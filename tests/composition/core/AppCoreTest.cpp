// The app core: one persistent object built by the installer from its template, its managers bound by
// type, and the game manager's update detection, rate-us rule and dialog factory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/AccountManager.h"
#include "app/AppServices.h"
#include "app/AudioController.h"
#include "app/Dialog2Buttons.h"
#include "app/DialogConfirmation.h"
#include "app/DialogLoading.h"
#include "app/DialogOpener.h"
#include "app/GameManager.h"
#include "app/ISceneController.h"
#include "app/NetworkManager.h"
#include "app/SceneController.h"
#include "engagement/DialogSubscribeNews.h"
#include "engagement/PromptRules.h"
#include "engagement/analytics/AnalyticsManager.h"
#include "engine/ui/Text.h"
#include "input/runtime/GameInputController.h"
#include "tests/composition/startup/AppFixture.h"

namespace {

using app::GameManager;

// Adds a boot up to a usable main menu. The manager pointer stays null until bootToMainMenu has
// run, so tests that skip it resolve or create their own manager.
class AppCoreTest : public AppFixture {
  protected:
    // Boots with consent stored and runs until the main menu has been handed over.
    void bootToMainMenu() {
        storeConsent();
        boot();
        ASSERT_TRUE(runUntilScene("MainMenu", 10));
        // Reaching the scene is not enough: the dialog factory still returns null one frame after
        // it. This wait lets the loading finish, so dialogs can be created.
        t.seconds(1.1);
        manager = world().container().tryResolve<GameManager>();
        ASSERT_NE(manager, nullptr);
    }
    // Looked up on each call by the name of the instance made from the template.
    engine::SceneObject* core() { return world().find("GameCore(Clone)"); }
    // An unset widget gives a marker text, so a comparison fails with a readable message instead
    // of dereferencing null.
    std::string text(const engine::Ref<engine::Text>& widget) { return widget ? widget->text() : "<none>"; }

    GameManager* manager = nullptr;
};

TEST_F(AppCoreTest, TheCoreIsOneObjectKeptAcrossLoadsWithItsManagersBound) {
    bootToMainMenu();
    ASSERT_NE(core(), nullptr);
    EXPECT_EQ(core()->scene(), &world().persistentScene());
    EXPECT_EQ(world().findObjectsOfType<GameManager>(true).size(), 1u) << "one core for every scene loaded";

    auto& c = world().container();
    // Compares addresses: the managers resolved here must be components of the core itself, not of
    // some second object.
    EXPECT_EQ(&c.resolve<GameManager>().object(), core());
    EXPECT_EQ(&c.resolve<app::NetworkManager>().object(), core());
    EXPECT_EQ(&c.resolve<account::AccountManager>().object(), core());
    // Bound under its interface, so the cast checks that the concrete controller is behind it
    // before its own members are used.
    auto* scenes = dynamic_cast<app::SceneController*>(&c.resolve<app::ISceneController>());
    ASSERT_NE(scenes, nullptr);
    EXPECT_EQ(&scenes->object(), core());
    EXPECT_NE(scenes->audioController.get(), nullptr) << "set in the core's template";
    EXPECT_EQ(manager->FirebaseManager(), &c.resolve<app::IPushMessaging>()) << "the push manager, injected";

    // Managers in the order of the bindings.
    std::vector<std::string> order;
    // Dereferencing gives the dynamic type of each component, which is what the names are later
    // matched with.
    for (const auto& component : core()->components())
        order.push_back(typeid(*component).name());
    auto place = [&](const std::type_info& type) {
        // A type that is not on the core gets the index past the end, so it fails as the left side
        // of a comparison.
        return std::find(order.begin(), order.end(), type.name()) - order.begin();
    };
    // Chained, the four checks fix one order: network, account, game manager, scenes, input.
    EXPECT_LT(place(typeid(app::NetworkManager)), place(typeid(account::AccountManager)));
    EXPECT_LT(place(typeid(account::AccountManager)), place(typeid(GameManager)));
    EXPECT_LT(place(typeid(GameManager)), place(typeid(app::SceneController)));
    EXPECT_LT(place(typeid(app::SceneController)), place(typeid(input::GameInputController)));
}

TEST_F(AppCoreTest, TheInputControllerStartsDisabledAndTheMainMenuSwitchesItOn) {
    boot();
    t.frame();
    // The pointer is fetched once and used again after the scene change, which works because the
    // core outlives scene loads.
    auto* input = world().container().tryResolve<input::GameInputController>();
    ASSERT_NE(input, nullptr);
    EXPECT_FALSE(input->enabled());
    storeConsent();
    ASSERT_TRUE(runUntilScene("MainMenu", 10));
    // Gives the newly loaded menu frames in which to switch the input on.
    t.frames(2);
    EXPECT_TRUE(input->enabled());
    EXPECT_TRUE(input->isEnableUpdate);
}

// The joined number must not be used for ordering. 2.0.0 gives 200 and 1.10.0 gives 1100, so the
// newer version would look older. IsNewerVersion compares component by component instead.
TEST(VersionNumbers, JoinedDigitsForServersAndAnOrderByComponents) {
    EXPECT_EQ(GameManager::GetVersionInNumber(""), 1);
    EXPECT_EQ(GameManager::GetVersionInNumber("1.0.0"), 100);
    // The digits are joined without padding, so 1, 2 and 10 become 1210. An empty version gives 1
    // rather than 0.
    EXPECT_EQ(GameManager::GetVersionInNumber("1.2.10"), 1210);
    struct Case {
        const char *a, *b;
        bool newer;
    };
    const Case cases[] = {
        {"1.0.1", "1.0.0", true},  {"1.0.0", "1.0.0", false},  {"1.10.0", "1.9.9", true},
        {"2.0.0", "1.10.0", true}, {"1.9.9", "1.10.0", false}, {"1.2", "1.1.9", true},
        {"1.2.0", "1.2", false},   {"1.0.0.1", "1.0", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameManager::IsNewerVersion(c.a, c.b), c.newer) << c.a << " after " << c.b;
}

TEST_F(AppCoreTest, AnUpdateIsDetectedByComparingVersionsComponentByComponent) {
    struct Case {
        const char* stored;  // nullptr: nothing stored yet
        const char* running;
        bool updated;
    };
    // With nothing stored, 1.0.0 is assumed: a first run of 1.0.0 is no update, while one of 1.0.1
    // is. Going back from 2.0.0 to 1.10.0 is no update either.
    const Case cases[] = {
        {nullptr, "1.0.0", false}, {nullptr, "1.0.1", true},   {"1.9.9", "1.10.0", true},
        {"1.10.0", "2.0.0", true}, {"2.0.0", "1.10.0", false},
    };
    for (const auto& c : cases) {
        // Clears what the previous row's manager stored, so the rows stay independent.
        world().prefs().deleteAll();
        if (c.stored)
            world().prefs().setString("KEY_LAST_VERSION", c.stored);
        // Any value but zero would do: it has to differ from the reset counter.
        world().prefs().setInt("RateUsCount", 3);
        world().application().info().version = c.running;
        auto& object = engine::SceneObject::create("Manager");
        // Added after the preferences and the running version are in place. No frame is run before
        // the checks.
        auto& m = object.addComponent<GameManager>();
        EXPECT_EQ(m.HasJustBeenUpdated(), c.updated) << (c.stored ? c.stored : "-") << " -> " << c.running;
        // An update stores the running version. Otherwise the stored one stays, so after a
        // downgrade it is still the higher 2.0.0.
        EXPECT_EQ(world().prefs().getString("KEY_LAST_VERSION", "1.0.0"),
                  c.updated ? c.running : (c.stored ? c.stored : "1.0.0"));
        EXPECT_EQ(m.RateUsCount(), c.updated ? 0 : 3) << "the counters start again after an update";
        // Removed at once, so the next row's manager does not share the world with this one.
        world().destroyImmediate(object);
    }
}

TEST_F(AppCoreTest, RateUsAsksByAppOpensAndPlacement) {
    auto& object = engine::SceneObject::create("Core");
    object.addComponent<engagement::AnalyticsManager>();
    auto& analytics = *object.getComponent<engagement::AnalyticsManager>();
    // Analytics and the prompt rules are bound before the game manager is added, and no boot is
    // run here: the test supplies the objects itself.
    world().container().bind<engagement::AnalyticsManager>(analytics);
    auto& rules = object.addComponent<engagement::PromptRules>();
    world().container().bind<app::IEngagementPrompts>(rules);
    auto& m = object.addComponent<GameManager>();
    struct Case {
        int opens;
        bool mainMenu, cloudSave;
    };
    // The placements answer independently: the main menu asks at 2 and 4 opens, cloud save at 3
    // and 4, and at 1 neither does.
    for (const Case& c :
         {Case{2, true, false}, Case{3, false, true}, Case{4, true, true}, Case{1, false, false}}) {
        analytics.SetCacheCountAppOpen(c.opens);
        EXPECT_EQ(m.ShouldShowRateUsDialog(app::RateUsPlacement::MainMenu), c.mainMenu) << c.opens;
        EXPECT_EQ(m.ShouldShowRateUsDialog(app::RateUsPlacement::CloudSave), c.cloudSave) << c.opens;
    }
    m.HasShowedRateUsDialog = true;
    // At 4 opens both placements asked above, so a refusal now comes from the flag.
    analytics.SetCacheCountAppOpen(4);
    EXPECT_FALSE(m.ShouldShowRateUsDialog(app::RateUsPlacement::MainMenu));
    EXPECT_FALSE(m.ShouldShowRateUsDialog(app::RateUsPlacement::CloudSave));
    // Cleared again, so that having rated is the one reason left for the refusal.
    m.HasShowedRateUsDialog = false;
    m.SetHasRated(true);
    EXPECT_FALSE(m.ShouldShowRateUsDialog(app::RateUsPlacement::CloudSave));
}

TEST_F(AppCoreTest, TheFactoryOpensNothingWhileTheSceneStillLoads) {
    storeConsent();
    boot();
    ASSERT_TRUE(runUntilScene("MainMenu", 10));
    // Runs a single frame after the scene is reached, without the longer wait of bootToMainMenu,
    // to stay within the loading phase.
    t.frame();
    auto* m = world().container().tryResolve<GameManager>();
    // The opener already exists, so the null results below are not due to a missing one.
    ASSERT_NE(m->DIALOG_OPENER(), nullptr);
    EXPECT_EQ(m->CreateYesNoDialog("", "t", "c", "y", "n", nullptr, nullptr, true, true, nullptr), nullptr);
    EXPECT_EQ(m->CreateLoadingDialog("", "wait", nullptr), nullptr);
    EXPECT_EQ(world().findObjectsOfType<app::BaseGameDialog>(true).size(), 0u) << "and leaves nothing behind";
}

TEST_F(AppCoreTest, YesNoDialogsCarryTheirTextsCallbacksAndFlags) {
    bootToMainMenu();
    std::vector<std::string> calls;
    // Of the two flags, the first decides whether the close button is shown and the second whether
    // the back key may close the dialog. They are given opposite values, so mixing them up would
    // be noticed.
    auto* dialog = manager->CreateYesNoDialog(
        "", "Title", "Content", "Yes", "No", [&](const std::string& d) { calls.push_back("yes:" + d); },
        [&](const std::string& d) { calls.push_back("no:" + d); }, false, true, nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text(dialog->txtTitle), "Title");
    EXPECT_EQ(text(dialog->txtContent), "Content");
    EXPECT_EQ(text(dialog->txtButtonNamePositive), "Yes");
    EXPECT_EQ(text(dialog->txtButtonNameNegative), "No");
    EXPECT_TRUE(dialog->CanBeClosedByPhysicalBackBtn());
    ASSERT_TRUE(dialog->btnClose);
    EXPECT_FALSE(dialog->btnClose->activeSelf());
    dialog->OnButtonYesClicked();
    // The callback receives the dialog's data string, empty here, and the negative callback has
    // not run.
    EXPECT_EQ(calls, std::vector<std::string>{"yes:"});

    // The first argument also picks the template: this value opens the two-option dialog, and is
    // kept as its data string.
    auto* two = manager->CreateYesNoDialog("usedialog2options", "T", "C", "A", "B", nullptr, nullptr, true,
                                           false, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->object().name(), "Dialog2Options(Clone)");
    EXPECT_EQ(two->dataString, "usedialog2options");
    EXPECT_FALSE(two->CanBeClosedByPhysicalBackBtn());
}

TEST_F(AppCoreTest, NoInternetDialogsUseTheirKeysAndTheNegativeActionAlsoCloses) {
    bootToMainMenu();
    auto* signIn = manager->CreateNoInternetSignInRequiredDialog(
        nullptr, [](const std::string&) {}, "", true);
    ASSERT_NE(signIn, nullptr);
    EXPECT_EQ(text(signIn->txtContent), MyClasses::MyLocalizationManager::LoadKey(
                                            "_DIALOG_CONTENT_NO_INTERNET_SIGN_IN_REQUIRED_ANDROID"));
    // The call passes a single callback and no separate close action, yet the dialog ends up with
    // one.
    EXPECT_TRUE(static_cast<bool>(signIn->closeAction));
    EXPECT_TRUE(signIn->btnClose->activeSelf());
    signIn->OnCloseClicked(std::string());
    // Lets the first dialog finish closing before the next is created.
    t.seconds(0.6);

    auto* confirm = manager->CreateNoInternetDialog([](const std::string&) {});
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(text(confirm->txtPositiveButton),
              MyClasses::MyLocalizationManager::LoadKey("_DIALOG_BUTTON_TRY_AGAIN"));
    EXPECT_EQ(text(confirm->txtTitle), "No internet connection");
}

TEST_F(AppCoreTest, TheLoadingDialogIgnoresTheBackKeyAndCancelsBeforeItCloses) {
    bootToMainMenu();
    bool openWhenCancelled = false;
    // Declared before the call because the callback captures it by reference. The callback runs on
    // a later click, when the pointer has been assigned.
    app::DialogLoading* loading = nullptr;
    loading = manager->CreateLoadingDialog("", "Please wait", [&](const std::string& d) {
        EXPECT_EQ(d, "cancel - ");
        // Records the state during the callback: the dialog must not be closing yet when the
        // cancel action runs.
        openWhenCancelled = !loading->IsClosing();
    });
    ASSERT_NE(loading, nullptr);
    // The message of a loading dialog appears in its title widget.
    EXPECT_EQ(text(loading->txtTitle), "Please wait");
    EXPECT_FALSE(loading->CanBeClosedByPhysicalBackBtn());
    loading->OnButtonClicked();
    EXPECT_TRUE(openWhenCancelled);
}

TEST_F(AppCoreTest, TheRateUsDialogCountsAndOpensTheStorePage) {
    bootToMainMenu();
    auto* dialog = manager->CreateRateUsDialog(
        [this](const std::string& d) { manager->OpenAppStore_Review(d); }, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    // No data string was passed, so this one is supplied by the factory.
    EXPECT_EQ(dialog->dataString, R"({"negativeColor":"Blue"})");
    // Creating the dialog is what counts and sets the shown flag, before a button is pressed.
    EXPECT_EQ(manager->RateUsCount(), 1);
    EXPECT_TRUE(manager->HasShowedRateUsDialog);
    EXPECT_NE(text(dialog->txtContent).find(world().application().info().productName), std::string::npos);
    dialog->OnButtonYesClicked();
    EXPECT_TRUE(manager->HasRated());
    // Guards the back() call below, which needs at least one opened address.
    ASSERT_FALSE(world().application().openedUrls().empty());
    EXPECT_EQ(world().application().openedUrls().back(),
              "market://details?id=" + world().application().info().identifier);
}

TEST_F(AppCoreTest, CloseAllLoadingDialogsClosesTheOneOnTop) {
    bootToMainMenu();
    ASSERT_NE(manager->CreateLoadingDialog("", "a", nullptr), nullptr);
    manager->CloseAllLoadingDialogs("test");
    // Closing takes time, so the object is checked for absence after the same wait as above.
    t.seconds(0.6);
    EXPECT_EQ(world().findObjectsOfType<app::DialogLoading>(true).size(), 0u);
}

TEST_F(AppCoreTest, TheNewsletterDialogCountsItsShowsAndRunsItsCloseActionOnClose) {
    bootToMainMenu();
    std::vector<std::string> closes;
    auto* dialog = manager->CreateSubscribeDialog("ignored", nullptr,
                                                  [&](const std::string& data) { closes.push_back(data); });
    ASSERT_NE(dialog, nullptr);
    // Counted when the dialog is created, not when it is closed.
    EXPECT_EQ(manager->DialogSubscribeShownCount(), 1);
    dialog->OnCloseClicked(std::string("BUTTON_ACTION_CLOSE"));
    // The string given to the close click reaches the action unchanged, and the action runs once.
    EXPECT_EQ(closes, std::vector<std::string>{"BUTTON_ACTION_CLOSE"});
}

}  // namespace
