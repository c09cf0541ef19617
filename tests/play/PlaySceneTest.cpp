// The play scene in the app on the fake clock: pausing and returning, the back key, the app going to the
// background and back, the exit prompt, sharing the picture and the high score.
#include <algorithm>

#include "account/FacebookManager.h"
#include "app/AppServices.h"
#include "app/BaseGameDialog.h"
#include "app/Dialog2Buttons.h"
#include "app/DialogConfirmation.h"
#include "app/GameManager.h"
#include "app/IMenuNavigation.h"
#include "app/ISceneController.h"
#include "app/SceneOpener.h"
#include "engine/core/Application.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/ScreenRenderer.h"
#include "engine/ui/Text.h"
#include "input/TouchControls.h"
#include "input/pad/ControlLayoutManager.h"
#include "menus/GameSceneComponent.h"
#include "multiplayer/DialogWaitingMult.h"
#include "platform/controls/Controls.h"
#include "play/DialogPause.h"
#include "tests/emulation_host/RecordingEmulator.h"
#include "tests/play/PlayFixture.h"

namespace play_test {
namespace {

using emulation::ConsoleState;

// Each test of this fixture starts inside a single-player game that is already playing. Tests that
// need a fresh app for every row use plain TEST and build their own PlayFixture instead.
class PlaySceneTest : public PlayFixture {
  protected:
    // The two frames let the key press reach the scene before the caller looks at the result. They
    // also use up about 0.033 s of the back key's lock, which the timing of the back key test
    // counts on.
    void backKey() {
        engine::InputSystem::of(world()).tapKey(engine::KeyCode::Escape);
        t.frames(2);
    }
    // A failed assertion in enterGame returns only from that method, but GoogleTest then skips the
    // test body, so the tests can use scene and host without checking them for null.
    void SetUp() override { enterGame(); }
};

// In each row the switch is set to the opposite value while the menu is open. The value found
// after the resume can then only be the one stored at the pause, not the last one set.
TEST(PlayScenePause, ThePadGoesOffWithThePauseAndComesBackAMomentAfterResumeAsItWas) {
    struct Row {
        const char* name;
        bool onAtPause;  // the touch controls' switch when the game is paused
        bool meanwhile;  // what someone sets it to while the menu is open
    };
    const Row rows[] = {
        {"on when paused", true, false},
        {"off when paused (a hardware controller drove)", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlayFixture f;
        f.enterGame();
        auto touch = input::TouchControls::of(f.world());
        auto* layout = f.world().findObjectOfType<input::ControlLayoutManager>();
        ASSERT_TRUE(layout);
        auto* pad = layout->object().findChild("Pad");
        ASSERT_TRUE(pad);
        EXPECT_TRUE(touch.enabled() && touch.showOnTouch()) << "switched on at the start";
        EXPECT_TRUE(pad->activeSelf());
        // Set before the pause button is clicked, because the click is what stores the switch in
        // touchManagerEnabled.
        touch.setEnabled(row.onAtPause);

        f.scene->OnSettingButtonClicked();
        ASSERT_TRUE(f.scene->dialogPause);
        EXPECT_EQ(f.host->State(), ConsoleState::Pausing);
        EXPECT_FALSE(f.scene->btnPauseImage->activeSelf());
        EXPECT_EQ(f.scene->touchManagerEnabled, row.onAtPause);
        EXPECT_FALSE(f.scene->dialogPause->CanBeClosedIndirectly());
        EXPECT_FALSE(touch.enabled());
        EXPECT_FALSE(touch.showOnTouch()) << "a tap on the menu does not bring the pad back";
        // A finger on A while the menu is open presses nothing, and the pad stays hidden.
        const auto& info = f.world().application().info();
        // The layout gives the centre of A for the current screen size, so the finger lands on the
        // button wherever the layout puts it.
        engine::Vector2 a =
            layout->Look(input::ControlLayoutManager::BTN_A)
                .centre(static_cast<float>(info.screenWidth), static_cast<float>(info.screenHeight));
        auto& in = engine::InputSystem::of(f.world());
        in.beginTouch(7, a);
        // The touch is followed by a frame, so the pad and the controls have had their chance to
        // react before they are checked.
        f.t.frame();
        EXPECT_FALSE(pad->activeSelf());
        EXPECT_FALSE(
            controls::Controls::of(f.world()).TouchDevice().IsPressed(controls::ControlType::Action1));
        in.endTouch(7, a);
        f.t.frame();

        touch.setEnabled(row.meanwhile);  // whatever happens meanwhile
        f.scene->dialogPause->OnResumeClicked();
        EXPECT_EQ(f.host->State(), ConsoleState::Playing);
        EXPECT_TRUE(f.scene->btnPauseImage->activeSelf());
        // The resume starts a countdown of 0.1 s and does not switch the pad on at once. Five
        // frames take 0.083 s and leave it running; the two after them bring the total to 0.117 s,
        // and it has run out.
        EXPECT_FLOAT_EQ(f.scene->timeResumeTouchManager, 0.1f);
        // In the second row the switch was left on a few lines above. Turning it off here gives
        // both rows the same start, so only the end of the countdown can turn it on again.
        touch.setEnabled(false);
        f.t.frames(5);  // 0.083 s
        EXPECT_FALSE(touch.enabled());
        EXPECT_FALSE(pad->activeSelf());
        f.t.frames(2);
        EXPECT_EQ(touch.enabled(), row.onAtPause) << "back as it was when the game was paused";
        EXPECT_TRUE(touch.showOnTouch());
        // The pad object is checked one frame after the switch, which gives it time to follow.
        f.t.frame();
        EXPECT_EQ(pad->activeSelf(), row.onAtPause);
    }
}

// The same hold on the pad as for the pause menu, reached through InterruptGame and ReturnToGame,
// without a pause dialog.
TEST_F(PlaySceneTest, TheRewindQuestionHoldsThePadOffUntilTheReturnToTheGame) {
    auto touch = input::TouchControls::of(world());
    scene->InterruptGame();
    EXPECT_EQ(host->State(), ConsoleState::Pausing);
    EXPECT_TRUE(scene->touchManagerEnabled);
    EXPECT_FALSE(touch.enabled());
    scene->ReturnToGame("");
    // Just longer than the 0.1 s countdown that a resume starts, so the pad is back by now.
    t.seconds(0.12);
    EXPECT_TRUE(touch.enabled());
}

TEST_F(PlaySceneTest, TheSceneStartMakesItsWidgetObjectAndKeepsTheScreenOnUntilItCloses) {
    auto* shared = scene->GameSceneComponent<menus::GameSceneComponent>();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->curGameScene.get(), scene);
    // The addresses are compared: the widget object must hold the very GameManager that the
    // container hands out, not another one with equal values.
    EXPECT_EQ(shared->gameManager.get(), &world().container().resolve<app::GameManager>());
    EXPECT_EQ(world().application().sleepTimeout(), engine::Application::kNeverSleep);
    scene->_OnClickCancel("");
    ASSERT_TRUE(runUntilScene("MainMenu"));
    // The scene gave the screen back to the system's setting; the main menu keeps it on again.
    EXPECT_EQ(world().application().sleepTimeout(), engine::Application::kNeverSleep);
}

// Both answers start from the same paused state. A positive answer must keep the game paused under
// a second dialog, while a negative one must close the question and resume.
TEST(PlaySceneBack, TheBackQuestionLeadsToTheExitPromptOrBackToTheGame) {
    for (bool positive : {true, false}) {
        SCOPED_TRACE(positive ? "positive: the exit prompt" : "negative: the game goes on");
        PlayFixture f;
        f.enterGame();
        f.scene->OnBtnBackClicK();
        EXPECT_EQ(f.host->State(), ConsoleState::Pausing);
        auto* question = dynamic_cast<app::Dialog2Buttons*>(f.scene->TopDialog());
        ASSERT_TRUE(question);
        if (positive)
            question->OnButtonYesClicked();
        else
            question->OnButtonNoClicked();
        f.t.frames(3);
        // The top dialog is looked up again, because the answered question may no longer be the
        // one on the stack.
        auto* prompt = dynamic_cast<app::Dialog2Buttons*>(f.scene->TopDialog());
        if (positive) {
            ASSERT_TRUE(prompt);
            // The question and the exit prompt are both Dialog2Buttons, so the cast alone cannot
            // tell them apart. The text of the positive button shows that this is the exit prompt.
            EXPECT_EQ(prompt->txtButtonNamePositive->text(), "Save game");
            EXPECT_EQ(f.host->State(), ConsoleState::Pausing);
        } else {
            EXPECT_FALSE(prompt);
            EXPECT_EQ(f.host->State(), ConsoleState::Playing);
        }
    }
}

TEST_F(PlaySceneTest, TheRewindStepsEndHandsTheControllerNavigationThePlayScene) {
    struct Recorder : app::IMenuNavigation {
        engine::SceneObject* state = nullptr;
        void SetNewStateName(engine::SceneObject* a_state) override { state = a_state; }
    } recorder;
    // The current navigation is kept and put back right after the call. The recorder is a local
    // object, and the static pointer must not go on pointing to it after the test.
    auto* before = app::IMenuNavigation::Current();
    app::IMenuNavigation::SetCurrent(&recorder);
    scene->OnRewindButtonTutorialComplete();
    app::IMenuNavigation::SetCurrent(before);
    EXPECT_EQ(recorder.state, &scene->object());
}

TEST_F(PlaySceneTest, ThePauseButtonDoesNothingWhileAlreadyPaused) {
    scene->OnSettingButtonClicked();
    auto* first = scene->dialogPause.get();
    scene->OnSettingButtonClicked();
    // Both checks are needed: the same pointer shows that the scene kept its pause menu, and the
    // stack size shows that no second dialog was put on top of it.
    EXPECT_EQ(scene->dialogPause.get(), first);
    EXPECT_EQ(scene->DialogStack().size(), 1u);
}

// The second press comes about 0.033 s after the first and is ignored. The third comes 0.2 s and a
// few frames after the first, so it is past the lock and resumes the game.
TEST_F(PlaySceneTest, TheBackKeyPausesAndResumesAndTwoPressesWithinAFifthOfASecondActOnce) {
    backKey();
    ASSERT_TRUE(scene->dialogPause);
    EXPECT_EQ(host->State(), ConsoleState::Pausing);
    backKey();  // 2 frames later: still locked
    EXPECT_EQ(host->State(), ConsoleState::Pausing);
    t.seconds(0.2);
    backKey();
    EXPECT_EQ(host->State(), ConsoleState::Playing);
}

TEST_F(PlaySceneTest, GoingToTheBackgroundOpensThePauseMenuAndComingBackKeepsIt) {
    world().applicationPause(true);
    ASSERT_TRUE(scene->dialogPause);
    EXPECT_EQ(host->State(), ConsoleState::Pausing);
    world().applicationPause(false);
    // A few frames pass after the return, so a resume that came late would show up in the checks
    // below.
    t.frames(3);
    EXPECT_TRUE(scene->dialogPause);
    EXPECT_EQ(host->State(), ConsoleState::Pausing);
}

// Leaving through the prompt must end in the main menu and must also keep the pause menu from
// allowing ads.
TEST_F(PlaySceneTest, TheExitPromptOffersSaveOrQuitAndQuitGoesToTheMainMenu) {
    scene->OnSettingButtonClicked();
    scene->ExitToMainMenu("");
    auto* prompt = dynamic_cast<app::Dialog2Buttons*>(scene->TopDialog());
    ASSERT_TRUE(prompt);
    ASSERT_TRUE(prompt->txtButtonNamePositive);
    EXPECT_EQ(prompt->txtButtonNamePositive->text(), "Save game");
    scene->_OnClickCancel("");
    // Checked before the scene changes, since the pause dialog belongs to the scene that is being
    // left.
    EXPECT_FALSE(scene->dialogPause->AllowShowAds());
    EXPECT_TRUE(runUntilScene("MainMenu"));
}

TEST_F(PlaySceneTest, SharingTakesTheFrameAsItIsNowAndTheNextFrameLeavesTheCopyAlone) {
    scene->OnSettingButtonClicked();
    // Resumes the machine directly and not through the dialog's own resume button, so the game
    // runs on and the picture is a live one when it is shared.
    host->ResumeGame();
    t.seconds(0.5);
    auto* facebook = world().container().tryResolve<account::FacebookManager>();
    ASSERT_TRUE(facebook);
    scene->ShareFB("");
    // A copy, not a reference, so the last check can compare the shared picture with what it was
    // at this moment.
    auto shared = facebook->tempData;
    EXPECT_EQ(shared.size(), 230400u);
    // No frame runs between the share and this check, so the shared bytes must equal the host's
    // current picture.
    EXPECT_EQ(shared, host->GetRawImgData());
    // The game runs on for half a second. If the shared data only referred to the host's picture,
    // it would change with the frames drawn meanwhile.
    t.seconds(0.5);
    EXPECT_EQ(facebook->tempData, shared);
}

// The score is written into the machine's memory and has to come out unchanged twice: as a number
// from the scene and as text in the menu.
TEST_F(PlaySceneTest, ThePauseMenuShowsTheHighScoreOfTheGame) {
    app::GameConfigs::hiScoreAddress() = {0xFFBEF2};
    app::GameConfigs::isShort() = false;
    app::GameConfigs::isDecimal() = false;
    // Written before the pause button is clicked, so the value is in place when the menu fills in
    // its score text.
    host->SetValueAtAddress(0xFFBEF2, 4321, false);
    scene->OnSettingButtonClicked();
    EXPECT_EQ(scene->GetTessaroHighScore(), 4321);
    ASSERT_TRUE(scene->dialogPause->txtHighScore);
    EXPECT_EQ(scene->dialogPause->txtHighScore->text(), "4321");
}

// When the dialog cannot be opened, the pause must have no half effects: a game paused or a button
// hidden without a menu would leave the player no way back.
TEST_F(PlaySceneTest, ARefusedPauseMenuLeavesThePauseButtonAndTheTouchTimerAsTheyWere) {
    scene->pauseDialogTemplate = "Templates/Play/NoSuchDialog";
    // Stands for a countdown still running from an earlier resume. The value is neither 0 nor the
    // 0.1 of a fresh start, so both a cleared and a restarted timer would be noticed.
    scene->timeResumeTouchManager = 0.05f;
    scene->OnSettingButtonClicked();
    EXPECT_FALSE(scene->dialogPause);
    EXPECT_TRUE(scene->btnPauseImage->activeSelf());
    EXPECT_FLOAT_EQ(scene->timeResumeTouchManager, 0.05f);
    EXPECT_EQ(host->State(), ConsoleState::Playing);
}

}  // namespace
}  // namespace play_test

namespace play_test {
namespace {

// Does not enter the game in SetUp, because these tests must first break something that the Game
// scene uses when it starts. Each test therefore sets scene and host itself once that scene is
// open.
class GameErrorTest : public PlayFixture {
  protected:
    // The confirmation on top of the play scene, if any.
    app::DialogConfirmation* errorDialog() {
        // The cast gives null for an empty pointer and for any other kind of dialog, so callers
        // can assert on the result directly.
        return dynamic_cast<app::DialogConfirmation*>(scene ? scene->TopDialog() : nullptr);
    }
};

// Walks to the game by hand, since enterGame would by default insist on a state of Playing, which
// is not reached here.
TEST_F(GameErrorTest, AMissingRomShowsAnErrorThatLeadsBackToTheMenu) {
    world().loadScene(composition::SceneNames().front());
    ASSERT_TRUE(runUntilScene("MainMenu"));
    t.seconds(1);
    // The name must be set before the change to the Game scene, whose start uses it.
    app::GameConfigs::selectedRomName() = "ROMs/R_XX";
    world().container().resolve<app::ISceneController>().ChangeScene("Game");
    ASSERT_TRUE(runUntilScene("Game"));
    t.seconds(1.5);
    scene = world().findObjectOfType<play::PlayGameScene>();
    host = world().findObjectOfType<emulation::OstrineManager>();
    // The machine never got past its start, so it is still Initing and not Pausing or Shutdowning.
    EXPECT_EQ(host->State(), emulation::ConsoleState::Initing);
    auto* dialog = errorDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->txtTitle);
    EXPECT_EQ(dialog->txtTitle->text(), "The game cannot go on");
    dialog->OnButtonClicked();
    EXPECT_TRUE(runUntilScene("MainMenu"));
}

TEST_F(GameErrorTest, AnEmulationThreadThatEndsOnAnErrorShowsItInsteadOfAFrozenPicture) {
    // The factory is replaced before the first scene loads, so the host gets this emulator when
    // the game opens. With failNextStep set from the beginning, the emulation ends on an error as
    // soon as it is stepped.
    world().runState<emulation::EmulatorFactory>().create = [] {
        struct Failing : emulation_host_test::RecordingEmulator {};
        auto made = std::make_unique<Failing>();
        made->failNextStep = true;
        return made;
    };
    world().loadScene(composition::SceneNames().front());
    ASSERT_TRUE(runUntilScene("MainMenu"));
    t.seconds(1);
    world().container().resolve<app::ISceneController>().ChangeScene("Game");
    ASSERT_TRUE(runUntilScene("Game"));
    t.seconds(1.5);
    scene = world().findObjectOfType<play::PlayGameScene>();
    host = world().findObjectOfType<emulation::OstrineManager>();
    // Unlike with a missing ROM, the machine had started, so the error takes it to Shutdowning.
    EXPECT_EQ(host->State(), emulation::ConsoleState::Shutdowning);
    ASSERT_TRUE(errorDialog());
    errorDialog()->OnButtonClicked();
    EXPECT_TRUE(runUntilScene("MainMenu"));
}

}  // namespace
}  // namespace play_test

namespace play_test {
namespace {

// The first try comes with the call, the ninth at 4.0 s and the tenth at 4.5 s. Looking at 4.4 s
// and again at 5.0 s therefore falls on either side of the last try.
TEST_F(PlaySceneTest, AWaitingDialogThatDoesNotOpenIsTriedTenTimesHalfASecondApartThenGivenUp) {
    scene->waitingDialogTemplate = "Templates/Play/NoSuchDialog";
    // Capturing starts before the call, so no message from the first try is missed.
    engine::Log::startCapture();
    scene->ShowWaitingDialog("", nullptr, true, 30);
    t.seconds(4.4);  // tries 1 to 9
    EXPECT_FALSE(engine::Log::capturedContains("did not open after"));
    t.seconds(0.6);
    EXPECT_TRUE(engine::Log::capturedContains("the waiting dialog did not open after 10 tries"));
    engine::Log::stopCapture();
    EXPECT_FALSE(scene->dialogWaitingMult);
    // Giving up must leave the game running; a pause with no dialog on the screen could not be
    // ended by the player.
    EXPECT_EQ(host->State(), ConsoleState::Playing);
}

TEST_F(PlaySceneTest, AWrongRomDialogThatDoesNotOpenIsTriedTenTimesHalfASecondApartThenGivenUp) {
    // The wrong-ROM dialog is made from the same template as the waiting dialog, so one bad name
    // makes both fail.
    scene->waitingDialogTemplate = "Templates/Play/NoSuchDialog";
    engine::Log::startCapture();
    scene->ShowWrongRomNameDialog("");
    t.seconds(4.4);  // tries 1 to 9
    EXPECT_FALSE(engine::Log::capturedContains("did not open after"));
    t.seconds(0.6);
    EXPECT_TRUE(engine::Log::capturedContains("the wrong-ROM dialog did not open after 10 tries"));
    // Long enough for two more tries at half a second each, so a loop that did not stop would
    // report again and the count below would not be 1.
    t.seconds(1);
    auto lines = engine::Log::captured();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const engine::LogLine& l) {
                                return l.text.find("did not open after") != std::string::npos;
                            }),
              1)
        << "no eleventh try";
    engine::Log::stopCapture();
    EXPECT_FALSE(scene->dialogWaitingMult);
    EXPECT_EQ(host->State(), ConsoleState::Playing);
}

// The whole data string is compared, so the order of the keys and the kind of each value count:
// the flag is the text "True", while the time-out is a plain number.
TEST_F(PlaySceneTest, TheWaitingDialogPausesTheGameWithItsStateAndTimeOut) {
    scene->ShowWaitingDialog("", nullptr, true, 30);
    ASSERT_TRUE(scene->dialogWaitingMult);
    EXPECT_EQ(scene->dialogWaitingMult->Data(), R"({"state":"Pause","enabletimeout":"True","timeout":30})");
    EXPECT_EQ(host->State(), ConsoleState::Pausing);
    // Changing the state also drops the two time-out entries, since the wrong-ROM data holds
    // nothing but the state.
    scene->dialogWaitingMult->SetCurrentStateDialog(multiplayer::DIALOGWAITINSTATE::WRONGROM);
    EXPECT_EQ(scene->dialogWaitingMult->Data(), R"({"state":"WrongRom"})");
}

}  // namespace
}  // namespace play_test

namespace play_test {
namespace {

// The result arrives as text and its case does not matter: "True" and "TRUE" both mean saved,
// "false" and "False" both mean not saved. Anything else shows no dialog and leaves the scene as
// it is. Only a good save from the exit prompt goes on to the menu.
TEST(PlaySaveResults, TheSaveResultsShowTheirDialogsAndAFailedSaveBeforeLeavingStays) {
    struct Row {
        const char* name;
        const char* result;
        bool thenMenu;      // the exit prompt's save, else the pause menu's
        const char* title;  // of the dialog shown, "" for none
        bool leaves;
    };
    const std::vector<Row> rows = {
        {"saved", "True", false, "Game saved", false},
        {"not saved", "false", false, "Something went wrong", false},
        {"an unknown result", "maybe", false, "", false},
        {"saved before leaving", "TRUE", true, "", true},
        {"not saved before leaving", "False", true, "Something went wrong", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PlayFixture f;
        f.enterGame();
        f.scene->OnSettingButtonClicked();
        if (row.thenMenu)
            f.scene->OnSaveCompletedAndGoMainMenu(row.result);
        else
            f.scene->onSaveCompleted(row.result);
        // The pause menu was opened first and can still be on top. The cast gives null for it, so
        // only a result's own dialog counts.
        auto* dialog = dynamic_cast<app::DialogConfirmation*>(f.scene->TopDialog());
        if (*row.title) {
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->txtTitle->text(), row.title);
        } else {
            EXPECT_FALSE(dialog);
        }
        // Serves both outcomes: it is enough time to reach the main menu, and it shows that the
        // other rows really stay in the game.
        f.t.seconds(2);
        EXPECT_EQ(f.activeScene(), row.leaves ? "MainMenu" : "Game");
    }
}

}  // namespace
}  // namespace play_test

namespace play_test {
namespace {

TEST_F(PlaySceneTest, TheExitPromptOfAnUnderAgeUserOffersResumeInsteadOfSave) {
    struct UnderAge : app::IAccountState {
        bool IsUnderAge() const override { return true; }
    } underAge;
    // Bound before the exit prompt opens, because the prompt picks its button and text from the
    // account state. The test unbinds it at the end, as the object lives only in this body while
    // the app lives on in the fixture.
    world().container().bind<app::IAccountState>(underAge);
    scene->OnSettingButtonClicked();
    scene->ExitToMainMenu("");
    auto* prompt = dynamic_cast<app::Dialog2Buttons*>(scene->TopDialog());
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->txtButtonNamePositive->text(), "Resume");
    EXPECT_EQ(prompt->txtContent->text(), "Leave the game? Progress since your last save will be lost.");
    scene->_OnClickResume("");
    EXPECT_EQ(host->State(), ConsoleState::Playing);
    EXPECT_FALSE(scene->dialogPause->AllowShowAds());
    world().container().unbind<app::IAccountState>();
}

// The place of a button exists twice: in the layout's look and in the touch area of the controls.
// The test checks that they agree at the start and again after a changed setting.
TEST_F(PlaySceneTest, ThePadIsLaidOutAtTheStartAndAgainOnResume) {
    auto* layout = world().findObjectOfType<input::ControlLayoutManager>();
    ASSERT_TRUE(layout);
    const auto& info = world().application().info();
    float W = static_cast<float>(info.screenWidth), H = static_cast<float>(info.screenHeight);
    // Gives an empty rectangle when no touch button has the type, so a missing button fails the
    // comparisons and is not passed over.
    auto areaOf = [&](controls::ControlType type) {
        for (const auto& b : controls::Controls::of(world()).TouchButtons())
            if (b.type == type)
                return b.area;
        return engine::Rect{};
    };
    EXPECT_EQ(areaOf(controls::ControlType::Action1),
              layout->Look(input::ControlLayoutManager::BTN_A).area(W, H));

    // Written straight to the stored settings, as an edit of the layout would leave it. The pause
    // and resume that follow must bring the touch area in line with it.
    world().prefs().setFloat("btn_a_offset_x", 0.5f);
    scene->OnSettingButtonClicked();
    scene->dialogPause->OnResumeClicked();
    EXPECT_NEAR(layout->Look(input::ControlLayoutManager::BTN_A).centre(W, H).x, 0.5f * W, 0.01f);
    engine::Rect a = areaOf(controls::ControlType::Action1);
    // The area is stored by its corner, so half the width is added to get its centre, which must
    // lie at half the screen width.
    EXPECT_NEAR(a.x + a.width / 2, 0.5f * W, 0.01f);
}

TEST_F(PlaySceneTest, ThePadIsDrawnOverThePictureAndOpacityZeroHidesIt) {
    auto* layout = world().findObjectOfType<input::ControlLayoutManager>();
    ASSERT_TRUE(layout);
    const auto& info = world().application().info();
    float W = static_cast<float>(info.screenWidth), H = static_cast<float>(info.screenHeight);
    // Renders the screen and reads the one pixel at the centre of a control, so the checks see
    // what ends up on top of the picture.
    auto at = [&](input::ControlLayoutManager::Control c) {
        engine::Vector2 p = layout->Look(c).centre(W, H);
        return engine::ScreenRenderer::of(world()).render().atScreen(static_cast<int>(p.x),
                                                                     static_cast<int>(p.y));
    };
    auto* pad = layout->object().findChild("Pad");
    ASSERT_TRUE(pad);
    for (auto c : {input::ControlLayoutManager::BTN_A, input::ControlLayoutManager::BTN_B}) {
        engine::Color32 drawn = at(c);
        // The smallest of the three channels must be high, so a strongly coloured pixel of the
        // game cannot pass for the light disc.
        EXPECT_GE(std::min({drawn.r, drawn.g, drawn.b}), 180) << c;  // the light disc
    }
    world().prefs().setFloat(input::ControlLayoutManager::KEY_CONTROLLER_OPACITY, 0);
    // Applies the stored opacity directly, without a pause and resume.
    layout->ApplyControllerLayout();
    engine::Color32 hidden = at(input::ControlLayoutManager::BTN_A);
    // With the pad switched off the same pixel shows the bare picture. The clock does not advance
    // between the two readings, so they can be compared exactly: opacity zero must look the same
    // as no pad at all.
    pad->setActive(false);
    EXPECT_EQ(hidden, at(input::ControlLayoutManager::BTN_A));
}

}  // namespace
}  // namespace play_test
