#pragma once

#include <functional>

#include "app/RunInstance.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Brenwick {
class OstrineSDK;
}

namespace account {

// The platform game-service manager: the start-up checks of the legal index and the country index
// through the backend client, the controller presets download when it starts, and the game-service
// sign-in and leaderboard. No game service stands on this machine: nobody is signed in, a sign-in
// fails and a score is only kept on the device.
class ServicesManager : public engine::Behaviour {
  public:
    static ServicesManager* Instance() { return app::RunInstance<ServicesManager>::get(); }

    static constexpr const char* kHiScoreKey = "hiScoreGG";

    bool IsUserSignIn() const { return false; }
    // The outcome reaches the callback; silent asks the service not to show its own screens.
    void SignIn(std::function<void(bool)> callback, bool silent);
    // After a platform sign-in: the game-server sign-in behind the loading dialog.
    void SelfSignInCallBack(bool signedIn);
    // The yes/no prompt that a sign-in is needed; yes starts the platform sign-in.
    void ShowRequiredSignIn();
    // False at once without a stored access token or without a connection; otherwise whether the
    // token is still valid at the server's time.
    void isAccessTokenValid(std::function<void(bool)> callback);
    // Keeps the score as the best one reported and sends it to the leaderboard.
    void ReportScore(int score, std::function<void(bool)> callback);

    // The legal index, and the country index again when the legal one says the country rules changed.
    void CheckForLegalReferenceUpdate();
    void DownloadCountryRegulationIndex();
    // The country index, only when the country rules are known to have changed.
    void CheckForCountryRegulationUpdate();

    void inject(engine::Container& container) override;
    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    engine::Ref<Brenwick::OstrineSDK> sdk_;
};

}  // namespace account
