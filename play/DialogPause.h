#pragma once

#include <functional>
#include <string>

#include "account/SlotAccount.h"
#include "app/AppServices.h"
#include "app/BaseGameDialog.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace app {
class DialogLoading;
}

namespace engagement {
class BannerAdController;
}

namespace play {

using account::SlotAccount;

// The in-game menu the play scene opens from its pause button (the play scene pauses the game and binds
// the callbacks): resume, main menu, save, share and options. It reports the high score to the
// leaderboard when it opens, shows the tutorial's options step when it starts, and in an online match
// counts down how long the partner is still waited for. Resume and save are locked for a second after a
// press (the release runs on the play scene, so it happens even after the menu has closed); the main-menu
// button has no lock, but its exit prompt covers the menu.
class DialogPause : public app::BaseGameDialog, public app::IPauseMenu {
  public:
    using Callback = std::function<void(const std::string&)>;

    static constexpr float kLockSeconds = 1.0f;
    static constexpr float kSyncTimeoutSeconds = 15.0f;
    static constexpr int kSmallScreenHeight = 700;
    static constexpr float kSmallScreenCellScale = 0.8f;
    static constexpr float kSmallScreenGridDrop = 25.0f;
    static constexpr float kSmallScreenLabelRise = 20.0f;
    static constexpr const char* kTimeOutSuffix = "<color=#3FA3F7FF>(-{0}s)</color>";

    // ---- Set in the template ----
    engine::Ref<engine::Text> txtHighScore;
    engine::Ref<engine::SceneObject> btnOption;
    engine::Ref<engine::SceneObject> btnRewards;
    engine::Ref<engine::Text> txtTimeOut;

    // ---- Bound by the play scene ----
    Callback onResumeButtonClicked;
    Callback onMainButtonClicked;
    Callback onShareButtonClicked;
    Callback onSaveButtonClicked;
    Callback onOptionsButtonClicked;
    // True at first; set true, it asks for the banner at once, centred.
    bool AllowShowAds() const { return allowShowAds; }
    void SetAllowShowAds(bool allow);
    // The banner placement, looked up in the play scene when the menu is made.
    engine::Ref<engagement::BannerAdController> bannerController;
    std::string rewardsDialogTemplate = "Templates/Engagement/DialogRewards";

    // ---- State ----
    engine::Ref<engine::SceneObject> m_Buttons;
    int MaxTimeWaiting = 0;  // seconds
    double startTime = 0;    // the engine's monotonic clock, seconds
    int timeSpent = 0;       // whole seconds
    std::string formatTimeOut;
    engine::Ref<app::DialogLoading> dialogLoading;
    bool isLock = false;

    void OnResumeClicked();
    // Like resume, without the resume callback: how an online match closes the menu.
    void CloseDialog();
    void OnMainClicked();
    // connected: ignored; the network state is read when it runs.
    void OnShareClicked(bool connected = true);
    void OnSaveClicked();
    void OnOptionsClicked();
    // Connected: the rewards dialog; offline: the no-internet dialog whose retry comes back here.
    void OnRewardButtonClicked(const std::string& data);

    // Whether the score goes to the leaderboard: a score above 0, a signed-in player, no cheats.
    static bool ShouldReportScore(int score, bool signedIn, bool cheatEnabled);

    void OnOpen(const std::string& data) override;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void onDestroy() override;
    void OnUpdateDialog() override;

    static void RegisterTemplateType();

  private:
    bool IsOnline() const;
    void ReportHighScore();
    void FitSmallScreen();
    void ShowOptionsTutorial();
    void ReleaseLockLater();
    void OnSyncSucceeded();
    void OnSyncFailed(SlotAccount::SyncError error);
    void ContinueWithoutSync();

    bool allowShowAds = true;
};

}  // namespace play
