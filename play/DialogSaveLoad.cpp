/*
 * Shows the save slots of the current game and hands presses on them to a flow object that saves,
 * loads or uploads. OnLoaded picks the mode from its data string and makes the flow, without which
 * a press does nothing; OnUpdateDialog then drives the flow each frame, and OnFlowCompleted takes
 * its result. What the slot buttons show comes from GameSave and the cloud list. While the account
 * is syncing, a waiting dialog is put up, and a failed sync leaves the player to retry or go on.
 */
#include "play/DialogSaveLoad.h"

#include "account/ServicesManager.h"
#include "account/SlotAccount.h"
#include "app/Dialog2Buttons.h"
#include "app/DialogLoading.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Text.h"
#include "play/ButtonSaveSlot.h"
#include "play/DataGameFlow.h"
#include "saves/GameSave.h"
#include "toolkit/MyLocalizationManager.h"

namespace play {

using account::SlotAccount;

namespace {

std::string text(const char* key) {
    return MyClasses::MyLocalizationManager::LoadKey(key);
}

// The search is case-sensitive, so "save" is not found in "uploadLocalSave", whose S is a capital.
bool contains(const std::string& data, const char* word) {
    return data.find(word) != std::string::npos;
}

// The dialog that listens to the save times of the slots: GameSave has one listener at a time, and a
// dialog that goes must not take away the listener of the one that came after it.
struct SaveTimeListener {
    // The dialog enabled last; onDisable compares itself with it before clearing the callback in
    // GameSave.
    engine::Ref<DialogSaveLoad> owner;
};

}  // namespace

// ---- Modes and slot buttons ------------------------------------------------------------------------------

void DialogSaveLoad::OnLoaded(const std::string& data) {
    BaseGameDialog::OnLoaded(data);
    // "uploadLocalSave" holds "load": it is looked for first.
    Mode mode = contains(data, "uploadLocalSave") ? Mode::Upload
                : contains(data, "save")          ? Mode::Save
                : contains(data, "load")          ? Mode::Load
                                                  : Mode::None;
    // Data that names no mode keeps the mode and flow of an earlier load, if there was one; the
    // slots are still refreshed below.
    if (mode != Mode::None) {
        mMode = mode;
        // Upload counts as a save mode too, and the title below treats it the same way.
        mIsSaveMode = mode != Mode::Load;
        mIsUploadLocalSave = mode == Mode::Upload;
        switch (mode) {
            case Mode::Save:
                dataGameFlow = std::make_shared<SaveDataGameFlow>(world());
                break;
            case Mode::Load:
                dataGameFlow = std::make_shared<LoadDataGameFlow>(world());
                break;
            default:
                dataGameFlow = std::make_shared<UploadDataGameFlow>(world());
                break;
        }
        // The flow has to know its completion handler before RefreshSlots resets it and presses
        // can start it.
        dataGameFlow->Init(engine::bindRef(this, &DialogSaveLoad::OnFlowCompleted));
    }
    if (auto* title = mTitle.get(); title && mMode != Mode::None)
        title->setText(text(mMode == Mode::Load ? "_SAVE_LOAD_LOAD_TITLE" : "_SAVE_LOAD_SAVE_TITLE"));
    if (auto* info = multiLanguageROMInfo.get())
        info->setActive(false);
    RefreshSlots();
}

void DialogSaveLoad::OnFlowCompleted(bool status) {
    switch (mMode) {
        case Mode::Save:
            // Calls a copy, so the function stays alive even if the handler replaces or clears
            // onSaveCompleted while it runs.
            if (auto callback = onSaveCompleted)
                callback(status ? "True" : "False");
            break;
        case Mode::Upload:
            // An upload can change which slots are filled, so the buttons are read again and the
            // flow is reset for another press.
            RefreshSlots();
            break;
        case Mode::Load:
        case Mode::None:
            break;
    }
}

// Refreshes the buttons and also puts the flow back to its start; where a running flow must keep
// its state, RefreshButtons is called alone.
void DialogSaveLoad::RefreshSlots() {
    RefreshButtons();
    if (dataGameFlow)
        dataGameFlow->OnResetFlow();
}

void DialogSaveLoad::RefreshButtons() {
    mIsOnDisable = false;
    auto* saves = saves::GameSave::Instance();
    auto* accounts = account::AccountManager::Instance();
    // No account manager and no list both count as zero cloud slots. The conditional yields a
    // temporary, which the const reference keeps alive to the end of the method.
    const auto& cloud = accounts ? accounts->ListCloudSaveInfo() : std::nullopt;
    const int cloudSlots = cloud ? static_cast<int>(cloud->size()) : 0;
    for (int k = 0; k < static_cast<int>(mListButton.size()); ++k) {
        auto* button = mListButton[k].get();
        // An empty entry is skipped but still uses up its number, so the other buttons keep their
        // slots.
        if (!button)
            continue;
        // Each game owns three consecutive slots: for game index 2, button 1 stands for slot 7.
        // The button itself is given the place k, while GameSave is asked by n.
        const int n = k + 3 * app::GameConfigs::indexGame();
        const bool exists = saves && saves->IsExist(n);
        if (auto* group = mGroupSave.get(); group && button->object().parent() != group)
            button->object().setParent(group);
        if (saves)
            button->SetData(k, saves->GetSlotModifyTime(n), saves->GetSlotLanguage(n),
                            saves->GetSlotCheatStatus(n));
        switch (mMode) {
            case Mode::Save:
                if (exists) {
                    button->SetEnable();
                    button->SetInteractable(true);
                } else {
                    button->SetNew();
                }
                break;
            case Mode::Upload:
                // A slot with a save, here or in the cloud, shows it; after an upload filled a new slot
                // the face follows.
                if (exists || k < cloudSlots) {
                    button->SetEnable();
                    button->SetInteractable(true);
                } else {
                    button->SetNew();
                }
                break;
            case Mode::Load:
                if (exists) {
                    button->SetEnable();
                    button->SetInteractable(true);
                } else {
                    // Unlike in the other modes, a slot without a save is shown as empty here and
                    // not as new, as there is nothing in it to load.
                    button->SetEmpty();
                }
                break;
            case Mode::None:
                break;
        }
    }
}

// Called by GameSave when save times change. It renews only the data on the buttons, with the same
// slot numbers as RefreshButtons, and leaves their faces and the flow alone.
void DialogSaveLoad::UpdateSaveTimes() {
    auto* saves = saves::GameSave::Instance();
    if (!saves)
        return;
    for (int k = 0; k < static_cast<int>(mListButton.size()); ++k) {
        const int n = 3 * app::GameConfigs::indexGame() + k;
        if (auto* button = mListButton[k].get())
            button->SetData(k, saves->GetSlotModifyTime(n), saves->GetSlotLanguage(n),
                            saves->GetSlotCheatStatus(n));
    }
}

// ---- Buttons ---------------------------------------------------------------------------------------------

void DialogSaveLoad::OnSlotButtonPressed(int place) {
    // Refuses a press while the dialog closes, before a flow exists or for a place outside the
    // list. The flow is given the place, not the slot number.
    if (IsClosing() || !dataGameFlow || place < 0 || place >= static_cast<int>(mListButton.size()))
        return;
    dataGameFlow->OnStartFlow(place);
}

void DialogSaveLoad::OnButtonCloseClicked() {
    OnCloseClicked(std::string("true"));
}

void DialogSaveLoad::OnClickCloudMode() {
    if (IsClosing())
        return;
    auto* accounts = account::AccountManager::Instance();
    if (accounts && SlotAccount::SignedIn()) {
        accounts->SetIsCloudSave(!accounts->IsCloudSave());
        // The mark is set from the value read back from the account manager, so it shows what was
        // really stored.
        if (auto* on = mCloudModeOn.get())
            on->setActive(accounts->IsCloudSave());
        return;
    }
    // A player who is not signed in cannot switch the mode: this dialog closes first, and then the
    // sign-in request is shown.
    OnCloseClicked(std::string());
    if (auto* services = account::ServicesManager::Instance())
        services->ShowRequiredSignIn();
}

void DialogSaveLoad::OnMultiLanguageInfoButtonPressed() {
    if (auto* manager = GameManager())
        manager->Dialogs().OpenConfirmation(
            {.content = text("_MULTI_GAME_VERSION_DETAILS"), .showHeader = false});
}

// ---- Life ------------------------------------------------------------------------------------------------

void DialogSaveLoad::onEnable() {
    auto* accounts = account::AccountManager::Instance();
    // The mark needs a signed-in player as well as the cloud setting, so a setting left on is not
    // shown after signing out.
    if (auto* on = mCloudModeOn.get())
        on->setActive(accounts && SlotAccount::SignedIn() && accounts->IsCloudSave());
    if (auto* saves = saves::GameSave::Instance()) {
        saves->OnSaveUpdateTimeChanged = engine::bindRef(this, &DialogSaveLoad::UpdateSaveTimes);
        world().runState<SaveTimeListener>().owner = this;
    }
    // Covered by a dialog of its own flow (a question, the saving dialog) and shown again as that one
    // closes, just before its answer reaches the flow: the faces are brought up to date, the flow keeps
    // its state.
    if (mIsOnDisable)
        RefreshButtons();
}

void DialogSaveLoad::onDisable() {
    auto& listener = world().runState<SaveTimeListener>();
    // If dialog B was enabled after this one, the owner is B and its callback must stay; clearing
    // it here would stop B's save times from updating.
    if (listener.owner.get() == this) {
        if (auto* saves = saves::GameSave::Instance())
            saves->OnSaveUpdateTimeChanged = nullptr;
        listener.owner.reset();
    }
    // Tells the next onEnable that the buttons were shown before and may be out of date. On the
    // first enabling it is not yet set by this method.
    mIsOnDisable = true;
}

void DialogSaveLoad::OnUpdateDialog() {
    if (IsClosing())
        return;
    if (SlotAccount::SaveSyncing()) {
        auto* syncing = mDialogSyncing.get();
        // Opens one waiting dialog at a time, and none after a failure, or the dialog would return
        // in the next frame while the player is still deciding.
        if ((!syncing || syncing->IsClosing()) && !mSyncFailed)
            WaitForSync();
    } else {
        // Once the sync has ended the failure is forgotten, so that a later sync brings up the
        // waiting dialog again.
        mSyncFailed = false;
    }
    // The flow goes on being updated during a sync as well; only the closing of this dialog stops
    // it.
    if (dataGameFlow)
        dataGameFlow->UpdateFlow();
}

// ---- Cloud sync ------------------------------------------------------------------------------------------

void DialogSaveLoad::WaitForSync() {
    auto* manager = GameManager();
    // With no manager nothing is opened, and OnUpdateDialog tries again in the next frame as long
    // as the sync runs.
    if (!manager)
        return;
    SlotAccount::WaitForSync(manager->Dialogs(), mDialogSyncing,
                             engine::bindRef(this, &DialogSaveLoad::OnSyncSucceeded),
                             engine::bindRef(this, &DialogSaveLoad::OnSyncFailed));
}

void DialogSaveLoad::CloseSyncingDialog() {
    // A dialog that is already closing is not told to finish again, but the reference is dropped
    // either way.
    if (auto* syncing = mDialogSyncing.get(); syncing && !syncing->IsClosing())
        syncing->FinishedLoading("");
    mDialogSyncing.reset();
}

void DialogSaveLoad::OnSyncSucceeded() {
    CloseSyncingDialog();
    // The sync may have brought in saves, so the buttons are read again and the flow starts over.
    RefreshSlots();
}

void DialogSaveLoad::OnSyncFailed(SyncError error) {
    CloseSyncingDialog();
    // The downloads may still run: the choice is the player's, no syncing dialog comes back unasked.
    mSyncFailed = true;
    auto* manager = GameManager();
    if (!manager)
        return;
    const bool timeout = error == SyncError::TIMEOUT;
    // Any error other than a timeout shares one set of texts. Continue has no handler: it leaves
    // mSyncFailed set, so the player can use the slots without being asked again during this sync.
    manager->Dialogs().OpenYesNo({
        .title = text(timeout ? "_DIALOG_TITLE_SAVE_SYNCING_TIMEOUT" : "_DIALOG_TITLE_SAVE_SYNCING_ERROR"),
        .content =
            text(timeout ? "_DIALOG_CONTENT_SAVE_SYNCING_TIMEOUT" : "_DIALOG_CONTENT_SAVE_SYNCING_ERROR"),
        .positiveButtonName = text("_DIALOG_BUTTON_TRY_AGAIN"),
        .negativeButtonName = text("_DIALOG_BUTTON_CONTINUE"),
        .onPositive = engine::bindRef(
            this, [](DialogSaveLoad& dialog, const std::string&) { dialog.OnSyncTryAgain(); }),
        .showCloseButton = true,
        .closeWithEscape = true,
    });
}

void DialogSaveLoad::OnSyncTryAgain() {
    mSyncFailed = false;
    SlotAccount::SyncSave();
    // If no sync is running after the request, there is nothing to wait for and no dialog is
    // opened.
    if (!SlotAccount::SaveSyncing())
        return;
    // A waiting dialog that is still held is closed first, so that two of them do not lie on top
    // of each other.
    CloseSyncingDialog();
    WaitForSync();
}

void DialogSaveLoad::RegisterTemplateType() {
    using Self = DialogSaveLoad;
    engine::ComponentTypes::define<Self>("DialogSaveLoad")
        .inherits<app::BaseGameDialog>()
        .field("mGroupSave", &Self::mGroupSave)
        .field("mTitle", &Self::mTitle)
        .field("mCloudModeOn", &Self::mCloudModeOn)
        .field("multiLanguageROMInfo", &Self::multiLanguageROMInfo)
        .member("mListButton",
                [](Self& dialog, const engine::TemplateJson& j, engine::TemplateContext& c) {
                    // The order of the paths matters: the position in this array becomes the
                    // button's place, from which its slot number is worked out.
                    if (!j.is_array())
                        c.fail("expected the paths of the slot buttons");
                    // The deferred step holds its own copy of the paths but only a reference to
                    // the context, which therefore has to be alive when the step runs. Clearing
                    // the list first makes it replace earlier entries instead of adding to them.
                    c.later(engine::bindRef(&dialog, [j, &c](Self& self) {
                        self.mListButton.clear();
                        for (const auto& path : j)
                            self.mListButton.emplace_back(
                                engine::detail::resolveReference<ButtonSaveSlot>(path, c));
                    }));
                })
        .method("OnSlotButtonPressed", &Self::OnSlotButtonPressed)
        .method("OnButtonCloseClicked", &Self::OnButtonCloseClicked)
        .method("OnClickCloudMode", &Self::OnClickCloudMode)
        .method("OnMultiLanguageInfoButtonPressed", &Self::OnMultiLanguageInfoButtonPressed);
}

}  // namespace play
