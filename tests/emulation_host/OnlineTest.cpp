// The online updater: its frame budget, and through the host in lockstep the frames, resets, state
// uploads and pauses of a match, over the recording emulator and the least multiplayer manager.
#include <string>
#include <vector>

#include "emulation/OstrineUpdate.h"
#include "input/runtime/GameInputController.h"
#include "tests/emulation_host/HostFixture.h"

namespace emulation_host_test {
namespace {

using multiplayer::MultiplayerManager;
using Message = MultiplayerManager::InGameMessage;

// The host fixture set up for an online match. Tests can also build further instances of it as
// local variables, one per table row.
class OnlineTest : public HostFixture {
  public:
    // The recording emulator and the online mode must be in place before a host is made, because
    // the host creates its emulator when it wakes and picks its updater by the mode. The base
    // constructor had set single play.
    OnlineTest() {
        useRecording();
        manager->SetModePlay(app::PlayingMode::Multiplayer_Online);
        match = MultiplayerManager::Instance();
    }
    // The base class leaves this pure virtual; an empty body lets the fixture be created outside
    // the test macros.
    void TestBody() override {}

    // Without input1 the frame is announced with no keys for player one, and the core then gets no
    // input call for that player.
    void announce(int frame, std::optional<MultiplayerManager::Keys> input1 = std::nullopt) {
        match->receiveInGame({.kind = Message::Kind::Frame, .frame = frame, .input1 = input1});
    }
    // The cast is to a reference, so a host with another kind of updater throws here instead of
    // handing back null.
    emulation::OstrineUpdateMultiPlayer& updater() {
        return dynamic_cast<emulation::OstrineUpdateMultiPlayer&>(*host->updater());
    }

    MultiplayerManager* match = nullptr;
};

TEST_F(OnlineTest, TheBudgetShrinksWithTheLargestBacklogOfASpeedUpAndOnlyAnEmptyBacklogEndsIt) {
    struct Row {
        const char* name;
        std::vector<int> backlogs;  // one budget asked for after each
        int budget;                 // of the last
    };
    // From 4 frames of backlog the budget is 16667 - 16667 * largest / 180 in whole numbers: for
    // 10, 166670 / 180 is 925, leaving 15742. The largest backlog counts up to 162, so 500 gives
    // the same 1667. A drop from 10 to 5 keeps the budget of 10; reaching 0 forgets the peak, and
    // a later 4 starts afresh.
    const std::vector<Row> rows = {
        {"3 frames ahead", {3}, 16667},
        {"4 frames ahead", {4}, 16297},
        {"10 frames ahead", {10}, 15742},
        {"60 frames ahead", {60}, 11112},
        {"162 frames ahead", {162}, 1667},
        {"500 frames ahead", {500}, 1667},
        {"10 then 5", {10, 5}, 15742},
        {"10 then 5 then 0", {10, 5, 0}, 16667},
        {"10, 0, then 4 again", {10, 0, 4}, 16297},
        {"10 then 12 follows the larger", {10, 12}, 16667 - 16667 * 12 / 180},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        OnlineTest fresh;
        fresh.makeHost();
        // Built by hand and asked directly, so no frame runs and emulatorCycles stays put while
        // the backlogs change.
        emulation::OstrineUpdateMultiPlayer updater(*fresh.host, *fresh.match, *fresh.fake);
        int budget = 0;
        for (int backlog : row.backlogs) {
            // Earlier announcements are dropped first, so that the new one alone sets the distance
            // from emulatorCycles.
            fresh.match->clearFrames();
            fresh.announce(updater.emulatorCycles + backlog);
            fresh.match->OstrineUpdate();
            budget = updater.calculateSleepTimeMicro();
        }
        EXPECT_EQ(budget, row.budget);
    }
}

TEST_F(OnlineTest, TheHostTellsTheRelayItIsReadyAndSendsInputInsteadOfPassingItToTheCore) {
    auto& input = engine::SceneObject::create("Input").addComponent<input::GameInputController>();
    world().container().bind<input::GameInputController>(input);
    makeHost();
    auto sent = match->takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].group, 0);
    EXPECT_EQ(sent[0].command, MultiplayerManager::kCommandReady);
    input::GameInputController::PlayerKeys()[0][9] = 1;
    host->CBInputHasChange();
    // Released straight after the callback, so the pressed key does not linger in the shared key
    // table.
    input::GameInputController::PlayerKeys()[0][9] = 0;
    EXPECT_EQ(fake->count("UpdateInput"), 0);
    sent = match->takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, MultiplayerManager::kCommandInput);
    ASSERT_EQ(sent[0].body.size(), 13u);
    EXPECT_EQ(sent[0].body[9], 1);
}

TEST_F(OnlineTest, AnnouncedFramesRunWithTheirInputsAndNoTimeSpentOnVirtualTime) {
    makeHost();
    t.frame();
    MultiplayerManager::Keys right{};
    right[11] = 1;
    announce(0, right);
    announce(1);
    t.frames(3);  // the third pass finds no frame
    EXPECT_EQ(updater().emulatorCycles, 2);
    EXPECT_EQ(fake->count("UpdateInputP1"), 1);
    // The core is given 0 microseconds for both frames, so no time passes in pacing them.
    EXPECT_EQ(fake->microsGiven(), (std::vector<int>{0, 0}));
}

TEST_F(OnlineTest, AResetToFrame100RunsFrame101Next) {
    makeHost();
    t.frame();
    match->receiveInGame(
        {.kind = Message::Kind::FrameStart, .frame = 100, .state = std::vector<uint8_t>{7, 7}});
    MultiplayerManager::Keys a{};
    a[0] = 1;
    announce(101, a);
    t.frames(2);
    // The received state stands for the end of frame 100, so counting resumes at 101; running that
    // frame makes it 102.
    EXPECT_EQ(updater().emulatorCycles, 102);
    EXPECT_EQ(fake->lastState, (std::vector<uint8_t>{7, 7}));
    EXPECT_EQ(fake->count("UpdateInputP1"), 1) << "frame 101 ran with its inputs";
    EXPECT_FALSE(match->needResetState);
    EXPECT_EQ(match->resetFrame, 0);
    EXPECT_FALSE(match->resetState().has_value());
}

TEST_F(OnlineTest, AnUploadCarriesTheNextFrameAndPausingStopsFramesButNotUploads) {
    makeHost();
    t.frame();
    announce(0);
    announce(1);
    t.frames(2);
    // Empties the list of sent messages, so that the upload is the one message counted below.
    match->takeSent();
    host->PauseGame();
    announce(2);
    match->needBackupState = true;
    t.frames(3);
    auto sent = match->takeSent();
    // Three passes produce a single upload, so one request is answered once. Its frame is 2
    // because frames 0 and 1 have run.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].group, MultiplayerManager::kGroupState);
    EXPECT_EQ(sent[0].command, MultiplayerManager::kCommandUploadState);
    EXPECT_EQ(sent[0].frame, 2);
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(updater().emulatorCycles, 2) << "no frame ran while paused";
    host->ResumeGame();
    // Frame 2, announced during the pause, was kept and runs now.
    t.frame();
    EXPECT_EQ(updater().emulatorCycles, 3);
}

TEST_F(OnlineTest, APeerStateTheMachineRefusesEndsTheThread) {
    makeHost();
    t.frame();
    // The recording emulator refuses this state. The failure ends the thread instead of letting
    // the match go on from a state that differs from the peer's.
    match->receiveInGame(
        {.kind = Message::Kind::FrameStart, .frame = 5, .state = std::vector<uint8_t>{0xFF}});
    t.frames(2);
    EXPECT_EQ(host->State(), ConsoleState::Shutdowning);
    EXPECT_TRUE(host->updater()->failed);
}

}  // namespace
}  // namespace emulation_host_test
