// The on-screen pad in the headless app: its pictures lie over the game at the centres the layout
// computes, the stored opacity blends them, and a finger on A presses the game's A while A's picture shows
// it pressed; and in play the options lead to the controls' help pages.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameConfigs.h"
#include "engine/core/Files.h"
#include "engine/core/Prefs.h"
#include "engine/graphics/ImageCodec.h"
#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

constexpr int W = 1136, H = 640;  // the headless screen

class PadScriptTest : public testing::Test {
  protected:
    PadScriptTest() : dir_(testing_support::makeTempDir("ostrine-pad-script")) {}
    ~PadScriptTest() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Exit code of ostrine --headless with the script, for a returning user with the pad's opacity stored.
    int run(const std::string& name, float opacity, const std::string& script) {
        fs::path data = dir_ / ("data-" + name);
        fs::create_directories(data);
        {
            engine::Prefs prefs;
            EXPECT_TRUE(prefs.open(data / "prefs.db"));
            prefs.setInt(app::GameConfigs::KEY_CONSENT_ACCEPTED, 1);
            prefs.setInt(app::GameConfigs::KEY_FIRST_LAUNCH, 0);
            for (int step = 0; step < 4; ++step)  // the tutorial was seen
                prefs.setInt("TUTORIAL_STEP_" + std::to_string(step), 1);
            prefs.setFloat("KEY_CONTROLLER_OPACITY", opacity);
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
    std::shared_ptr<engine::Texture2D> picture(const std::string& name) {
        auto bytes = engine::files::readBytes(dir_ / (name + ".png"));
        return bytes ? engine::image::decode(*bytes) : nullptr;
    }

    static std::string intoTheGame() {
        return "wait 5\n"
               "expect scene MainMenu\n"
               "wait 1\n"
               "tap Canvas/BtnStart\n"
               "wait 3\n"
               "expect scene Game\n"
               "expect active Canvas/Pad/BtnA\n"
               "wait 2\n";
    }

    fs::path dir_;
};

// The centres of the d-pad and of A on the wide screen, from the default positions.
const int kDPadX = static_cast<int>(0.105838f * W), kDPadY = static_cast<int>(0.1881836f * H);
const int kAX = static_cast<int>(W - 0.2399125f * W), kAY = static_cast<int>(0.1003906f * H);

// The middle of the game's first lamp (8, 236 of its 320 x 240 picture, rows from the top) in the picture
// the play scene draws 856 x 642 at the screen's centre.
const int kLampX = 140 + 8 * 856 / 320, kLampY = H - 1 - (-1 + 236 * 642 / 240);

int channelGap(engine::Color32 a, engine::Color32 b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

engine::Color32 half(engine::Color32 a, engine::Color32 b) {
    auto mid = [](uint8_t x, uint8_t y) { return static_cast<uint8_t>((x + y) / 2); };
    return {mid(a.r, b.r), mid(a.g, b.g), mid(a.b, b.b), 255};
}

TEST_F(PadScriptTest, ThePadLiesOverTheGameWithItsOpacityAndAFingerOnAPressesA) {
    ASSERT_EQ(run("clear", 0, intoTheGame() + "screenshot " + shot("clear") + "\n"), 0) << log("clear");
    ASSERT_EQ(run("half", 0.5f, intoTheGame() + "screenshot " + shot("half") + "\n"), 0) << log("half");
    ASSERT_EQ(run("full", 1,
                  intoTheGame() + "screenshot " + shot("full") +
                      "\n"
                      "touch down Canvas/Pad/BtnA\n"
                      "wait 0.5\n"
                      "screenshot " +
                      shot("held") +
                      "\n"
                      "touch up Canvas/Pad/BtnA\n"
                      "wait 0.5\n"
                      "screenshot " +
                      shot("released") +
                      "\n"
                      "tap Canvas/Pad/BtnA\n"
                      "wait 0.5\n"),
              0)
        << log("full");
    auto clear = picture("clear"), halfway = picture("half"), full = picture("full");
    auto held = picture("held"), released = picture("released");
    ASSERT_TRUE(clear && halfway && full && held && released);

    struct Place {
        const char* name;
        int x, y;
        engine::Color32 drawn;  // the pad picture's own colour there
    };
    const Place places[] = {
        {"d-pad", kDPadX, kDPadY, {215, 218, 226, 255}},  // the middle of the cross
        {"A", kAX, kAY, {255, 255, 255, 255}},            // the middle of the letter
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        engine::Color32 under = clear->getPixel(p.x, p.y), over = full->getPixel(p.x, p.y);
        EXPECT_LE(channelGap(over, p.drawn), 3);
        EXPECT_GT(channelGap(over, under), 30) << "the pad shows over what lies beneath it";
        EXPECT_LE(channelGap(halfway->getPixel(p.x, p.y), half(over, under)), 3);
    }

    // Held, A shows its pressed picture (the letter dimmed), and the game lights A's lamp.
    EXPECT_LE(channelGap(held->getPixel(kAX, kAY), {210, 210, 210, 255}), 3);
    EXPECT_LE(channelGap(released->getPixel(kAX, kAY), {255, 255, 255, 255}), 3);
    // A's lamp: the game's first lamp in the band below its floor, at the picture's bottom left.
    engine::Color32 lit = held->getPixel(kLampX, kLampY), unlit = released->getPixel(kLampX, kLampY);
    EXPECT_GT(lit.r, 200);
    EXPECT_GT(lit.g, 150);
    EXPECT_LT(lit.b, 120);
    EXPECT_GT(channelGap(lit, unlit), 60);
}

// In play, the options' controls row leads to the touch controls' help pages and on to the layout editor.
TEST_F(PadScriptTest, TheOptionsControlsRowOpensTheHelpPages) {
    EXPECT_EQ(run("help", 1,
                  intoTheGame() +
                      "tap Canvas/BtnPause\n"
                      "wait 0.5\n"
                      "tap Canvas/DialogPause(Clone)/Panel/Buttons/BtnOptions\n"
                      "wait 0.6\n"
                      "tap Canvas/DialogSettings(Clone)/Panel/BtnControls\n"
                      "wait 0.6\n"
                      "expect text Canvas/DialogControls(Clone)/Panel/Header/Title \"Touch controls\"\n"
                      "expect active Canvas/DialogControls(Clone)/Panel/Layout6\n"
                      "tap Canvas/DialogControls(Clone)/Panel/BtnHandheld\n"
                      "wait 0.6\n"
                      "expect active Canvas/DialogControlsHandheld(Clone)/Panel/SecondLine\n"
                      "tap Canvas/DialogControlsHandheld(Clone)/Panel/BtnBack\n"
                      "wait 0.6\n"
                      "expect active Canvas/DialogControls(Clone)/Panel/BtnCustomize\n"
                      "tap Canvas/DialogControls(Clone)/Panel/BtnCustomize\n"
                      "wait 1\n"
                      "expect active Canvas/DialogAdvancedControlSettings(Clone)/LayoutPage/BtnConfirm\n"),
              0)
        << log("help");
}

}  // namespace
