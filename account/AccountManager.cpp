#include "account/AccountManager.h"

#include "app/GameConfigs.h"
#include "consent/AgeGatePolicy.h"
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

bool AccountManager::IsUnderAge() const {
    int age = UserAge();
    return age >= 0 && age < consent::AgeGatePolicy::RESTRICTED_AGE &&
           GameConfigs::eCountryType != GameConfigs::TYPE_COUNTRY_INDEX::legal;
}

bool AccountManager::HasEmailCollected() const {
    return world().prefs().getInt(GameConfigs::KEY_EMAIL_FILLED, 0) > 0;
}

bool AccountManager::HasRequestedToHideSubscribeDialog() const {
    return world().prefs().getInt(GameConfigs::KEY_HIDE_SUBSCRIBE_DIALOG, 0) > 0;
}

}  // namespace account
