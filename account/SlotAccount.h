#pragma once

#include <functional>

#include "account/AccountManager.h"

namespace app {
class DialogFactory;
class DialogLoading;
}  // namespace app
namespace engine {
class World;
template <class T>
class Ref;
}  // namespace engine

namespace account {

// What the slot flows, the save/load dialog, the pause menu and the start-game dialog ask of the player's
// account: the sign-in, the token, the upload of the offline save and the cloud sync of the slots. Every call
// goes to the account manager or the services manager unless this world holds an answer of its own for it (a
// test plays a signed-in player, a cloud that takes the upload or a running sync so).
struct SlotAccount {
    using SyncError = AccountManager::ESaveSyncingError;

    std::function<bool()> isSignedIn;
    std::function<void(std::function<void(bool)>)> isAccessTokenValid;
    std::function<void(std::function<void(bool)>, bool silent)> signIn;
    std::function<void(int slot, std::function<void(bool)>)> uploadLocalSave;
    std::function<bool()> isSaveSyncing;
    std::function<void(std::function<void()>, std::function<void(SyncError)>, float)> registerSaveSyncing;
    std::function<void()> syncSave;
    std::function<void()> stopSaveSyncing;

    static SlotAccount& of(engine::World& world);

    // The questions themselves, in the current world.
    static bool SignedIn();
    // The callback gets false when there is no services manager.
    static void CheckAccessToken(std::function<void(bool)> callback);
    // The platform sign-in; the callback gets the outcome.
    static void SignIn(std::function<void(bool)> callback, bool silent);
    // The callback gets false when there is no account manager.
    static void UploadLocalSave(int slot, std::function<void(bool)> completion);
    static bool SaveSyncing();
    static void RegisterSaveSyncing(std::function<void()> onSuccess, std::function<void(SyncError)> onFailure,
                                    float seconds);
    static void SyncSave();
    // Forgets every running download.
    static void StopSaveSyncing();
    // The wait for a running sync that the save flows share: the loading dialog "_DIALOG_SAVE_SYNCING"
    // (its cancel button hidden) goes into syncing before the outcome is asked for, so that an outcome
    // that comes at once finds it to close; the outcome comes once, within kSyncTimeoutSeconds.
    static constexpr float kSyncTimeoutSeconds = 15;
    static void WaitForSync(app::DialogFactory& dialogs, engine::Ref<app::DialogLoading>& syncing,
                            std::function<void()> onSuccess, std::function<void(SyncError)> onFailure);
};

}  // namespace account
