/*
 * Runs the desktop app as a child process and judges it from outside, by its exit code, its output
 * and the PNG it writes. For each of its tests the fixture makes a temporary directory and starts
 * a virtual X server, and skips the test if that server or xdotool is not to be had. Clicks come
 * from xdotool through the X server, or from a script that the app plays itself. The environment
 * passed to each run decides whether it finds a display.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Files.h"
#include "engine/graphics/ImageCodec.h"
#include "tests/shell_desktop/xvfb/XvfbServer.h"
#include "tests/support/TestWorld.h"

using namespace std::chrono_literals;
using desktop_testing::ChildProcess;
using desktop_testing::CommandResult;
using desktop_testing::runCommand;
using desktop_testing::XvfbServer;

namespace {

constexpr engine::Color32 kGreen{0, 255, 0, 255};
constexpr engine::Color32 kRed{255, 0, 0, 255};
// The scene's blue of 0.5 is 127.5 as a byte, so rounding either way stays within the tolerance of
// near().
constexpr engine::Color32 kBackground{0, 0, 128, 255};

// Gives null if the file cannot be read, so callers assert the result before they look at pixels.
std::shared_ptr<engine::Texture2D> readPng(const std::filesystem::path& file) {
    auto bytes = engine::files::readBytes(file);
    return bytes ? engine::image::decode(*bytes) : nullptr;
}

// Allows a difference of 2 in each colour channel, so 128 matches 126 to 130. Alpha is not
// compared.
bool near(engine::Color32 a, engine::Color32 b) {
    auto close = [](uint8_t x, uint8_t y) { return std::abs(int(x) - int(y)) <= 2; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

// Whether the label's band at the top of the screen has light (text) pixels.
bool labelDrawn(const engine::Texture2D& shot) {
    // Rows count from the bottom, so 560 to 639 is the label's band, and the columns are the
    // middle 336 around its centre at 568. Asking for both red and blue above 200 leaves out the
    // dark blue background.
    int light = 0;
    for (int y = 560; y < 640; ++y)
        for (int x = 400; x < 736; ++x)
            if (shot.getPixel(x, y).r > 200 && shot.getPixel(x, y).b > 200)
                ++light;
    // A few stray pixels are not enough to count as text.
    return light > 50;
}

// The app (with the window tests' scene, see app/DeskTestScene.h) run in its window on a virtual X
// server of the test's own, with SDL's silent sound driver.
class AppWindowTest : public ::testing::Test {
  public:
    // Public because the test without a display, which does not use this fixture, needs it too.
    // The display variables are set to nothing rather than left out, so that the desktop the tests
    // are started from does not supply one.
    static std::vector<std::string> noDisplay() {
        return {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy"};
    }

  protected:
    void SetUp() override {
        dir_ = testing_support::makeTempDir("app-window");
        std::string error;
        auto server = XvfbServer::start(error);
        if (!server)
            GTEST_SKIP() << "no virtual X server: " << error;
        // Kept as a member so that the server outlives every app the test starts.
        xvfb_.emplace(std::move(*server));
        if (runCommand({"xdotool", "version"}, {"DISPLAY=" + xvfb_->display()}).exitCode != 0)
            GTEST_SKIP() << "no xdotool to click with";
    }
    void TearDown() override {
        // With an error code, a directory that cannot be removed does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::vector<std::string> windowEnvironment() const {
        return {"DISPLAY=" + xvfb_->display(), "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy"};
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::string script(const std::string& name, const std::string& screenshot) const {
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before its path goes to the app. The screenshot comes last and so shows the
        // clicked state.
        std::ofstream(path(name)) << "wait 0.2\n"
                                     "expect scene DeskTest\n"
                                     "expect text Canvas/Label \"Ready\"\n"
                                     "tap Canvas/BtnStart\n"
                                     "expect text Canvas/Label \"Clicked\"\n"
                                     "screenshot "
                                  << screenshot << "\n";
        return path(name);
    }

    // The app's window id, once it is on the screen (within the timeout).
    std::string findWindow(std::chrono::milliseconds timeout) const {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            // The pattern is anchored at both ends, so a window whose title merely contains the
            // name is not taken.
            CommandResult found = runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Ostrine$"},
                                             windowEnvironment(), 5s);
            // xdotool prints one id per line, and the first is used: "123" and "456" on two lines
            // give "123".
            if (found.exitCode == 0 && !found.output.empty())
                return found.output.substr(0, found.output.find('\n'));
            std::this_thread::sleep_for(100ms);
        }
        // An empty string means that no window appeared in time.
        return {};
    }

    std::filesystem::path dir_;
    std::optional<XvfbServer> xvfb_;
};

TEST_F(AppWindowTest, AClickThroughTheXServerPressesTheButtonOnTheScreen) {
    auto app =
        ChildProcess::spawn({OSTRINE_DESKTEST_APP, "--window", "--seconds", "30", "--data-dir", path("data"),
                             "--set", "desktest.quitAfterClick=1", "--screenshot", path("shot.png")},
                            windowEnvironment(), path("app.log"));
    ASSERT_TRUE(app);
    std::string window = findWindow(15s);
    ASSERT_FALSE(window.empty()) << "no window; the app said: "
                                 << engine::files::readText(path("app.log")).value_or("");
    // The window is 1136 x 640, the screen's size: the button's centre is at (284, 320) in both. Clicks
    // repeat until the app has one that lands (its scene may still be loading) and quits.
    std::optional<int> exitCode;
    auto deadline = std::chrono::steady_clock::now() + 25s;
    while (!exitCode && std::chrono::steady_clock::now() < deadline) {
        runCommand({"xdotool", "mousemove", "--window", window, "284", "320", "click", "1"},
                   windowEnvironment(), 5s);
        // The wait is also the pause between clicks; it yields no value while the app is still
        // running.
        exitCode = app->wait(300ms);
    }
    // If the app never quit, exitCode is still empty, which does not equal 0 either, so a timeout
    // fails here too.
    ASSERT_EQ(exitCode, 0) << engine::files::readText(path("app.log")).value_or("");

    auto shot = readPng(path("shot.png"));
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), 1136);
    ASSERT_EQ(shot->height(), 640);
    // The exit code alone does not prove that the click landed; the green button does. It covers x
    // 134 to 434 and y 220 to 420, so (140, 225) is 6 and 5 pixels inside its corner and (284,
    // 430) is 10 above its top edge.
    EXPECT_TRUE(near(shot->getPixel(284, 320), kGreen));
    EXPECT_TRUE(near(shot->getPixel(140, 225), kGreen));  // just inside the button's corner
    EXPECT_TRUE(near(shot->getPixel(900, 300), kBackground));
    EXPECT_TRUE(near(shot->getPixel(284, 430), kBackground));  // just above the button
    EXPECT_TRUE(labelDrawn(*shot));
}

TEST_F(AppWindowTest, HeadlessAndWindowRunsOfOneScriptShowTheSameSceneAndTexts) {
    // Each run has its own data directory, so nothing saved by the first can influence the second.
    CommandResult headless =
        runCommand({OSTRINE_DESKTEST_APP, "--headless", "--data-dir", path("data-headless"), "--script",
                    script("headless.txt", path("headless.png"))},
                   noDisplay(), 60s);
    ASSERT_EQ(headless.exitCode, 0) << headless.output;
    CommandResult windowed = runCommand({OSTRINE_DESKTEST_APP, "--window", "--data-dir", path("data-window"),
                                         "--script", script("window.txt", path("window.png"))},
                                        windowEnvironment(), 60s);
    ASSERT_EQ(windowed.exitCode, 0) << windowed.output;

    auto a = readPng(path("headless.png"));
    auto b = readPng(path("window.png"));
    ASSERT_TRUE(a && b);
    // Two equal pictures could both be wrong, so one is first checked for the clicked button and
    // the label. The comparison after that is exact, with no tolerance.
    EXPECT_TRUE(near(a->getPixel(284, 320), kGreen));
    EXPECT_TRUE(labelDrawn(*a));
    EXPECT_EQ(a->rawData(), b->rawData()) << "the window's run drew another picture";
}

TEST_F(AppWindowTest, AFailedExpectationInTheWindowExitsNonZero) {
    // The script never taps the button, so the label still reads "Ready" and the expectation has
    // to fail.
    std::ofstream(path("failing.txt")) << "wait 0.1\nexpect text Canvas/Label \"Clicked\"\n";
    CommandResult run = runCommand(
        {OSTRINE_DESKTEST_APP, "--window", "--data-dir", path("data"), "--script", path("failing.txt")},
        windowEnvironment(), 60s);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("Ready"), std::string::npos) << run.output;  // what was found
}

TEST_F(AppWindowTest, TheAppOpensItsWindowAndWritesTheLastFrame) {
    CommandResult run = runCommand({OSTRINE_APP, "--window", "--seconds", "0.5", "--data-dir", path("data"),
                                    "--screenshot", path("app.png")},
                                   windowEnvironment(), 60s);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto shot = readPng(path("app.png"));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 1136);
    EXPECT_EQ(shot->height(), 640);
}

TEST(AppWithoutDisplay, SaysSoAndRunsAShortHeadlessDemo) {
    auto dir = testing_support::makeTempDir("no-display");
    auto path = [&](const std::string& name) { return (dir / name).string(); };
    auto noDisplay = [] { return AppWindowTest::noDisplay(); };
    // Neither --window nor --headless is given, so the app chooses by itself and falls back to a
    // headless run that still succeeds.
    CommandResult demo = runCommand(
        {OSTRINE_APP, "--seconds", "0.2", "--data-dir", path("data"), "--screenshot", path("demo.png")},
        noDisplay(), 60s);
    ASSERT_EQ(demo.exitCode, 0) << demo.output;
    EXPECT_NE(demo.output.find("no display found"), std::string::npos) << demo.output;
    EXPECT_NE(demo.output.find(path("demo.png")), std::string::npos) << demo.output;
    EXPECT_TRUE(std::filesystem::exists(path("demo.png")));

    // No display named, or one named without a server behind it (SDL would fall back on its off-screen
    // driver and run an invisible window for ever).
    const std::vector<std::vector<std::string>> environments = {
        noDisplay(),
        {"DISPLAY=:64999", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=dummy"},
    };
    for (const auto& environment : environments) {
        SCOPED_TRACE(environment.front());
        // With --window there is no fallback: the same lack of a display now ends the run with
        // exit code 3.
        CommandResult forced = runCommand(
            {OSTRINE_APP, "--window", "--seconds", "0.2", "--data-dir", path("data")}, environment, 60s);
        EXPECT_EQ(forced.exitCode, 3);
        EXPECT_NE(forced.output.find("no display"), std::string::npos) << forced.output;
    }
    // A display that is named but has no server must lead to the same fallback as no display at
    // all.
    CommandResult serverless = runCommand(
        {OSTRINE_APP, "--seconds", "0.2", "--data-dir", path("data"), "--screenshot", path("demo2.png")},
        environments[1], 60s);
    EXPECT_EQ(serverless.exitCode, 0) << serverless.output;
    EXPECT_NE(serverless.output.find("no display found"), std::string::npos) << serverless.output;
    // There is no fixture here to remove the directory.
    std::filesystem::remove_all(dir);
}

}  // namespace
