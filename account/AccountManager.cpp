#include "account/AccountManager.h"

#include "app/GameConfigs.h"
#include "consent/UserAge.h"
#include "engine/core/World.h"
#include "play/saves/GameSave.h"

namespace account {

using app::GameConfigs;

AccountManager::AccountManager() = default;
AccountManager::~AccountManager() = default;

void AccountManager::awake() {
    app::RunInstance<AccountManager>::set(this);
    play::GameSave::SetInstance(&GameSaveManager(), *this);
}

void AccountManager::onDestroy() {
    app::RunInstance<AccountManager>::clear(this);
}

input::ControllerConfig& AccountManager::ControllerConfigManager() {
    if (!controllerConfig_)
        controllerConfig_ = std::make_unique<input::ControllerConfig>();
    return *controllerConfig_;
}

play::GameSave& AccountManager::GameSaveManager() {
    if (!gameSave_)
        gameSave_ = std::make_unique<play::GameSave>();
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

}  // namespace account
