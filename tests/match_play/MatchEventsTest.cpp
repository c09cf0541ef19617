// The play scene's match handler: what each relay answer and menu moment shows and sends.
#include <chrono>
#include <functional>
#include <thread>

#include "play/DialogPause.h"
#include "tests/match_play/MatchFixture.h"
#include "tests/support/relay/TestRelay.h"

namespace match_play_test {
namespace {

using emulation::ConsoleState;
using multiplayer::DIALOGWAITINSTATE;
using Manager = multiplayer::MultiplayerManager;

// Puts the app into an online game before each TEST_F body. The table test below does not use it,
// as it needs a new app for every row.
class MatchEvents : public MatchApp {
  protected:
    void SetUp() override { enterOnlineGame(); }
};

// Feeds the handler one relay answer at a time, without a relay, and checks three things that must
// move together: the handler's state, the dialog on screen and whether the emulation pauses or
// plays.
TEST(MatchEventTransitions, EachAnswerMovesTheHandlerAndShowsItsScreen) {
    struct Row {
        const char* name;
        std::function<void(MatchApp&)> run;
    };
    // Rows inject events through fire() or the link's callbacks, then run a frame or two where a
    // dialog or the emulation has to catch up. The owner of a pause decides the screen: "you"
    // gives the waiting dialog with its count-down, "me" gives the pause menu and sends no pause,
    // since the relay's answer already confirms one. A resume is judged by the status it carries:
    // STATE_PAUSEED owned by "you" leads to WAITING_MENU, STATE_RUNNING to PLAYING. Where a row
    // counts messages after a set-up step, takeSent() first empties what that step sent.
    const std::vector<Row> rows = {
        {"a lost connection shows retry, once",
         [](MatchApp& f) {
             f.match->fire(MultiEvent::CONNECTION_LOST, {});
             f.t.frame();
             EXPECT_EQ(f.state(), State::RETRY_FROM_DISCONECT_MENU);
             ASSERT_TRUE(f.scene->dialogWaitingMult);
             EXPECT_EQ(f.scene->dialogWaitingMult->CurrentStateDialog(), DIALOGWAITINSTATE::INTERRUPT);
             EXPECT_TRUE(f.scene->dialogWaitingMult->btnRetry->activeSelf());
             EXPECT_EQ(f.host->State(), ConsoleState::Pausing);
             auto* first = f.scene->dialogWaitingMult.get();
             f.match->fire(MultiEvent::CONNECTION_FAILED, {});
             f.t.frame();
             EXPECT_EQ(f.scene->dialogWaitingMult.get(), first) << "no second dialog";
         }},
        {"ready after a retry closes the dialog, sends ready and brings the touch controls back",
         [](MatchApp& f) {
             f.match->fire(MultiEvent::CONNECTION_LOST, {});
             f.t.frame();
             f.match->takeSent();
             f.match->fire(MultiEvent::STATUS_CHANGED, f.status(sy::STATE_READY));
             EXPECT_EQ(f.state(), State::PLAYING);
             EXPECT_FALSE(f.scene->dialogWaitingMult);
             EXPECT_FLOAT_EQ(f.scene->timeResumeTouchManager, play::PlayGameScene::kTouchReturnSeconds);
             auto sent = f.match->takeSent();
             ASSERT_EQ(sent.size(), 1u);
             EXPECT_EQ(sent[0].command, Manager::kCommandReady);
             f.t.frame();
             EXPECT_EQ(f.host->State(), ConsoleState::Playing);
         }},
        {"another status changes nothing",
         [](MatchApp& f) {
             f.match->fire(MultiEvent::STATUS_CHANGED, f.status(sy::STATE_WAITTING_PLAYER));
             EXPECT_EQ(f.state(), State::PLAYING);
             EXPECT_TRUE(f.match->takeSent().empty());
         }},
        {"a refused login without a cause shows the server's exception",
         [](MatchApp& f) {
             f.match->link().onLoginFailed("");
             f.t.frames(2);
             EXPECT_EQ(f.confirmationText(), "Connection|Exception in server-side");
         }},
        {"a refused login shows the relay's cause as it is",
         [](MatchApp& f) {
             f.match->link().onLoginFailed("room full");
             f.t.frames(2);
             EXPECT_EQ(f.confirmationText(), "Connection|room full");
         }},
        {"the other player's pause shows the count-down",
         [](MatchApp& f) {
             f.paused("you");
             EXPECT_EQ(f.state(), State::WAITING_MENU);
             ASSERT_TRUE(f.scene->dialogWaitingMult);
             EXPECT_EQ(f.scene->dialogWaitingMult->CurrentStateDialog(), DIALOGWAITINSTATE::PAUSE);
             EXPECT_TRUE(f.scene->dialogWaitingMult->EnableTimeOut());
             EXPECT_EQ(f.host->State(), ConsoleState::Pausing);
         }},
        {"the other pausing while this player's menu is open closes the menu first",
         [](MatchApp& f) {
             f.scene->OnSettingButtonClicked();
             ASSERT_TRUE(f.scene->dialogPause);
             EXPECT_EQ(f.state(), State::PAUSE_MENU);
             f.paused("you");
             f.t.frames(2);
             EXPECT_EQ(f.state(), State::WAITING_MENU);
             EXPECT_TRUE(!f.scene->dialogPause || f.scene->dialogPause->IsClosing());
             ASSERT_TRUE(f.scene->dialogWaitingMult);
             EXPECT_EQ(f.host->State(), ConsoleState::Pausing);
         }},
        {"a resume while the other still pauses shows the count-down, not the game",
         [](MatchApp& f) {
             f.resumed(sy::STATE_PAUSEED, "you");
             EXPECT_EQ(f.state(), State::WAITING_MENU);
             EXPECT_TRUE(f.scene->dialogWaitingMult);
         }},
        {"a resume with the machine running returns to the game",
         [](MatchApp& f) {
             f.paused("you");
             f.resumed(sy::STATE_RUNNING);
             EXPECT_EQ(f.state(), State::PLAYING);
             EXPECT_FALSE(f.scene->dialogWaitingMult);
             f.t.frame();
             EXPECT_EQ(f.host->State(), ConsoleState::Playing);
         }},
        {"this player's own pause opens the pause menu without a second request",
         [](MatchApp& f) {
             f.paused("me");
             EXPECT_EQ(f.state(), State::PAUSE_MENU);
             EXPECT_TRUE(f.scene->dialogPause);
             EXPECT_EQ(f.sentCount(Manager::kCommandPause), 0);
         }},
        {"a departure shows the room code with the invitation",
         [](MatchApp& f) {
             auto p = f.player("you");
             auto s = f.status(sy::STATE_WAITTING_PLAYER);
             f.match->link().onPlayerLeave(&p, &s);
             f.t.frame();
             EXPECT_EQ(f.state(), State::WAITTING_OTHER_PLAYER_DISCONECT_MENU);
             ASSERT_TRUE(f.scene->dialogWaitingMult);
             EXPECT_EQ(f.scene->dialogWaitingMult->CurrentStateDialog(), DIALOGWAITINSTATE::WAITING);
             EXPECT_EQ(f.scene->dialogWaitingMult->RoomCode(), "123456") << "shown as it is";
             EXPECT_TRUE(f.scene->dialogWaitingMult->btnInvite->activeSelf());
             f.t.frames(2);
             bool uploaded = false;
             for (const auto& m : f.match->takeSent())
                 uploaded = uploaded || m.command == Manager::kCommandUploadState;
             EXPECT_TRUE(uploaded) << "the emulation uploads its state while the dialog waits";
         }},
        {"a pause answer with another status shows the error",
         [](MatchApp& f) {
             auto s = f.status(sy::STATE_READY, "x");
             f.match->link().onCloudPause(sy::STATUS_MAINMENU, nullptr, &s);
             f.t.frames(2);
             EXPECT_EQ(f.confirmationText(), "Error|Error with cloudState:STATE_READY owner:x");
             EXPECT_EQ(f.state(), State::PLAYING);
         }},
    };
    // A new app for each row keeps dialogs, state and sent messages from leaking into the next. A
    // failed ASSERT inside a row leaves only that row's function, so the remaining rows still run.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MatchApp f;
        f.enterOnlineGame();
        row.run(f);
    }
}

// Counting also empties the list of sent messages, so each number below covers only what was sent
// since the previous count. The later single resume shows this: two were counted before it, yet
// the answer is 1 and not 3.
TEST_F(MatchEvents, MenuMomentsSendOnePausePerMenuAndAlwaysTheBackgroundOnes) {
    auto* handler = scene->MultiEventHandle();
    handler->SendRequest(play::MenuEvent::ON_EXIT_PAUSE_MENU);
    EXPECT_EQ(sentCount(Manager::kCommandResume), 0) << "not from the game";
    handler->SendRequest(play::MenuEvent::ON_ENTER_PAUSE_MENU);
    handler->SendRequest(play::MenuEvent::ON_ENTER_PAUSE_MENU);
    // The first request moves the handler to PAUSE_MENU, and from there the second sends nothing,
    // so two calls give one pause.
    EXPECT_EQ(sentCount(Manager::kCommandPause, sy::STATUS_MAINMENU), 1);
    handler->SendRequest(play::MenuEvent::ON_EXIT_PAUSE_MENU);
    handler->SendRequest(play::MenuEvent::ON_EXIT_PAUSE_MENU);
    // Leaving the menu does not change the state by itself, so both calls still start from
    // PAUSE_MENU and each sends a resume.
    EXPECT_EQ(sentCount(Manager::kCommandResume), 2);
    EXPECT_EQ(state(), State::PAUSE_MENU) << "until the relay answers";
    handler->SendRequest(play::MenuEvent::ON_ENTER_BACKGROUND);
    // Going to the background sends its pause although the pause menu is already open, and marks
    // it STATUS_INTERRUPT to tell it from a menu pause.
    EXPECT_EQ(sentCount(Manager::kCommandPause, sy::STATUS_INTERRUPT), 1);
    handler->SendRequest(play::MenuEvent::ON_ENTER_FOREGROUND);
    EXPECT_EQ(sentCount(Manager::kCommandResume), 1);
    handler->SendRequest(play::MenuEvent::ON_BACK_TO_MAINMENU);
    EXPECT_EQ(match->listenerCount(), 0u) << "leaving the match removes every listener";
}

// Over the relay: the link drops, the retry reconnects with the reconnect token, the relay reports the
// room ready and the game goes on.
TEST_F(MatchEvents, ALostLinkIsRetriedOverTheRelayAndTheReadyRoomReturnsToTheGame) {
    testing_support::TestRelay relay;
    // The token names the room and has to be set before connecting; the second player's token is
    // issued for the same room, so both meet there.
    match->setMultiToken(relay.issueToken("R"));
    match->Connect("127.0.0.1", relay.port());
    // Alternates a real millisecond of sleep with one frame of the app, because the relay answers
    // in real time while the app moves only when a frame is run. It gives up after 600 rounds. The
    // condition is asked once more on return, so one that comes true in the last frame still
    // counts.
    auto until = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 600 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            t.frame();
        }
        return done();
    };
    ASSERT_TRUE(until([&] { return !match->accessKey().empty() && match->accessKey() == "R"; }));
    // A second player makes the room ready.
    engine::ManualClock otherClock;
    // The second player needs a link but no game, so its host ignores everything it is told.
    struct Quiet : multiplayer::RelayHost {
        void fire(multiplayer::LinkEvent, multiplayer::LinkEventData) override {}
        void FrameUpdate(const proto::msg_ingame::FrameInfo*) override {}
        void onCloudStart(int, const std::optional<multiplayer::Bytes>&) override {}
        void setNeedBackupState(bool) override {}
    } quiet;
    // The host and the clock are declared before the link and so are destroyed after it.
    multiplayer::RelayLink other(quiet, otherClock);
    other.setMultiToken(relay.issueToken("R"));
    other.connection().Connect("127.0.0.1", relay.port());
    // The app's frames do not drive this second link, so the condition updates it by hand on every
    // round; without that it would never get as far as CONNECTED.
    ASSERT_TRUE(until([&] {
        other.Update();
        return other.connection().state() == multiplayer::NetworkStatus::CONNECTED;
    }));
    ASSERT_TRUE(other.sendLogin("game", 1));
    // Readiness is read from the app's own copy of the room status, which shows that the news of
    // the second login travelled through the relay and back.
    ASSERT_TRUE(until([&] {
        other.Update();
        return match->cloudState().status() == sy::STATE_READY;
    }));
    EXPECT_EQ(state(), State::PLAYING);

    // Connection 0 is the app's, as it connected before the second player; that player stays in
    // the room.
    relay.dropConnection(0);
    ASSERT_TRUE(until([&] { return state() == State::RETRY_FROM_DISCONECT_MENU; }));
    ASSERT_TRUE(scene->dialogWaitingMult);
    scene->dialogWaitingMult->OnRetryClick();
    // The second link must go on being updated during the retry. PLAYING comes back only when the
    // relay reports the room ready, not merely when the socket is open again.
    ASSERT_TRUE(until([&] {
        other.Update();
        return state() == State::PLAYING;
    }));
    EXPECT_FALSE(scene->dialogWaitingMult);
    bool ready = false;
    for (const auto& m : match->takeSent())
        ready = ready || m.command == Manager::kCommandReady;
    EXPECT_TRUE(ready);
    // Closes the app's link while the relay, a local of this test, still exists.
    match->Disconnect(false);
}

}  // namespace
}  // namespace match_play_test
