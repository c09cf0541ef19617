// The forced-update prompt that the scenes' members raise: on the scene in front, through the game
// manager's factory; its button opens only web and store addresses.
#include <gmock/gmock.h>

#include "account/ForcedUpdatePrompt.h"
#include "app/AudioController.h"
#include "app/DialogConfirmation.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "engine/ui/Text.h"
#include "tests/app/dialogs/DialogFixture.h"
#include "toolkit/MyLocalizationManager.h"

namespace {

using testing::ElementsAre;

// Raises the forced-update prompt through the scene, presses its button and reads the
// application's list of opened addresses to see the outcome. The address to open travels through
// the prefs under KEY_URL_NEW_VERSION, not through a call's argument. The scene's
// isCallingShowDialogUpdate flag ties the steps together: it is up once a prompt has been asked
// for, even while that prompt still waits for a scene, and pressing the button must lower it
// whether or not the address opens.
class ForcedUpdatePromptTest : public DialogFixture {
  public:
    ForcedUpdatePromptTest() {
        addGameManager();
        prompt = &controller->object().addComponent<account::ForcedUpdatePrompt>();
        // Bound before load(), so a lookup of the interface made while the scene loads already
        // finds this component.
        world().container().bind<app::IForcedUpdatePrompt>(*prompt);
        load();
    }

    account::ForcedUpdatePrompt* prompt = nullptr;
};

TEST_F(ForcedUpdatePromptTest, OnlyWebAndStoreAddressesOpenForTheForcedUpdate) {
    struct Case {
        std::string url;
        bool opens;
    };
    // The scheme is matched without regard to case, and a bare scheme with nothing after it is
    // refused. A space or a line break refuses an address even when its beginning is acceptable.
    for (const Case& c :
         {Case{"https://example.org/app", true}, Case{"http://example.org", true},
          Case{"HTTPS://example.org", true}, Case{"market://details?id=com.ostrine.classic", true},
          Case{"", false}, Case{"https://", false}, Case{"javascript:alert(1)", false},
          Case{"file:///etc/passwd", false}, Case{"intent://x#Intent;end", false},
          Case{"https://example.org/a b", false}, Case{"https://example.org/\n", false},
          Case{"ftp://example.org", false}, Case{"/usr/bin/xterm", false}}) {
        SCOPED_TRACE(c.url);
        // The list of opened addresses grows over the whole loop, so each case compares with the
        // count just before it: an accepted address adds one, a refused one adds none.
        size_t before = world().application().openedUrls().size();
        world().prefs().setString(app::GameConfigs::KEY_URL_NEW_VERSION, c.url);
        // Raised by hand because this test skips ShowDialogUpdateNewVersion; otherwise the check
        // that the flag is lowered would pass without proving anything.
        scene->isCallingShowDialogUpdate = true;
        // The argument differs from the stored address, so the comparison with c.url below shows
        // that the address comes from the prefs.
        scene->ForceUpdateNewVerion("ignored");
        EXPECT_FALSE(scene->isCallingShowDialogUpdate);
        EXPECT_EQ(world().application().openedUrls().size(), before + (c.opens ? 1 : 0));
        if (c.opens) {
            EXPECT_EQ(world().application().openedUrls().back(), c.url);
        }
    }
}

TEST_F(ForcedUpdatePromptTest, TheForcedUpdatePromptWaitsForASceneAndOpensOnlyASafeAddress) {
    // With no scene in front the routine has to wait: 1.2 seconds pass without a dialog, yet the
    // flag is already up.
    controller->current = nullptr;
    scene->startRoutine(scene->ShowDialogUpdateNewVersion());
    EXPECT_TRUE(scene->isCallingShowDialogUpdate);
    t.seconds(1.2);
    EXPECT_TRUE(scene->DialogStack().empty());

    controller->current = scene;
    // The waiting routine has to notice the new scene within these 0.6 seconds, and exactly one
    // dialog may come of it.
    t.seconds(0.6);
    ASSERT_EQ(scene->DialogStack().size(), 1u);
    auto* dialog = scene->dialogForceUpdateNewVersion.get();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->CanBeClosedByPhysicalBackBtn());
    EXPECT_EQ(dialog->txtTitle->text(), MyClasses::MyLocalizationManager::LoadKey("_FORCED_UPDATE_HEADER"));
    EXPECT_EQ(dialog->txtPositiveButton->text(),
              MyClasses::MyLocalizationManager::LoadKey("_FORCED_UPDATE_BUTTON"));
    EXPECT_EQ(dialog->txtContent->alignment, engine::TextAnchor::UpperCenter);

    // The back key leaves it; its button opens the stored address when it is a web or store address.
    scene->CloseCurrentDialog("BUTTON_ACTION_CLOSE");
    EXPECT_EQ(scene->TopDialog(), dialog);
    // Stored while the dialog is already open, so the address must be read when the button is
    // pressed, not when the dialog is built.
    world().prefs().setString(app::GameConfigs::KEY_URL_NEW_VERSION,
                              "market://details?id=com.ostrine.classic");
    dialog->OnButtonClicked();
    EXPECT_FALSE(scene->isCallingShowDialogUpdate);
    EXPECT_THAT(world().application().openedUrls(), ElementsAre("market://details?id=com.ostrine.classic"));

    // Again, with an address that is not one: the prompt goes, nothing opens.
    t.seconds(1);
    scene->startRoutine(scene->ShowDialogUpdateNewVersion());
    // One frame is enough this time, since a scene is already in front.
    t.frame();
    world().prefs().setString(app::GameConfigs::KEY_URL_NEW_VERSION, "intent://evil#Intent;end");
    scene->dialogForceUpdateNewVersion->OnButtonClicked();
    // The one entry is the store address opened in the first half; the refused one adds nothing.
    EXPECT_EQ(world().application().openedUrls().size(), 1u);
    EXPECT_TRUE(scene->DialogStack().empty());
}

}  // namespace
