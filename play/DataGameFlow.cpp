/*
 * Drives saving, loading and uploading as state machines stepped by UpdateFlow. OnStartFlow stores
 * the slot place and the first state; each UpdateFlow takes the pending state, clears it and runs
 * its step, which either sets the next state at once or leaves that to a dialog or account
 * callback. While a callback is awaited the state is NONE and updates do nothing. Saving and
 * uploading end in OnCompleteFlow, which reports the result; loading ends by handing the slot to
 * the main menu. The save and load flows share the order of checks: connection, age, sign-in,
 * access token.
 */
#include "play/DataGameFlow.h"

#include "account/AccountManager.h"
#include "account/ServicesManager.h"
#include "account/SlotAccount.h"
#include "app/Dialog2Buttons.h"
#include "app/DialogLoading.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "app/NetworkManager.h"
#include "engine/core/Application.h"
#include "engine/core/Container.h"
#include "engine/core/World.h"
#include "menus/MainMenuScene.h"
#include "saves/GameSave.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/OstrineDebug.h"
#include "toolkit/TextFormat.h"

namespace play {

using account::SlotAccount;

namespace {

// The platform sign-in without its own screens, then the game-server sign-in.
void SilentSignIn() {
    // The services manager is looked up when the answer arrives, not when the request is made, so
    // a manager that has gone by then is simply skipped. No flow state is set here.
    SlotAccount::SignIn(
        [](bool signedIn) {
            if (auto* services = account::ServicesManager::Instance())
                services->SelfSignInCallBack(signedIn);
        },
        true);
}

void ShowRequiredSignIn() {
    if (auto* services = account::ServicesManager::Instance())
        services->ShowRequiredSignIn();
}

}  // namespace

// ---- DataGameFlow ----------------------------------------------------------------------------------------

DataGameFlow::DataGameFlow(engine::World& world) {
    // tryResolve may find no game manager; Manager() then gives null, and the callers test for it
    // before opening dialogs.
    gameManager = world.container().tryResolve<app::GameManager>();
}

DataGameFlow::~DataGameFlow() {
    cbOnComplete = nullptr;
}

void DataGameFlow::Init(CBOnComplete callback) {
    cbOnComplete = std::move(callback);
}

void DataGameFlow::OnCompleteFlow(bool status) {
    // Calls a copy, so the running function stays alive even if the callback sets another one with
    // Init or lets go of the flow. OnSaved and OnUploaded make this call their last step for the
    // same reason: nothing of the flow is touched after it.
    if (auto callback = cbOnComplete)
        callback(status);
}

// Takes the place counted from 0, not the slot number: place 2 gives {"slot":"2"}, while the
// question's text says 3.
std::string DataGameFlow::SlotData(int place) {
    return R"({"slot":")" + std::to_string(place) + R"("})";
}

int DataGameFlow::SlotNumber(int place) {
    // Each game owns three consecutive numbers: game 0 has 0 to 2, game 1 has 3 to 5, so place 2
    // of game 1 is 5. Places must stay within 0 to 2, or they run into the next game's slots.
    return place + 3 * app::GameConfigs::indexGame();
}

bool DataGameFlow::IsConnect() {
    // The network manager's answer wins where there is one. Without it, the engine's reachability
    // decides, and any kind of network counts as connected.
    if (auto* network = app::NetworkManager::Instance())
        return network->IsConnect();
    return engine::World::current().application().internetReachability() !=
           engine::NetworkReachability::NotReachable;
}

bool DataGameFlow::IsUnderAge() {
    // Without an account manager the player counts as not under age and goes through the sign-in
    // checks.
    auto* accounts = account::AccountManager::Instance();
    return accounts && accounts->IsUnderAge();
}

std::string DataGameFlow::Text(const char* key) {
    return MyClasses::MyLocalizationManager::LoadKey(key);
}

app::GameManager* DataGameFlow::Manager() const {
    return gameManager.get();
}

// Without a game manager no question appears and onSave is not run, so the flow stays idle and
// nothing is overwritten unasked.
void DataGameFlow::AskOverwrite(bool backKeyCloses, std::function<void(const std::string&)> onSave) {
    auto* manager = Manager();
    if (!manager)
        return;
    auto* question = manager->Dialogs().OpenYesNo({
        .customData = SlotData(mCurSlotIndex),
        .title = Text("_DIALOG_TITLE_SAVE_CONFIRMATION"),
        .content = MyClasses::FormatText(Text("_DIALOG_CONTENT_SAVE_CONFIRMATION"), {mCurSlotIndex + 1}),
        .positiveButtonName = Text("_DIALOG_BUTTON_SAVE"),
        .negativeButtonName = Text("_DIALOG_BUTTON_CANCEL"),
        .onPositive = std::move(onSave),
        .showCloseButton = true,
        .closeWithEscape = backKeyCloses,
    });
    if (question)
        question->forceCloseAllDialogsWhenClose = false;
}

// ---- Save ------------------------------------------------------------------------------------------------

void SaveDataGameFlow::OnStartFlow(int index) {
    mCurSlotIndex = index;
    saveGameFlow = SaveGameFlow::START_SAVE;
}

void SaveDataGameFlow::UpdateFlow() {
    // The state is cleared before the step runs, because the step may set the next one; clearing
    // afterwards would wipe it. One step runs per call: for an under-age player online with an
    // empty slot, the calls handle START_SAVE, CHECKING_SHOW_ADS, SHOW_ADS and SAVE, so the save
    // begins on the fourth.
    const SaveGameFlow state = saveGameFlow;
    saveGameFlow = SaveGameFlow::NONE;
    switch (state) {
        case SaveGameFlow::START_SAVE:
        case SaveGameFlow::CHECKING_SIGNIN:
            Validate();
            break;
        case SaveGameFlow::CHECKING_SHOW_ADS:
            CheckOverwrite();
            break;
        case SaveGameFlow::SHOW_ADS:
        case SaveGameFlow::FORCE_SAVE:
            saveGameFlow = SaveGameFlow::SAVE;
            break;
        case SaveGameFlow::SAVE:
            Save();
            break;
        case SaveGameFlow::NONE:
            break;
    }
}

void SaveDataGameFlow::Validate() {
    if (!IsConnect()) {
        // Offline the account manager saves into the offline slot, whatever slot was pressed.
        if (auto* manager = Manager())
            manager->Dialogs().OpenYesNo({
                .title = Text("_DIALOG_TITLE_SAVE_WITHOUT_INTERNET"),
                .content = Text("_DIALOG_CONTENT_SAVE_WITHOUT_INTERNET"),
                .positiveButtonName = Text("_DIALOG_BUTTON_OK"),
                .negativeButtonName = Text("_DIALOG_BUTTON_CANCEL"),
                .onPositive = engine::bindRef(
                    this, [](SaveDataGameFlow& flow, const std::string&) { flow.CheckOverwrite(); }),
                .showCloseButton = true,
                .closeWithEscape = true,
            });
        return;
    }
    // Under-age players go on without sign-in or token check.
    if (IsUnderAge()) {
        saveGameFlow = SaveGameFlow::CHECKING_SHOW_ADS;
        return;
    }
    // No state is set when sign-in is required, so the flow rests until OnStartFlow is called
    // again.
    if (!SlotAccount::SignedIn()) {
        ShowRequiredSignIn();
        return;
    }
    // The answer may come frames later, so it only sets a state for the next UpdateFlow. A
    // rejected token starts a silent sign-in and leaves the flow idle; the save does not go on by
    // itself.
    SlotAccount::CheckAccessToken(engine::bindRef(this, [](SaveDataGameFlow& flow, bool valid) {
        if (valid)
            flow.saveGameFlow = SaveGameFlow::CHECKING_SHOW_ADS;
        else
            SilentSignIn();
    }));
}

void SaveDataGameFlow::CheckOverwrite() {
    auto* saves = saves::GameSave::Instance();
    // The connection is tested again because the offline branch of Validate also leads here.
    // Offline the pressed slot is not the one written, so there is no reason to ask about it. The
    // lookup uses the slot number with the game offset, the same one Save passes on.
    if (IsConnect() && saves && saves->IsExist(SlotNumber(mCurSlotIndex))) {
        AskOverwrite(true, engine::bindRef(this, [](SaveDataGameFlow& flow, const std::string&) {
                         flow.saveGameFlow = SaveGameFlow::SHOW_ADS;
                     }));
        return;
    }
    saveGameFlow = SaveGameFlow::SHOW_ADS;
}

void SaveDataGameFlow::Save() {
    // The loading dialog is opened and stored before SaveGame is called, so OnSaved finds it even
    // if the answer comes at once.
    if (auto* manager = Manager()) {
        dialogLoading = manager->Dialogs().OpenLoading({.title = Text("_DIALOG_SAVING")});
        if (auto* loading = dialogLoading.get())
            loading->SetActiveButton(false);
    }
    auto* accounts = account::AccountManager::Instance();
    // A missing account manager goes through OnSaved(false) like any failed save, so the loading
    // dialog is closed and the listener hears of the failure.
    if (!accounts) {
        MyClasses::OstrineDebug::LogError("SAVELOAD", "no account manager to save the game");
        OnSaved(false);
        return;
    }
    accounts->SaveGame(SlotNumber(mCurSlotIndex), engine::bindRef(this, &SaveDataGameFlow::OnSaved));
}

void SaveDataGameFlow::OnSaved(bool status) {
    if (auto* loading = dialogLoading.get())
        loading->FinishedLoading("");
    dialogLoading.reset();
    if (auto* manager = Manager())
        manager->CloseAllLoadingDialogs("_OnSaveCompleted");
    OnCompleteFlow(status);
}

// ---- Load ------------------------------------------------------------------------------------------------

void LoadDataGameFlow::OnStartFlow(int index) {
    mCurSlotIndex = index;
    loadGameFlow = LoadGameFlow::START_LOAD;
}

// Both states must go. If currentGameFlow kept START_LOAD, the next press would look already
// handled and UpdateFlow would ignore it.
void LoadDataGameFlow::OnResetFlow() {
    loadGameFlow = LoadGameFlow::NONE;
    currentGameFlow = LoadGameFlow::NONE;
}

void LoadDataGameFlow::UpdateFlow() {
    // Keeps a repeated press from starting a second check. If a slot is pressed again while the
    // token is being checked, START_LOAD equals currentGameFlow and is not run; the token answer
    // then replaces it with LOAD, which differs and runs. mCurSlotIndex already holds the later
    // press, so that slot is loaded.
    if (loadGameFlow == LoadGameFlow::NONE || loadGameFlow == currentGameFlow)
        return;
    const LoadGameFlow state = loadGameFlow;
    currentGameFlow = state;
    // Cleared before the step, since Validate may set LOAD directly.
    loadGameFlow = LoadGameFlow::NONE;
    switch (state) {
        case LoadGameFlow::START_LOAD:
        case LoadGameFlow::CHECKING_SIGNIN:
            Validate();
            break;
        case LoadGameFlow::LOAD:
            Load();
            break;
        case LoadGameFlow::SHOW_ADS:
        case LoadGameFlow::FORCE_LOAD:
        case LoadGameFlow::NONE:
            break;
    }
}

void LoadDataGameFlow::Validate() {
    if (!IsConnect()) {
        if (auto* manager = Manager())
            manager->Dialogs().OpenNoInternet(
                {.onTryAgain = engine::bindRef(this,
                                               [](LoadDataGameFlow& flow, const std::string&) {
                                                   flow.loadGameFlow = LoadGameFlow::CHECKING_SIGNIN;
                                               }),
                 .closeWithEscape = true,
                 .signInRequired = true});
        return;
    }
    if (IsUnderAge()) {
        loadGameFlow = LoadGameFlow::LOAD;
        return;
    }
    if (SlotAccount::SignedIn()) {
        // Same rule as for saving: a valid token moves the flow on, an invalid one starts a silent
        // sign-in and sets no state.
        SlotAccount::CheckAccessToken(engine::bindRef(this, [](LoadDataGameFlow& flow, bool valid) {
            if (valid)
                flow.loadGameFlow = LoadGameFlow::LOAD;
            else
                SilentSignIn();
        }));
        return;
    }
    ShowRequiredSignIn();
}

void LoadDataGameFlow::Load() {
    auto* saves = saves::GameSave::Instance();
    auto* manager = Manager();
    const int n = SlotNumber(mCurSlotIndex);
    if (!saves || !manager)
        return;
    // An empty slot is not pressable in this mode; a session must not start from a missing file.
    if (!saves->IsExist(n)) {
        MyClasses::OstrineDebug::LogError("SAVELOAD", "slot " + std::to_string(n) + " holds no save to load");
        return;
    }
    // The path and the cheat flag are set before the session is started. The flag is taken from
    // the slot, replacing that of the previous game; the pause menu reads the same flag to decide
    // whether a score may be reported.
    saves->SetCurFilePath(saves->GetSlotPath(n));
    saves->CheatEnabled = saves->GetSlotCheatStatus(n);
    manager->SetModePlay(app::PlayingMode::Single);
    // The cast gives null both when there is no main menu scene and when it is of another type, so
    // one error covers the two cases.
    if (auto* menu = dynamic_cast<menus::MainMenuScene*>(manager->MainMenuScene()))
        menu->StartOstrine("");
    else
        MyClasses::OstrineDebug::LogError("SAVELOAD", "no main menu to start the saved game from");
}

// ---- Upload ----------------------------------------------------------------------------------------------

void UploadDataGameFlow::OnStartFlow(int index) {
    mCurSlotIndex = index;
    uploadGameFlow = UploadGameFlow::START_UPLOAD;
}

void UploadDataGameFlow::UpdateFlow() {
    const UploadGameFlow state = uploadGameFlow;
    uploadGameFlow = UploadGameFlow::NONE;
    switch (state) {
        case UploadGameFlow::START_UPLOAD:
        case UploadGameFlow::CHECKING_FILE_EXIST: {
            auto* saves = saves::GameSave::Instance();
            // Without a save manager, or with a free slot, the upload follows on the next update
            // without a question.
            if (!saves || !saves->IsExist(mCurSlotIndex)) {
                uploadGameFlow = UploadGameFlow::UPLOAD;
                break;
            }
            // Unlike the question before a save, this one does not close with the back key.
            AskOverwrite(false, engine::bindRef(this, [](UploadDataGameFlow& flow, const std::string&) {
                             flow.uploadGameFlow = UploadGameFlow::UPLOAD;
                         }));
            break;
        }
        case UploadGameFlow::UPLOAD:
            Upload();
            break;
        case UploadGameFlow::NONE:
            break;
    }
}

void UploadDataGameFlow::Upload() {
    // A reference to the game manager's shared loading dialog, not a copy: the assignment below
    // changes what the rest of the game sees as the current one. The dialog held so far is
    // finished first, since once the reference is overwritten OnUploaded can no longer reach it.
    auto& appLoading = app::GameManager::mLoadingDialog();
    if (auto* manager = Manager()) {
        if (auto* open = appLoading.get())
            open->FinishedLoading("");
        appLoading = manager->Dialogs().OpenLoading({.title = Text("_DIALOG_SAVING")});
        if (auto* loading = appLoading.get())
            loading->SetActiveButton(false);
    }
    // The upload starts even without a game manager, just with no loading dialog.
    SlotAccount::UploadLocalSave(mCurSlotIndex, engine::bindRef(this, &UploadDataGameFlow::OnUploaded));
}

void UploadDataGameFlow::OnUploaded(bool status) {
    // Only a save that reached the cloud stops being offered: after a failed upload the offline save
    // stays on offer for another attempt.
    if (status)
        if (auto* accounts = account::AccountManager::Instance())
            accounts->SetHasLocalSaveForReconnect(false);
    // The shared reference is read anew, so whichever dialog it holds now is the one finished. It
    // is emptied before the completion callback runs, so the callback can open a loading dialog of
    // its own.
    auto& appLoading = app::GameManager::mLoadingDialog();
    if (auto* loading = appLoading.get())
        loading->FinishedLoading("");
    appLoading.reset();
    OnCompleteFlow(status);
}

}  // namespace play
