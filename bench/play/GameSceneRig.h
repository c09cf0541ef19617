#pragma once

// The headless app of a returning player who has seen the tutorial, on a fake clock in a private
// storage (removed afterwards), taken from the start-up into the game scene.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "app/ISceneController.h"
#include "composition/AppSetup.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace play_bench {

class GameSceneRig {
  public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit GameSceneRig(const std::string& prefix) : storage_(makeStorage(prefix)) {
        engine::Log::setEcho(false);
        world_ = std::make_unique<engine::World>(clock_);
        auto& world = *world_;
        world.resources().setRoot(OSTRINE_RESOURCES);
        world.resources().setGeneratedRoot(OSTRINE_GENERATED_RESOURCES);
        world.application().setPersistentDataPath(storage_);
        world.prefs().open(storage_ / "prefs.db");
        world.prefs().setInt(app::GameConfigs::KEY_CONSENT_ACCEPTED, 1);
        world.prefs().setInt(app::GameConfigs::KEY_FIRST_LAUNCH, 0);
        for (int step = 0; step < 4; ++step)  // the tutorial was seen: the game runs
            world.prefs().setInt("TUTORIAL_STEP_" + std::to_string(step), 1);
        composition::registerApp(world);
    }
    ~GameSceneRig() {
        world_.reset();
        std::error_code ec;
        std::filesystem::remove_all(storage_, ec);
    }

    engine::World& world() { return *world_; }
    const std::filesystem::path& storage() const { return storage_; }

    void step() {
        clock_.advance(kFrame);
        world_->frame(kFrame);
    }
    // From the first scene to the main menu, then a single-player game scene.
    void intoTheGame() {
        auto& world = *world_;
        world.loadScene(composition::SceneNames().front());
        for (int i = 0; i < 600 && !(world.activeScene() && world.activeScene()->name() == "MainMenu"); ++i)
            step();
        for (int i = 0; i < 90; ++i)  // the scene controller takes no new scene in the second after a load
            step();
        world.container().resolve<app::GameManager>().SetModePlay(app::PlayingMode::Single);
        world.container().resolve<app::ISceneController>().ChangeScene("Game");
    }

  private:
    static std::filesystem::path makeStorage(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        return pattern;
    }

    std::filesystem::path storage_;
    engine::ManualClock clock_;
    std::unique_ptr<engine::World> world_;
};

}  // namespace play_bench
