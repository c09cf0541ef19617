// The app in its window on a virtual X server, played with the keyboard alone (keys sent with xdotool,
// no mouse, no pad): through the age gate and the legal prompt into a game, the player walks with the
// arrows, Enter held opens the pause menu and Return on its resume button resumes; then a key remapped in
// the controller mapping dialog (pause menu, options, controls) presses its new button in the game.
//
// Every step waits for the app's probe (keyboard_app/main.cpp) to report its effect, within a bound.
// The run uses a copy of the shipped resources whose navigation table gives the screens this journey
// passes a default button (the age gate's keypad, the legal prompt, the pause menu, the settings dialog
// are not in the shipped table yet), so the arrows have a selection to move on every screen.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "engine/core/Files.h"
#include "engine/core/Prefs.h"
#include "tests/shell_desktop/xvfb/XvfbServer.h"
#include "tests/support/TestWorld.h"

using namespace std::chrono_literals;
using desktop_testing::ChildProcess;
using desktop_testing::CommandResult;
using desktop_testing::runCommand;
using desktop_testing::XvfbServer;

namespace {

using Probe = std::map<std::string, std::string>;

class KeyboardWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing_support::makeTempDir("keyboard-window");
        std::string error;
        auto server = XvfbServer::start(error);
        if (!server)
            GTEST_SKIP() << "no virtual X server: " << error;
        xvfb_.emplace(std::move(*server));
        if (runCommand({"xdotool", "version"}, environment()).exitCode != 0)
            GTEST_SKIP() << "no xdotool to type with";
        prepareResources();
        prepareStorage();
    }
    void TearDown() override {
        app_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::vector<std::string> environment() const {
        return {"DISPLAY=" + xvfb_->display(), "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy",
                "OSTRINE_PROBE=" + path("probe.txt")};
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    void prepareResources() {
        std::filesystem::copy(testing_support::TestWorld::sourceResources(), dir_ / "resources",
                              std::filesystem::copy_options::recursive);
        std::ofstream(dir_ / "resources/Configs/controlnavigationfile.json") << R"j({
  "MainMenu": 0, "AgeGate": 0, "Game": -1,
  "DialogAgeGate(Clone)": 0, "DialogGDPRLegalPrompt(Clone)": 99, "DialogPause(Clone)": 0,
  "DialogSettings(Clone)": 0, "Dialog2Buttons(Clone)": 0, "Dialog2Options(Clone)": 0,
  "DialogConfirmation(Clone)": 0, "DialogLoading(Clone)": -1, "DialogControllerMapping(Clone)": 0,
  "DialogButtonRecognition(Clone)": 0, "DialogControllerButtonSelection(Clone)": 0
})j";
    }
    // A first start (no consent yet, so the age gate comes) of a player who has seen the tutorial.
    void prepareStorage() {
        std::filesystem::create_directories(dir_ / "data");
        engine::Prefs prefs;
        ASSERT_TRUE(prefs.open(dir_ / "data/prefs.db"));
        for (int step = 0; step < 4; ++step)
            prefs.setInt("TUTORIAL_STEP_" + std::to_string(step), 1);
        ASSERT_TRUE(prefs.save());
        prefs.close();
    }

    bool start() {
        auto app = ChildProcess::spawn(
            {OSTRINE_KEYBOARD_APP, "--window", "--seconds", "300", "--data-dir", path("data"), "--resources",
             path("resources"), "--set", "network=wifi", "--set", "device.country=DE"},
            environment(), path("app.log"));
        if (!app) {
            ADD_FAILURE() << "the app could not be started";
            return false;
        }
        app_.emplace(std::move(*app));
        auto deadline = std::chrono::steady_clock::now() + 20s;
        while (window_.empty() && std::chrono::steady_clock::now() < deadline) {
            CommandResult found =
                runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Ostrine$"}, environment(), 5s);
            if (found.exitCode == 0 && !found.output.empty())
                window_ = found.output.substr(0, found.output.find('\n'));
            else
                std::this_thread::sleep_for(100ms);
        }
        if (window_.empty())
            ADD_FAILURE() << "no window within 20 s";
        return !window_.empty();
    }

    Probe probe() const {
        Probe values;
        std::istringstream in(engine::files::readText(path("probe.txt")).value_or(""));
        for (std::string line; std::getline(in, line);)
            if (auto eq = line.find('='); eq != std::string::npos)
                values[line.substr(0, eq)] = line.substr(eq + 1);
        return values;
    }
    template <class F>
    bool waitUntil(F condition, std::chrono::milliseconds timeout = 20s) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (condition())
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    // Waits until the probe's value reads as wanted.
    bool waitFor(const std::string& key, const std::string& value, std::chrono::milliseconds timeout = 20s) {
        return waitUntil([&] { return probe()[key] == value; }, timeout);
    }
    // What the run says, for a failure's message.
    std::string said() const {
        std::ostringstream out;
        for (const auto& [k, v] : probe())
            out << k << "=" << v << " ";
        return out.str() + "\n" + engine::files::readText(path("app.log")).value_or("");
    }

    void xdotool(const std::string& action, const std::string& key) {
        runCommand({"xdotool", action, "--window", window_, key}, environment(), 5s);
    }
    void tap(const std::string& key) { xdotool("key", key); }
    // Taps the key until the probe's selection is the named button (at most tries taps), each tap once
    // the one before has moved the selection.
    bool moveTo(const std::string& button, const std::string& key, int tries = 12) {
        for (int i = 0; i < tries; ++i) {
            std::string before = probe()["selected"];
            if (before == button)
                return true;
            tap(key);
            waitUntil([&] { return probe()["selected"] != before; }, 3s);
        }
        return waitFor("selected", button, 1s);
    }
    // Taps the key once the selection is the named button.
    bool press(const std::string& button, const std::string& key = "Return") {
        if (!waitFor("selected", button))
            return false;
        tap(key);
        return true;
    }
    int number(const std::string& key) { return std::atoi(probe()[key].c_str()); }

    std::filesystem::path dir_;
    std::optional<XvfbServer> xvfb_;
    std::optional<ChildProcess> app_;
    std::string window_;
};

TEST_F(KeyboardWindowTest, TheKeyboardAlonePlaysPausesResumesAndRemaps) {
    ASSERT_TRUE(start()) << said();

    // The age gate's keypad: 3, then 0, then OK. The first key makes the keyboard the device in use,
    // which gives the keypad its selection.
    ASSERT_TRUE(waitFor("scene", "AgeGate", 40s)) << said();
    ASSERT_TRUE(waitUntil([&] { return probe().count("age") > 0; })) << said();
    tap("Up");
    ASSERT_TRUE(waitFor("device", "Keyboard")) << said();
    ASSERT_TRUE(waitFor("selected", "Btn1")) << said();
    ASSERT_TRUE(moveTo("Btn3", "Right")) << said();
    tap("Return");
    ASSERT_TRUE(waitFor("age", "3")) << said();
    ASSERT_TRUE(moveTo("BtnOK", "Down")) << said();
    ASSERT_TRUE(moveTo("Btn0", "Left")) << said();
    tap("Return");
    ASSERT_TRUE(waitFor("age", "30")) << said();
    ASSERT_TRUE(moveTo("BtnOK", "Right")) << said();
    tap("Return");

    // The legal prompt's OK, then the main menu's start button.
    ASSERT_TRUE(waitFor("front", "DialogGDPRLegalPrompt(Clone)")) << said();
    ASSERT_TRUE(press("BtnOK")) << said();
    ASSERT_TRUE(waitFor("scene", "MainMenu")) << said();
    ASSERT_TRUE(press("BtnStart")) << said();
    ASSERT_TRUE(waitFor("scene", "Game")) << said();

    // The player walks right while the right arrow is held, and left with the left arrow.
    ASSERT_TRUE(waitFor("keys", "0000000000000")) << said();
    int x = number("x");
    xdotool("keydown", "Right");
    ASSERT_TRUE(waitFor("keys", "0000000000010")) << said();
    std::this_thread::sleep_for(500ms);
    xdotool("keyup", "Right");
    ASSERT_TRUE(waitFor("keys", "0000000000000")) << said();
    EXPECT_GT(number("x"), x + 10) << said();
    x = number("x");
    xdotool("keydown", "Left");
    std::this_thread::sleep_for(300ms);
    xdotool("keyup", "Left");
    ASSERT_TRUE(waitFor("keys", "0000000000000")) << said();
    EXPECT_LT(number("x"), x) << said();

    // Enter held opens the pause menu; Return on its resume button resumes.
    xdotool("keydown", "Return");
    ASSERT_TRUE(waitFor("pause", "1", 5s)) << said();
    xdotool("keyup", "Return");
    ASSERT_TRUE(waitFor("front", "DialogPause(Clone)")) << said();
    ASSERT_TRUE(press("BtnResume")) << said();
    ASSERT_TRUE(waitFor("pause", "0")) << said();

    // Pause menu, options, controls: the mapping dialog. A's place takes X, the key of the pad's B.
    xdotool("keydown", "Return");
    ASSERT_TRUE(waitFor("pause", "1", 5s)) << said();
    xdotool("keyup", "Return");
    ASSERT_TRUE(waitFor("front", "DialogPause(Clone)")) << said();
    ASSERT_TRUE(moveTo("BtnOptions", "Down")) << said();
    tap("Return");
    ASSERT_TRUE(waitFor("front", "DialogSettings(Clone)")) << said();
    ASSERT_TRUE(moveTo("BtnControls", "Down")) << said();
    tap("Return");
    ASSERT_TRUE(waitFor("front", "DialogControllerMapping(Clone)")) << said();
    ASSERT_TRUE(press("Primary")) << said();  // row A's primary place
    ASSERT_TRUE(waitFor("front", "DialogButtonRecognition(Clone)")) << said();
    std::this_thread::sleep_for(700ms);  // the prompt takes keys half a second after it opens
    tap("x");
    ASSERT_TRUE(waitFor("btnA", "B")) << said();
    ASSERT_TRUE(waitFor("front", "DialogControllerMapping(Clone)")) << said();
    ASSERT_TRUE(moveTo("Confirm", "Down", 20)) << said();
    tap("Return");

    // Back to the game (the settings dialog closes with the back key), where X now presses A.
    ASSERT_TRUE(waitFor("front", "DialogSettings(Clone)")) << said();
    ASSERT_TRUE(waitFor("selected", "BtnGooglePlus")) << said();  // its default button again
    tap("Escape");
    ASSERT_TRUE(waitFor("front", "DialogPause(Clone)")) << said();
    ASSERT_TRUE(moveTo("BtnResume", "Up")) << said();
    tap("Return");
    ASSERT_TRUE(waitFor("pause", "0")) << said();
    xdotool("keydown", "x");
    EXPECT_TRUE(waitFor("keys", "1000000000000", 5s)) << said();
    xdotool("keyup", "x");
    EXPECT_TRUE(waitFor("keys", "0000000000000", 5s)) << said();
}

}  // namespace
