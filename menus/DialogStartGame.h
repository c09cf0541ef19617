#pragma once

#include <string>

#include "account/AccountManager.h"
#include "app/BaseGameDialog.h"
#include "engine/core/Ref.h"

namespace app {
class DialogLoading;
}

namespace menus {

class MainMenuScene;

// The start-game dialog of the main menu, for a game with saves: a new single-player game, or the saved
// games. Loading needs the network, except for an under-age user, and a signed-in account; while the
// account manager is still mirroring the cloud slots it waits behind a syncing dialog first. A controller
// moves between the buttons with left and right, round the row.
class DialogStartGame : public app::BaseGameDialog {
  public:
    static constexpr float kLockSeconds = 0.5f;
    static constexpr const char* kLoadMode = "load";

    std::string saveSlotDialogTemplate = "Templates/Play/DialogSaveLoad";
    engine::Ref<engine::SceneObject> loadButton;
    // The loading dialog shown while the cloud slots are mirrored.
    engine::Ref<app::DialogLoading> dialogSyncing;
    // The controller navigation has been set up (on the first frame).
    bool issetnavigation = false;

    // New game: single play from the menu (ignored while the menu's buttons are locked).
    void OnSinglePlayClicked();
    // Load: the save slots in load mode once the checks pass; also the retry of its offline prompt.
    void OnLoadButtonClicked(const std::string& data);

    void onEnable() override;
    // On the first frame: the active buttons beside the load button become a ring for the controller's
    // left and right, the first one selected.
    void update() override;

    static void RegisterTemplateType();

  private:
    using ESaveSyncingError = account::AccountManager::ESaveSyncingError;

    MainMenuScene* Menu() const;
    void WaitForSync();
    void FinishSyncingDialog();
    void _ShowDialogLoadSave();
    void _OnSaveSyncSuccess();
    void _OnSaveSyncFail(ESaveSyncingError error);
    void _OnClickSyncAgain();
};

}  // namespace menus
