// The headless app from scripts, through the whole road of a save: the game is saved from the pause
// menu, the player quits to the menu and comes back to it through the start button, and the picture of
// the game comes back exactly as it was saved. The game is held (its Start button) before saving, so its
// picture stands still and the two screenshots can be compared byte for byte. (A short press of the pad's
// own Start button is the game's Start in the shipped presets and button mapping.)
#include "tests/support/HeadlessScript.h"

#include <string>

#include "app/GameConfigs.h"

namespace {

namespace fs = std::filesystem;

// Offline, the save flow asks before saving without internet; its OK saves into the offline slot.
constexpr const char* kSaveWithoutInternet =
    "expect active Canvas/Dialog2Buttons(Clone)\n"
    "tap Canvas/Dialog2Buttons(Clone)/Panel/BtnPositive\n"
    "wait 0.5\n";

class StartRoadScriptTest : public testing_support::HeadlessScript {
  protected:
    StartRoadScriptTest() : HeadlessScript("ostrine-start-road") {}

    // A run for a returning user of the given age (-1 for none entered), with the extra arguments.
    int run(const std::string& name, const std::string& script, int age, const std::string& extra) {
        return HeadlessScript::run(
            name, script,
            [age](engine::Prefs& prefs) {
                if (age >= 0)
                    prefs.setInt(app::GameConfigs::KEY_USER_AGE, age);
            },
            extra);
    }
    // Whether two screenshots show the same, apart from the rewind control in the top-left corner
    // beside the game's picture, whose cooldown ring turns with the time played since the scene opened.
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

    // From the menu into a game, moved away from where a new game starts and then held, its picture
    // taken, and the pause menu's save button pressed on the first slot.
    std::string playHoldAndSave(const std::string& savedShot, bool online = false) {
        return std::string(online ? "wait 10\n" : "wait 5\n") +  // online the start-up shows four steps
               "expect scene MainMenu\n"
               "wait 1\n"
               "tap Canvas/BtnStart\n"
               "wait 3\n"
               "expect scene Game\n"
               "pad down RIGHT\n"
               "pad down DOWN\n"
               "wait 0.5\n"
               "pad up RIGHT\n"
               "pad up DOWN\n"
               "pad press START\n"  // the game's Start: it holds

               "wait 3\n"
               "screenshot " +
               shot(savedShot) +
               "\n"
               "tap Canvas/BtnPause\n"
               "wait 1.2\n"
               "expect active Canvas/DialogPause(Clone)\n"
               "tap Canvas/DialogPause(Clone)/Panel/Buttons/BtnSave\n"
               "wait 0.5\n"
               "tap Canvas/DialogSaveLoad(Clone)/Panel/Slots/Slot1\n"
               "wait 0.5\n";
    }
    // The outcome confirmed (the pause menu stays), then its main-menu button and the exit prompt's quit.
    static std::string confirmAndQuit(bool online = false) {
        return std::string("tap Canvas/DialogConfirmation(Clone)/Panel/BtnOK\n") +
               "wait 1\n"
               "expect active Canvas/DialogPause(Clone)\n"
               "tap Canvas/DialogPause(Clone)/Panel/Buttons/BtnMainMenu\n"
               "wait 0.5\n"
               "tap Canvas/Dialog2Buttons(Clone)/Panel/BtnNegative\n"
               "wait 3\n"
               "expect scene MainMenu\n" +
               // Offline the menu tells, 2.5 s after it starts, that there is no internet.
               (online ? "wait 1\n" : "wait 2\ntap Canvas/DialogConfirmation(Clone)/Panel/BtnOK\nwait 0.6\n");
    }
    // Back in the game: the picture once the game has shown it for a while. The pad is taken up again (a
    // button the held game ignores), as it drove when the game was saved: while it drives, the on-screen
    // pad is hidden.
    std::string backInTheGame(const std::string& resumedShot) {
        return "wait 3\n"
               "expect scene Game\n"
               "pad press L1\n"
               "wait 0.5\n"
               "screenshot " +
               shot(resumedShot) + "\n";
    }
};

TEST_F(StartRoadScriptTest, OfflineTheSaveWaitsInTheOfflineSlotAndResumeBringsItsPictureBack) {
    std::string script = playHoldAndSave("offline-saved");
    script += kSaveWithoutInternet;
    script += confirmAndQuit() +
              "tap Canvas/BtnStart\n"
              "wait 0.5\n"
              "expect text Canvas/Dialog2Buttons(Clone)/Panel/BtnPositive \"Resume\"\n"
              "tap Canvas/Dialog2Buttons(Clone)/Panel/BtnPositive\n" +
              backInTheGame("offline-resumed");
    ASSERT_EQ(run("offline", script, -1, ""), 0) << log("offline");
    EXPECT_FALSE(bytes("offline-saved").empty());
    EXPECT_TRUE(samePicture("offline-saved", "offline-resumed")) << "the resumed picture is the saved one";
}

TEST_F(StartRoadScriptTest, OfflineStartOverDropsTheSaveForANewGame) {
    std::string script = playHoldAndSave("over-saved");
    script += kSaveWithoutInternet;
    script += confirmAndQuit() +
              "tap Canvas/BtnStart\n"
              "wait 0.5\n"
              "tap Canvas/Dialog2Buttons(Clone)/Panel/BtnNegative\n" +
              backInTheGame("over-new") +
              // Back to the menu: the offer is gone and, with no slot save, Start begins a game at once.
              "tap Canvas/BtnPause\n"
              "wait 1.2\n"
              "tap Canvas/DialogPause(Clone)/Panel/Buttons/BtnMainMenu\n"
              "wait 0.5\n"
              "tap Canvas/Dialog2Buttons(Clone)/Panel/BtnNegative\n"
              "wait 3\n"
              "expect scene MainMenu\n"
              "wait 2\n"
              "tap Canvas/DialogConfirmation(Clone)/Panel/BtnOK\n"  // no internet
              "wait 0.6\n"
              "tap Canvas/BtnStart\n"
              "wait 3\n"
              "expect scene Game\n";
    ASSERT_EQ(run("over", script, -1, ""), 0) << log("over");
    EXPECT_FALSE(bytes("over-new").empty());
    EXPECT_FALSE(samePicture("over-saved", "over-new")) << "a new game, not the saved one";
}

TEST_F(StartRoadScriptTest, OnlineAnUnderAgeUserLoadsTheFirstSlotFromTheStartGameDialog) {
    const std::string script = playHoldAndSave("online-saved", true) + confirmAndQuit(true) +
                               "tap Canvas/BtnStart\n"
                               "wait 0.5\n"
                               "expect active Canvas/DialogStartGame(Clone)/Panel/Buttons/BtnLoad\n"
                               "tap Canvas/DialogStartGame(Clone)/Panel/Buttons/BtnLoad\n"
                               "wait 0.5\n"
                               "tap Canvas/DialogSaveLoad(Clone)/Panel/Slots/Slot1\n" +
                               backInTheGame("online-loaded");
    ASSERT_EQ(run("online", script, 10, "--set network=wifi"), 0) << log("online");
    EXPECT_FALSE(bytes("online-saved").empty());
    EXPECT_TRUE(samePicture("online-saved", "online-loaded")) << "the loaded picture is the saved one";
}

}  // namespace
