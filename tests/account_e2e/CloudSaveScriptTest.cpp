// The headless app against the test backend on loopback: an adult signs in through the game service from
// the pause menu's save, the slot is uploaded, and a fresh data folder signed in as the same player finds
// the slot in the start-game dialog's load.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/HeadlessScript.h"
#include "toolkit/MyUtilities.h"
#include "tools/test-backend/TestBackend.h"

namespace {

class CloudSaveScript : public testing_support::HeadlessScript {
  public:
    static testbackend::TestBackend::Options shipped() {
        testbackend::TestBackend::Options options;
        options.gameKey = OSTRINE_SHIPPED_GAME_KEY;
        return options;
    }
    CloudSaveScript() : HeadlessScript("ostrine-cloud-e2e-"), backend(shipped()) {
        EXPECT_TRUE(backend.start());
        const std::string certificate = (dir_ / "backend.pem").string();
        std::ofstream(certificate) << backend.certificate().certificatePem;
        for (const auto& line : backend.appSettings(certificate))
            settings += " --set '" + line + "'";
        settings += " --set network=wifi --set gameservice.player=ada --set gameservice.playerName=Ada";
    }

    int runAsAdult(const std::string& name, const std::string& script) {
        return run(
            name, script, [](engine::Prefs& prefs) { prefs.setInt(app::GameConfigs::KEY_USER_AGE, 30); },
            settings);
    }

    testbackend::TestBackend backend;
    std::string settings;
};

const std::string kSaveLoad = "Canvas/DialogSaveLoad(Clone)/Panel/";
// Online the start-up shows more steps before the main menu.
const std::string kIntoTheGame =
    "wait 10\n"
    "expect scene MainMenu\n"
    "wait 1\n"
    "tap Canvas/BtnStart\n"
    "wait 3\n"
    "expect scene Game\n";

// Whether two screenshots show the same around the place the player walks to before the save (the other
// sprites go on moving, the pad shows after a touch).
bool samePlayerRow(const std::shared_ptr<engine::Texture2D>& first,
                   const std::shared_ptr<engine::Texture2D>& second) {
    if (!first || !second || first->width() != second->width() || first->height() != second->height())
        return false;
    const int top = first->height() * 290 / 640, bottom = first->height() * 350 / 640;
    const int left = first->width() * 565 / 1136, right = first->width() * 630 / 1136;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (!(first->getPixel(x, y) == second->getPixel(x, y)))
                return false;
    return true;
}

// From the pause menu's save: the sign-in prompt, the game service's sign-in, the backend's success.
const std::string kSignInFromTheSave =
    "tap Canvas/BtnPause\n"
    "wait 1\n"
    "tap Canvas/DialogPause(Clone)/Panel/Buttons/BtnSave\n"
    "wait 1\n"
    "tap " +
    kSaveLoad +
    "Slots/Slot1\n"
    "wait 1\n"
    "tap Canvas/Dialog2Buttons(Clone)/Panel/BtnPositive\n"
    "wait 3\n"
    "tap Canvas/DialogConfirmation(Clone)/Panel/BtnOK\n"
    "wait 2\n";

TEST_F(CloudSaveScript, ASaveUploadedOnOneDeviceIsLoadedOnAFreshOne) {
    // The game's own Start holds its picture, so the screenshot shows what the save holds.
    const std::string save = kIntoTheGame +
                             "wait 2\n"
                             "pad down RIGHT\n"
                             "wait 1\n"
                             "pad up RIGHT\n"
                             "pad press START\n"
                             "wait 2\n"
                             "screenshot " +
                             shot("saved") + "\n" + kSignInFromTheSave + "tap " + kSaveLoad +
                             "Slots/Slot1\n"
                             "wait 3\n";
    ASSERT_EQ(runAsAdult("first", save), 0) << log("first");
    auto cells = backend.cellIds("gs-ada");
    ASSERT_EQ(cells.size(), 1u) << "the slot was uploaded into the player's cell";
    auto stored = backend.storedFile(cells[0]);
    ASSERT_TRUE(stored);
    const auto slotFile = dir_ / "data-first" / "Save" / "0.sav";
    EXPECT_EQ(engine::files::readText(slotFile), stored) << "the cell holds the slot's file";

    // Another device: a fresh data folder, signed in as the same player, finds the slot to load.
    const std::string load = kIntoTheGame + "wait 2\nscreenshot " + shot("fresh") + "\n" +
                             kSignInFromTheSave + "tap " + kSaveLoad +
                             "BtnClose\n"
                             "wait 1\n"
                             "tap Canvas/DialogPause(Clone)/Panel/Buttons/BtnMainMenu\n"
                             "wait 1\n"
                             "tap Canvas/Dialog2Buttons(Clone)/Panel/BtnNegative\n"
                             "wait 4\n"
                             "expect scene MainMenu\n"
                             "wait 1\n"
                             "tap Canvas/BtnStart\n"
                             "wait 1\n"
                             "tap Canvas/DialogStartGame(Clone)/Panel/Buttons/BtnLoad\n"
                             "wait 2\n"
                             "tap " +
                             kSaveLoad +
                             "Slots/Slot1\n"
                             "wait 4\n"
                             "expect scene Game\n"
                             "wait 2\n"
                             "screenshot " +
                             shot("loaded") + "\n";
    const int code = runAsAdult("second", load);
    ASSERT_EQ(code, 0) << log("second");
    EXPECT_EQ(engine::files::readText(dir_ / "data-second" / "Save" / "0.sav"), stored)
        << "the mirror downloaded and verified the slot";
    EXPECT_EQ(backend.cellIds("gs-ada").size(), 1u) << "no second cell";
    EXPECT_FALSE(samePlayerRow(picture("saved"), picture("fresh"))) << "the player moved before the save";
    EXPECT_TRUE(samePlayerRow(picture("saved"), picture("loaded"))) << "the loaded game is the one saved";
}

}  // namespace
