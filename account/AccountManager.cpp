#include "account/AccountManager.h"

#include "app/GameConfigs.h"
#include "app/NetworkManager.h"
#include "consent/UserAge.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "saves/GameSave.h"
#include "toolkit/MyTime.h"
#include "toolkit/OstrineDebug.h"

namespace account {

using app::GameConfigs;

AccountManager::AccountManager() = default;
AccountManager::~AccountManager() = default;

void AccountManager::awake() {
    app::RunInstance<AccountManager>::set(this);
    saves::GameSave::SetInstance(&GameSaveManager(), *this);
}

void AccountManager::onDestroy() {
    app::RunInstance<AccountManager>::clear(this);
}

input::ControllerConfig& AccountManager::ControllerConfigManager() {
    if (!controllerConfig_)
        controllerConfig_ = std::make_unique<input::ControllerConfig>();
    return *controllerConfig_;
}

saves::GameSave& AccountManager::GameSaveManager() {
    if (!gameSave_)
        gameSave_ = std::make_unique<saves::GameSave>();
    return *gameSave_;
}

int AccountManager::UserAge() const {
    return world().prefs().getInt(GameConfigs::KEY_USER_AGE, -1);
}

void AccountManager::SetUserAge(int age) {
    agesSet_.push_back(age);
    world().prefs().setInt(GameConfigs::KEY_USER_AGE, age);
}

bool AccountManager::IsUnderAge() const {
    return consent::IsUnderAge(UserAge());
}

void AccountManager::OnLogOut() {
    world().prefs().setInt(kShowCrossPromotionKey, 1);
}

bool AccountManager::HasEmailCollected() const {
    return world().prefs().getInt(GameConfigs::KEY_EMAIL_FILLED, 0) > 0;
}

bool AccountManager::HasRequestedToHideSubscribeDialog() const {
    return world().prefs().getInt(GameConfigs::KEY_HIDE_SUBSCRIBE_DIALOG, 0) > 0;
}

void AccountManager::SaveGame(int slot, std::function<void(bool)> completion) {
    auto& saves = GameSaveManager();
    auto* network = app::NetworkManager::Instance();
    int target = slot;
    const bool connected =
        network ? network->IsConnect()
                : world().application().internetReachability() != engine::NetworkReachability::NotReachable;
    if (!connected) {
        target = -1;
    } else {
        saves.Delete(-1);
        for (int place = 3 * GameConfigs::indexGame(); place < slot; ++place) {
            if (!saves.IsExist(place)) {
                target = place;
                break;
            }
        }
    }
    saveTarget_ = target;
    saveCompletion_ = std::move(completion);
    saves.Save(target, engine::bindRef(this, &AccountManager::OnSaveCompleted));
}

void AccountManager::OnSaveCompleted(bool saved) {
    auto& saves = GameSaveManager();
    if (saved) {
        saves.SetSlotModifyTime(saveTarget_, MyClasses::MyTime::CurrentUnixTime());
        saves.SetSlotLanguage(saveTarget_, saves.CurrentSaveLanguage());
        saves.SetSlotCheatStatus(saveTarget_, saves.CheatEnabled ? "true" : "false");
        if (saveTarget_ == -1)
            SetHasLocalSaveForReconnect(true);
    } else {
        MyClasses::OstrineDebug::LogError("SAVELOAD",
                                    "the game was not saved into slot " + std::to_string(saveTarget_));
    }
    if (auto completion = std::move(saveCompletion_)) {
        saveCompletion_ = nullptr;
        completion(saved);
    }
}

bool AccountManager::HasLocalSaveForReconnect() const {
    return world().prefs().getInt(kHasLocalSaveForReconnectKey, 0) == 1 && gameSave_ &&
           gameSave_->IsExist(-1);
}

void AccountManager::SetHasLocalSaveForReconnect(bool value) {
    world().prefs().setInt(kHasLocalSaveForReconnectKey, value ? 1 : 0);
}

void AccountManager::UploadLocalSave(int, std::function<void(bool)> completion) {
    if (completion)
        completion(false);
}

void AccountManager::RegisterSaveSyncingCallback(std::function<void()> onSuccess,
                                                 std::function<void(ESaveSyncingError)>, float) {
    if (!IsSaveSyncing() && onSuccess)
        onSuccess();
}

void AccountManager::SyncSave() {
    if (!cloudSaveInfo_)
        return;
    // Cells only come from a signed-in backend session, which this manager does not hold yet.
}

}  // namespace account
