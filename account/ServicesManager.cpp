/*
 * Runs the player's sign-in to the platform game service and then to the game server, and carries
 * scores between the local preferences and the leaderboard. PlatformSignin either signs out, goes
 * straight on to the server or asks the service first; a good answer leads through
 * SignInTessaroServer to an authorisation code that AccountManager logs in with. A failed platform
 * sign-in starts a connection probe, whose result picks the error text. The steps answer through
 * callbacks and share one loading dialog, held by GameManager, and one stored button callback.
 */
#include "account/ServicesManager.h"

#include <algorithm>
#include <limits>

#include "account/AccountManager.h"
#include "app/AppServices.h"
#include "app/DialogConfirmation.h"
#include "app/DialogLoading.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "app/NetworkManager.h"
#include "backend/OstrineSDK.h"
#include "engine/core/Container.h"
#include "engine/core/World.h"
#include "platform/network/LocalPinger.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/OstrineDebug.h"

namespace account {

namespace {

std::string text(const char* key) {
    return MyClasses::MyLocalizationManager::LoadKey(key);
}

// Scores arrive as 64-bit values but are stored as int, so a value out of range stops at the
// limit: with a 32-bit int, 3000000000 becomes 2147483647.
int clampToInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void ServicesManager::inject(engine::Container& container) {
    _ostrineSDK = container.tryResolve<Brenwick::OstrineSDK>();
    _accManager = container.tryResolve<AccountManager>();
    _gameManager = container.tryResolve<app::GameManager>();
}

void ServicesManager::awake() {
    app::RunInstance<ServicesManager>::set(this);
}

void ServicesManager::onDestroy() {
    app::RunInstance<ServicesManager>::clear(this);
}

platform::gameservice::GameService& ServicesManager::gameService() {
    return platform::gameservice::GameService::of(world());
}

void ServicesManager::start() {
    auto& service = gameService();
    service.Initialize({.requestServerAuthCode = true,
                        .forceRefreshToken = false,
                        .scopes = {"https://www.ostrine-identity.test/auth/plus.me",
                                   "https://www.ostrine-identity.test/auth/userinfo.email",
                                   "https://www.ostrine-identity.test/auth/userinfo.profile"},
                        .debugLog = true});
    service.Activate();
    // Only a stored 1 counts as signed in, and a missing key reads as 0. SetSignInStatus writes
    // the same key, which carries the state into the next run.
    hasSignedInBefore = SingleSignOn = world().prefs().getInt(kSignedInOnceKey, 0) == 1;
    if (auto* sdk = Sdk())
        sdk->DownloadControllerMappingFromServer();
}

// While the reference is empty, each call looks on this object again, so a manager missing at
// injection can still be found later. The result may be null, and callers test for it.
app::GameManager* ServicesManager::Games() {
    if (!_gameManager)
        _gameManager = object().getComponent<app::GameManager>();
    return _gameManager.get();
}

// Tries the kept reference, then this object, then the global instance, and keeps what it finds
// for the next call.
AccountManager* ServicesManager::Accounts() {
    if (!_accManager)
        _accManager = object().getComponent<AccountManager>();
    if (!_accManager)
        _accManager = AccountManager::Instance();
    return _accManager.get();
}

Brenwick::OstrineSDK* ServicesManager::Sdk() {
    if (!_ostrineSDK)
        _ostrineSDK = object().getComponent<Brenwick::OstrineSDK>();
    return _ostrineSDK.get();
}

void ServicesManager::CheckForLegalReferenceUpdate() {
    auto* sdk = Sdk();
    if (!sdk)
        return;
    sdk->DownloadLegalReferenceFromServer();
    sdk->onLegalReferenceDownloaded = engine::bindRef(this, [](ServicesManager& manager, const std::string&) {
        if (app::GameConfigs::CountryRefenrenceUpdated())
            manager.DownloadCountryRegulationIndex();
    });
}

void ServicesManager::DownloadCountryRegulationIndex() {
    if (auto* sdk = Sdk())
        sdk->DownloadCountryRegulationIndexFromServer();
}

// Judges by the configuration as it stands, without downloading the legal reference first as
// CheckForLegalReferenceUpdate does.
void ServicesManager::CheckForCountryRegulationUpdate() {
    if (app::GameConfigs::CountryRefenrenceUpdated())
        DownloadCountryRegulationIndex();
}

// gameService() is not const, so this const query reaches the service through a const_cast of its
// own.
bool ServicesManager::IsUserSignIn() const {
    return platform::gameservice::GameService::of(const_cast<ServicesManager*>(this)->world())
        .IsAuthenticated();
}

void ServicesManager::SignIn(std::function<void(bool)> callback, bool silent) {
    gameService().Authenticate(silent, std::move(callback));
}

void ServicesManager::SelfSignInCallBack(bool) {
    SignInTessaroServer();
}

// Closes the previous dialog first, so the shared slot never loses track of one still open. If the
// new dialog can't be opened, the slot is left empty.
void ServicesManager::OpenLoading(const char* titleKey) {
    CloseLoading();
    auto* games = Games();
    if (!games)
        return;
    auto* loading = games->Dialogs().OpenLoading({.title = text(titleKey)});
    if (loading)
        loading->SetActiveButton(false);
    app::GameManager::mLoadingDialog() = loading;
}

// Does nothing visible when the slot is empty, so callers need not check whether a dialog is open.
void ServicesManager::CloseLoading() {
    if (auto* loading = app::GameManager::mLoadingDialog().get())
        loading->FinishedLoading("");
    app::GameManager::mLoadingDialog() = nullptr;
}

void ServicesManager::PlatformSignin(std::function<void(bool)> updateButtonStatus) {
    if (auto* games = Games())
        if (auto* play = dynamic_cast<app::IPlayGameScene*>(games->PlayGameScene()))
            play->SkipShowingAdOnResume();
    // The outcome arrives in a later callback, so the button's callback is kept here. It replaces
    // an earlier one, and a null argument clears it.
    updateButtonStatusAction = std::move(updateButtonStatus);
    // The button works as a toggle: a remembered sign-in means this press signs out. SignOut
    // clears the flag, so the next press goes on to sign in.
    if (hasSignedInBefore) {
        SignOut();
        if (updateButtonStatusAction)
            updateButtonStatusAction(false);
        return;
    }
    if (IsUserSignIn()) {
        SignInTessaroServer();
        return;
    }
    // The dialog opens before the request, so the callback finds it in the slot however soon the
    // answer comes.
    OpenLoading("_DIALOG_SIGNING_IN");
    SignIn(engine::bindRef(this, &ServicesManager::PlatformSigninCallback), false);
}

void ServicesManager::PlatformSigninCallback(bool success) {
    // The service's own state also counts: a reported failure is still taken as success if the
    // player turns out to be authenticated.
    if (success || IsUserSignIn()) {
        CloseLoading();
        if (auto* notice = app::GameManager::dialogCheckingCallbackGameCenter().get())
            notice->OnCloseClicked(std::string());
        app::GameManager::dialogCheckingCallbackGameCenter() = nullptr;
        SignInTessaroServer();
        return;
    }
    // The loading dialog stays up during the probe; SignInCheckConnection closes it before showing
    // the error.
    startRoutine(checkInternetConnection(engine::bindRef(this, &ServicesManager::SignInCheckConnection)));
}

void ServicesManager::SignInCheckConnection(bool isConnected) {
    CloseLoading();
    auto* games = Games();
    if (!games)
        return;
    games->Dialogs().OpenConfirmation({
        .title = text(isConnected ? "_DIALOG_TITLE_SIGN_IN_ERROR" : "_DIALOG_TITLE_NO_INTERNET"),
        .content =
            text(isConnected ? "_DIALOG_CONTENT_SIGN_IN_ERROR_ANDROID" : "_DIALOG_CONTENT_NO_INTERNET"),
        .contentAnchor = engine::TextAnchor::UpperCenter,
    });
}

void ServicesManager::SigninToContinue(const std::string&) {
    PlatformSignin(nullptr);
}

// The score request runs beside the server sign-in and doesn't hold it up. The string argument is
// unused; it lets the method serve as a dialog callback.
void ServicesManager::SignInTessaroServer(const std::string&) {
    GetMyScore();
    OpenLoading("_DIALOG_TITLE_SIGN_IN_GAME_SERVER");
    gameService().GetAnotherServerAuthCode(true, engine::bindRef(this, &ServicesManager::OnAuthCodeReturned));
}

// The service hands over only a code, so the result is passed on as "success" and an empty code is
// what marks a failure.
void ServicesManager::OnAuthCodeReturned(const std::string& authCode) {
    PlayServerAuthenicateCallBack("success", authCode);
}

void ServicesManager::PlayServerAuthenicateCallBack(const std::string& code, const std::string& authCode) {
    const bool success = code == "success" || code == "cachedSuccess";
    auto* accounts = Accounts();
    // The status word alone isn't enough: "success" with an empty code takes the error path below,
    // as does a missing AccountManager. On success the loading dialog is left open here while the
    // login goes on.
    if (success && !authCode.empty() && accounts) {
        accounts->LoginGooglePlay(authCode);
        return;
    }
    MyClasses::OstrineDebug::LogError("SERVICES", "no server authorisation code (" + code + ")");
    isSigningServer = false;
    CloseLoading();
    ShowSignInErrorGameServer();
    if (updateButtonStatusAction)
        updateButtonStatusAction(false);
}

void ServicesManager::ShowSignInErrorGameServer() {
    if (auto* games = Games())
        games->Dialogs().OpenConfirmation({
            .title = text("_DIALOG_TITLE_SIGN_IN_ERROR"),
            .content = text("_DIALOG_CONTENT_SIGN_IN_ERROR_GAME_SERVER"),
            .contentAnchor = engine::TextAnchor::UpperCenter,
        });
}

void ServicesManager::SignOut() {
    gameService().SignOut();
    SetSignInStatus(false);
    // The stored score belongs to the player who signs out. Once deleted, MyHighScore gives 0, so
    // the next player's leaderboard score isn't compared with it.
    world().prefs().deleteKey(kHiScoreKey);
    if (auto* accounts = Accounts()) {
        accounts->SignOutTessaro();
        accounts->OnLogOut();
    }
}

// Changes the flag in memory and the stored key together, and saves at once so that the two agree
// after a restart.
void ServicesManager::SetSignInStatus(bool signedIn) {
    hasSignedInBefore = signedIn;
    world().prefs().setInt(kSignedInOnceKey, signedIn ? 1 : 0);
    world().prefs().save();
}

// Accepting leads through SigninToContinue to PlatformSignin with no button callback. Cancelling
// or closing runs an empty handler and leaves the sign-in state alone.
void ServicesManager::ShowRequiredSignIn() {
    auto* games = Games();
    if (!games)
        return;
    games->Dialogs().OpenYesNo({
        .title = text("_DIALOG_TITLE_SIGN_IN_REQUIRED"),
        .content = text("_DIALOG_CONTENT_SIGN_IN_REQUIRED_ANDROID"),
        .positiveButtonName = text("_DIALOG_BUTTON_SIGN_IN"),
        .negativeButtonName = text("_DIALOG_BUTTON_CANCEL"),
        .onPositive = engine::bindRef(this, &ServicesManager::SigninToContinue),
        .onNegative = [](const std::string&) {},
        .onClose = [](const std::string&) {},
        .showCloseButton = true,
        .closeWithEscape = true,
    });
}

void ServicesManager::isAccessTokenValid(std::function<void(bool)> callback) {
    if (!callback)
        return;
    auto* sdk = Sdk();
    auto* network = app::NetworkManager::Instance();
    const bool connected = network && network->IsConnect();
    // Without an SDK, a token or a connection the answer is false at once, with no request made.
    // So false means the token could not be confirmed, not that it was rejected.
    if (!sdk || sdk->AccessToken().empty() || !connected) {
        callback(false);
        return;
    }
    sdk->isAccessTokenValid(std::move(callback));
}

int64_t ServicesManager::MyHighScore() {
    return engine::World::current().prefs().getInt(kHiScoreKey, 0);
}

// The local best and the reported score can differ: with 500 stored and a score of 300, the
// preferences keep 500 while the service is sent 300.
void ServicesManager::ReportScore(int64_t score, std::function<void(bool)> callback) {
    // A lower score never takes the place of the best one kept here.
    const int stored = clampToInt(std::max(MyHighScore(), score));
    world().prefs().setInt(kHiScoreKey, stored);
    gameService().ReportScore(score, kLeaderboardId, std::move(callback));
}

void ServicesManager::GetMyScore() {
    LoadUserLeaderBoardData(true, TimeSpan::AllTime, engine::bindRef(this, &ServicesManager::UpdateMyScore));
}

void ServicesManager::UpdateMyScore(const ScorePage& data) {
    if (!data.valid || !data.playerScore)
        return;
    const int value = clampToInt(data.playerScore->value);
    // Only a higher leaderboard score changes the local one: 900 against a stored 400 stores 900,
    // and an equal score stops here. Comparing the clamped value keeps a score beyond the int
    // range from being reported again each time.
    if (MyHighScore() < value)
        ReportScore(value, nullptr);
}

void ServicesManager::LoadScores(const std::string& leaderboardId, Start start, int rowCount,
                                 Collection collection, TimeSpan span,
                                 std::function<void(ScorePage)> callback) {
    gameService().LoadScores(leaderboardId, start, rowCount, collection, span, std::move(callback));
}

void ServicesManager::LoadLeaderBoardData(bool isGlobal, TimeSpan span,
                                          std::function<void(ScorePage)> callback) {
    LoadScores(kLeaderboardId, Start::TopScores, mNumRow, isGlobal ? Collection::Public : Collection::Social,
               span, std::move(callback));
}

void ServicesManager::LoadUserLeaderBoardData(bool isGlobal, TimeSpan span,
                                              std::function<void(ScorePage)> callback) {
    // One row centred on the player is enough, because UpdateMyScore reads the page's playerScore
    // and not its rows.
    LoadScores(kLeaderboardId, Start::PlayerCentered, 1, isGlobal ? Collection::Public : Collection::Social,
               span, std::move(callback));
}

void ServicesManager::LoadMoreLeaderBoardData(const std::string& token,
                                              std::function<void(ScorePage)> callback) {
    gameService().LoadMoreScores(token, mNumRow, std::move(callback));
}

void ServicesManager::LoadUsersFromIDs(
    const std::vector<std::string>& playerIds,
    std::function<void(std::vector<platform::gameservice::Profile>)> callback) {
    gameService().LoadUsers(playerIds, std::move(callback));
}

// Pings the configured host once and polls each frame until it answers or kProbeSeconds have
// passed. With no host set there is no ping, so the time runs out and the answer is false.
engine::Routine ServicesManager::checkInternetConnection(std::function<void(bool)> callback) {
    const std::string host = world().settings().get(kProbeHostSetting, "");
    platform::network::LocalPinger pinger(world().settings(), world().clock());
    auto ping = host.empty() ? nullptr : pinger.start(host);
    const double deadline = world().time().time + kProbeSeconds;
    while (!(ping && ping->isDone()) && world().time().time <= deadline)
        co_await engine::nextFrame();
    // A finished ping can still have failed; a negative time counts as no connection.
    if (callback)
        callback(ping && ping->isDone() && ping->time() >= 0);
}

// Returns null when there is no GameManager to open the dialog, and onConfirm is then dropped
// without being called.
app::DialogConfirmation* ServicesManager::showConnectionError(
    std::function<void(const std::string&)> onConfirm) {
    auto* games = Games();
    if (!games)
        return nullptr;
    return games->Dialogs().OpenConfirmation({
        .title = text("_DIALOG_TITLE_NO_INTERNET"),
        .content = text("_DIALOG_CONTENT_NO_INTERNET"),
        .contentAnchor = engine::TextAnchor::UpperCenter,
        .onConfirm = std::move(onConfirm),
    });
}

}  // namespace account
