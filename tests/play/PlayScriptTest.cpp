// The headless app playing the game from a script: the picture shows and moves with the pad, a script
// run twice gives the same pixels, the back key pauses (the picture holds still), the pause menu resumes,
// and its main-menu button leads back to the menu.
#include "tests/support/HeadlessScript.h"

#include <string>

namespace {

class PlayScriptTest : public testing_support::HeadlessScript {
  protected:
    PlayScriptTest() : HeadlessScript("ostrine-play-script") {}

    static std::string intoTheGame() {
        return HeadlessScript::intoTheGame() + "expect active Canvas/Picture\n";
    }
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
