// The game-service side of the services manager on a device without a game service: nobody is signed
// in, a sign-in fails, a score is only kept here, and the sign-in prompt is the yes/no dialog.
#include <gmock/gmock.h>

#include <optional>

#include "account/ServicesManager.h"
#include "app/AudioController.h"
#include "app/Dialog2Buttons.h"
#include "app/GameManager.h"
#include "engine/ui/Text.h"
#include "tests/app/dialogs/DialogFixture.h"
#include "toolkit/MyLocalizationManager.h"

namespace {

class ServicesManagerTest : public DialogFixture {
  public:
    ServicesManagerTest() {
        addGameManager();
        services = &controller->object().addComponent<account::ServicesManager>();
        load();
    }

    account::ServicesManager* services = nullptr;
};

TEST_F(ServicesManagerTest, WithoutAGameServiceNothingSignsInAndTheScoreStaysOnTheDevice) {
    EXPECT_FALSE(services->IsUserSignIn());
    std::optional<bool> signedIn, tokenValid, reported;
    services->SignIn([&](bool ok) { signedIn = ok; }, true);
    services->isAccessTokenValid([&](bool ok) { tokenValid = ok; });
    services->ReportScore(1200, [&](bool ok) { reported = ok; });
    EXPECT_EQ(signedIn, false);
    EXPECT_EQ(tokenValid, false);
    EXPECT_EQ(reported, false);
    EXPECT_EQ(world().prefs().getInt(account::ServicesManager::kHiScoreKey, 0), 1200);
}

TEST_F(ServicesManagerTest, TheSignInPromptAsksAndItsYesTriesTheSignIn) {
    services->ShowRequiredSignIn();
    t.frame();
    auto* prompt = dynamic_cast<app::Dialog2Buttons*>(scene->TopDialog());
    ASSERT_TRUE(prompt);
    using MyClasses::MyLocalizationManager;
    EXPECT_EQ(prompt->txtTitle->text(), MyLocalizationManager::LoadKey("_DIALOG_TITLE_SIGN_IN_REQUIRED"));
    EXPECT_EQ(prompt->txtButtonNamePositive->text(),
              MyLocalizationManager::LoadKey("_DIALOG_BUTTON_SIGN_IN"));
    prompt->OnButtonYesClicked();
    t.frame();
    EXPECT_TRUE(scene->DialogStack().empty());
}

}  // namespace
