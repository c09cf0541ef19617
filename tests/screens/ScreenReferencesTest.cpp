// The play scene's screens at the window's sizes, held against their reference pictures: the rewind
// control, the pause menu, the layout editor (reached by touch) and the controller mapping dialog
// (reached with a pad alone, as a pad in use is what opens it).
#include <string>

#include "tests/support/HeadlessScript.h"
#include "tests/support/ReferencePicture.h"

namespace {

using testing_support::PictureRegion;
using testing_support::ReferencePicture;

// A window size, from which the test takes its run settings, its picture names and the region to
// compare.
struct ScreenSize {
    int width, height;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
    std::string settings() const {
        return "--set screen.width=" + std::to_string(width) +
               " --set screen.height=" + std::to_string(height);
    }
    // The rewind control's corner of the play scene, which scales with the screen's height.
    PictureRegion rewindCorner() const {
        // Rounds down to an even number. A height of 720 gives 160 * 720 / 640 = 180 and 140 * 720
        // / 640 = 157, which becomes 156; at 640 the corner is exactly 160 by 140.
        auto even = [](int v) { return v / 2 * 2; };
        return {0, 0, even(160 * height / 640), even(140 * height / 640)};
    }
};

class ScreenReferencesTest : public testing_support::HeadlessScript,
                             public testing::WithParamInterface<ScreenSize> {
  protected:
    ScreenReferencesTest() : HeadlessScript("ostrine-screens-") {}
};

TEST_P(ScreenReferencesTest, ThePlaySceneScreensMatchTheirReferences) {
    const ScreenSize& size = GetParam();
    // The size is part of every run and picture name, so the sizes neither overwrite each other's
    // screenshots nor share a reference.
    const std::string touch = "touch-" + size.name(), pad = "pad-" + size.name();
    const std::string rewind = "rewind-" + size.name(), pause = "pause-" + size.name(),
                      editor = "editor-" + size.name(), mapping = "mapping-" + size.name();
    // The touch run takes three pictures on one path: play scene, pause menu, then options and
    // controls to the layout editor. The waits let each dialog open before the next tap, and the
    // "expect active" steps make the run fail at the wrong screen instead of taking a picture of
    // it.
    std::string byTouch = intoTheGame() +
                          "wait 1\n"
                          "screenshot " +
                          shot(rewind) +
                          "\n"
                          "tap Canvas/BtnPause\n"
                          "wait 1.2\n"
                          "expect active Canvas/DialogPause(Clone)\n"
                          "screenshot " +
                          shot(pause) +
                          "\n"
                          "tap Canvas/DialogPause(Clone)/Panel/Buttons/BtnOptions\n"
                          "wait 1\n"
                          "tap Canvas/DialogSettings(Clone)/Panel/Scroll/Viewport/Rows/ControlSettings/BtnControls\n"
                          "wait 1\n"
                          "tap Canvas/DialogControls(Clone)/Panel/BtnCustomize\n"
                          "wait 1.5\n"
                          "expect active Canvas/DialogAdvancedControlSettings(Clone)\n"
                          "screenshot " +
                          shot(editor) + "\n";
    // A failed run may have left out screenshots, so the test stops here and shows the log rather
    // than comparing missing pictures.
    ASSERT_EQ(run(touch, byTouch, {}, size.settings()), 0) << log(touch);
    // A separate run that enters the game afresh and uses no tap after that. START opens the pause
    // menu with BtnResume highlighted; DOWN and A then choose the entry below it, and a second
    // DOWN and A in the next dialog lead to the controller mapping.
    std::string byPad = intoTheGame() +
                        "wait 1\n"
                        "pad down START\n"
                        "wait 1\n"
                        "pad up START\n"
                        "wait 1\n"
                        "expect active Canvas/DialogPause(Clone)/Panel/Buttons/BtnResume/HighLight\n"
                        "pad press DOWN\n"
                        "wait 0.2\n"
                        "pad press A\n"
                        "wait 1\n"
                        "pad press DOWN\n"
                        "wait 0.2\n"
                        "pad press A\n"
                        "wait 1\n"
                        "expect active Canvas/DialogControllerMapping(Clone)\n"
                        "screenshot " +
                        shot(mapping) + "\n";
    ASSERT_EQ(run(pad, byPad, {}, size.settings()), 0) << log(pad);

    // Of the play scene, just the corner with the rewind control is compared; the three dialogs
    // are compared as whole pictures. EXPECT lets all four comparisons report in one run.
    EXPECT_TRUE(ReferencePicture::Matches(shot(rewind), rewind, size.rewindCorner()));
    EXPECT_TRUE(ReferencePicture::Matches(shot(pause), pause));
    EXPECT_TRUE(ReferencePicture::Matches(shot(editor), editor));
    EXPECT_TRUE(ReferencePicture::Matches(shot(mapping), mapping));
}

// Two wide shapes of nearly the same ratio and one of 4:3, with three different heights, so the
// scaling of the corner is exercised as well.
INSTANTIATE_TEST_SUITE_P(WindowSizes, ScreenReferencesTest,
                         testing::Values(ScreenSize{1136, 640}, ScreenSize{1280, 720}, ScreenSize{1024, 768}),
                         [](const testing::TestParamInfo<ScreenSize>& info) {
                             // Gives names such as At1136x640, made of letters and digits as
                             // GoogleTest requires.
                             return "At" + info.param.name();
                         });

}  // namespace
