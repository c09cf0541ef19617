// The running app with a controller: the navigation handler comes with the first scene, the main menu's
// default button carries the frame, a factory yes/no dialog is driven by the pad, and the headless front
// does the same from a script.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "account/AccountManager.h"
#include "app/AudioController.h"
#include "app/Dialog2Buttons.h"
#include "app/DialogConfirmation.h"
#include "app/EventSystemV2.h"
#include "app/GameManager.h"
#include "engine/core/Files.h"
#include "engine/core/Prefs.h"
#include "engine/input/InputSystem.h"
#include "input/mapping/ControllerConfig.h"
#include "input/runtime/ActiveController.h"
#include "input/runtime/ControlNavigationHandler.h"
#include "input/runtime/GameInputController.h"
#include "tests/composition/startup/AppFixture.h"

namespace {

// Both connectController and setControllerButton take this id; they must name the same pad, or a
// press reaches no connected controller.
constexpr int kPad = 9;
constexpr int kRight = 15;

class ControllerMenusTest : public AppFixture {
  protected:
    engine::InputSystem& in() { return engine::InputSystem::of(world()); }
    // Down and up each get a frame of their own, so the press is seen as one short push and the
    // button is free again before the next call.
    void padPress(int button) {
        in().setControllerButton(kPad, button, true);
        t.frame();
        in().setControllerButton(kPad, button, false);
        t.frame();
    }
    // Counts the elements playing the first effect clip at this moment, so a sound started twice
    // shows up as 2. It needs a booted world, because the resolved audio controller is used
    // without a null check.
    int selectSounds() {
        auto* audio = world().container().tryResolve<app::AudioController>();
        int n = 0;
        // Both tests matter: an element may be busy with another clip, or hold this clip without
        // playing it. Empty slots are skipped.
        for (const auto& element : audio->elements)
            if (element && element->IsPlaying() && element->audioSource->clip == audio->sfxClip[0])
                ++n;
        return n;
    }
    // Null has two meanings here, no handler or a handler with nothing selected, so the tests
    // check the handler itself where the difference counts.
    engine::SceneObject* framed() {
        auto* handler = input::ControlNavigationHandler::Instance();
        return handler ? handler->currentButton() : nullptr;
    }
};

TEST_F(ControllerMenusTest, MainMenuFramesItsDefaultButtonAndAYesNoDialogFollowsThePad) {
    storeConsent();
    boot();
    ASSERT_TRUE(runUntilScene("MainMenu"));
    t.seconds(3);  // offline the menu tells, 2.5 s after it starts, that there is no internet
    // The start button is the expected default further down, so the menu has to be in front again
    // before the pad is connected.
    if (auto* notice = world().findObjectOfType<app::DialogConfirmation>())
        notice->FinishedLoading("");
    t.seconds(2);
    ASSERT_NE(input::ControlNavigationHandler::Instance(), nullptr);
    ASSERT_NE(app::EventSystemV2::ESV2(), nullptr);
    EXPECT_EQ(framed(), nullptr);

    // No button is pressed here: connecting the pad is by itself enough to frame the default
    // button and to switch the input mode.
    in().connectController(kPad, "Script Pad", 17, 6);
    t.frames(2);
    ASSERT_NE(framed(), nullptr);
    EXPECT_EQ(framed()->name(), "BtnStart");
    EXPECT_EQ(input::GameInputController::currentInputMode(),
              input::GameInputController::InputMode::HANDHELD);

    auto* manager = world().container().tryResolve<app::GameManager>();
    auto* dialog = manager->CreateYesNoDialog("", "Title", "Question", "Yes", "No", nullptr, nullptr, false,
                                              true, nullptr);
    ASSERT_NE(dialog, nullptr);
    t.seconds(1);
    ASSERT_NE(framed(), nullptr);
    // Which of the two buttons comes first is left open. The test only needs it to lie inside the
    // dialog, and keeps it to compare with the button framed after the move.
    engine::SceneObject* first = framed();
    EXPECT_EQ(first->getComponentInParent<app::Dialog2Buttons>(), dialog);
    t.seconds(1);  // the sounds so far have ended

    padPress(kRight);
    ASSERT_NE(framed(), nullptr);
    EXPECT_NE(framed(), first);
    EXPECT_EQ(framed()->getComponentInParent<app::Dialog2Buttons>(), dialog);
    // Exactly one: 0 would mean the move was silent, 2 that one push was taken twice. The pause
    // before the push keeps older sounds out of the count.
    EXPECT_EQ(selectSounds(), 1);
    // The highlight is a single object that moves under the framed button, so its parent has to
    // change along with the selection.
    EXPECT_EQ(input::ControlNavigationHandler::Instance()->highLightObject()->parent(), framed());
}

TEST_F(ControllerMenusTest, TheAccountManagerOwnsTheOneControllerConfiguration) {
    storeConsent();
    boot();
    t.frames(3);
    auto* account = account::AccountManager::Instance();
    ASSERT_NE(account, nullptr);
    input::ControllerConfig* config = input::ControllerConfig::Instance();
    // Compares addresses, not contents: the global instance must be the very object the account
    // manager holds, since a second one would have its own list of controllers.
    EXPECT_EQ(config, &account->ControllerConfigManager());
    EXPECT_EQ(config->currentControllerName(), "non-device");
    EXPECT_TRUE(config->controllers().empty());
    auto* controller = input::GameInputController::Instance();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GameManager(), world().container().tryResolve<app::GameManager>());
    EXPECT_FALSE(input::ActiveController::mappingData().empty()) << "read when the core stood";
}

// Runs the built program as a separate process, so everything it needs is passed through files:
// preferences, script and log.
TEST(ControllerMenusScript, PadStartsTheGameFromTheFramedStartButton) {
    auto dir = testing_support::makeTempDir("ostrine-pad");
    std::filesystem::create_directories(dir / "data");
    {
        // The block ends the life of this Prefs object before the program opens the same file.
        engine::Prefs prefs;
        ASSERT_TRUE(prefs.open(dir / "data" / "prefs.db"));
        prefs.setInt(app::GameConfigs::KEY_CONSENT_ACCEPTED, 1);
        prefs.setInt(app::GameConfigs::KEY_FIRST_LAUNCH, 0);
        ASSERT_TRUE(prefs.save());
    }
    // The first wait has to cover the start-up and the 2.5 s until the notice appears, because the
    // tap needs the notice's button to exist.
    engine::files::writeAtomic(dir / "run.script",
                               "wait 8\n"
                               "expect scene MainMenu\n"
                               "tap Canvas/DialogConfirmation(Clone)/Panel/BtnOK\n"  // no internet
                               "wait 0.6\n"
                               "pad press UP\n"  // nothing above the start button: the frame stays
                               "wait 0.2\n"
                               "expect active Canvas/BtnStart/HighLight\n"
                               "pad press A\n"
                               "wait 3\n"
                               "expect scene Game\n");
    std::string command = std::string(OSTRINE_EXE) + " --headless --data-dir '" + (dir / "data").string() +
                          "' --resources '" + testing_support::TestWorld::sourceResources().string() +
                          "' --script '" + (dir / "run.script").string() + "' > '" + (dir / "log").string() +
                          "' 2>&1";
    int status = std::system(command.c_str());
    // system() returns a wait status, not an exit code, so a normal exit is checked before the
    // code is taken from it. The log is read only when the check fails, and the check does not
    // abort, so the directory is still removed afterwards.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << engine::files::readText(dir / "log").value_or("");
    std::filesystem::remove_all(dir);
}

}  // namespace
