/*
 * Sends each account question to one of two places: a function stored in the current world's run
 * state when one is set, or else the account or services manager. A stored function replaces the
 * manager completely, so it also takes over the duty to run the callback. With neither present,
 * the yes/no questions answer false, CheckAccessToken and UploadLocalSave report false, and the
 * other calls end without running what they were given. WaitForSync goes through
 * RegisterSaveSyncing and so follows the same route.
 */
#include "account/SlotAccount.h"

#include "account/ServicesManager.h"
#include "app/DialogFactory.h"
#include "app/DialogLoading.h"
#include "engine/core/World.h"
#include "toolkit/MyLocalizationManager.h"

namespace account {

SlotAccount& SlotAccount::of(engine::World& world) {
    return world.runState<SlotAccount>();
}

namespace {
SlotAccount& current() {
    return SlotAccount::of(engine::World::current());
}
}  // namespace

bool SlotAccount::SignedIn() {
    if (auto& own = current().isSignedIn)
        return own();
    auto* accounts = AccountManager::Instance();
    return accounts && accounts->IsAuthenticated();
}

void SlotAccount::CheckAccessToken(std::function<void(bool)> callback) {
    // Without a callback nobody could receive the answer, so not even the world's own function is
    // asked.
    if (!callback)
        return;
    // Works on a copy, so the function stays alive while it runs even if it clears or replaces the
    // stored one.
    if (auto own = current().isAccessTokenValid) {
        own(std::move(callback));
        return;
    }
    if (auto* services = ServicesManager::Instance())
        services->isAccessTokenValid(std::move(callback));
    else
        callback(false);
}

void SlotAccount::SignIn(std::function<void(bool)> callback, bool silent) {
    if (auto own = current().signIn) {
        own(std::move(callback), silent);
        return;
    }
    if (auto* services = ServicesManager::Instance())
        services->SignIn(std::move(callback), silent);
}

void SlotAccount::UploadLocalSave(int slot, std::function<void(bool)> completion) {
    if (auto own = current().uploadLocalSave) {
        own(slot, std::move(completion));
        return;
    }
    // Only the first branch moves the completion, so the second still holds it. It may be empty,
    // and calling an empty std::function throws, hence the test.
    if (auto* accounts = AccountManager::Instance())
        accounts->UploadLocalSave(slot, std::move(completion));
    else if (completion)
        completion(false);
}

bool SlotAccount::SaveSyncing() {
    if (auto& own = current().isSaveSyncing)
        return own();
    auto* accounts = AccountManager::Instance();
    return accounts && accounts->IsSaveSyncing();
}

void SlotAccount::RegisterSaveSyncing(std::function<void()> onSuccess,
                                      std::function<void(SyncError)> onFailure, float seconds) {
    if (auto own = current().registerSaveSyncing) {
        own(std::move(onSuccess), std::move(onFailure), seconds);
        return;
    }
    if (auto* accounts = AccountManager::Instance())
        accounts->RegisterSaveSyncingCallback(std::move(onSuccess), std::move(onFailure), seconds);
}

void SlotAccount::SyncSave() {
    if (auto own = current().syncSave) {
        own();
        return;
    }
    if (auto* accounts = AccountManager::Instance())
        accounts->SyncSave();
}

void SlotAccount::StopSaveSyncing() {
    if (auto own = current().stopSaveSyncing) {
        own();
        return;
    }
    if (auto* accounts = AccountManager::Instance())
        accounts->SetIsSaveSyncing(false);
}

void SlotAccount::WaitForSync(app::DialogFactory& dialogs, engine::Ref<app::DialogLoading>& syncing,
                              std::function<void()> onSuccess, std::function<void(SyncError)> onFailure) {
    syncing =
        dialogs.OpenLoading({.title = MyClasses::MyLocalizationManager::LoadKey("_DIALOG_SAVE_SYNCING")});
    // The dialog may be missing; the wait below is registered all the same.
    if (auto* loading = syncing.get())
        loading->SetActiveButton(false);
    RegisterSaveSyncing(std::move(onSuccess), std::move(onFailure), kSyncTimeoutSeconds);
}

}  // namespace account
