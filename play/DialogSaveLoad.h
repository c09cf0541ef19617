#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/AccountManager.h"
#include "app/BaseGameDialog.h"
#include "app/DialogLoading.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace play {

class ButtonSaveSlot;
class DataGameFlow;

// The save/load dialog: the current game's three slots. Opened with a mode word it runs that mode's slot
// flow and ticks it every frame:
//   "save"             save the running game; the outcome goes to onSaveCompleted as "True" or "False"
//   "load"             continue the game of a slot (empty slots cannot be pressed)
//   "uploadLocalSave"  put the offline save into a cloud slot; the slots are refreshed afterwards
// While the account manager mirrors the cloud saves onto the slots, a syncing dialog covers it.
class DialogSaveLoad : public app::BaseGameDialog {
  public:
    using Callback = std::function<void(const std::string&)>;
    using SyncError = account::AccountManager::ESaveSyncingError;
    static constexpr float kSyncTimeoutSeconds = 15.0f;

    engine::Ref<engine::SceneObject> mGroupSave;
    engine::Ref<engine::Text> mTitle;
    engine::Ref<engine::SceneObject> mCloudModeOn;
    engine::Ref<engine::SceneObject> multiLanguageROMInfo;
    // The slot buttons, slot place k = 0, 1, 2.
    std::vector<engine::Ref<ButtonSaveSlot>> mListButton;
    Callback onSaveCompleted;
    // Assigned by the play scene; the dialog does not raise it.
    Callback onLoadingAdCanceled;

    bool IsSaveMode() const { return mIsSaveMode; }
    bool IsUploadLocalSave() const { return mIsUploadLocalSave; }
    DataGameFlow* Flow() const { return dataGameFlow.get(); }
    app::DialogLoading* SyncingDialog() const { return mDialogSyncing.get(); }

    // A mode word makes that mode's flow; any other word keeps the present mode and flow.
    void OnLoaded(const std::string& data) override;
    void OnSlotButtonPressed(int place);
    void OnButtonCloseClicked();
    void OnClickCloudMode();
    void OnMultiLanguageInfoButtonPressed();

    // Dates, faces and titles of the slot buttons from the slots; ends the flow's pending state.
    void RefreshSlots();
    // The dates again, when a save time was stored.
    void UpdateSaveTimes();

    void OnUpdateDialog() override;
    void onEnable() override;
    void onDisable() override;

    static void RegisterTemplateType();

  private:
    enum class Mode { None, Save, Load, Upload };

    // The dates and faces alone; the flow keeps its state.
    void RefreshButtons();
    void OnFlowCompleted(bool status);
    void CloseSyncingDialog();
    void OnSyncSucceeded();
    void OnSyncFailed(SyncError error);
    void OnSyncTryAgain();
    // Shows the syncing dialog and asks for the outcome of the running sync.
    void WaitForSync();

    Mode mMode = Mode::None;
    bool mIsSaveMode = false;
    bool mIsUploadLocalSave = false;
    bool mIsOnDisable = false;
    // A sync failed and the player has not asked to try again: the running downloads get no new
    // syncing dialog.
    bool mSyncFailed = false;
    engine::Ref<app::DialogLoading> mDialogSyncing;
    std::shared_ptr<DataGameFlow> dataGameFlow;
};

}  // namespace play
