#pragma once

#include <string>

#include "account/AccountManager.h"
#include "app/BaseGameDialog.h"
#include "app/DialogConfirmation.h"
#include "app/GameManager.h"
#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "menus/MainMenuScene.h"
#include "saves/GameSave.h"
#include "tests/support/ReturningPlayerApp.h"
#include "toolkit/MyLocalizationManager.h"

namespace menus_test {

// The whole app on the fake clock, booted into the main menu of a returning user.
class MenuFixture : public testing_support::ReturningPlayerApp {
  public:
    MenuFixture() : ReturningPlayerApp(false) {}

    void setOnline(bool online) {
        world().application().setInternetReachability(
            online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                   : engine::NetworkReachability::NotReachable);
    }

    // Boots into the menu and lets its start-up settle.
    void enterMenu() {
        world().loadScene(composition::SceneNames().front());
        ASSERT_TRUE(runUntilScene("MainMenu"));
        menu = world().findObjectOfType<menus::MainMenuScene>();
        ASSERT_TRUE(menu);
        t.seconds(1.5);
        if (world().application().internetReachability() == engine::NetworkReachability::NotReachable)
            dismissBootNotice();
    }
    // Offline the menu tells, 2.5 s after it starts, that there is no internet; the tests go on without it.
    void dismissBootNotice() {
        for (int i = 0; i < 150 && !dynamic_cast<app::DialogConfirmation*>(topDialog()); ++i)
            t.frame();
        if (auto* notice = dynamic_cast<app::DialogConfirmation*>(topDialog()))
            notice->FinishedLoading("");
        t.seconds(0.6);
    }

    saves::GameSave& saves() { return *saves::GameSave::Instance(); }
    account::AccountManager& accounts() { return *account::AccountManager::Instance(); }
    app::GameManager& games() { return world().container().resolve<app::GameManager>(); }
    void writeSlot(int slot) { ASSERT_TRUE(engine::files::writeAtomic(saves().GetSlotPath(slot), "state")); }

    app::BaseGameDialog* topDialog() { return menu ? menu->TopDialog() : nullptr; }
    std::string topDialogName() {
        auto* dialog = topDialog();
        return dialog ? dialog->object().name() : "";
    }
    // The game is on its way: the menu opened the loading scene.
    bool gameStarting(double maxSeconds = 5) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
            if (activeScene() == "Loading" || activeScene() == "Game")
                return true;
            t.frame();
        }
        return false;
    }

    menus::MainMenuScene* menu = nullptr;
};

inline std::string text(const char* key) {
    return MyClasses::MyLocalizationManager::LoadKey(key);
}

}  // namespace menus_test
