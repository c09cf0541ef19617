#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace play {
class GameSave;
}

namespace account {

// The account manager of the app core: the user's stored age and the under-age test, the newsletter
// answers, and the owner of the one GameSave. Sign-in, cloud save and the forced-update check come with
// the backend's own work.
class AccountManager : public engine::Behaviour {
  public:
    AccountManager();
    ~AccountManager() override;

    static AccountManager* Instance() { return instance_.get(); }

    // Made on first use; never replaced.
    play::GameSave& GameSaveManager();

    // "KEY_USER_AGE", default -1 (no age entered).
    int UserAge() const;
    // An age entered, below the restricted age, in a country that is not of the legal type.
    bool IsUnderAge() const;
    bool HasEmailCollected() const;                  // "email_filled" above 0
    bool HasRequestedToHideSubscribeDialog() const;  // "HideSubscribeDialog" above 0
    bool IsAuthenticated() const { return false; }

    void awake() override;
    void onDestroy() override;

  private:
    static inline engine::Ref<AccountManager> instance_;
    std::unique_ptr<play::GameSave> gameSave_;
};

}  // namespace account
