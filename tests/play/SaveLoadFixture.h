#pragma once

#include <string>

#include "account/AccountManager.h"
#include "account/SlotAccount.h"
#include "app/Dialog2Buttons.h"
#include "app/DialogLoading.h"
#include "app/DialogOpener.h"
#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/ui/Text.h"
#include "play/ButtonSaveSlot.h"
#include "play/DialogSaveLoad.h"
#include "saves/GameSave.h"
#include "tests/play/PlayFixture.h"
#include "toolkit/MyLocalizationManager.h"

namespace play_test {

// The app on the fake clock, in the game (saving) or at the main menu (loading, uploading), with the
// save/load dialog one call away. Online unless a test says otherwise.
class SaveLoadWorld : public PlayFixture {
  public:
    static constexpr const char* kTemplate = "Templates/Play/DialogSaveLoad";

    enum class Start { Game, Menu };

    explicit SaveLoadWorld(Start start) : inGame_(start == Start::Game) {
        SetOnline(true);
        if (inGame_) {
            enterGame();
        } else {
            world().loadScene(composition::SceneNames().front());
            EXPECT_TRUE(runUntilScene("MainMenu"));
            t.seconds(1);
        }
    }

    // The scene the menu opened came up: "Game" (a load or a new game) saves from it as the play scene
    // does; "MainMenu" opens the dialogs there again.
    bool arriveAt(const std::string& sceneName) {
        if (!runUntilScene(sceneName))
            return false;
        t.seconds(1);
        inGame_ = sceneName == "Game";
        scene = inGame_ ? world().findObjectOfType<play::PlayGameScene>() : nullptr;
        PlayFixture::host = inGame_ ? world().findObjectOfType<emulation::OstrineManager>() : nullptr;
        return !inGame_ || (scene && PlayFixture::host);
    }

    void SetOnline(bool online) {
        world().application().setInternetReachability(
            online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                   : engine::NetworkReachability::NotReachable);
    }

    app::GameManager& games() { return world().container().resolve<app::GameManager>(); }
    account::AccountManager& accounts() { return *account::AccountManager::Instance(); }
    saves::GameSave& saves() { return *saves::GameSave::Instance(); }
    account::SlotAccount& account() { return account::SlotAccount::of(world()); }

    // The scene the dialogs stack on.
    app::BaseGameScene* host() {
        return inGame_ ? static_cast<app::BaseGameScene*>(scene) : games().MainMenuScene();
    }
    app::BaseGameDialog* top() { return host() ? host()->TopDialog() : nullptr; }
    template <class T>
    T* topAs() {
        return dynamic_cast<T*>(top());
    }

    // In the game "save" opens the way the play scene does; other modes through the opener.
    play::DialogSaveLoad* open(const std::string& mode) {
        if (inGame_ && mode == "save") {
            scene->SaveAndCloseWhenCompleted();
            dialog = topAs<play::DialogSaveLoad>();
        } else {
            dialog =
                dynamic_cast<play::DialogSaveLoad*>(games().DIALOG_OPENER()->OpenDialog(kTemplate, mode));
        }
        t.frame();
        return dialog;
    }
    // A tap on slot button k, then the frames the flow needs.
    void press(int place) {
        ASSERT_TRUE(dialog && place < static_cast<int>(dialog->mListButton.size()));
        dialog->mListButton[place]->Button()->press();
        t.frames(6);
    }
    void putSave(int slot) { engine::files::writeAtomic(saves().GetSlotPath(slot), "state"); }
    void SetUnderAge() { accounts().SetUserAge(8); }
    // Plays a signed-in player whose token is valid or not; silent sign-ins are counted.
    void SignIn(bool tokenValid) {
        account().isSignedIn = [] { return true; };
        account().isAccessTokenValid = [tokenValid](std::function<void(bool)> callback) {
            callback(tokenValid);
        };
    }
    void CountSignIns() {
        account().signIn = [this](std::function<void(bool)> callback, bool silent) {
            silentSignIns += silent ? 1 : 0;
            callback(false);
        };
    }

    static std::string key(const char* k) { return MyClasses::MyLocalizationManager::LoadKey(k); }
    static std::string title(app::Dialog2Buttons* d) { return d && d->txtTitle ? d->txtTitle->text() : ""; }
    // Whether a loading dialog with the text of key was made (a closed one stays for half a second).
    bool madeLoadingDialog(const char* k) {
        for (auto* loading : world().findObjectsOfType<app::DialogLoading>(true))
            if (loading->txtTitle && loading->txtTitle->text() == key(k))
                return true;
        return false;
    }

    play::DialogSaveLoad* dialog = nullptr;
    int silentSignIns = 0;

  private:
    bool inGame_;
};

}  // namespace play_test
