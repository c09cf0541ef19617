#pragma once

// The whole app on the fake clock for a returning player (consent given, not the first launch), booted
// from its first scene by the fixtures built on it.
#include <gtest/gtest.h>

#include <string>

#include "app/GameConfigs.h"
#include "composition/AppSetup.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

namespace testing_support {

class ReturningPlayerApp : public testing::Test {
  public:
    // seenTutorial: the tutorial's steps are marked as shown, so a game runs at once.
    explicit ReturningPlayerApp(bool seenTutorial) {
        engine::Log::setEcho(false);
        world().prefs().open(t.storage() / "prefs.db");
        world().prefs().setInt(app::GameConfigs::KEY_CONSENT_ACCEPTED, 1);
        world().prefs().setInt(app::GameConfigs::KEY_FIRST_LAUNCH, 0);
        if (seenTutorial)
            for (int step = 0; step < 4; ++step)
                world().prefs().setInt("TUTORIAL_STEP_" + std::to_string(step), 1);
        composition::registerApp(world());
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

    TestWorld t;
};

}  // namespace testing_support
