// The headless app driven by a game controller alone, no finger on the screen: a new adult player passes
// the age gate and the legal prompt, plays through the tutorial's steps, opens the pause menu with the
// pad's own Start button, moves through it and resumes; and a player saves into a slot and loads it back
// through the save/load dialogs. Each screen has a default button that carries the highlight frame.
#include "tests/support/HeadlessScript.h"

#include <string>

#include "app/GameConfigs.h"

namespace {

class PadAloneScriptTest : public testing_support::HeadlessScript {
  protected:
    PadAloneScriptTest() : HeadlessScript("ostrine-pad-alone") {}

    // Whether two screenshots show the same, apart from the rewind control in the top-left corner,
    // whose cooldown ring turns with the time played since the scene opened.
    bool samePicture(const std::string& a, const std::string& b) {
        auto first = picture(a), second = picture(b);
        if (!first || !second || first->width() != second->width() || first->height() != second->height())
            return false;
        constexpr int kRewindWidth = 140, kRewindHeight = 100;
        for (int y = 0; y < first->height(); ++y)
            for (int x = 0; x < first->width(); ++x) {
                const bool rewindControl = x < kRewindWidth && y >= first->height() - kRewindHeight;
                if (!rewindControl && !(first->getPixel(x, y) == second->getPixel(x, y)))
                    return false;
            }
        return true;
    }
};

// A pad press that moves the selection, then the frame on where it went.
std::string move(const std::string& direction, const std::string& to) {
    return "pad press " + direction + "\nwait 0.2\nexpect active " + to + "/HighLight\n";
}

// The pad's Start held past the long-press time: the pause menu, with its first button framed.
const std::string kHoldStart =
    "pad down START\n"
    "wait 1\n"
    "pad up START\n"
    "wait 1\n"
    "expect active Canvas/DialogPause(Clone)/Panel/Buttons/BtnResume/HighLight\n";

TEST_F(PadAloneScriptTest, AnAdultPassesTheAgeGateOpensThePauseMenuMovesThroughItAndResumes) {
    const std::string gate = "Canvas/DialogAgeGate(Clone)/Panel/";
    const std::string pause = "Canvas/DialogPause(Clone)/Panel/Buttons/";
    std::string script =
        "wait 9\n"
        "expect scene AgeGate\n"
        // The keypad's first key is framed once the pad is used: 3, then 0, then OK.
        "pad press RIGHT\n"
        "wait 0.2\n" +
        move("RIGHT", gate + "Btn3") + "pad press A\nwait 0.2\n" + move("DOWN", gate + "Btn6") +
        move("DOWN", gate + "Btn9") + move("DOWN", gate + "BtnOK") + move("LEFT", gate + "Btn0") +
        "pad press A\n"
        "wait 0.2\n"
        "expect text " +
        gate + "InputBox/Input \"30\"\n" + move("RIGHT", gate + "BtnOK") +
        "pad press A\n"
        "wait 1.5\n"
        "expect active Canvas/DialogGDPRLegalPrompt(Clone)/Panel/BtnOK/HighLight\n"
        "pad press A\n"
        "wait 3\n"
        "expect scene MainMenu\n"
        "wait 1.5\n"
        "expect active Canvas/BtnStart/HighLight\n"
        "pad press A\n"
        "wait 4\n"
        "expect scene Game\n"
        // The tutorial's pause and rewind steps: the pad's A ends each, as a tap would.
        "wait 2.5\n"
        "pad press A\n"
        "wait 1.5\n"
        "pad press A\n"
        "wait 2\n" +
        // The options step over the pause menu, then the menu itself.
        "pad down START\n"
        "wait 1\n"
        "pad up START\n"
        "wait 1.5\n"
        "expect active Canvas/DialogPause(Clone)\n"
        "pad press A\n"
        "wait 0.5\n"
        "expect active " +
        pause + "BtnResume/HighLight\n" + move("RIGHT", pause + "BtnSave") +
        move("DOWN", pause + "BtnShare") + move("LEFT", pause + "BtnOptions") +
        move("DOWN", pause + "BtnMainMenu") + move("UP", pause + "BtnOptions") +
        move("UP", pause + "BtnResume") +
        "pad press A\n"
        "wait 1\n"
        "expect active Canvas/BtnPause\n"
        "screenshot " +
        shot("resumed") + "\n";
    ASSERT_EQ(run(
                  "gate", script,
                  [](engine::Prefs& prefs) {
                      prefs.setInt(app::GameConfigs::KEY_CONSENT_ACCEPTED, 0);
                      prefs.setInt(app::GameConfigs::KEY_FIRST_LAUNCH, 1);
                      for (int step = 0; step < 4; ++step)  // a new player: the tutorial shows
                          prefs.setInt("TUTORIAL_STEP_" + std::to_string(step), 0);
                  },
                  "--set network=wifi --set device.country=DE"),
              0)
        << log("gate");
    auto resumed = picture("resumed");
    ASSERT_TRUE(resumed);
    // Resumed, the pause menu is gone: the middle of the screen is the game's, not the menu's panel.
    engine::Color32 middle = resumed->getPixel(resumed->width() / 2, resumed->height() / 2);
    EXPECT_LT(middle.r + middle.g + middle.b, 200) << "the game's dark field";
}

TEST_F(PadAloneScriptTest, APlayerSavesIntoASlotAndLoadsItBackThroughTheDialogs) {
    const std::string pause = "Canvas/DialogPause(Clone)/Panel/Buttons/";
    std::string script =
        "wait 10\n"
        "expect scene MainMenu\n"
        "wait 1\n"
        "pad press A\n"
        "wait 4\n"
        "expect scene Game\n"
        "wait 3\n"
        // A short press of Start is the game's own Start: it holds its picture.
        "pad press START\n"
        "wait 2\n"
        "screenshot " +
        shot("saved") + "\n" + kHoldStart + move("RIGHT", pause + "BtnSave") +
        "pad press A\n"
        "wait 1\n"
        "expect active Canvas/DialogSaveLoad(Clone)/Panel/Slots/Slot1/HighLight\n"
        "pad press A\n"
        "wait 1\n"
        "expect active Canvas/DialogConfirmation(Clone)/Panel/BtnOK/HighLight\n"
        "pad press A\n"
        "wait 1\n"
        "expect active " +
        pause + "BtnResume/HighLight\n" + move("DOWN", pause + "BtnOptions") +
        move("DOWN", pause + "BtnMainMenu") +
        "pad press A\n"
        "wait 1\n"
        "expect active Canvas/Dialog2Buttons(Clone)/Panel/BtnNegative/HighLight\n"
        "pad press A\n"  // quit
        "wait 4\n"
        "expect scene MainMenu\n"
        "wait 1\n"
        "pad press A\n"
        "wait 1\n"
        "expect active Canvas/DialogStartGame(Clone)/Panel/Buttons/BtnNewGame/HighLight\n" +
        move("RIGHT", "Canvas/DialogStartGame(Clone)/Panel/Buttons/BtnLoad") +
        "pad press A\n"
        "wait 1\n"
        "expect active Canvas/DialogSaveLoad(Clone)/Panel/Slots/Slot1/HighLight\n"
        "pad press A\n"
        "wait 4\n"
        "expect scene Game\n"
        "wait 2\n"
        "screenshot " +
        shot("loaded") + "\n";
    // An under-age player keeps the three slots without signing in.
    ASSERT_EQ(
        run(
            "slots", script, [](engine::Prefs& prefs) { prefs.setInt(app::GameConfigs::KEY_USER_AGE, 10); },
            "--set network=wifi"),
        0)
        << log("slots");
    EXPECT_TRUE(samePicture("saved", "loaded")) << "the loaded game is the one saved";
}

}  // namespace
