#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "app/ISceneController.h"
#include "composition/AppSetup.h"
#include "consent/AgeGatePolicy.h"
#include "emulation/OstrineManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "play/PlayGameScene.h"
#include "tests/support/TestWorld.h"
#include "toolkit/MyLocalizationManager.h"

namespace play_test {

// The whole app on the fake clock, taken from the main menu into the game scene.
class PlayFixture : public testing::Test {
  public:
    PlayFixture() {
        engine::Log::setEcho(false);
        app::GameConfigs::ResetToInitialValues();
        consent::AgeGatePolicy::ResetToInitialValues();
        MyClasses::MyLocalizationManager::Reset();
        world().prefs().open(t.storage() / "prefs.db");
        world().prefs().setInt(app::GameConfigs::KEY_CONSENT_ACCEPTED, 1);
        world().prefs().setInt(app::GameConfigs::KEY_FIRST_LAUNCH, 0);
        // A returning player, who has seen the tutorial; its own tests clear these.
        for (int step = 0; step < 4; ++step)
            world().prefs().setInt("TUTORIAL_STEP_" + std::to_string(step), 1);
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

    // Boots the app, opens the game from the menu and runs a second into it (until the game plays, unless
    // a tutorial step holds it).
    void enterGame(bool expectPlaying = true) {
        world().loadScene(app::SceneNames().front());
        ASSERT_TRUE(runUntilScene("MainMenu"));
        t.seconds(1);
        world().container().resolve<app::GameManager>().SetModePlay(app::PlayingMode::Single);
        world().container().resolve<app::ISceneController>().ChangeScene("Game");
        ASSERT_TRUE(runUntilScene("Game"));
        scene = world().findObjectOfType<play::PlayGameScene>();
        host = world().findObjectOfType<emulation::OstrineManager>();
        ASSERT_TRUE(scene && host);
        t.seconds(1);
        if (expectPlaying) {
            ASSERT_EQ(host->State(), emulation::ConsoleState::Playing);
        }
    }

    testing_support::TestWorld t;
    play::PlayGameScene* scene = nullptr;
    emulation::OstrineManager* host = nullptr;
};

}  // namespace play_test
