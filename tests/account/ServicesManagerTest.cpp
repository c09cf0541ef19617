// The services manager's sign-in paths through the game service to the backend, its high score and its
// sign-in prompt.
#include <gmock/gmock.h>

#include <optional>

#include "app/Dialog2Buttons.h"
#include "platform/journal/CallJournal.h"
#include "tests/account/AccountRig.h"

namespace account_test {
namespace {

using platform::gameservice::SignInAnswer;

// Runs the services manager's sign-in from the game service to the backend and checks the dialogs,
// prefs and flags it leaves behind, then its high score and sign-in prompt. Tests build the rig
// themselves instead of using it as a fixture, so one test can run many paths, each in a fresh
// world; the empty TestBody is what lets the class be created directly. Prefs, settings, script
// and backend faults are prepared first, then make() is called, and frames are run until the
// result shows.
class SignInPaths : public AccountRig {
  public:
    void TestBody() override {}
};

TEST(ServicesManagerSignIn, EveryPathEndsInItsDialogWithoutALoadingDialogLeft) {
    // One path: the state it starts from, followed by what must hold at its end. The defaults
    // describe a device that has not signed in, a sign-in that would succeed and no dialog
    // expected, so a row names just what differs.
    struct Row {
        const char* name;
        bool signedInBefore = false;
        bool authenticatedAlready = false;
        std::vector<SignInAnswer> answers{SignInAnswer::Succeed};
        std::string probeHost;  // pinged after a failed interactive sign-in; answers only when named below
        bool probeAnswers = false;
        bool withoutCode = false;  // the game-server step without a signed-in user: no code
        std::optional<testbackend::FaultKind> backendFault;
        // Expected.
        std::string title;
        std::string content;
        // Left empty when the listener must not be called at all, which is different from being
        // told false.
        std::optional<bool> listener;
        int signedInOnce = 0;
        bool cloudSwitch = false;
        bool signingInDialogShown = false;
    };
    SignInPaths texts;  // the localisation table of a world
    const std::string gameServer = AccountRig::text("_DIALOG_TITLE_SIGN_IN_GAME_SERVER");
    const std::string signedIn = AccountRig::text("_DIALOG_CONTENT_SIGNED_IN_SUCCESS");
    const std::string error = AccountRig::text("_DIALOG_TITLE_SIGN_IN_ERROR");
    const std::string errorServer = AccountRig::text("_DIALOG_CONTENT_SIGN_IN_ERROR_GAME_SERVER");
    // The listener hears true on success, and false after a sign-out or when the backend step
    // fails. When the interactive sign-in itself fails or is cancelled, it is not told anything
    // and the dialog alone reports the outcome.
    const std::vector<Row> rows = {
        {.name = "signed in before: the button signs out", .signedInBefore = true, .listener = false},
        {.name = "already authenticated at the game service",
         .authenticatedAlready = true,
         .title = gameServer,
         .content = signedIn,
         .listener = true,
         .signedInOnce = 1,
         .cloudSwitch = true},
        {.name = "interactive success",
         .title = gameServer,
         .content = signedIn,
         .listener = true,
         .signedInOnce = 1,
         .cloudSwitch = true,
         .signingInDialogShown = true},
        {.name = "failure, the probe reached its host",
         .answers = {SignInAnswer::Fail},
         .probeHost = "10.9.8.7",
         .probeAnswers = true,
         .title = error,
         .content = AccountRig::text("_DIALOG_CONTENT_SIGN_IN_ERROR_ANDROID"),
         .signingInDialogShown = true},
        {.name = "cancelled, the probe reached nothing",
         .answers = {SignInAnswer::Cancel},
         .probeHost = "10.9.8.7",
         .title = AccountRig::text("_DIALOG_TITLE_NO_INTERNET"),
         .content = AccountRig::text("_DIALOG_CONTENT_NO_INTERNET"),
         .signingInDialogShown = true},
        {.name = "no server authorisation code (after a failed silent sign-in)",
         .withoutCode = true,
         .title = error,
         .content = errorServer},
        {.name = "the backend refuses the code",
         .authenticatedAlready = true,
         .backendFault = testbackend::FaultKind::Http500,
         .title = error,
         .content = errorServer,
         .listener = false},
        {.name = "the backend's token is already expired",
         .authenticatedAlready = true,
         .backendFault = testbackend::FaultKind::ExpiredSignIn,
         .title = error,
         .content = errorServer,
         .listener = false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new world for each row, so prefs, dialogs and backend faults do not carry over from
        // the row before.
        SignInPaths rig;
        rig.world().prefs().setInt("CloudSave", 0);
        rig.world().prefs().setInt("hasSignedInOnce", row.signedInBefore ? 1 : 0);
        // A stored score gives the sign-out row something to erase.
        rig.world().prefs().setInt("hiScoreGG", 500);
        if (!row.probeHost.empty())
            rig.world().settings().set("gameservice.probeHost", row.probeHost);
        // Two rows name the same probe host but just one gets an answer for it. That alone decides
        // between the sign-in error and the no-internet dialog.
        if (row.probeAnswers)
            rig.world().settings().set("network.ping." + row.probeHost, "30");
        if (row.backendFault)
            rig.backend.addFault("auth/google", *row.backendFault);
        rig.service().script().answers = row.answers;
        rig.make();
        // Signs in at the game service directly and lets that finish, so PlatformSignin finds a
        // user already there and goes on to the backend without the signing-in dialog.
        if (row.authenticatedAlready) {
            rig.service().Authenticate(false, nullptr);
            rig.settle(3);
        }
        std::optional<bool> told;
        bool sawSigningIn = false;
        const std::string signingIn = AccountRig::text("_DIALOG_SIGNING_IN");
        // Enters at the step after the game service's sign-in, as though that had failed. No
        // listener is passed, so told stays empty.
        if (row.withoutCode)
            rig.services->SelfSignInCallBack(false);
        else
            rig.services->PlatformSignin([&](bool value) { told = value; });
        // Runs until something visible happens, either a dialog or an answer to the listener, with
        // a limit of 200 frames so that a stuck path fails instead of hanging. Waiting for open
        // requests between frames gives the backend time to answer.
        for (int i = 0; i < 200 && !rig.scene->TopDialog() && !told; ++i) {
            if (rig.sdk->Http())
                rig.sdk->Http()->waitFinished(20);
            rig.t.frame();
        }
        // The first dialog may be just the signing-in one, so this goes on to the final
        // confirmation. The title is sampled on each pass and remembered, because the signing-in
        // dialog is gone by the time of the checks.
        for (int i = 0; i < 200; ++i) {
            sawSigningIn = sawSigningIn || rig.topTitle() == signingIn;
            const auto* top = dynamic_cast<app::DialogConfirmation*>(rig.scene->TopDialog());
            // The sign-out path ends without a confirmation dialog, so there the listener's answer
            // ends the wait.
            if (top || (row.signedInBefore && told))
                break;
            if (rig.sdk->Http())
                rig.sdk->Http()->waitFinished(20);
            rig.t.frame();
        }
        EXPECT_EQ(sawSigningIn, row.signingInDialogShown);
        EXPECT_EQ(rig.topTitle(), row.title);
        if (auto* top = dynamic_cast<app::DialogConfirmation*>(rig.scene->TopDialog())) {
            EXPECT_EQ(top->txtContent->text(), row.content);
        }
        // Compares optionals, so a row without an expected answer also fails if the listener was
        // called.
        EXPECT_EQ(told, row.listener);
        // Moves both ways: a success turns the stored 0 into 1, and the sign-out row turns its 1
        // into 0.
        EXPECT_EQ(rig.world().prefs().getInt("hasSignedInOnce", 0), row.signedInOnce);
        EXPECT_EQ(rig.services->hasSignedInBefore, row.signedInOnce == 1);
        EXPECT_EQ(rig.accounts->IsCloudSave(), row.cloudSwitch);
        // Has to be down on failed paths too, not just after a success.
        EXPECT_FALSE(rig.services->isSigningServer);
        if (row.signedInBefore) {
            EXPECT_FALSE(rig.world().prefs().hasKey("hiScoreGG")) << "sign-out forgets the high score";
            EXPECT_EQ(account::ServicesManager::MyHighScore(), 0);
            EXPECT_FALSE(rig.service().IsAuthenticated());
        }
        // The final dialog is confirmed first, because a loading dialog left underneath would
        // otherwise go unnoticed.
        rig.confirm();
        rig.settle();
        EXPECT_FALSE(rig.anyLoadingDialog());
        EXPECT_FALSE(app::GameManager::mLoadingDialog().get());
        // Just the rows that end in the success dialog may leave the account ready for the
        // cloud-save transfer prompt.
        EXPECT_EQ(rig.accounts->IsReadyToPromptForCloudSaveTransfer, row.title == gameServer);
    }
}

TEST(ServicesManagerSignIn, TheGameServiceIsConfiguredForServerCodesAndTheThreeScopes) {
    SignInPaths rig;
    rig.make();
    const auto& configuration = rig.service().configuration();
    EXPECT_TRUE(rig.service().IsActive());
    EXPECT_TRUE(configuration.requestServerAuthCode);
    EXPECT_FALSE(configuration.forceRefreshToken);
    EXPECT_TRUE(configuration.debugLog);
    ASSERT_EQ(configuration.scopes.size(), 3u);
    EXPECT_THAT(configuration.scopes[0], testing::EndsWith("/auth/plus.me"));
    EXPECT_THAT(configuration.scopes[1], testing::EndsWith("/auth/userinfo.email"));
    EXPECT_THAT(configuration.scopes[2], testing::EndsWith("/auth/userinfo.profile"));
    // The journal keeps calls in order, which shows that the configuration was handed over before
    // the service was activated.
    auto calls = platform::journal::journalOf(rig.world(), "gameservice")->calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].operation, "initialize");
    EXPECT_EQ(calls[1].operation, "activate");
}

TEST(ServicesManagerSignIn, ASilentSignInThatFailsStillTriesTheServerAndLeavesNoLoadingDialog) {
    SignInPaths rig;
    rig.make();
    rig.services->SignIn(
        [&](bool ok) {
            EXPECT_FALSE(ok) << "this device never signed in, so a silent sign-in fails";
            // Passes the failure on to the server step as it is. With nobody signed in there is no
            // code to send, so the path ends in the sign-in error dialog.
            rig.services->SelfSignInCallBack(ok);
        },
        true);
    rig.settle(10);
    EXPECT_EQ(rig.topTitle(), AccountRig::text("_DIALOG_TITLE_SIGN_IN_ERROR"));
    EXPECT_FALSE(rig.anyLoadingDialog());
}

TEST(ServicesManagerScore, TheStoredHighScoreKeepsTheMaximumAndTheLeaderboardItsBest) {
    SignInPaths rig;
    rig.make();
    // A signed-in player is needed before scores are reported; the settling lets that sign-in
    // finish.
    rig.service().Authenticate(false, nullptr);
    rig.settle(3);
    std::vector<bool> answers;
    // 1200 is stored, 900 must not lower it, and 5,000,000,000 does not fit the 32-bit pref and is
    // stored as 2147483647. The lower score is still answered with true.
    for (int64_t score : {1200LL, 900LL, 5'000'000'000LL})
        rig.services->ReportScore(score, [&](bool ok) { answers.push_back(ok); });
    rig.settle(3);
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(account::ServicesManager::MyHighScore(), 2147483647) << "clamped where it is stored";
    std::optional<platform::gameservice::ScorePage> page;
    rig.services->LoadUserLeaderBoardData(true, account::ServicesManager::TimeSpan::AllTime,
                                          [&](platform::gameservice::ScorePage p) { page = p; });
    rig.settle(3);
    ASSERT_TRUE(page && page->playerScore);
    EXPECT_EQ(page->playerScore->value, 5'000'000'000LL) << "the leaderboard keeps the 64-bit score";
}

TEST(ServicesManagerScore, CatchingUpTakesTheLeaderboardsHigherScoreOnly) {
    SignInPaths rig;
    rig.make();
    rig.service().Authenticate(false, nullptr);
    rig.settle(3);
    rig.world().prefs().setInt("hiScoreGG", 300);
    // First a page that is not valid, then a valid one without a score for the player; neither may
    // touch the stored 300.
    rig.services->UpdateMyScore({});
    rig.services->UpdateMyScore({.valid = true});
    EXPECT_EQ(account::ServicesManager::MyHighScore(), 300) << "no player score changes nothing";
    // 200 is below the stored 300 and is ignored, while the 700 that follows replaces it.
    rig.services->UpdateMyScore({.valid = true, .playerScore = platform::gameservice::Score{200, "ada", 1}});
    EXPECT_EQ(account::ServicesManager::MyHighScore(), 300);
    rig.services->UpdateMyScore({.valid = true, .playerScore = platform::gameservice::Score{700, "ada", 1}});
    EXPECT_EQ(account::ServicesManager::MyHighScore(), 700);
}

TEST(ServicesManagerPrompt, TheSignInPromptAsksAndItsYesStartsThePlatformSignIn) {
    SignInPaths rig;
    rig.make();
    rig.services->ShowRequiredSignIn();
    rig.t.frame();
    auto* prompt = dynamic_cast<app::Dialog2Buttons*>(rig.scene->TopDialog());
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->txtTitle->text(), AccountRig::text("_DIALOG_TITLE_SIGN_IN_REQUIRED"));
    EXPECT_EQ(prompt->txtButtonNamePositive->text(), AccountRig::text("_DIALOG_BUTTON_SIGN_IN"));
    prompt->OnButtonYesClicked();
    // The accounts object becomes authenticated at the end of the chain, after the game service
    // and the backend, so waiting for it covers the whole sign-in.
    ASSERT_TRUE(rig.until([&] { return rig.accounts->IsAuthenticated(); }));
    EXPECT_TRUE(rig.service().IsAuthenticated());
}

}  // namespace
}  // namespace account_test
