#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/RunInstance.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "platform/gameservice/GameService.h"

namespace Brenwick {
class OstrineSDK;
}
namespace app {
class DialogConfirmation;
class GameManager;
}  // namespace app

namespace account {

class AccountManager;

// The app's bridge to the platform game service: its configuration at start, the sign-in buttons'
// toggle, the step from a game-service sign-in to the backend sign-in (a fresh server authorisation
// code handed to the account manager), sign-out, the high score and its leaderboard, and the start-up
// checks of the legal index and the country index through the backend client.
class ServicesManager : public engine::Behaviour {
  public:
    using ScorePage = platform::gameservice::ScorePage;
    using TimeSpan = platform::gameservice::LeaderboardTimeSpan;
    using Collection = platform::gameservice::LeaderboardCollection;
    using Start = platform::gameservice::LeaderboardStart;

    static ServicesManager* Instance() { return app::RunInstance<ServicesManager>::get(); }

    static constexpr const char* kHiScoreKey = "hiScoreGG";
    static constexpr const char* hiScorePrefs = kHiScoreKey;
    static constexpr const char* kSignedInOnceKey = "hasSignedInOnce";
    // The host the reachability probe pings (none: the probe never reaches anything).
    static constexpr const char* kProbeHostSetting = "gameservice.probeHost";
    static constexpr const char* kLeaderboardId = "ostrine-high-score";
    static constexpr float SIGN_IN_TIMEOUT = 8;
    static constexpr float kProbeSeconds = 2;

    // True while the main menu's automatic sign-in of the run is in progress (the main menu sets it).
    bool isSigningServer = false;
    // A backend sign-in completed on this device and no sign-out since ("hasSignedInOnce").
    bool hasSignedInBefore = false;
    // Loaded with hasSignedInBefore; the main menu clears it when it starts the automatic sign-in.
    bool SingleSignOn = false;
    int mNumRow = 20;
    // The sign-in button that started the last interactive sign-in (may be empty).
    std::function<void(bool)> updateButtonStatusAction;

    bool IsUserSignIn() const;
    // Authenticates the game service's local user, without its screens when silent.
    void SignIn(std::function<void(bool)> callback, bool silent);
    // Goes on to the backend sign-in whatever the platform sign-in answered.
    void SelfSignInCallBack(bool success);
    // The sign-in buttons' toggle: signs out when signed in before, otherwise signs in.
    void PlatformSignin(std::function<void(bool)> updateButtonStatus);
    void SigninToContinue(const std::string& data);
    void SignInTessaroServer(const std::string& msg = {});
    void PlayServerAuthenicateCallBack(const std::string& code, const std::string& authCode);
    void SignOut();
    void SetSignInStatus(bool signedIn);
    // The yes/no prompt that a sign-in is needed; yes starts the platform sign-in.
    void ShowRequiredSignIn();
    // False at once without a stored access token or without a connection; otherwise whether the
    // token is still valid at the server's time.
    void isAccessTokenValid(std::function<void(bool)> callback);

    // The stored high score ("hiScoreGG").
    static int64_t MyHighScore();
    // Keeps the higher of the stored and the new score and reports the new one to the leaderboard.
    void ReportScore(int64_t score, std::function<void(bool)> callback);
    void GetMyScore();
    void UpdateMyScore(const ScorePage& data);
    void LoadScores(const std::string& leaderboardId, Start start, int rowCount, Collection collection,
                    TimeSpan span, std::function<void(ScorePage)> callback);
    void LoadLeaderBoardData(bool isGlobal, TimeSpan span, std::function<void(ScorePage)> callback);
    void LoadUserLeaderBoardData(bool isGlobal, TimeSpan span, std::function<void(ScorePage)> callback);
    void LoadMoreLeaderBoardData(const std::string& token, std::function<void(ScorePage)> callback);
    void LoadUsersFromIDs(const std::vector<std::string>& playerIds,
                          std::function<void(std::vector<platform::gameservice::Profile>)> callback);

    // The reachability probe: true when the probe host answered within 2 seconds of engine time.
    engine::Routine checkInternetConnection(std::function<void(bool)> callback);
    app::DialogConfirmation* showConnectionError(std::function<void(const std::string&)> onConfirm = nullptr);

    // The legal index, and the country index again when the legal one says the country rules changed.
    void CheckForLegalReferenceUpdate();
    void DownloadCountryRegulationIndex();
    // The country index, only when the country rules are known to have changed.
    void CheckForCountryRegulationUpdate();

    platform::gameservice::GameService& gameService();

    void inject(engine::Container& container) override;
    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    void PlatformSigninCallback(bool success);
    void SignInCheckConnection(bool isConnected);
    void OnAuthCodeReturned(const std::string& authCode);
    void ShowSignInErrorGameServer();
    void OpenLoading(const char* titleKey);
    static void CloseLoading();
    app::GameManager* Games();
    AccountManager* Accounts();
    Brenwick::OstrineSDK* Sdk();

    engine::Ref<app::GameManager> _gameManager;
    engine::Ref<AccountManager> _accManager;
    engine::Ref<Brenwick::OstrineSDK> _ostrineSDK;
};

}  // namespace account
