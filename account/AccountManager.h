#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/AppServices.h"
#include "app/RunInstance.h"
#include "backend/BackendRecords.h"
#include "consent/UserAge.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "input/mapping/ControllerConfigHolder.h"

namespace saves {
class GameSave;
}

namespace account {

// The account manager of the app core: the user's stored age and the under-age test, the newsletter
// answers, and the owner of the one GameSave. Sign-in, cloud save and the forced-update check come with
// the backend's own work.
class AccountManager : public engine::Behaviour,
                       public app::IAccountState,
                       public consent::IUserAge,
                       public input::IControllerConfigOwner {
  public:
    AccountManager();
    ~AccountManager() override;

    static AccountManager* Instance() { return app::RunInstance<AccountManager>::get(); }

    // The title's game-info id at the backend, for the cloud game-data calls.
    static constexpr const char* GAME_INFO_ID = "5f1c2a9e3b7d40c6a8e2d1b4";

    // Made on first use; never replaced.
    saves::GameSave& GameSaveManager();
    // The one controller configuration (current name "non-device", no records at first); made on first
    // use, never replaced.
    input::ControllerConfig& ControllerConfigManager() override;

    // "KEY_USER_AGE", default -1 (no age entered). Every age set is also recorded.
    int UserAge() const override;
    void SetUserAge(int age) override;
    const std::vector<int>& agesSet() const { return agesSet_; }
    // After a sign-out. The stored age and the two age flags stay: an unknown age would make a child an
    // adult again (sign-in, notifications, the adult save folder, ads). The start-up promotion is shown
    // again.
    void OnLogOut();
    static constexpr const char* kShowCrossPromotionKey = "show_ads_on_startup";
    // An age entered, below the restricted age, in a country that is not of the legal type.
    bool IsUnderAge() const override;
    bool HasEmailCollected() const;                  // "email_filled" above 0
    bool HasRequestedToHideSubscribeDialog() const;  // "HideSubscribeDialog" above 0
    bool IsAuthenticated() const { return false; }

    // Saves the running game. The target is the first empty slot of the current game below n (n itself
    // when there is none); without a connection it is the offline slot -1, and with one the offline save
    // is deleted first. On success the target's save time, language and cheat flag are stored (and for -1
    // the reconnect offer is set); the completion gets the core's result.
    void SaveGame(int slot, std::function<void(bool)> completion);
    // The target of the last SaveGame; -2 before the first.
    int lastSaveTarget() const { return saveTarget_; }
    static constexpr const char* kHasLocalSaveForReconnectKey = "has_local_save_for_reconnect";
    // Set and the offline slot holds a save.
    bool HasLocalSaveForReconnect() const;
    void SetHasLocalSaveForReconnect(bool value);
    // Cloud saves need a backend account: until then nothing is in the cloud, nothing syncs and no
    // upload succeeds.
    bool IsCloudSave() const { return false; }
    void SetIsCloudSave(bool) {}
    bool IsSaveSyncing() const { return false; }
    void SetIsSaveSyncing(bool) {}
    void UploadLocalSave(int slot, std::function<void(bool)> completion);
    // The cloud cells of the last list request; none before one was fetched.
    const std::optional<std::vector<Brenwick::CloudCellDataResult>>& ListCloudSaveInfo() const {
        return cloudSaveInfo_;
    }
    enum class ESaveSyncingError { NONE = 0, SDK_NOT_AUTHENTICATED = 1, FAILED = 2, TIMEOUT = 3 };
    // One pair of outcome callbacks for the running cloud sync, each called once: success when no
    // download runs any more, failure with TIMEOUT when the given seconds end first. With nothing
    // syncing the success comes at once.
    void RegisterSaveSyncingCallback(std::function<void()> onSuccess,
                                     std::function<void(ESaveSyncingError)> onFailure, float seconds);
    // Brings the slots of the current game in line with the cloud cells once their list is known.
    void SyncSave();

    void awake() override;
    void onDestroy() override;

  private:
    void OnSaveCompleted(bool saved);

    std::unique_ptr<saves::GameSave> gameSave_;
    std::function<void(bool)> saveCompletion_;
    int saveTarget_ = -2;
    std::optional<std::vector<Brenwick::CloudCellDataResult>> cloudSaveInfo_;
    std::vector<int> agesSet_;
    std::unique_ptr<input::ControllerConfig> controllerConfig_;
};

}  // namespace account
