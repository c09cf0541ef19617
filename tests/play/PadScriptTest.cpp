// The on-screen pad in the headless app: its pictures lie over the game at the centres the layout
// computes, the stored opacity blends them, and a finger on A presses the game's A while A's picture shows
// it pressed; and in play the options lead to the controls' help pages.
#include "tests/support/HeadlessScript.h"

#include <string>

namespace {

constexpr int W = 1136, H = 640;  // the headless screen

class PadScriptTest : public testing_support::HeadlessScript {
  protected:
    PadScriptTest() : HeadlessScript("ostrine-pad-script") {}

    // A run for a returning user with the pad's opacity stored.
    int run(const std::string& name, float opacity, const std::string& script) {
        return HeadlessScript::run(name, script, [opacity](engine::Prefs& prefs) {
            prefs.setFloat("KEY_CONTROLLER_OPACITY", opacity);
        });
    }

    static std::string intoTheGame() {
        return HeadlessScript::intoTheGame() +
               "expect active Canvas/Pad/BtnA\n"
               "wait 2\n";
    }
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
                      "tap Canvas/DialogSettings(Clone)/Panel/Scroll/Viewport/Rows/ControlSettings/BtnControls\n"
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
