/*
 * Leads from the start-game dialog either into a new single-player game, through the main menu
 * scene, or into the save-slot dialog in load mode. A load request passes checks in a fixed order:
 * network, age, sign-in, then a cloud sync still running. A check that stops it hands over to a
 * prompt, a sign-in or a wait. A finished sync, and a failed one the user chooses to go on from,
 * end in the same method that opens the slots. The syncing dialog is held in one reference, which
 * is finished and cleared before a new wait and when a result arrives.
 */
#include "menus/DialogStartGame.h"

#include <vector>

#include "account/ServicesManager.h"
#include "account/SlotAccount.h"
#include "app/Dialog2Buttons.h"
#include "app/DialogLoading.h"
#include "app/DialogOpener.h"
#include "app/EventSystemV2.h"
#include "app/GameManager.h"
#include "app/NetworkManager.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/ComponentTypes.h"
#include "menus/MainMenuScene.h"
#include "saves/GameSave.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/OstrineDebug.h"

namespace menus {

namespace {

std::string text(const char* key) {
    return MyClasses::MyLocalizationManager::LoadKey(key);
}

// A missing network manager counts as offline.
bool connected() {
    auto* network = app::NetworkManager::Instance();
    return network && network->IsConnect();
}

}  // namespace

// Null without a manager, or when the scene it holds is not a MainMenuScene, so the caller has to
// test the result.
MainMenuScene* DialogStartGame::Menu() const {
    auto* manager = GameManager();
    return manager ? dynamic_cast<MainMenuScene*>(manager->MainMenuScene()) : nullptr;
}

void DialogStartGame::onEnable() {
    // No save manager is treated like zero saves: with nothing to load, the load button is hidden.
    auto* saves = saves::GameSave::Instance();
    if (auto* button = loadButton.get(); button && (!saves || saves->CountSave() == 0))
        button->setActive(false);
}

void DialogStartGame::update() {
    BaseGameDialog::update();
    if (issetnavigation)
        return;
    // Set before the lookups, so a missing row or a row without active buttons is not searched
    // again on later frames.
    issetnavigation = true;
    auto* row = loadButton ? loadButton->parent() : nullptr;
    if (!row)
        return;
    std::vector<engine::Button*> buttons;
    for (auto* child : row->children())
        if (auto* button = child->getComponent<engine::Button>(); button && child->activeInHierarchy())
            buttons.push_back(button);
    if (buttons.empty())
        return;
    const size_t count = buttons.size();
    // The index wraps at both ends. With three buttons, button 0 gets 1 on its right and (0 + 3 -
    // 1) % 3 = 2 on its left, and button 2 gets 0 on its right. Adding count before subtracting
    // keeps the unsigned index from going below zero. A single button points to itself.
    for (size_t i = 0; i < count; ++i) {
        auto& navigation = buttons[i]->navigation;
        navigation.mode = engine::NavigationMode::Explicit;
        navigation.selectOnRight = buttons[(i + 1) % count];
        navigation.selectOnLeft = buttons[(i + count - 1) % count];
    }
    if (auto* events = app::EventSystemV2::ESV2())
        events->setSelectedGameObject(&buttons.front()->object());
}

void DialogStartGame::OnSinglePlayClicked() {
    auto* menu = Menu();
    if (!menu || menu->lockAllButtons)
        return;
    // The lock belongs to the menu, not to this dialog, so the menu's own start button is blocked
    // by it too until the delayed release.
    menu->lockAllButtons = true;
    if (auto* manager = GameManager())
        manager->SetModePlay(app::PlayingMode::Single);
    menu->StartOstrine("");
    menu->ReleaseLockAfter(kLockSeconds);
}

void DialogStartGame::OnLoadButtonClicked(const std::string& /*data*/) {
    auto* manager = GameManager();
    auto* accounts = account::AccountManager::Instance();
    if (!manager || !accounts)
        return;
    // Set ahead of the checks, so the paths that open the slots later, after a sync, need not set
    // it again.
    manager->SetModePlay(app::PlayingMode::Single);
    if (!connected()) {
        // The retry runs this whole method again, so the connection is tested afresh and the later
        // checks still follow.
        manager->Dialogs().OpenNoInternet(
            {.onTryAgain = engine::bindRef(this, &DialogStartGame::OnLoadButtonClicked),
             .onCancel = [](const std::string&) {},
             .closeWithEscape = true,
             .signInRequired = true});
        return;
    }
    // An under-age user skips the sign-in and sync checks below; the network check above has
    // already applied.
    if (accounts->IsUnderAge()) {
        _ShowDialogLoadSave();
        return;
    }
    if (!account::SlotAccount::SignedIn()) {
        if (auto* services = account::ServicesManager::Instance())
            services->ShowRequiredSignIn();
        return;
    }
    if (account::SlotAccount::SaveSyncing()) {
        if (app::GameManager::mLoadingDialog().get())
            return;  // the shared loading dialog already covers the sync
        WaitForSync();
        return;
    }
    _ShowDialogLoadSave();
}

void DialogStartGame::WaitForSync() {
    auto* manager = GameManager();
    if (!manager)
        return;
    // A dialog left from an earlier wait is ended first, because the reference passed below can
    // hold only one.
    FinishSyncingDialog();
    account::SlotAccount::WaitForSync(manager->Dialogs(), dialogSyncing,
                                      engine::bindRef(this, &DialogStartGame::_OnSaveSyncSuccess),
                                      engine::bindRef(this, &DialogStartGame::_OnSaveSyncFail));
}

// Harmless when no syncing dialog is open, so both result handlers and a new wait can call it
// without a test.
void DialogStartGame::FinishSyncingDialog() {
    if (auto* loading = dialogSyncing.get())
        loading->FinishedLoading("");
    dialogSyncing = nullptr;
}

void DialogStartGame::_ShowDialogLoadSave() {
    // The sync counts as over once the slots open, also when the user continues after a failed
    // one.
    if (auto* accounts = account::AccountManager::Instance())
        accounts->SetIsSaveSyncing(false);
    auto* manager = GameManager();
    auto* opener = manager ? manager->DIALOG_OPENER() : nullptr;
    if (!opener || !opener->OpenDialog(saveSlotDialogTemplate, kLoadMode))
        MyClasses::OstrineDebug::LogError("SAVELOAD", "the save slots did not open to load");
}

void DialogStartGame::_OnSaveSyncSuccess() {
    FinishSyncingDialog();
    _ShowDialogLoadSave();
}

void DialogStartGame::_OnSaveSyncFail(ESaveSyncingError error) {
    FinishSyncingDialog();
    auto* manager = GameManager();
    if (!manager)
        return;
    // An error other than a timeout gets the general error texts.
    const bool timeout = error == ESaveSyncingError::TIMEOUT;
    // Trying again restarts the sync, continuing opens the slots as they are, and closing the
    // prompt does neither.
    auto* prompt = manager->Dialogs().OpenYesNo({
        .title = text(timeout ? "_DIALOG_TITLE_SAVE_SYNCING_TIMEOUT" : "_DIALOG_TITLE_SAVE_SYNCING_ERROR"),
        .content =
            text(timeout ? "_DIALOG_CONTENT_SAVE_SYNCING_TIMEOUT" : "_DIALOG_CONTENT_SAVE_SYNCING_ERROR"),
        .positiveButtonName = text("_DIALOG_BUTTON_TRY_AGAIN"),
        .negativeButtonName = text("_DIALOG_BUTTON_CONTINUE"),
        .onPositive = engine::bindRef(
            this, [](DialogStartGame& dialog, const std::string&) { dialog._OnClickSyncAgain(); }),
        .onNegative = engine::bindRef(
            this, [](DialogStartGame& dialog, const std::string&) { dialog._ShowDialogLoadSave(); }),
        .onClose = [](const std::string&) {},
        .showCloseButton = true,
        .closeWithEscape = true,
    });
    // Its answers lead on from this dialog, which stays open below it.
    if (prompt)
        prompt->forceCloseAllDialogsWhenClose = false;
}

void DialogStartGame::_OnClickSyncAgain() {
    account::SlotAccount::SyncSave();
    if (!account::SlotAccount::SaveSyncing())
        return;
    // The shared loading dialog is ended and its reference cleared, so that this dialog's own
    // syncing dialog covers the wait instead.
    if (auto* loading = app::GameManager::mLoadingDialog().get()) {
        loading->FinishedLoading("");
        app::GameManager::mLoadingDialog().reset();
    }
    WaitForSync();
}

void DialogStartGame::RegisterTemplateType() {
    engine::ComponentTypes::define<DialogStartGame>("DialogStartGame")
        .inherits<app::BaseGameDialog>()
        .field("saveSlotDialogTemplate", &DialogStartGame::saveSlotDialogTemplate)
        .field("loadButton", &DialogStartGame::loadButton)
        .method("OnSinglePlayClicked", &DialogStartGame::OnSinglePlayClicked)
        .method("OnLoadButtonClicked", &DialogStartGame::OnLoadButtonClicked);
}

}  // namespace menus
