/*
 * Exercises the toolkit demo in two ways: inside the test process, where a fixture builds the demo
 * in a test world and plays tap scripts frame by frame, and as a separate headless program judged
 * by its output and exit status. The in-process tests use scripts to reach a screen, then question
 * the pool and UI managers directly for state such as counts, panel phases and animator states.
 * Those managers are singletons, so the fixture tears them down after each test to keep one test's
 * panels and pools out of the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/tween/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "shell/ScriptRunner.h"
#include "shell/toolkit_demo/ToolkitDemo.h"
#include "tests/support/TestWorld.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/MyPoolManager.h"
#include "toolkit/ui/MyUIManager.h"

using MyClasses::EBaseState;
using MyClasses::EPanelID;
using MyClasses::ESceneID;
using MyClasses::MyUIManager;
using testing::HasSubstr;

namespace {

// The tour through every demo panel, popup and overlay, as a person would tap it.
const char* kTour = R"(wait 0.2
expect scene Gameplay
expect active Canvas/Panels/SplashScreenPanel
tap Canvas/Panels/SplashScreenPanel/MainMenuScene
wait 0.3
expect scene MainMenu
expect active Canvas/Panels/MainMenuPanel
expect active CanvasOnTop/Panels/MainHUDPanel
tap Canvas/Panels/MainMenuPanel/Timer
wait 3.1
expect text Canvas/Panels/TimerPanel/Text "timer 100%\nroutine done"
tap CanvasOnTop/Panels/MainHUDPanel/Back
wait 0.2
expect active Canvas/Panels/MainMenuPanel
tap Canvas/Panels/MainMenuPanel/Macro
wait 0.2
expect text Canvas/Panels/MacroPanel/Text "My name is Tamsin. I'm 25 years old."
tap CanvasOnTop/Panels/MainHUDPanel/Menu
wait 0.2
tap Canvas/Panels/MainMenuPanel/Localization
wait 0.2
expect text Canvas/Panels/LocalizationPanel/Greeting "Hello, traveller!"
tap Canvas/Panels/LocalizationPanel/VI
expect text Canvas/Panels/LocalizationPanel/Greeting "Xin chào, lữ khách!"
tap CanvasOnTop/Panels/MainHUDPanel/Menu
wait 0.2
tap Canvas/Panels/MainMenuPanel/Pool
wait 0.2
tap Canvas/Panels/PoolPanel/UseUI
tap Canvas/Panels/PoolPanel/UseUI
tap Canvas/Panels/PoolPanel/UseUI
expect active Canvas/Panels/PoolPanel/Pools/ui_1
tap Canvas/Panels/PoolPanel/ReturnUI
tap Canvas/Panels/PoolPanel/ReturnUI
tap Canvas/Panels/PoolPanel/ReturnUI
tap Canvas/Panels/PoolPanel/UseUI
tap Canvas/Panels/PoolPanel/UseUI
tap Canvas/Panels/PoolPanel/UseUI
tap CanvasOnTop/Panels/MainHUDPanel/Popup
wait 0.1
expect active CanvasOnTop/Popups/CustomPopup
tap CanvasOnTop/Popups/CustomPopup/Box/Dialog0
wait 0.1
expect text CanvasOnTop/Popups/DialogWithoutButtonsPopup/Box/Content "dialog without buttons"
tap CanvasOnTop/Popups/DialogWithoutButtonsPopup/Dim
wait 0.1
tap CanvasOnTop/Popups/CustomPopup/Box/Dialog1
wait 0.1
expect text CanvasOnTop/Popups/DialogWith1ButtonPopup/Box/Button/Text "Close"
tap CanvasOnTop/Popups/DialogWith1ButtonPopup/Box/Button
wait 0.1
tap CanvasOnTop/Popups/CustomPopup/Box/Dialog2
wait 0.1
expect text CanvasOnTop/Popups/DialogWith2ButtonsPopup/Box/Content "dialog with 2 buttons"
expect text CanvasOnTop/Popups/DialogWith2ButtonsPopup/Box/ButtonRight/Text "Close All"
tap CanvasOnTop/Popups/DialogWith2ButtonsPopup/Box/ButtonRight
wait 0.1
tap CanvasOnTop/Panels/MainHUDPanel/ToastNotification
wait 0.1
expect text CanvasOnTop/ToastNotification/BG/Text "toast"
wait 2.2
tap CanvasOnTop/Panels/MainHUDPanel/Popup
wait 0.1
tap CanvasOnTop/Popups/CustomPopup/Box/SceneWith
wait 0.5
expect scene Gameplay
expect active Canvas/Panels/SplashScreenPanel
)";

class DemoTour : public testing::Test {
  protected:
    // The language state is reset before the demo is built, so its texts do not depend on a
    // language chosen earlier in the process. One frame then runs before any script does.
    void SetUp() override {
        MyClasses::MyLocalizationManager::Reset();
        toolkit_demo::setUp(t.world());
        t.frame();
    }
    // Runs before the fixture's members are destroyed, so the singletons go while the world they
    // were used with still exists.
    void TearDown() override {
        MyClasses::MyLocalizationManager::Reset();
        MyUIManager::DestroyInstance();
        MyClasses::MyPoolManager::DestroyInstance();
    }
    // Runs script lines; false (with the report) when one fails.
    bool run(const std::string& script) {
        std::string error;
        auto steps = shell::ScriptRunner::parse(script, error);
        EXPECT_TRUE(steps) << error;
        if (!steps)
            return false;
        // The runner advances time only through the callback, so a script's waits are spent in
        // frames of this world. The report belongs to the fixture and gathers the output of all
        // runs in a test, ready to be printed by a failing assertion.
        shell::ScriptRunner runner(
            t.world(), [this] { t.frame(); }, report);
        return runner.run(*steps);
    }
    MyUIManager& ui() { return *MyUIManager::Instance(); }

    testing_support::TestWorld t;
    std::ostringstream report;
};

TEST_F(DemoTour, PoolObjectsAreTakenReturnedAndReused) {
    ASSERT_TRUE(
        run("wait 0.2\ntap Canvas/Panels/SplashScreenPanel/MainMenuScene\nwait 0.3\n"
            "tap Canvas/Panels/MainMenuPanel/Pool\nwait 0.2\n"
            "tap Canvas/Panels/PoolPanel/ReturnUI\n"  // nothing taken yet: nothing happens
            "tap Canvas/Panels/PoolPanel/UseUI\ntap Canvas/Panels/PoolPanel/UseUI\n"
            "tap Canvas/Panels/PoolPanel/UseUI\n"))
        << report.str();
    // The pool is looked up after the taps, and the same pointer is used for the rest of the test,
    // so the later counts describe the same pool.
    auto* pool = MyClasses::MyPoolManager::Instance()->FindPooler("ui_1");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->OccupiedCount(), 3u);
    auto* holder = t.world().find("Canvas/Panels/PoolPanel/Pools");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->childCount(), 3u);
    for (auto* obj : holder->children())
        EXPECT_TRUE(obj->activeSelf());

    ASSERT_TRUE(
        run("tap Canvas/Panels/PoolPanel/ReturnUI\ntap Canvas/Panels/PoolPanel/ReturnUI\n"
            "tap Canvas/Panels/PoolPanel/ReturnUI\n"));
    // Returned objects must leave the panel's container as well as change lists: three are free
    // and the container has no children.
    EXPECT_EQ(pool->FreeCount(), 3u);
    EXPECT_EQ(holder->childCount(), 0u);
    ASSERT_TRUE(
        run("tap Canvas/Panels/PoolPanel/UseUI\ntap Canvas/Panels/PoolPanel/UseUI\n"
            "tap Canvas/Panels/PoolPanel/UseUI\n"));
    // Both counts are needed to prove reuse: had one of the three been newly made, one old object
    // would still be free and this would read 1.
    EXPECT_EQ(pool->FreeCount(), 0u);
    EXPECT_EQ(pool->OccupiedCount(), 3u) << "reused, none made";
    // Taken objects are counted as occupied yet sit under the panel's Pools object, so the pool's
    // own root for occupied ones is empty.
    EXPECT_EQ(pool->RootOccupied()->childCount(), 0u) << "all three placed in the panel's container";
}

TEST_F(DemoTour, CloseAllClosesBothPopupsTheToastGoesAndTheWaitingIndicatorStays) {
    ASSERT_TRUE(
        run("wait 0.2\ntap Canvas/Panels/SplashScreenPanel/MainMenuScene\nwait 0.3\n"
            "tap CanvasOnTop/Panels/MainHUDPanel/Popup\nwait 0.1\n"
            "tap CanvasOnTop/Popups/CustomPopup/Box/Dialog2\nwait 0.1\n"))
        << report.str();
    // The indicator takes every tap while it shows: the dialog's button is pressed from code.
    ui().ShowWaitingPopup(MyClasses::EWaitingPopupID::Circle);
    auto* right = t.world().find("CanvasOnTop/Popups/DialogWith2ButtonsPopup/Box/ButtonRight");
    ASSERT_NE(right, nullptr);
    right->getComponent<engine::Button>()->press();
    // Gives the popups time to finish closing before the list and the world are inspected.
    ASSERT_TRUE(run("wait 0.1\n"));
    for (const auto& popup : ui().ListPopup())
        EXPECT_EQ(popup, nullptr);
    EXPECT_FALSE(t.world().find("CanvasOnTop/Popups/CustomPopup"));
    EXPECT_TRUE(ui().WaitingPopup().Root()->activeSelf()) << "Close All leaves the waiting indicator";

    ui().ShowToastNotification("toast", MyClasses::EToastDuration::Short);
    // The two waits bracket the toast's 2 s life: at 1.8 s it must still be in FadeIn, and at 2.3
    // s it must have switched to FadeOut and already reached zero alpha.
    ASSERT_TRUE(run("wait 1.8\n"));
    auto& toast = ui().ToastNotification();
    EXPECT_EQ(toast.Animator()->currentState(), "FadeIn");
    ASSERT_TRUE(run("wait 0.5\n"));
    EXPECT_EQ(toast.Animator()->currentState(), "FadeOut");
    EXPECT_FLOAT_EQ(toast.Root()->getComponent<engine::CanvasGroup>()->alpha(), 0) << "gone after 2 s";
    // By now the indicator has been up for about 5.4 s (0.1 + 1.8 + 0.5 + 3), long enough for a
    // timed hide to show itself.
    ASSERT_TRUE(run("wait 3\n"));
    EXPECT_TRUE(ui().WaitingPopup().Root()->activeSelf())
        << "shown from code, so no timer of the HUD hides it";
}

TEST_F(DemoTour, BackRightAfterTheMenuAnswersTheMenuItself) {
    ASSERT_TRUE(run(
        "wait 0.2\ntap Canvas/Panels/SplashScreenPanel/MainMenuScene\nwait 0.3\n"
        "tap CanvasOnTop/Panels/MainHUDPanel/Back\nwait 0.2\nexpect active Canvas/Panels/MainMenuPanel\n"))
        << report.str();
    // The script only proves that the panel is active. The ID and state also show that Back left
    // it as the current panel and in its running phase, not stuck in a transition.
    EXPECT_EQ(ui().CurrentPanel()->ID(), EPanelID::MainMenuPanel);
    EXPECT_EQ(ui().CurrentPanel()->State(), EBaseState::Update);
}

// The timer button's pointer lines come every frame while it is held: only when the debug setting asks.
TEST_F(DemoTour, TheTimerButtonsPointerLinesAreQuietUnlessAsked) {
    engine::Log::startCapture();
    ASSERT_TRUE(
        run("wait 0.2\ntap Canvas/Panels/SplashScreenPanel/MainMenuScene\nwait 0.3\n"
            "tap Canvas/Panels/MainMenuPanel/Timer\nwait 0.1\n"))
        << report.str();
    // The counterpart is the full tour below, which sets debug.verbose=1 and expects the "timer
    // button: click" line in the output.
    bool quiet = !engine::Log::capturedContains("timer button");
    engine::Log::stopCapture();
    EXPECT_TRUE(quiet);
}

TEST(DemoProgram, RunsTheWholeTourHeadless) {
    auto dir = testing_support::makeTempDir("ostrine-toolkit-demo");
    auto file = dir / "tour.txt";
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before the program opens it. The tour is a raw string: a \n in an expected text reaches the
    // file as a backslash and an n, and does not break the step in two.
    std::ofstream(file) << kTour;
    // popen captures standard output only, so 2>&1 is what brings error output into the text
    // checked below.
    std::string command = std::string(TOOLKIT_DEMO) + " --headless --data-dir " + (dir / "data").string() +
                          " --set debug.verbose=1 --script " + file.string() + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 512> buffer;
    // Reads until the program closes its output. Lines longer than the buffer arrive in pieces and
    // are joined again by the appending.
    while (fgets(buffer.data(), buffer.size(), pipe))
        output += buffer.data();
    // pclose waits for the program and returns a wait status, not an exit code. It has to be
    // unpacked, and WEXITSTATUS means something only once WIFEXITED holds, so a program killed by
    // a signal fails at that assertion.
    int status = pclose(pipe);
    // Comes before the checks on the result, so a failure there does not leave the directory
    // behind.
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_THAT(output, HasSubstr("ThreadJob"));
    EXPECT_THAT(output, HasSubstr("ThreadCallback"));
    EXPECT_THAT(output, HasSubstr("timer button: click"));
}

}  // namespace

namespace {

TEST(DemoProgram, ItsHelpAndItsErrorsNameItsOwnProgram) {
    // Each entry starts with a space because it is appended straight to the program's path. The
    // trace tells which of the two arguments failed.
    for (const char* arguments : {" --help", " --bogus"}) {
        SCOPED_TRACE(arguments);
        FILE* pipe = popen((std::string(TOOLKIT_DEMO) + arguments + " 2>&1").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        std::array<char, 512> buffer;
        while (fgets(buffer.data(), buffer.size(), pipe))
            output += buffer.data();
        // The exit status is ignored here: only the wording of the help and error text is
        // compared.
        pclose(pipe);
        EXPECT_THAT(output, HasSubstr("usage: ostrine-toolkit-demo [options]"));
        // The space and bracket after the name matter: "usage: ostrine-toolkit-demo [" does not
        // contain "usage: ostrine [", so the right usage line cannot trip this check.
        EXPECT_THAT(output, testing::Not(HasSubstr("usage: ostrine [")));
    }
}

}  // namespace
