#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppServices.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Files.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "input/mapping/ControllerConfig.h"
#include "input/runtime/ActiveController.h"
#include "input/runtime/GameInputController.h"
#include "input/runtime/IPlayerActionReport.h"
#include "platform/controls/Controls.h"
#include "tests/support/TestWorld.h"

// Counts the frames the controller reports as player activity.
class CountingReport : public input::IPlayerActionReport {
  public:
    int count = 0;
    void OnPlayerAction() override { ++count; }
};

// The play scene as the controller sees it: counts the pause-button presses.
class FakePlayScene : public engine::Behaviour, public app::IPlayGameScene {
  public:
    int settingClicks = 0;
    void SkipShowingAdOnResume() override {}
    void OnSettingButtonClicked() override { ++settingClicks; }
};

// A world with the input controller on an app core, enabled, with a change callback that records every
// reported array. The script's pad is device 1 in the standard layout.
class InputRig {
  public:
    using Keys = input::GameInputController::Keys;
    static constexpr int kPad = 1;
    // Raw buttons of the standard layout.
    static constexpr int kA = 0, kB = 1, kX = 2, kY = 3, kL1 = 4, kR1 = 5, kL2 = 6, kR2 = 7, kSelect = 8,
                         kStart = 9;

    explicit InputRig(bool withCallback = true) {
        t.world().container().bind<input::IPlayerActionReport>(report);
        auto& core = engine::SceneObject::create("GameCore(Clone)");
        controller = &core.addComponent<input::GameInputController>();
        if (withCallback)
            controller->SetCBInputHasChange([this] { changes.push_back(keys()); });
        t.frame();
    }

    engine::InputSystem& in() { return engine::InputSystem::of(t.world()); }
    controls::Controls& controls() { return controls::Controls::of(t.world()); }
    const Keys& keys() const { return input::GameInputController::PlayerKeys()[0]; }
    const Keys& player2() const { return input::GameInputController::PlayerKeys()[1]; }
    input::ControllerConfig& config() { return *input::ControllerConfig::Instance(); }

    void connectPad(const std::string& name = "Script Pad") {
        in().connectController(kPad, name, 17, 6);
        t.frame();
    }
    void button(int raw, bool down) { in().setControllerButton(kPad, raw, down); }
    // Sets the left stick, x to the right and y upwards.
    void stick(float x, float y) {
        in().setControllerAxis(kPad, 0, x);
        in().setControllerAxis(kPad, 1, -y);
    }
    FakePlayScene& playScene() {
        auto& canvas = engine::SceneObject::create("Canvas");
        auto& scene = canvas.addComponent<FakePlayScene>();
        controller->SetPlayGameScene(&scene);
        return scene;
    }
    // The console buttons set in player 1's array.
    std::vector<int> down() const {
        std::vector<int> out;
        for (int i = 0; i < input::GameInputController::NUM_KEYS; ++i)
            if (keys()[static_cast<size_t>(i)])
                out.push_back(i);
        return out;
    }
    // Writes the player's remapping file.
    void writeMapping(const std::string& json) {
        engine::files::writeAtomic(input::ActiveController::savedMappingFile(), json);
    }

    testing_support::TestWorld t;
    CountingReport report;
    input::GameInputController* controller = nullptr;
    std::vector<Keys> changes;
};
