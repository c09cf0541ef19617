/*
 * Connects the account's stored state to the backend client, game services and dialogs. A server
 * authorisation code goes to the backend; on success the player id and then the cloud cells are
 * fetched, and the cells go to SyncSave, which brings the save slots in line with them. Age,
 * newsletter, news and promotion values live in the prefs, so their getters read them afresh. The
 * per-frame update drives the two countdowns of the cloud mirror and the forced-update check. The
 * backend client and the game manager may be absent, so each use tests the pointer first.
 */
#include "account/AccountManager.h"

#include "account/ServicesManager.h"
#include "app/DialogConfirmation.h"
#include "app/DialogLoading.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "app/NetworkManager.h"
#include "backend/IIndexLinks.h"
#include "backend/RemoteFetch.h"
#include "consent/UserAge.h"
#include "engine/core/Application.h"
#include "engine/core/Container.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "saves/GameSave.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/MyTime.h"
#include "toolkit/OstrineDebug.h"

namespace account {

using app::GameConfigs;

namespace {

std::string text(const char* key) {
    return MyClasses::MyLocalizationManager::LoadKey(key);
}

void log(const std::string& line) {
    MyClasses::OstrineDebug::Log("ACCOUNT", line);
}

void logError(const std::string& line) {
    MyClasses::OstrineDebug::LogError("ACCOUNT", line);
}

}  // namespace

AccountManager::AccountManager() = default;
AccountManager::~AccountManager() = default;

// Both lookups may come back empty. Sdk() then gives null, while Games() tries again on the
// manager's own object.
void AccountManager::inject(engine::Container& container) {
    mOstrineSDK = container.tryResolve<Brenwick::OstrineSDK>();
    mGameManager = container.tryResolve<app::GameManager>();
}

void AccountManager::awake() {
    app::RunInstance<AccountManager>::set(this);
    // This call also creates the GameSave if nothing asked for it earlier, so the save object
    // exists once awake has run.
    saves::GameSave::SetInstance(&GameSaveManager(), *this);
}

void AccountManager::start() {
    if (auto* sdk = Sdk()) {
        sdk->Setup(GAME_INFO_ID);
        // The hooks hold a Ref and test it on each call, so after the manager is gone they answer
        // false or an empty string instead of reaching into a dead object. They read the current
        // state at call time, not the values at start.
        engine::Ref<AccountManager> self(this);
        sdk->isUnderAge = [self] { return self && self->IsUnderAge(); };
        sdk->saveLanguage = [self] {
            return self ? self->GameSaveManager().CurrentSaveLanguage() : std::string();
        };
        sdk->cheatEnabled = [self] { return self && self->GameSaveManager().CheatEnabled; };
    }
    if (!object().getComponent<ServicesManager>())
        object().addComponent<ServicesManager>();
    mIsDownloadingSaves.assign(static_cast<size_t>(saves::GameSave::totalSlot()), false);
    // A missing key counts as 1, so the cloud switch is on until something has stored another
    // value.
    mIsCloudSave = world().prefs().getInt(kCloudSaveKey, 1) == 1;
    mSaveSlotIndex = -1;
    if (auto* sdk = Sdk())
        sdk->DownloadGameConfigFromServer();
}

// The timers run before the forced-update test. That test is polled each frame because the
// configuration it needs may load long after start.
void AccountManager::update() {
    float dt = world().time().deltaTime;
    // The countdowns restart at the return from the background and count from the next frame on.
    if (pausedTimers_) {
        pausedTimers_ = false;
        dt = 0;
    }
    UpdateSyncTimeout(dt);
    UpdatePendingUpload(dt);
    CheckForcedUpdate();
}

// Acts only on the way into the background. Each timer that is running is given timeCountDown, 15
// by default, whatever number of seconds it was started with; timers that are not running stay
// absent.
void AccountManager::onApplicationPause(bool paused) {
    if (!paused)
        return;
    if (mTimerSyncTimeout)
        mTimerSyncTimeout->SetTime(timeCountDown);
    if (mTimerUploadSave)
        mTimerUploadSave->SetTime(timeCountDown);
    pausedTimers_ = true;
}

// SetIsCloudSave and the sign-in change only the member. This is where the switch reaches the
// prefs, to be read back by start.
void AccountManager::onDisable() {
    world().prefs().setInt(kCloudSaveKey, mIsCloudSave ? 1 : 0);
    world().prefs().save();
}

// Takes back the three hooks that start installed, so that the client, which can outlive this
// manager, no longer holds them.
void AccountManager::onDestroy() {
    if (auto* sdk = Sdk()) {
        sdk->isUnderAge = nullptr;
        sdk->saveLanguage = nullptr;
        sdk->cheatEnabled = nullptr;
    }
    app::RunInstance<AccountManager>::clear(this);
}

input::ControllerConfig& AccountManager::ControllerConfigManager() {
    if (!mControllerConfig)
        mControllerConfig = std::make_unique<input::ControllerConfig>();
    return *mControllerConfig;
}

saves::GameSave& AccountManager::GameSaveManager() {
    if (!mGameSave)
        mGameSave = std::make_unique<saves::GameSave>();
    return *mGameSave;
}

Brenwick::OstrineSDK* AccountManager::Sdk() const {
    return mOstrineSDK.get();
}

// Falls back to a component on the same object and keeps what it finds. While nothing is found
// each call looks again, and the result may still be null.
app::GameManager* AccountManager::Games() {
    if (!mGameManager)
        mGameManager = object().getComponent<app::GameManager>();
    return mGameManager.get();
}

// The component on this object wins over the shared instance. Nothing is kept, and the result can
// be null.
ServicesManager* AccountManager::Services() {
    if (auto* own = object().getComponent<ServicesManager>())
        return own;
    return ServicesManager::Instance();
}

app::IUserAnalytics* AccountManager::Analytics() {
    return world().container().tryResolve<app::IUserAnalytics>();
}

// ---- Age, newsletter, news --------------------------------------------------------------------------------

int AccountManager::UserAge() const {
    return world().prefs().getInt(GameConfigs::KEY_USER_AGE, -1);
}

// The pref holds only the latest age, while agesSet_ grows with each call in memory, repeats
// included: setting 12 twice leaves one stored 12 and two entries.
void AccountManager::SetUserAge(int age) {
    agesSet_.push_back(age);
    world().prefs().setInt(GameConfigs::KEY_USER_AGE, age);
}

// Reads the stored age on each call, so a new age takes effect at once, also for the isUnderAge
// hook given to the backend client.
bool AccountManager::IsUnderAge() const {
    return consent::IsUnderAge(UserAge());
}

void AccountManager::OnLogOut() {
    SetShowCrossPromotionOnStartUp(true);
}

bool AccountManager::HasEmailCollected() const {
    return world().prefs().getInt(GameConfigs::KEY_EMAIL_FILLED, 0) > 0;
}

void AccountManager::SetHasEmailCollected(bool value) {
    world().prefs().setInt(GameConfigs::KEY_EMAIL_FILLED, value ? 1 : 0);
}

bool AccountManager::HasRequestedToHideSubscribeDialog() const {
    return world().prefs().getInt(GameConfigs::KEY_HIDE_SUBSCRIBE_DIALOG, 0) > 0;
}

void AccountManager::SetHasRequestedToHideSubscribeDialog(bool value) {
    world().prefs().setInt(GameConfigs::KEY_HIDE_SUBSCRIBE_DIALOG, value ? 1 : 0);
}

bool AccountManager::ShowCrossPromotionOnStartUp() const {
    // A missing key means shown, unlike the two newsletter flags above, whose default of 0 reads
    // as false.
    return world().prefs().getInt(kShowCrossPromotionKey, 1) > 0;
}

void AccountManager::SetShowCrossPromotionOnStartUp(bool value) {
    world().prefs().setInt(kShowCrossPromotionKey, value ? 1 : 0);
}

std::string AccountManager::Country() const {
    return MyClasses::MyLocalizationManager::CountryCode();
}

std::string AccountManager::NewsLastDay() const {
    return world().prefs().getString(kNewsLastDayKey, "last");
}

void AccountManager::SetNewsLastDay(const std::string& value) {
    world().prefs().setString(kNewsLastDayKey, value);
}

std::string AccountManager::NewsNewDay() const {
    return world().prefs().getString(kNewsNewDayKey, "new");
}

void AccountManager::SetNewsNewDay(const std::string& value) {
    world().prefs().setString(kNewsNewDayKey, value);
}

// The two stamps have different defaults on purpose of this test: with nothing stored, "last"
// differs from "new" and the news counts as unread.
bool AccountManager::IsNewNews() const {
    return NewsLastDay() != NewsNewDay();
}

// Only false has an effect. There is no way to mark news unread here; that happens when a fetched
// stamp differs from the one last seen.
void AccountManager::SetIsNewNews(bool value) {
    if (!value)
        SetNewsLastDay(NewsNewDay());
}

void AccountManager::LoadNewsUpdate() {
    startRoutine(_CheckNewNews());
}

// Asks once a second until there is a connection, then starts one fetch and looks at it frame by
// frame, so the game never blocks on it.
engine::Routine AccountManager::_CheckNewNews() {
    auto connected = [this] {
        if (auto* network = app::NetworkManager::Instance())
            return network->IsConnect();
        return world().application().internetReachability() != engine::NetworkReachability::NotReachable;
    };
    while (!connected())
        co_await engine::waitSeconds(1);
    auto* links = world().container().tryResolve<Brenwick::IIndexLinks>();
    auto fetch = Brenwick::RemoteFetch::Start(links ? links->LinkCheckNews() : std::string());
    while (!fetch->done)
        co_await engine::nextFrame();
    // The whole response body is the stamp. After a failure the old stamp stays, so the read or
    // unread state does not change.
    if (fetch->result.ok)
        SetNewsNewDay(fetch->result.body);
    else
        log("the news check failed: " + fetch->result.error);
}

// ---- Forced update ----------------------------------------------------------------------------------------

void AccountManager::CheckForcedUpdate() {
    // Runs each frame, so all three conditions matter: the configuration is loaded, no request is
    // under way and none has finished. Dropping either flag would send a request per frame.
    if (GameConfigs::configLoaded() && !isCheckingNewVersion && !newVersionChecked)
        CheckingForceUpdateNewVersion(GameConfigs::gameKey(), GameConfigs::GameClientVersion(),
                                      Brenwick::OstrineSDK::PlatformOS::Android);
}

void AccountManager::CheckingForceUpdateNewVersion(const std::string& gameKey, int version,
                                                   Brenwick::OstrineSDK::PlatformOS os) {
    auto* sdk = Sdk();
    // Set before the request goes out, so that an answer arriving within the call itself would
    // still be able to clear it.
    isCheckingNewVersion = true;
    // Without a client the check counts as done; otherwise update would come back here on the next
    // frame, and on each one after it.
    if (!sdk) {
        isCheckingNewVersion = false;
        newVersionChecked = true;
        return;
    }
    sdk->onCheckNewVersionAvaiable(
        gameKey, version, os,
        engine::bindRef(this,
                        [](AccountManager& accounts, Brenwick::ForceUpdateResponse answer) {
                            accounts.isCheckingNewVersion = false;
                            auto& prefs = accounts.world().prefs();
                            // Both prefs are written for either answer, so a supported version
                            // also wipes the flag and download address left by an earlier run.
                            prefs.setInt(GameConfigs::KEY_IS_NEW_VERSION_AVAILABLE, answer.supported ? 0 : 1);
                            prefs.setString(GameConfigs::KEY_URL_NEW_VERSION,
                                            answer.supported ? std::string() : answer.downloadUrl);
                            accounts.newVersionChecked = true;
                        }),
        engine::bindRef(this, [](AccountManager& accounts, int code, const std::string& message) {
            // A failure ends the check as well, but leaves the two prefs alone, so the answer of
            // an earlier check stays in force.
            accounts.isCheckingNewVersion = false;
            accounts.newVersionChecked = true;
            log("the forced-update check failed (" + std::to_string(code) + "): " + message);
        }));
}

// ---- Sign-in ----------------------------------------------------------------------------------------------

bool AccountManager::IsAuthenticated() const {
    auto* sdk = Sdk();
    return sdk && sdk->IsAuthenticated();
}

void AccountManager::LoginGooglePlay(const std::string& authCode) {
    if (authCode.empty())
        return;
    // Must come before the client test: _OnLoginError restores the cloud switch from the copy made
    // here and closes the dialog opened here.
    _ShowLoading();
    auto* sdk = Sdk();
    if (!sdk) {
        _OnLoginError(Brenwick::OstrineSDK::ERR_EXCEPTION, "no backend client");
        return;
    }
    sdk->AuthenticateGG(authCode,
                        engine::bindRef(this, [](AccountManager& accounts,
                                                 Brenwick::TokenResult) { accounts._OnLoginSuccessful(); }),
                        engine::bindRef(this, &AccountManager::_OnLoginError));
}

// Reuses the loading dialog that is already open by changing its title, or opens one. The slot is
// a reference to the game manager's shared one, so an assignment to it is seen by its other users.
void AccountManager::_ShowLoading() {
    const std::string title = text("_DIALOG_TITLE_SIGN_IN_GAME_SERVER");
    auto& slot = app::GameManager::mLoadingDialog();
    if (auto* loading = slot.get()) {
        if (auto* label = loading->txtTitle.get())
            label->setText(title);
    } else if (auto* games = Games()) {
        slot = games->Dialogs().OpenLoading({.title = title});
    }
    if (auto* loading = slot.get())
        loading->SetActiveButton(false);
    // The copy has to be taken before the switch is forced on. With the switch off, the copy is
    // false and the switch becomes true; a failed sign-in puts false back, a successful one leaves
    // it on.
    mIsCloudSaveOriginalState = mIsCloudSave;
    mIsCloudSave = true;
}

// Does nothing to a dialog when none is open. Emptying the shared slot makes the next sign-in open
// a new one.
void AccountManager::_HideLoading() {
    auto& slot = app::GameManager::mLoadingDialog();
    if (auto* loading = slot.get())
        loading->FinishedLoading("");
    slot = nullptr;
}

// Starts two independent things: the request chain from player id to cell list to SyncSave, and
// the confirmation dialog. The loading dialog stays until the player confirms or the cell list
// fails, not until the sync ends.
void AccountManager::_OnLoginSuccessful() {
    auto* services = Services();
    if (services) {
        services->isSigningServer = false;
        services->SetSignInStatus(true);
    }
    if (auto* sdk = Sdk())
        sdk->GetUserID_New(
            engine::bindRef(
                this,
                [](AccountManager& accounts, const std::string& playerId) {
                    if (auto* analytics = accounts.Analytics())
                        analytics->UpdateUserProperties(&playerId);
                    // Fetched again because this runs when the answer arrives, and the client may
                    // have gone in the meantime.
                    auto* client = accounts.Sdk();
                    if (!client)
                        return;
                    client->GetGameCellList_New(
                        engine::bindRef(&accounts,
                                        [](AccountManager& self, std::vector<Cell> cells) {
                                            // The list has to be in place first, since SyncSave
                                            // returns at once without one.
                                            self.mListCell = std::move(cells);
                                            self.SyncSave();
                                        }),
                        engine::bindRef(&accounts, [](AccountManager& self, int code, const std::string& m) {
                            logError("the cloud cells were not listed (" + std::to_string(code) + "): " + m);
                            // No sync will follow, so the loading dialog closes without waiting
                            // for the confirmation. A confirmation that comes later finds nothing
                            // left to hide.
                            self.HideLoadingAfterLoginConfirm("");
                        }));
                }),
            [](int code, const std::string& message) {
                // Uses nothing of the manager and so needs no bound reference. The chain ends
                // here, and the loading dialog is left to the confirmation.
                logError("the player id was not fetched (" + std::to_string(code) + "): " + message);
            });
    if (services && services->updateButtonStatusAction)
        services->updateButtonStatusAction(true);
    auto* games = Games();
    mDialogLoginSuccess =
        games ? games->Dialogs().OpenConfirmation({
                    .title = text("_DIALOG_TITLE_SIGN_IN_GAME_SERVER"),
                    .content = text("_DIALOG_CONTENT_SIGNED_IN_SUCCESS"),
                    .contentAnchor = engine::TextAnchor::UpperCenter,
                    .onConfirm = engine::bindRef(this,
                                                 [](AccountManager& accounts, const std::string& data) {
                                                     accounts.HideLoadingAfterLoginConfirm(data);
                                                     accounts.OnUserLoginConfirmedAction(data);
                                                 }),
                })
              : nullptr;
}

// The text is ignored; the parameter is there to fit the dialog's callback. The failed cell list
// calls this too, so it must not do anything that presumes a confirmation.
void AccountManager::HideLoadingAfterLoginConfirm(const std::string&) {
    mDialogLoginSuccess = nullptr;
    _HideLoading();
}

// Kept apart from hiding the dialog because only a real confirmation may raise this flag, not a
// failed cell list.
void AccountManager::OnUserLoginConfirmedAction(const std::string&) {
    IsReadyToPromptForCloudSaveTransfer = true;
}

// Reached from the backend's failure answer and directly when there is no client. It relies on
// _ShowLoading having run in the same attempt, as the restored switch value comes from there.
void AccountManager::_OnLoginError(int code, const std::string& message) {
    logError("the backend sign-in failed (" + std::to_string(code) + "): " + message);
    auto* services = Services();
    if (services)
        services->isSigningServer = false;
    mIsCloudSave = mIsCloudSaveOriginalState;
    _HideLoading();
    if (auto* games = Games())
        games->Dialogs().OpenConfirmation({
            .title = text("_DIALOG_TITLE_SIGN_IN_ERROR"),
            .content = text("_DIALOG_CONTENT_SIGN_IN_ERROR_GAME_SERVER"),
            .contentAnchor = engine::TextAnchor::UpperCenter,
        });
    if (services && services->updateButtonStatusAction)
        services->updateButtonStatusAction(false);
}

// Without the stored checksums SyncSave cannot tell which side changed. A slot that differs from
// the next player's cell is then neither overwritten nor uploaded: both stay. The offline slot -1
// is outside the loop, and the save files themselves are not touched.
void AccountManager::SignOutTessaro() {
    if (auto* sdk = Sdk())
        sdk->ClearToken();
    // What the slots last shared with this player's cells says nothing about the next player's.
    for (int slot = 0; slot < saves::GameSave::totalSlot(); ++slot)
        world().prefs().deleteKey(kCloudChecksumKey + std::to_string(slot));
}

}  // namespace account
