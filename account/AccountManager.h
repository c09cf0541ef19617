#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "app/RunInstance.h"
#include "backend/BackendRecords.h"
#include "backend/OstrineSDK.h"
#include "consent/UserAge.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "input/mapping/ControllerConfigHolder.h"
#include "toolkit/MyTimer.h"

namespace saves {
class GameSave;
}
namespace app {
class DialogConfirmation;
class GameManager;
}  // namespace app

namespace account {

class ServicesManager;

// The account manager of the app core: the backend sign-in that follows a game-service sign-in, the
// user's stored age and the under-age test, the newsletter answers, the news stamps, the forced-update
// check, the cloud-save switch, the owner of the one GameSave, and the cloud mirror of the save slots.
class AccountManager : public engine::Behaviour,
                       public app::IAccountState,
                       public consent::IUserAge,
                       public input::IControllerConfigOwner {
  public:
    using Cell = Brenwick::GameCellDownloadDTO;
    enum class ESaveSyncingError { NONE = 0, SDK_NOT_AUTHENTICATED = 1, FAILED = 2, TIMEOUT = 3 };

    AccountManager();
    ~AccountManager() override;

    static AccountManager* Instance() { return app::RunInstance<AccountManager>::get(); }

    // The title's game-info id at the backend, for the cloud game-data calls.
    static constexpr const char* GAME_INFO_ID = "5f1c2a9e3b7d40c6a8e2d1b4";
    static constexpr const char* kCloudSaveKey = "CloudSave";
    static constexpr const char* kShowCrossPromotionKey = "show_ads_on_startup";
    static constexpr const char* SHOW_ADS_ON_START_UP = kShowCrossPromotionKey;
    static constexpr const char* kHasLocalSaveForReconnectKey = "has_local_save_for_reconnect";
    static constexpr const char* HAS_LOCAL_SAVE_FOR_RECONNECT = kHasLocalSaveForReconnectKey;
    static constexpr const char* kNewsLastDayKey = "news_last_day";
    static constexpr const char* kNewsNewDayKey = "news_new_day";
    // The checksum a slot had when it last matched its cloud cell (after an upload or a verified
    // download), followed by the slot number.
    static constexpr const char* kCloudChecksumKey = "Save_CloudChecksum_";
    static constexpr float kUploadDelaySeconds = 0.1f;

    // Made on first use; never replaced.
    saves::GameSave& GameSaveManager();
    // The one controller configuration (current name "non-device", no records at first); made on first
    // use, never replaced.
    input::ControllerConfig& ControllerConfigManager() override;

    // Sign-in.
    bool IsAuthenticated() const;
    // The backend sign-in with a server authorisation code of the game service.
    void LoginGooglePlay(const std::string& authCode);
    void SignOutTessaro();
    // After a sign-out. The stored age and the two age flags stay: an unknown age would make a child an
    // adult again (sign-in, notifications, the adult save folder, ads). The start-up promotion is shown
    // again.
    void OnLogOut();
    void HideLoadingAfterLoginConfirm(const std::string& data);
    void OnUserLoginConfirmedAction(const std::string& data);
    // The main menu may offer to move the offline save into the cloud.
    bool IsReadyToPromptForCloudSaveTransfer = false;

    // "KEY_USER_AGE", default -1 (no age entered). Every age set is also recorded.
    int UserAge() const override;
    void SetUserAge(int age) override;
    const std::vector<int>& agesSet() const { return agesSet_; }
    // An age entered, below the restricted age, in a country that is not of the legal type.
    bool IsUnderAge() const override;
    bool HasEmailCollected() const;  // "email_filled" above 0
    void SetHasEmailCollected(bool value);
    bool HasRequestedToHideSubscribeDialog() const;  // "HideSubscribeDialog" above 0
    void SetHasRequestedToHideSubscribeDialog(bool value);
    bool ShowCrossPromotionOnStartUp() const;
    void SetShowCrossPromotionOnStartUp(bool value);
    std::string Country() const;

    // News: new while the stamp seen differs from the one fetched; marking it read copies the fetched one.
    bool IsNewNews() const;
    void SetIsNewNews(bool value);
    std::string NewsLastDay() const;
    void SetNewsLastDay(const std::string& value);
    std::string NewsNewDay() const;
    void SetNewsNewDay(const std::string& value);
    // Waits for a connection, then fetches the news stamp once.
    void LoadNewsUpdate();

    // The forced-update request; its answer goes to "IS_NEW_VERSION_AVAILABLE" and "KEY_URL_NEW_VERSION".
    void CheckingForceUpdateNewVersion(const std::string& gameKey, int version,
                                       Brenwick::OstrineSDK::PlatformOS os);
    bool isCheckingNewVersion = false;
    bool newVersionChecked = false;

    // The cloud-save switch (forced on while a sign-in runs, kept in "CloudSave").
    bool IsCloudSave() const { return mIsCloudSave; }
    void SetIsCloudSave(bool value) { mIsCloudSave = value; }

    // The cloud mirror.
    // Saves the running game into the first empty slot of the current game below slot (slot itself when
    // there is none), or into the offline slot -1 without a connection. A signed-in save with a cell
    // list is uploaded 0.1 s later and the completion waits for the upload.
    void SaveGame(int slot, std::function<void(bool)> completion);
    // The target of the last SaveGame; -2 before the first.
    int lastSaveTarget() const { return saveTarget_; }
    // Set and the offline slot holds a save.
    bool HasLocalSaveForReconnect() const;
    void SetHasLocalSaveForReconnect(bool value);
    // True while a download of a cell into a slot runs; writing false forgets them.
    bool IsSaveSyncing() const;
    void SetIsSaveSyncing(bool value);
    // Uploads the offline save into cloud slot slot and, once uploaded, copies it over that slot.
    void UploadLocalSave(int slot, std::function<void(bool)> completion);
    // The cloud cells of the last list request; none before one was fetched.
    const std::optional<std::vector<Cell>>& ListCloudSaveInfo() const { return mListCell; }
    // One pair of outcome callbacks for the running cloud sync, each called once: success when no
    // download runs any more, failure with TIMEOUT when the given seconds end first, or with FAILED when
    // the sync failed.
    void RegisterSaveSyncingCallback(std::function<void()> onSuccess,
                                     std::function<void(ESaveSyncingError)> onFailure, float seconds);
    ESaveSyncingError SaveSyncingError() const { return mSaveSyncingError; }
    // Brings the slots of the current game in line with the cloud cells once their list is known: a
    // cell that changed over a slot that did not is downloaded, a slot that changed over a cell that did
    // not is uploaded, and when both changed both stay.
    void SyncSave();
    // The cells of game r, as indexes into the cell list (category "" or the game code and r read "0").
    std::vector<size_t> filterCell(int game);

    void inject(engine::Container& container) override;
    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

    float timeCountDown = 15;

  private:
    struct Upload;

    // Sign-in.
    void _ShowLoading();
    void _HideLoading();
    void _OnLoginSuccessful();
    void _OnLoginError(int code, const std::string& message);
    app::GameManager* Games();
    ServicesManager* Services();
    Brenwick::OstrineSDK* Sdk() const;
    app::IUserAnalytics* Analytics();
    engine::Routine _CheckNewNews();
    void CheckForcedUpdate();

    // Mirror.
    void OnSaveCompleted(bool saved);
    void StartUpload(std::shared_ptr<Upload> upload);
    void StartNextSyncUpload();
    void OnUploaded(std::shared_ptr<Upload> upload, const Brenwick::GameCellDTO& record);
    void OnUploadFailed(std::shared_ptr<Upload> upload, const std::string& why);
    void RecordUpload(int cloudSlot, const Brenwick::GameCellDTO& record);
    std::string _GetCellID(int slot);
    void _DownloadFileSave(int slot, const Cell& cell);
    void _OnDownloadSaveComplete(int slot, bool verified);
    void RefreshCellList();
    void _SetSaveSyncingError(ESaveSyncingError error);
    void _SetSaveSyncingSuccess();
    void UpdateSyncTimeout(float dt);
    void UpdatePendingUpload(float dt);
    std::string CloudChecksum(int slot) const;
    void SetCloudChecksum(int slot, const std::string& checksum);
    void ApplyCellMetadata(int slot, const std::string& dateUpdate, const std::string& lang,
                           const std::string& cheat);

    engine::Ref<Brenwick::OstrineSDK> mOstrineSDK;
    engine::Ref<app::GameManager> mGameManager;
    engine::Ref<app::DialogConfirmation> mDialogLoginSuccess;
    std::unique_ptr<input::ControllerConfig> mControllerConfig;
    std::unique_ptr<saves::GameSave> mGameSave;
    std::optional<std::vector<Cell>> mListCell;
    std::optional<MyClasses::MyTimer> mTimerSyncTimeout;
    std::optional<MyClasses::MyTimer> mTimerUploadSave;
    std::function<void(bool)> mOnSaveCompleted;
    std::function<void(bool)> mOnUploadLocalSaveCompleted;
    std::function<void()> mOnSaveSyncingSuccessed;
    std::function<void(ESaveSyncingError)> mOnSaveSyncingFailed;
    ESaveSyncingError mSaveSyncingError = ESaveSyncingError::NONE;
    std::vector<bool> mIsDownloadingSaves;
    bool mIsNeedUpdateCellList = false;
    bool mIsCloudSaveOriginalState = false;
    bool mIsCloudSave = false;
    int mSaveSlotIndex = -1;
    int saveTarget_ = -2;
    // Each sync and each download belongs to one generation; a download of an older one (forgotten by
    // writing IsSaveSyncing false) still writes its slot but no longer counts.
    int syncGeneration_ = 0;
    bool pausedTimers_ = false;
    // The uploads a sync found, sent one after the other so that new cells come in slot order.
    std::deque<std::shared_ptr<Upload>> syncUploads_;
    bool syncUploadRunning_ = false;
    // Counts the saves, so that an upload answers only the save it belongs to.
    int saveSerial_ = 0;
    std::vector<int> agesSet_;
};

}  // namespace account
