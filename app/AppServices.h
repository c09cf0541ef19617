#pragma once

#include <functional>
#include <string>

#include "engine/core/Routine.h"

namespace app {

class BaseGameDialog;
class BaseGameScene;
class GameManager;
enum class RateUsPlacement;

// What the frame asks of the subsystems above it. Each is implemented by a subsystem's manager and bound
// in the container by the composition; the frame resolves it and does without when nothing is bound.

// Connectivity changes reported to analytics.
class IConnectivityReport {
  public:
    virtual ~IConnectivityReport() = default;
    virtual void OnInternetConnectChanged(bool connected) = 0;
};

// What the account and the save flows report to analytics.
class IUserAnalytics {
  public:
    virtual ~IUserAnalytics() = default;
    // The user properties: the app's version and push token always, the user id and gender when given.
    virtual void UpdateUserProperties(const std::string* userID = nullptr,
                                      const std::string* gender = nullptr) = 0;
    // A save completed in this session.
    virtual void CountSave() = 0;
};

// The user's age as the account knows it.
class IAccountState {
  public:
    virtual ~IAccountState() = default;
    virtual bool IsUnderAge() const = 0;
};

// The rules of the rate-us and newsletter prompts over the game manager's counters, and the newsletter
// dialog opened through its factory.
class IEngagementPrompts {
  public:
    using TextAction = std::function<void(const std::string&)>;
    virtual ~IEngagementPrompts() = default;
    virtual bool ShouldShowRateUsDialog(const GameManager& manager, RateUsPlacement placement) const = 0;
    virtual bool ShouldShowSubscribeDialog(const GameManager& manager) const = 0;
    virtual BaseGameDialog* CreateSubscribeDialog(GameManager& manager, const std::string& customData,
                                                  TextAction onSubscribeButtonClicked,
                                                  TextAction onCloseAction) = 0;
};

// The push-messaging manager, as the frame knows it.
class IPushMessaging {
  public:
    virtual ~IPushMessaging() = default;
    // The push token in use ("" when none).
    virtual const std::string& token() const = 0;
    virtual void Subscribe(const std::string& topic) = 0;
};

// The forced-update prompt on a scene: the account's forced-update check raises it, the scene's members
// forward to it.
class IForcedUpdatePrompt {
  public:
    virtual ~IForcedUpdatePrompt() = default;
    // Waits for a scene in front, then shows the prompt on the scene.
    virtual engine::Routine ShowDialogUpdateNewVersion(BaseGameScene& scene) = 0;
    // The prompt's button: opens the stored address of the new version when it may be opened.
    virtual void ForceUpdateNewVerion(BaseGameScene& scene) = 0;
};

// The play scene, as far as the frame's flows touch it.
class IPlayGameScene {
  public:
    virtual ~IPlayGameScene() = default;
    // The next resume shows no ad (the player comes back from the store page).
    virtual void SkipShowingAdOnResume() = 0;
    // The pause (settings) button: opens the pause menu when the game allows it. A long START on a
    // controller presses it too.
    virtual void OnSettingButtonClicked() {}
    // Asks the player whether the game may end (a join link came in): leave or stay runs after the answer.
    virtual void AskToLeaveGame(std::function<void()> /*leave*/, std::function<void()> stay) { stay(); }
};

// The splash scene, as far as the frame's flows go on with it.
class IStartupScene {
  public:
    virtual ~IStartupScene() = default;
    virtual void ContinueToMainMenu(const std::string& data) = 0;
    virtual void ShowLocationSettingsInstruction() = 0;
};

// The pause menu, as the banner's keep-or-hide rule asks for it: over the play scene the banner stays only
// while the pause menu is the one dialog open.
class IPauseMenu {
  public:
    virtual ~IPauseMenu() = default;
};

}  // namespace app
