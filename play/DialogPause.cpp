/*
 * Runs the pause menu: resume, main menu, share, save, options and rewards, with the high score
 * and, in an online match, a countdown. The buttons mostly pass the press on to callbacks set from
 * outside, while saving goes through the play scene. awake prepares the countdown that
 * OnUpdateDialog redraws; start fits the layout and begins the tutorial; OnOpen applies the banner
 * setting and reports the score. isLock is shared by resume, close and save: whichever comes first
 * blocks the others until the delayed release. A save waits for a running sync before it takes
 * that lock.
 */
#include "play/DialogPause.h"

#include "account/ServicesManager.h"
#include "app/Dialog2Buttons.h"
#include "app/DialogLoading.h"
#include "app/GameManager.h"
#include "app/IMenuNavigation.h"
#include "app/NetworkManager.h"
#include "engagement/ads/BannerAdController.h"
#include "engagement/analytics/AnalyticsManager.h"
#include "engine/core/Container.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "multiplayer/MultiplayerManager.h"
#include "play/PlayGameScene.h"
#include "play/TutorialFlow.h"
#include "saves/GameSave.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/TextFormat.h"

namespace play {

namespace {

PlayGameScene* playScene() {
    return engine::World::current().findObjectOfType<PlayGameScene>();
}

std::string text(const std::string& key) {
    return MyClasses::MyLocalizationManager::LoadKey(key);
}

// Takes the reference itself, so the caller's variable, or the game manager's shared one, ends up
// empty. A dialog already closing is not closed twice, only forgotten.
void closeLoading(engine::Ref<app::DialogLoading>& dialog) {
    if (auto* loading = dialog.get(); loading && !loading->IsClosing())
        loading->OnCloseClicked(std::string());
    dialog = nullptr;
}

}  // namespace

bool DialogPause::IsOnline() const {
    auto* manager = world().container().tryResolve<app::GameManager>();
    return manager && manager->ModePlay() == app::PlayingMode::Multiplayer_Online;
}

void DialogPause::awake() {
    // A banner controller that is already set is kept; the scene's is only a fallback.
    if (auto* scene = playScene(); scene && !bannerController)
        bannerController = scene->bannerController;
    auto* label = txtTimeOut.get();
    // Outside an online match the countdown is never set up, and OnUpdateDialog makes the same
    // test before using it.
    if (!IsOnline()) {
        if (label)
            label->object().setActive(false);
        return;
    }
    auto* match = multiplayer::MultiplayerManager::Instance();
    // The limit is read once, so a later change of the match's setting does not alter a countdown
    // already running.
    MaxTimeWaiting = match ? match->wattingSeconds.load() : 0;
    // The engine's monotonic clock: a change of the wall clock during the wait does not move it.
    startTime = world().clock().monotonicSeconds();
    timeSpent = 0;
    formatTimeOut = text("_DIALOG_WAITING_MULTI_CONTENT_WAITING_2") + kTimeOutSuffix;
    if (label) {
        label->object().setActive(true);
        label->setText(MyClasses::FormatText(formatTimeOut, {MaxTimeWaiting}));
    }
}

// Hidden each time the menu is enabled. The rewards step of the tutorial runs only if something
// has switched the button on again by then.
void DialogPause::onEnable() {
    if (auto* rewards = btnRewards.get())
        rewards->setActive(false);
}

// Hiding the banner here rather than in the button handlers covers every way in which the menu
// gets disabled.
void DialogPause::onDisable() {
    if (auto* banner = bannerController.get())
        banner->HideAdsBanner(false);
}

// Passing false only stores the choice and does not hide a banner already on screen. OnOpen
// applies the stored value again, so a choice made before opening still counts.
void DialogPause::SetAllowShowAds(bool allow) {
    allowShowAds = allow;
    if (auto* banner = bannerController.get(); banner && allow)
        banner->ShowAdsBanner(true);
}

void DialogPause::OnRewardButtonClicked(const std::string& /*data*/) {
    auto* manager = GameManager();
    if (!manager)
        return;
    auto* network = world().container().tryResolve<app::NetworkManager>();
    if (network && network->IsConnect()) {
        manager->Dialogs().Open(rewardsDialogTemplate, "", true);
        return;
    }
    // Trying again calls this same handler, so the connection is tested afresh and the question
    // returns while it is still missing. The unused string parameter lets the handler fit the
    // dialog's callback.
    manager->Dialogs().OpenNoInternet(
        {.onTryAgain = engine::bindRef(this, &DialogPause::OnRewardButtonClicked), .closeWithEscape = true});
}

void DialogPause::start() {
    BaseGameDialog::start();
    if (auto* analytics = world().container().tryResolve<engagement::AnalyticsManager>())
        analytics->PauseMenuOpen();
    // Two template layouts are accepted, with and without a Panel above the buttons. The search
    // has to come before FitSmallScreen, which does nothing without the grid.
    m_Buttons = object().findChild("Panel/Buttons");
    if (!m_Buttons)
        m_Buttons = object().findChild("Buttons");
    if (world().application().info().screenHeight < kSmallScreenHeight)
        FitSmallScreen();
    ShowOptionsTutorial();
}

void DialogPause::onDestroy() {
    if (auto* analytics = world().container().tryResolve<engagement::AnalyticsManager>())
        analytics->PauseMenuClose();
}

// Every change here is relative to the present layout, so a second run would shrink the cells and
// shift the parts again. start is the one place that calls it.
void DialogPause::FitSmallScreen() {
    auto* grid = m_Buttons.get();
    if (!grid)
        return;
    if (auto* layout = grid->getComponent<engine::GridLayoutGroup>())
        layout->cellSize = layout->cellSize * kSmallScreenCellScale;
    auto& place = engine::RectTransform::of(*grid);
    auto at = place.anchoredPosition();
    place.setAnchoredPosition({at.x, at.y - kSmallScreenGridDrop});
    grid->localPosition.z = 0;
    for (auto* button : grid->children())
        for (auto* part : button->children()) {
            // Only the children that carry a text are raised; icons and other parts of a button
            // stay where they are.
            if (!part->getComponent<engine::Text>())
                continue;
            auto& label = engine::RectTransform::of(*part);
            auto pos = label.anchoredPosition();
            label.setAnchoredPosition({pos.x, pos.y + kSmallScreenLabelRise});
        }
}

void DialogPause::ShowOptionsTutorial() {
    auto* tutorial = TutorialFlow::Instance();
    if (!tutorial)
        return;
    // Last link of the chain: gives the menu navigation back to this dialog. The steps below keep
    // their own copy, since they run after this method has returned.
    auto handBack = engine::bindRef(this, [](DialogPause& menu) {
        if (auto* navigation = app::IMenuNavigation::Current())
            navigation->SetNewStateName(&menu.object());
    });
    tutorial->PlayAction(
        TUTORIALACTION::OPTIONBUTTON, btnOption.get(), engine::bindRef(this, [handBack](DialogPause& menu) {
            // Whether the rewards button is visible is tested when the options step ends, not when
            // it begins. A hidden button skips its step and navigation is handed back at once;
            // otherwise handBack waits for the rewards step.
            auto* rewards = menu.btnRewards.get();
            if (auto* flow = TutorialFlow::Instance(); flow && rewards && rewards->activeSelf())
                flow->PlayAction(TUTORIALACTION::REWARDSBUTTON, rewards, handBack);
            else
                handBack();
        }));
}

void DialogPause::OnUpdateDialog() {
    if (!IsOnline())
        return;
    const double elapsed = world().clock().monotonicSeconds() - startTime;
    // The fraction is cut off: with a limit of 30 and 12.7 seconds elapsed, timeSpent is 12 and
    // the label shows 18. Once the limit is reached the label keeps its last text; closing the
    // menu is not done here.
    timeSpent = static_cast<int>(elapsed);
    if (timeSpent < MaxTimeWaiting)
        if (auto* label = txtTimeOut.get())
            label->setText(MyClasses::FormatText(formatTimeOut, {MaxTimeWaiting - timeSpent}));
}

// Depends on its arguments alone. A score of 1200 is reported for a signed-in player without
// cheats; 0, a signed-out player or an enabled cheat each stops it.
bool DialogPause::ShouldReportScore(int score, bool signedIn, bool cheatEnabled) {
    return score > 0 && signedIn && !cheatEnabled;
}

void DialogPause::OnOpen(const std::string& data) {
    BaseGameDialog::OnOpen(data);
    SetAllowShowAds(allowShowAds);
    ReportHighScore();
}

void DialogPause::ReportHighScore() {
    auto* scene = playScene();
    if (!scene)
        return;
    const int score = scene->GetTessaroHighScore();
    // The label is filled before the sign-in and cheat tests, so the player sees the score even
    // when it is not reported.
    if (auto* label = txtHighScore.get())
        label->setText(std::to_string(score));
    auto* services = account::ServicesManager::Instance();
    auto* slots = saves::GameSave::Instance();
    // Without a save manager the cheat flag counts as off. The outcome of the report is ignored.
    if (services && ShouldReportScore(score, services->IsUserSignIn(), slots && slots->CheatEnabled))
        services->ReportScore(score, [](bool) {});
}

// The delay runs on the play scene where there is one, so it does not depend on this dialog, which
// the callers may just have closed. The dialog's own timer is the fallback.
void DialogPause::ReleaseLockLater() {
    auto release = engine::bindRef(this, [](DialogPause& menu) { menu.isLock = false; });
    if (auto* scene = playScene())
        scene->CallActionDelay(release, kLockSeconds);
    else
        CallActionDelay(release, kLockSeconds);
}

void DialogPause::OnResumeClicked() {
    if (isLock)
        return;
    isLock = true;
    // Copied before closing, so the callback that was set at the moment of the press is called
    // even if closing changes the field. The menu is closed first, then the game resumes.
    auto resume = onResumeButtonClicked;
    OnCloseClicked(std::string("false"));
    if (resume)
        resume("");
    ReleaseLockLater();
}

// Closes like resume and under the same lock, but without calling onResumeButtonClicked.
void DialogPause::CloseDialog() {
    if (isLock)
        return;
    isLock = true;
    OnCloseClicked(std::string("false"));
    ReleaseLockLater();
}

void DialogPause::OnMainClicked() {
    if (auto main = onMainButtonClicked)
        main("MainMenu");
    OnCloseClicked(std::string(NO_SFX));
}

// The argument is ignored and the connection tested again. The bool is there so that the method
// can serve as the network manager's retry callback.
void DialogPause::OnShareClicked(bool /*connected*/) {
    auto* network = world().container().tryResolve<app::NetworkManager>();
    if (network && network->IsConnect()) {
        if (auto share = onShareButtonClicked)
            share("");
    } else if (auto* manager = GameManager()) {
        // Left with the network manager before the dialog opens, because the dialog's try-again
        // button goes to OnConnectionRetry and not back to this menu.
        if (network)
            network->onRetryCallback = engine::bindRef(this, &DialogPause::OnShareClicked);
        manager->Dialogs().OpenNoInternet(
            {.customData = "SignInFB",
             .onTryAgain = engine::bindRef(network, &app::NetworkManager::OnConnectionRetry),
             .closeWithEscape = true,
             .signInRequired = true});
    }
    PlayInterfaceSound(app::SFX_ID::OPEN);
}

void DialogPause::OnSaveClicked() {
    if (isLock)
        return;
    // This test must come before the lock is taken: OnSyncSucceeded calls OnSaveClicked again, and
    // with isLock set that call would return without saving. Both loading dialogs are closed
    // first, so the one WaitForSync is given to fill starts out empty.
    if (SlotAccount::SaveSyncing()) {
        closeLoading(app::GameManager::mLoadingDialog());
        closeLoading(dialogLoading);
        if (auto* manager = GameManager())
            SlotAccount::WaitForSync(manager->Dialogs(), dialogLoading,
                                     engine::bindRef(this, &DialogPause::OnSyncSucceeded),
                                     engine::bindRef(this, &DialogPause::OnSyncFailed));
        return;
    }
    isLock = true;
    // The outside callback runs before the scene starts to save; both happen under the lock.
    if (auto save = onSaveButtonClicked)
        save("");
    if (auto* scene = playScene())
        scene->SaveAndCloseWhenCompleted();
    ReleaseLockLater();
}

// Starts the save over from the top, so a sync that has begun again in the meantime is waited for
// as well.
void DialogPause::OnSyncSucceeded() {
    closeLoading(dialogLoading);
    OnSaveClicked();
}

void DialogPause::OnSyncFailed(SlotAccount::SyncError error) {
    closeLoading(dialogLoading);
    auto* manager = GameManager();
    if (!manager)
        return;
    // A timeout and the other errors differ only in their texts. Either way the player can try
    // again, which repeats the whole save, or continue without the sync.
    const bool timeout = error == SlotAccount::SyncError::TIMEOUT;
    manager->Dialogs().OpenYesNo({
        .title = text(timeout ? "_DIALOG_TITLE_SAVE_SYNCING_TIMEOUT" : "_DIALOG_TITLE_SAVE_SYNCING_ERROR"),
        .content =
            text(timeout ? "_DIALOG_CONTENT_SAVE_SYNCING_TIMEOUT" : "_DIALOG_CONTENT_SAVE_SYNCING_ERROR"),
        .positiveButtonName = text("_DIALOG_BUTTON_TRY_AGAIN"),
        .negativeButtonName = text("_DIALOG_BUTTON_CONTINUE"),
        .onPositive =
            engine::bindRef(this, [](DialogPause& menu, const std::string&) { menu.OnSaveClicked(); }),
        .onNegative =
            engine::bindRef(this, [](DialogPause& menu, const std::string&) { menu.ContinueWithoutSync(); }),
        .showCloseButton = true,
        .closeWithEscape = true,
    });
}

void DialogPause::ContinueWithoutSync() {
    // The sync is stopped before saving. The save then goes straight to the scene rather than
    // through OnSaveClicked, so onSaveButtonClicked is not called and the lock is not used.
    SlotAccount::StopSaveSyncing();
    auto* scene = playScene();
    if (!scene)
        return;
    // Through the play scene, which listens for the save's outcome and shows it.
    auto* before = scene->TopDialog();
    scene->SaveAndCloseWhenCompleted();
    // Comparing the top dialog before and after the call finds the one the save has just opened.
    // If none was opened, the top is unchanged and no other dialog is marked by mistake.
    if (auto* opened = scene->TopDialog(); opened && opened != before)
        opened->SetCanBeClosedIndirectly(false);
}

void DialogPause::OnOptionsClicked() {
    if (auto options = onOptionsButtonClicked)
        options("");
}

void DialogPause::RegisterTemplateType() {
    // The strings are the names under which templates find the members, so renaming a member here
    // must leave its string alone. The handlers passed along in code, such as OnSyncSucceeded,
    // need no entry.
    engine::ComponentTypes::define<DialogPause>("DialogPause")
        .inherits<app::BaseGameDialog>()
        .field("txtHighScore", &DialogPause::txtHighScore)
        .field("btnOption", &DialogPause::btnOption)
        .field("btnRewards", &DialogPause::btnRewards)
        .field("txtTimeOut", &DialogPause::txtTimeOut)
        .method("OnResumeClicked", &DialogPause::OnResumeClicked)
        .method("OnMainClicked", &DialogPause::OnMainClicked)
        .method("OnShareClicked", &DialogPause::OnShareClicked)
        .method("OnSaveClicked", &DialogPause::OnSaveClicked)
        .method("OnOptionsClicked", &DialogPause::OnOptionsClicked)
        .method("OnRewardButtonClicked", &DialogPause::OnRewardButtonClicked);
}

}  // namespace play
