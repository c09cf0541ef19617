#pragma once

#include <string>

#include "app/GameManager.h"
#include "app/ISceneController.h"
#include "emulation/OstrineManager.h"
#include "play/PlayGameScene.h"
#include "tests/support/ReturningPlayerApp.h"

namespace play_test {

// The whole app on the fake clock, taken from the main menu into the game scene.
class PlayFixture : public testing_support::ReturningPlayerApp {
  public:
    // A returning player who has seen the tutorial; its own tests clear the marks.
    PlayFixture() : ReturningPlayerApp(true) {}

    // Boots the app, opens the game from the menu and runs a second into it (until the game plays, unless
    // a tutorial step holds it).
    void enterGame(bool expectPlaying = true) {
        world().loadScene(composition::SceneNames().front());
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

    play::PlayGameScene* scene = nullptr;
    emulation::OstrineManager* host = nullptr;
};

}  // namespace play_test
