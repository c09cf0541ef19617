// The headless app playing the game from a script: the picture shows and moves with the pad, a script
// run twice gives the same pixels, the back key pauses (the picture holds still), the pause menu resumes,
// and its main-menu button leads back to the menu.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameConfigs.h"
#include "engine/core/Files.h"
#include "engine/core/Prefs.h"
#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

class PlayScriptTest : public testing::Test {
  protected:
    PlayScriptTest() : dir_(testing_support::makeTempDir("ostrine-play-script")) {}
    ~PlayScriptTest() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Exit code of ostrine --headless with the script in a fresh private storage of a returning user.
    int run(const std::string& name, const std::string& script) {
        fs::path data = dir_ / ("data-" + name);
        fs::create_directories(data);
        {
            engine::Prefs prefs;
            EXPECT_TRUE(prefs.open(data / "prefs.db"));
            prefs.setInt(app::GameConfigs::KEY_CONSENT_ACCEPTED, 1);
            prefs.setInt(app::GameConfigs::KEY_FIRST_LAUNCH, 0);
            for (int step = 0; step < 4; ++step)
                prefs.setInt("TUTORIAL_STEP_" + std::to_string(step), 1);
            EXPECT_TRUE(prefs.save());
            prefs.close();
        }
        engine::files::writeAtomic(dir_ / (name + ".script"), script);
        std::string command = std::string(OSTRINE_EXE) + " --headless --data-dir '" + data.string() +
                              "' --resources '" + testing_support::TestWorld::sourceResources().string() +
                              "' --script '" + (dir_ / (name + ".script")).string() + "' > '" +
                              (dir_ / (name + ".log")).string() + "' 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string log(const std::string& name) {
        return engine::files::readText(dir_ / (name + ".log")).value_or("");
    }
    std::string shot(const std::string& name) { return (dir_ / (name + ".png")).string(); }
    std::string bytes(const std::string& name) {
        return engine::files::readText(dir_ / (name + ".png")).value_or("");
    }

    // Into the game from the main menu's start button.
    static std::string intoTheGame() {
        return "wait 5\n"
               "expect scene MainMenu\n"
               "wait 1\n"
               "tap Canvas/BtnStart\n"
               "wait 3\n"
               "expect scene Game\n"
               "expect active Canvas/Picture\n";
    }

    fs::path dir_;
};

TEST_F(PlayScriptTest, TheSameScriptTwiceGivesTheSamePicturesAndTheBackKeyPausesIt) {
    const std::string script = intoTheGame() +
                               "wait 2\n"
                               "screenshot " +
                               shot("SHOT-playing") +
                               "\n"
                               "key press Escape\n"
                               "wait 0.5\n"
                               "expect active Canvas/DialogPause(Clone)\n"
                               "screenshot " +
                               shot("SHOT-paused-1") +
                               "\n"
                               "wait 1\n"
                               "screenshot " +
                               shot("SHOT-paused-2") +
                               "\n"
                               "tap Canvas/DialogPause(Clone)/Panel/Buttons/BtnResume\n"
                               "wait 1\n"
                               "screenshot " +
                               shot("SHOT-resumed") + "\n";
    auto runOnce = [&](const std::string& name) {
        std::string mine = script;
        for (size_t at; (at = mine.find("SHOT")) != std::string::npos;)
            mine.replace(at, 4, name);
        EXPECT_EQ(run(name, mine), 0) << log(name);
    };
    runOnce("first");
    runOnce("second");
    for (const char* shotName : {"-playing", "-paused-1", "-paused-2", "-resumed"}) {
        SCOPED_TRACE(shotName);
        EXPECT_FALSE(bytes(std::string("first") + shotName).empty());
        EXPECT_EQ(bytes(std::string("first") + shotName), bytes(std::string("second") + shotName));
    }
    EXPECT_EQ(bytes("first-paused-1"), bytes("first-paused-2")) << "the picture holds still while paused";
    EXPECT_NE(bytes("first-paused-2"), bytes("first-resumed"));
}

TEST_F(PlayScriptTest, ThePadMovesThePicture) {
    // The same frames in both runs: a button the game does not read stands in for RIGHT.
    ASSERT_EQ(
        run("still", intoTheGame() + "pad down L3\nwait 2\npad up L3\nscreenshot " + shot("still") + "\n"), 0)
        << log("still");
    ASSERT_EQ(run("moved",
                  intoTheGame() + "pad down RIGHT\nwait 2\npad up RIGHT\nscreenshot " + shot("moved") + "\n"),
              0)
        << log("moved");
    EXPECT_NE(bytes("still"), bytes("moved"));
}

TEST_F(PlayScriptTest, ThePauseMenusMainMenuButtonLeadsBackToTheMenu) {
    EXPECT_EQ(run("leave", intoTheGame() + "wait 1\n"
                                           "tap Canvas/BtnPause\n"
                                           "wait 0.5\n"
                                           "tap Canvas/DialogPause(Clone)/Panel/Buttons/BtnMainMenu\n"
                                           "wait 0.5\n"
                                           "tap Canvas/Dialog2Buttons(Clone)/Panel/BtnNegative\n"
                                           "wait 3\n"
                                           "expect scene MainMenu\n"),
              0)
        << log("leave");
}

}  // namespace
