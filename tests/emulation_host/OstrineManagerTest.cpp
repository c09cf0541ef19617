// The emulation host over a recording emulator: its state changes, the calls it makes and on which
// thread, focus, game start and its failures, the per-frame render and rewind, and shutdown.
#include <map>
#include <string>
#include <vector>

#include "app/GameConfigs.h"
#include "engine/core/Application.h"
#include "tests/emulation_host/HostFixture.h"

namespace emulation_host_test {
namespace {

using Calls = std::vector<std::string>;

// The host fixture with the recording emulator chosen in the constructor, since the host asks the
// factory for its emulator as soon as it is made. The empty TestBody lets tests create fresh
// instances as local variables, one for each table row.
class HostTest : public HostFixture {
  public:
    HostTest() { useRecording(); }
    void TestBody() override {}
};

TEST_F(HostTest, StartUpAndGameStartCallTheEmulatorInOrderAndThenPlay) {
    makeHost();
    EXPECT_EQ(host->State(), ConsoleState::Initing);
    // Making the host initialises the core at once, but the game itself starts on the next frame.
    // That gap lets tests adjust the fake before the start.
    EXPECT_EQ(fake->controlCalls(), Calls{"Init"});
    t.frame();
    EXPECT_EQ(host->State(), ConsoleState::Playing);
    EXPECT_TRUE(host->gameStarted());
    // The core is resumed after the ROM, the sound and the rewind are set up, and the first
    // picture is drawn within the same frame.
    EXPECT_EQ(fake->controlCalls(), (Calls{"Init", "StartGame", "EnableSound(true)", "SetupGameReWind",
                                           "UpdateSoundContext(true)", "OnResume", "Render"}));
}

TEST_F(HostTest, TheThreadStepsOnlyWhilePlayingFromAQuarterSecondOnOneFramePerEngineFrame) {
    makeHost();
    t.frame();
    t.frames(14);  // 0.25 s since the thread started
    EXPECT_EQ(fake->framesRun(), 0);
    t.frames(2);  // the delay ends; the next frame steps
    // Taken as a baseline: the steps already run when the delay ends are left open, while the pace
    // of one step per engine frame after it is exact.
    int before = fake->framesRun();
    EXPECT_GE(before, 0);
    t.frames(10);
    EXPECT_EQ(fake->framesRun(), before + 10);
    // The stepping call belongs to the emulation thread, and the other recorded calls must come
    // from the engine's thread, which is the one running this test.
    for (const auto& call : fake->calls()) {
        if (call.name == "UpdateSinglePlayer")
            EXPECT_NE(call.thread, std::this_thread::get_id());
        else
            EXPECT_EQ(call.thread, std::this_thread::get_id()) << call.name;
    }
    EXPECT_EQ(fake->count("Update"), 0);  // on virtual time the core is stepped unpaced
}

TEST(HostLoop, TheFirstStepWaitsAQuarterSecondOfTheMonotonicClockWhateverTheWallClockDoes) {
    // One hour back and one day ahead, in milliseconds. The jump comes after the thread has
    // started, while the delay is running: a wait measured on the wall clock would last an hour
    // longer in the first case and end at once in the second.
    for (int64_t jumpMs : {int64_t{-3600000}, int64_t{86400000}}) {
        SCOPED_TRACE(jumpMs);
        HostTest f;
        f.makeHost();
        f.t.frame();
        f.t.clock().setUtcMs(f.t.clock().utcNowMs() + jumpMs);
        f.t.frames(14);  // 0.25 s since the thread started
        EXPECT_EQ(f.fake->framesRun(), 0);
        f.t.frames(3);
        EXPECT_GT(f.fake->framesRun(), 0);
    }
}

TEST(HostLoop, TheSingleLoopRestsWhileStartingAndIdleAndStepsAgainWhenPlaying) {
    {
        HostTest f;
        // Set after the fixture is built, because its constructor resets the configuration, and
        // before the host reads the name at game start.
        app::GameConfigs::selectedRomName() = "ROMs/NoSuchRom";  // the game never starts: Initing
        f.makeHost();
        f.t.seconds(2);
        EXPECT_EQ(f.host->State(), ConsoleState::Initing);
        EXPECT_EQ(f.fake->framesRun(), 0);
        // Two seconds without a game must leave the loop waiting, not ended by an error.
        EXPECT_FALSE(f.host->updater()->failed.load());
    }
    {
        HostTest f;
        f.playing();
        f.host->SetState(ConsoleState::Idle);
        const int before = f.fake->framesRun();
        f.t.seconds(1);
        EXPECT_EQ(f.fake->framesRun(), before);
        f.host->SetState(ConsoleState::Playing);
        f.t.frames(5);
        // Exactly five steps: the second spent idle is not caught up, and the quarter-second delay
        // does not start over.
        EXPECT_EQ(f.fake->framesRun(), before + 5);
    }
}

TEST_F(HostTest, PauseAndResumeOnlyMoveTheStatesTheyStartFrom) {
    struct Row {
        const char* name;
        ConsoleState from;
        bool pause;  // else resume
        ConsoleState to;
        Calls calls;
    };
    // Pausing acts from Playing alone, and only a paused game gets OnResume and returns to
    // Playing. The two sound calls of a resume are made from the other states too, even after the
    // thread has ended, but they do not move the state.
    const std::vector<Row> rows = {
        {"pause while starting", ConsoleState::Initing, true, ConsoleState::Initing, {}},
        {"pause while playing", ConsoleState::Playing, true, ConsoleState::Pausing, {"OnPause"}},
        {"pause while paused", ConsoleState::Pausing, true, ConsoleState::Pausing, {}},
        {"resume while paused",
         ConsoleState::Pausing,
         false,
         ConsoleState::Playing,
         {"OnResume", "UpdateSoundContext(true)", "EnableSound(true)"}},
        {"resume while playing",
         ConsoleState::Playing,
         false,
         ConsoleState::Playing,
         {"UpdateSoundContext(true)", "EnableSound(true)"}},
        {"pause after the thread ended", ConsoleState::Shutdowning, true, ConsoleState::Shutdowning, {}},
        {"resume after the thread ended",
         ConsoleState::Shutdowning,
         false,
         ConsoleState::Shutdowning,
         {"UpdateSoundContext(true)", "EnableSound(true)"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HostTest fresh;
        auto& h = fresh.makeHost();
        // A row that begins in Initing must not run a frame, because that would start the game.
        // The other rows start it first and then force the state they need.
        if (row.from != ConsoleState::Initing)
            fresh.t.frame();
        h.SetState(row.from);
        // Drops the start-up calls, so that the comparison sees those of the pause or resume
        // alone.
        fresh.fake->clear();
        if (row.pause)
            h.PauseGame();
        else
            h.ResumeGame();
        EXPECT_EQ(h.State(), row.to);
        EXPECT_EQ(fresh.fake->controlCalls(), row.calls);
        EXPECT_EQ(h.IsPauseGame(), row.to == ConsoleState::Pausing);
        h.SetState(ConsoleState::Playing);  // lets the thread be stopped as usual
    }
}

TEST_F(HostTest, FocusPausesTheCoreWithoutChangingTheState) {
    struct Row {
        const char* name;
        bool pauseMenu;
        std::vector<bool> focus;
        Calls calls;
        ConsoleState state;
    };
    // With the pause menu open, a focus change in either direction pauses the core again, so
    // getting the focus back does not start the game behind the menu. The state moves through
    // PauseGame and ResumeGame, not through focus.
    const std::vector<Row> rows = {
        {"a short loss while playing", false, {false, true}, {"OnPause", "OnResume"}, ConsoleState::Playing},
        {"focus back with the pause menu open", true, {true}, {"OnPause"}, ConsoleState::Pausing},
        {"a loss with the pause menu open", true, {false}, {"OnPause"}, ConsoleState::Pausing},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HostTest fresh;
        auto& h = fresh.playing();
        if (row.pauseMenu)
            h.PauseGame();
        // The pause menu has already caused one OnPause; clearing here leaves the calls made by
        // the focus changes.
        fresh.fake->clear();
        for (bool focused : row.focus)
            fresh.world().applicationFocus(focused);
        EXPECT_EQ(fresh.fake->controlCalls(), row.calls);
        EXPECT_EQ(h.State(), row.state);
    }
}

TEST_F(HostTest, AFocusLossWhileStartingNoLongerFreezesTheGame) {
    makeHost();
    // The focus is lost and regained before the first frame, while the state is still Initing and
    // there is no game to pause or resume.
    world().applicationFocus(false);
    world().applicationFocus(true);
    EXPECT_EQ(host->State(), ConsoleState::Initing);
    t.frame();
    EXPECT_EQ(host->State(), ConsoleState::Playing);
    EXPECT_FALSE(fake->paused) << "game start resumes the core the focus change paused";
}

TEST_F(HostTest, GameStartWithoutTheFocusLeavesTheCorePaused) {
    makeHost();
    world().applicationFocus(false);
    t.frame();
    // The state says Playing although the core is paused: the state follows the game, and the
    // core's pause also follows the focus. Game start therefore leaves out its usual OnResume.
    EXPECT_EQ(host->State(), ConsoleState::Playing);
    EXPECT_TRUE(fake->paused);
    EXPECT_EQ(fake->count("OnResume"), 0);
}

TEST_F(HostTest, GameStartFailuresShowTheErrorAndKeepTheGameFromRunning) {
    struct Row {
        const char* name;
        bool missingRom, refuseRom, refuseSlot;
    };
    for (const Row& row : {Row{"no ROM", true, false, false}, Row{"a refused ROM", false, true, false},
                           Row{"a slot that does not load", false, false, true}}) {
        SCOPED_TRACE(row.name);
        HostTest fresh;
        // Has to follow the creation of the fixture, whose constructor resets the configuration.
        if (row.missingRom)
            app::GameConfigs::selectedRomName() = "ROMs/R_XX";
        struct Slots : emulation::IGameSaveSlots {
            std::string path = "Save/0.sav";
            std::string GetBramSlotPath() override { return "Save/Bram.sav"; }
            std::string CurFilePath() const override { return path; }
            void SetCurFilePath(std::string p) override { path = std::move(p); }
        } slots;
        auto& owner = engine::SceneObject::create("Slots").addComponent<Owner>();
        // Published before the host is made, so the slot is there when the game starts. The other
        // rows have no slot to load.
        if (row.refuseSlot)
            emulation::IGameSaveSlots::Publish(&slots, owner);
        auto& h = fresh.makeHost();
        // The fake exists once the host is made, and the game starts in the next frame, so its
        // answers are set between the two.
        fresh.fake->startResult = !row.refuseRom;
        fresh.fake->loadResult = false;
        fresh.t.frame();
        EXPECT_EQ(h.State(), ConsoleState::Initing);
        EXPECT_FALSE(h.gameStarted());
        // Well past the quarter-second delay, so a thread that wrongly took the game as started
        // would have stepped by now.
        fresh.t.seconds(0.5);
        EXPECT_EQ(fresh.fake->framesRun(), 0);
        EXPECT_EQ(fresh.fake->count("Render"), 0);
        if (row.refuseSlot) {
            EXPECT_EQ(fresh.fake->lastLoadPath, "Save/0.sav");
            EXPECT_EQ(slots.path, "") << "the slot is taken once";
        }
        app::GameConfigs::ResetToInitialValues();
    }
}

TEST_F(HostTest, AChosenSlotIsLoadedOnceRightAfterTheRom) {
    struct Slots : emulation::IGameSaveSlots {
        std::string path = "Save/1.sav";
        std::string GetBramSlotPath() override { return "Save/Bram.sav"; }
        std::string CurFilePath() const override { return path; }
        void SetCurFilePath(std::string p) override { path = std::move(p); }
    } slots;
    emulation::IGameSaveSlots::Publish(&slots, *manager);
    makeHost();
    t.frame();
    auto calls = fake->controlCalls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[1], "StartGame");
    // One call comes between StartGame and the load, so the slot is at index 3. Loading needs the
    // ROM in place first.
    EXPECT_EQ(calls[3], "LoadGame");
    EXPECT_EQ(fake->lastLoadPath, "Save/1.sav");
    EXPECT_EQ(slots.path, "");
    EXPECT_EQ(host->State(), ConsoleState::Playing);
}

TEST_F(HostTest, AnErrorOnTheThreadEndsItAndTheStateStaysShutdowning) {
    playing();
    // Makes the next step fail on the emulation thread. The error has to be carried over to the
    // host's state and the updater's failed flag.
    fake->failNextStep = true;
    t.frame();
    EXPECT_EQ(host->State(), ConsoleState::Shutdowning);
    EXPECT_TRUE(host->updater()->failed);
    // Neither call may revive a host whose thread has ended; a return to Playing would leave a
    // game that nothing steps.
    host->PauseGame();
    host->ResumeGame();
    EXPECT_EQ(host->State(), ConsoleState::Shutdowning);
    int renders = fake->count("Render");
    t.frames(3);
    EXPECT_EQ(fake->count("Render"), renders) << "no frozen picture is drawn on";
}

TEST_F(HostTest, PausedTheCoreIsNotSteppedAndThePictureStays) {
    playing();
    host->PauseGame();
    int frames = fake->framesRun();
    int renders = fake->count("Render");
    t.frames(10);
    EXPECT_EQ(fake->framesRun(), frames);
    EXPECT_EQ(fake->count("Render"), renders);
    host->ResumeGame();
    t.frames(5);
    // Resuming continues at one step per frame; the ten paused frames are not made up for.
    EXPECT_EQ(fake->framesRun(), frames + 5);
}

TEST_F(HostTest, TheRewindPlaysOneHistoryFramePerEngineFrameThenContinuesAndResumes) {
    playing();
    host->PauseGame();
    fake->rewindFramesLeft = 3;
    host->PlayReWindVideo();
    // Removes the calls of the pause and of starting the rewind, leaving what the frames
    // themselves do.
    fake->clear();
    t.frames(3);
    EXPECT_EQ(fake->controlCalls(),
              (Calls{"RenderFrameRewindBuffer", "RenderFrameRewindBuffer", "RenderFrameRewindBuffer"}));
    fake->clear();
    t.frame();
    // The fourth request finds the history used up. In that same frame the host loads the rewind
    // state, resumes as from a pause and draws a normal picture, so no frame is left without one.
    EXPECT_EQ(fake->controlCalls(), (Calls{"RenderFrameRewindBuffer", "LoadGameReWindState", "OnResume",
                                           "UpdateSoundContext(true)", "EnableSound(true)", "Render"}));
    EXPECT_EQ(host->State(), ConsoleState::Playing);
    EXPECT_FALSE(host->isPlayingRewindVideo);
}

TEST_F(HostTest, TheRenderCopiesTheCoreFrameIntoTheTexture) {
    playing();
    // Taken before the frame runs, so the check also shows that the existing texture is updated in
    // place.
    auto texture = fake->GetCurrentTexture();
    t.frame();
    // The fake marks the first byte of its picture with its frame count, cut to eight bits.
    // Equality with the count after the frame means the step was finished before the picture was
    // copied.
    EXPECT_EQ(host->GetRawImgData()[0], static_cast<uint8_t>(fake->framesRun()));
    EXPECT_EQ(texture->getPixel(0, 0).r, static_cast<uint8_t>(fake->framesRun()));
}

TEST_F(HostTest, HighScoreNeedsExactlyOneAddressAndARunningGame) {
    struct Row {
        const char* name;
        std::vector<uint32_t> addresses;
        bool start;
        int expected;
    };
    // The fake holds the same score in each row, so the number of addresses and the started game
    // decide between 4200 and 0.
    for (const Row& row : {Row{"one address", {0xFFBEF2}, true, 4200}, Row{"two addresses", {1, 2}, true, 0},
                           Row{"none", {}, true, 0}, Row{"not started", {0xFFBEF2}, false, 0}}) {
        SCOPED_TRACE(row.name);
        HostTest fresh;
        app::GameConfigs::hiScoreAddress() = row.addresses;
        auto& h = fresh.makeHost();
        fresh.fake->highScore = 4200;
        if (row.start)
            fresh.t.frame();
        EXPECT_EQ(h.GetLocalTessaroHighScore(), row.expected);
        app::GameConfigs::ResetToInitialValues();
    }
}

TEST_F(HostTest, LeavingWhilePausedStopsTheThreadShutsTheCoreDownAndClearsThePlayMode) {
    playing();
    host->PauseGame();
    // Kept separately, because the emulator goes with its host and fake may not be read
    // afterwards.
    auto trail = fake->trail;
    world().destroy(*hostObject);
    t.frame();
    // Being last in the trail, the destruction has no call to the core after it, which holds only
    // if the thread was stopped first, even though it was resting in a pause.
    EXPECT_EQ(trail->names.back(), "Destroyed");
    EXPECT_EQ(manager->ModePlay(), app::PlayingMode::None);
}

TEST_F(HostTest, SaveReportsTheCoresResultAndTheButtonLayoutPicksThePad) {
    playing();
    host->PauseGame();
    fake->saveResult = false;
    // Starts at a value that neither outcome gives, so 0 proves that the callback ran and reported
    // false, and did so before SaveGame returned.
    int result = -1;
    host->SaveGame("Save/0.sav", [&](bool ok) { result = ok; });
    EXPECT_EQ(result, 0);
    fake->clear();
    host->SetButtonLayout(6);
    host->SetButtonLayout(3);
    EXPECT_EQ(fake->controlCalls(),
              (Calls{"EnableSixButtonControll(true)", "EnableSixButtonControll(false)"}));
}

TEST(HostCheat, ARevertPutsTheKeptRomBytesBackThirtySecondsLaterAndForgetsThem) {
    struct Row {
        const char* name;
        std::map<uint32_t, uint8_t> kept;
        Calls writes;
        std::map<uint32_t, uint8_t> left;
    };
    // The cheat covers two bytes, at 0x200 and 0x201, which the fake logs in decimal: address 512
    // with 0x12 as 18, and 513 with 0x34 as 52. The first byte decides: without it nothing is
    // written and an entry for 0x201 stays, while a missing second byte is just skipped. Written
    // entries leave the list and other addresses remain.
    const std::vector<Row> rows = {
        {"both bytes kept",
         {{0x200, 0x12}, {0x201, 0x34}, {0x300, 9}},
         {"WriteRomAt(512,18)", "WriteRomAt(513,52)"},
         {{0x300, 9}}},
        {"only the first byte kept", {{0x200, 0x12}}, {"WriteRomAt(512,18)"}, {}},
        {"nothing kept, as in the app", {}, {}, {}},
        {"another address kept", {{0x201, 0x34}}, {}, {{0x201, 0x34}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HostTest f;
        f.playing();
        f.host->revertList = row.kept;
        f.fake->clear();
        engine::Log::startCapture();
        f.host->startRoutine(f.host->RevertROMValue("Lives", 0x200, 0));
        // Stops just short of thirty seconds; the 0.2 s further on crosses the mark.
        f.t.seconds(29.9);
        EXPECT_EQ(f.fake->count("WriteRomAt(512,18)") + f.fake->count("WriteRomAt(513,52)"), 0);
        f.t.seconds(0.2);
        // Drawing goes on while the routine waits, so the ROM writes are picked out of the
        // recorded calls.
        Calls writes;
        for (const auto& call : f.fake->controlCalls())
            if (call.starts_with("WriteRomAt"))
                writes.push_back(call);
        EXPECT_EQ(writes, row.writes);
        EXPECT_EQ(f.host->revertList, row.left);
        // The revert is logged only if at least one byte was put back.
        EXPECT_EQ(engine::Log::capturedContains("CHEAT REVERTED: Lives"), !row.writes.empty());
        engine::Log::stopCapture();
    }
}

TEST_F(HostTest, TheHostAsksTheEngineForSixtyFramesASecond) {
    makeHost();
    EXPECT_EQ(host->WRAPPER_TARGET_FPS, 60);
    // The rate is set while the host wakes, before any frame has run.
    EXPECT_EQ(world().application().targetFrameRate(), 60);
    host->SetFPS(30);
    EXPECT_EQ(world().application().targetFrameRate(), 30);
}

TEST_F(HostTest, ConvertHexValueReadsHexDigitsAsDecimal) {
    EXPECT_EQ(emulation::OstrineManager::convertHexValue(0x1234), 1234);
    // One digit above 9, here the A, makes the whole result 0 rather than a partly converted
    // number.
    EXPECT_EQ(emulation::OstrineManager::convertHexValue(0x12A4), 0);
}

}  // namespace
}  // namespace emulation_host_test
