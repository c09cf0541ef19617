#pragma once

// A fixture that runs the headless app (OSTRINE_EXE, defined by the test target) on a script, each run in
// a fresh private storage of a returning user who has accepted the consent and seen the tutorial.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/GameConfigs.h"
#include "engine/core/Files.h"
#include "engine/core/Prefs.h"
#include "engine/graphics/ImageCodec.h"
#include "engine/graphics/Texture2D.h"
#include "tests/support/TestWorld.h"

namespace testing_support {

class HeadlessScript : public testing::Test {
  protected:
    explicit HeadlessScript(const std::string& prefix) : dir_(makeTempDir(prefix)) {}
    ~HeadlessScript() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Exit code of ostrine --headless with the script and the extra arguments; prefs adds to the
    // stored preferences of the run.
    int run(const std::string& name, const std::string& script,
            const std::function<void(engine::Prefs&)>& prefs = {}, const std::string& extra = "") {
        std::filesystem::path data = dir_ / ("data-" + name);
        std::filesystem::create_directories(data);
        {
            engine::Prefs stored;
            EXPECT_TRUE(stored.open(data / "prefs.db"));
            stored.setInt(app::GameConfigs::KEY_CONSENT_ACCEPTED, 1);
            stored.setInt(app::GameConfigs::KEY_FIRST_LAUNCH, 0);
            for (int step = 0; step < 4; ++step)  // the tutorial was seen
                stored.setInt("TUTORIAL_STEP_" + std::to_string(step), 1);
            if (prefs)
                prefs(stored);
            EXPECT_TRUE(stored.save());
            stored.close();
        }
        engine::files::writeAtomic(dir_ / (name + ".script"), script);
        std::string command = std::string(OSTRINE_EXE) + " --headless " + extra + " --data-dir '" +
                              data.string() + "' --resources '" + TestWorld::sourceResources().string() +
                              "' --script '" + (dir_ / (name + ".script")).string() + "' > '" +
                              (dir_ / (name + ".log")).string() + "' 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string log(const std::string& name) const {
        return engine::files::readText(dir_ / (name + ".log")).value_or("");
    }
    std::string shot(const std::string& name) const { return (dir_ / (name + ".png")).string(); }
    std::string bytes(const std::string& name) const {
        return engine::files::readText(dir_ / (name + ".png")).value_or("");
    }
    std::shared_ptr<engine::Texture2D> picture(const std::string& name) const {
        auto png = engine::files::readBytes(dir_ / (name + ".png"));
        return png ? engine::image::decode(*png) : nullptr;
    }
    // From the start-up to the main menu, and into the game with its start button.
    static std::string intoTheGame() {
        return "wait 5\n"
               "expect scene MainMenu\n"
               "wait 1\n"
               "tap Canvas/BtnStart\n"
               "wait 3\n"
               "expect scene Game\n";
    }

    std::filesystem::path dir_;
};

}  // namespace testing_support
