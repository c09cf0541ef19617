#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "emulation/IGameSaveSlots.h"
#include "emulation/OstrineManager.h"
#include "emulation/VantorTessaro.h"
#include "engine/core/Container.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "multiplayer/MultiplayerManager.h"
#include "tests/emulation_host/RecordingEmulator.h"
#include "tests/support/TestWorld.h"

namespace emulation_host_test {

using emulation::ConsoleState;

// A world with the game manager and an emulation host over the recording emulator (or the real core).
class HostFixture : public testing::Test {
  public:
    HostFixture() {
        engine::Log::setEcho(false);
        app::GameConfigs::ResetToInitialValues();
        world().prefs().open(t.storage() / "prefs.db");
        auto& core = engine::SceneObject::create("GameCore");
        manager = &core.addComponent<app::GameManager>();
        world().container().bind<app::GameManager>(*manager);
        manager->SetModePlay(app::PlayingMode::Single);
    }

    engine::World& world() { return t.world(); }

    // An owner for what a test publishes.
    struct Owner : engine::Behaviour {};

    void useRecording() {
        world().runState<emulation::EmulatorFactory>().create = [this] {
            auto made = std::make_unique<RecordingEmulator>();
            fake = made.get();
            return made;
        };
    }

    // The host on its own object; it wakes at once and starts on the next frame.
    emulation::OstrineManager& makeHost() {
        hostObject = &engine::SceneObject::create("Host");
        host = &hostObject->addComponent<emulation::OstrineManager>();
        return *host;
    }
    // The host made and started, then run past the first-step delay.
    emulation::OstrineManager& playing() {
        makeHost();
        t.frame();
        t.seconds(0.3);
        return *host;
    }
    void destroyHost() {
        world().destroy(*hostObject);
        t.frame();
        host = nullptr;
    }

    testing_support::TestWorld t;
    app::GameManager* manager = nullptr;
    RecordingEmulator* fake = nullptr;
    engine::SceneObject* hostObject = nullptr;
    emulation::OstrineManager* host = nullptr;
};

}  // namespace emulation_host_test
