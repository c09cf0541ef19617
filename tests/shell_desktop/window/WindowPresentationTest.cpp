#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "shell/desktop/DesktopWindow.h"
#include "shell/desktop/WindowLoop.h"
#include "tests/shell_desktop/xvfb/XPixels.h"
#include "tests/shell_desktop/xvfb/XvfbServer.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using namespace shell::desktop;
using desktop_testing::runCommand;
using desktop_testing::XvfbServer;

namespace {

// Writes down where touches begin.
class TouchLog : public Behaviour {
  public:
    std::vector<Vector2> began;
    void update() override {
        for (const Touch& touch : InputSystem::of(world()).touches())
            if (touch.phase == TouchPhase::Began)
                began.push_back(touch.position);
    }
};

// The window on a virtual X server of the test's own, read back through the X server.
class WindowPresentationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        auto server = XvfbServer::start(error);
        if (!server)
            GTEST_SKIP() << "no virtual X server: " << error;
        xvfb_.emplace(std::move(*server));
        if (runCommand({"xdotool", "version"}, {"DISPLAY=" + xvfb_->display()}).exitCode != 0)
            GTEST_SKIP() << "no xdotool to click with";
        setenv("DISPLAY", xvfb_->display().c_str(), 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            GTEST_SKIP() << "no video on " << xvfb_->display() << ": " << SDL_GetError();
        video_ = true;
        // 600 x 500 for a 1136 x 640 picture: 600 x 338 with bars of 81 above and below.
        window_ = DesktopWindow::open({.width = 600, .height = 500}, error);
        ASSERT_TRUE(window_) << error;
        pixels_ = std::make_unique<desktop_testing::XPixels>(xvfb_->display());
        ASSERT_TRUE(pixels_->connected());
    }
    void TearDown() override {
        pixels_.reset();
        window_.reset();
        if (video_)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        unsetenv("DISPLAY");
    }

    unsigned long xWindow() const { return desktop_testing::XPixels::windowOf(window_->handle()); }
    // The window's pixel as the X server holds it, 0xRRGGBB.
    uint32_t shownPixel(int x, int y) const { return pixels_->pixel(xWindow(), x, y).value_or(0xdeadbeef); }
    std::vector<std::string> xEnvironment() const { return {"DISPLAY=" + xvfb_->display()}; }

    std::optional<XvfbServer> xvfb_;
    bool video_ = false;
    std::unique_ptr<DesktopWindow> window_;
    std::unique_ptr<desktop_testing::XPixels> pixels_;
};

RgbaImage testPicture() {
    // Left half red, right half blue, the top 64 rows green: which way up and which way round it shows.
    RgbaImage picture(1136, 640);
    for (int row = 0; row < 640; ++row)
        for (int x = 0; x < 1136; ++x)
            picture.setPixel(x, row,
                             row < 64  ? Color32{0, 255, 0, 255}
                             : x < 568 ? Color32{255, 0, 0, 255}
                                       : Color32{0, 0, 255, 255});
    return picture;
}

TEST_F(WindowPresentationTest, ThePictureShowsScaledToFitBetweenBlackBarsAndAClickLandsOnTheScreen) {
    testing_support::TestWorld t;
    SystemClock realClock;
    t.world().setClock(realClock);
    auto& touches = SceneObject::create("Touches").addComponent<TouchLog>();
    RgbaImage picture = testPicture();
    WindowLoop loop(t.world(), *window_, {.picture = [&] { return &picture; }});
    loop.run(3);

    EXPECT_EQ(shownPixel(300, 40), 0x000000u);   // the top bar
    EXPECT_EQ(shownPixel(300, 460), 0x000000u);  // the bottom bar
    EXPECT_EQ(shownPixel(300, 86), 0x00ff00u);   // the picture's top rows at the top
    EXPECT_EQ(shownPixel(150, 300), 0xff0000u);
    EXPECT_EQ(shownPixel(450, 300), 0x0000ffu);

    // A click through the X server at (150, 250) of the window is (284, 320) on the screen, give or take
    // the scaling's rounding.
    auto moved = runCommand(
        {"xdotool", "mousemove", "--window", std::to_string(xWindow()), "150", "250", "click", "1"},
        xEnvironment());
    ASSERT_EQ(moved.exitCode, 0) << moved.output;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (touches.began.empty() && std::chrono::steady_clock::now() < deadline)
        loop.step();
    ASSERT_EQ(touches.began.size(), 1u);
    EXPECT_NEAR(touches.began[0].x, 284, 2.5);
    EXPECT_NEAR(touches.began[0].y, 320, 2.5);
}

}  // namespace
