#pragma once

#include <gtest/gtest.h>

#include <string>

#include "account/AccountManager.h"
#include "app/BaseGameDialog.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "composition/AppSetup.h"
#include "consent/AgeGatePolicy.h"
#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "menus/MainMenuScene.h"
#include "play/saves/GameSave.h"
#include "tests/support/TestWorld.h"
#include "toolkit/MyLocalizationManager.h"

namespace menus_test {

// The whole app on the fake clock, booted into the main menu of a returning user.
class MenuFixture : public testing::Test {
  public:
    MenuFixture() {
        engine::Log::setEcho(false);
        app::GameConfigs::ResetToInitialValues();
        consent::AgeGatePolicy::ResetToInitialValues();
        MyClasses::MyLocalizationManager::Reset();
        world().prefs().open(t.storage() / "prefs.db");
        world().prefs().setInt(app::GameConfigs::KEY_CONSENT_ACCEPTED, 1);
        world().prefs().setInt(app::GameConfigs::KEY_FIRST_LAUNCH, 0);
        app::registerApp(world());
    }
    void TestBody() override {}

    engine::World& world() { return t.world(); }
    std::string activeScene() {
        auto* scene = world().activeScene();
        return scene ? scene->name() : "";
    }
    bool runUntilScene(const std::string& name, double maxSeconds = 30) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60) && activeScene() != name; ++i)
            t.frame();
        return activeScene() == name;
    }
    void setOnline(bool online) {
        world().application().setInternetReachability(
            online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                   : engine::NetworkReachability::NotReachable);
    }

    // Boots into the menu and lets its start-up settle.
    void enterMenu() {
        world().loadScene(app::SceneNames().front());
        ASSERT_TRUE(runUntilScene("MainMenu"));
        menu = world().findObjectOfType<menus::MainMenuScene>();
        ASSERT_TRUE(menu);
        t.seconds(1.5);
    }

    play::GameSave& saves() { return *play::GameSave::Instance(); }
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

    testing_support::TestWorld t;
    menus::MainMenuScene* menu = nullptr;
};

inline std::string text(const char* key) {
    return MyClasses::MyLocalizationManager::LoadKey(key);
}

}  // namespace menus_test
