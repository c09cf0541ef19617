// The match manager as the relay link's host: its lockstep frame buffer, its listener registry with the
// events queued off the main thread, and connect, reconnect and disconnect against the test relay.
#include <gtest/gtest.h>

#include <thread>

#include "backend/BackendRecords.h"
#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/net/RelayLink.h"
#include "tests/multiplayer/LinkFixture.h"

namespace {

using multiplayer::FrameInfo;
using multiplayer::LinkEventData;
using multiplayer::MultiEvent;
using multiplayer::MultiplayerManager;
using multiplayer::NetworkStatus;
using multiplayer_testing::await;
using testing_support::TestRelay;
namespace sy = proto::msg_system;
namespace ig = proto::msg_ingame;

// A world with the manager awake, and a recorder of the events its listeners get.
struct MatchFixture {
    // Members are built in declaration order, so the world exists before the next line asks for
    // the manager, and it is destroyed last, after the recorded events.
    testing_support::TestWorld t;
    MultiplayerManager* match = MultiplayerManager::Instance();

    // The data is copied in, because a listener gets it only by reference and the tests read it
    // long after the event was fired.
    struct Heard {
        MultiEvent event;
        LinkEventData data;
    };
    std::vector<Heard> heard;
    void listen(MultiEvent event, const LinkEventData& data) { heard.push_back({event, data}); }
    // Makes a new callback from the same object and method on each call. Removal by recorder()
    // therefore relies on two such callbacks counting as the same listener.
    MultiplayerManager::EventCallback recorder() { return {this, &MatchFixture::listen}; }
    int count(MultiEvent event) const {
        int n = 0;
        for (const auto& h : heard)
            n += h.event == event;
        return n;
    }

    // Hands a login answer straight to the link's handler, so the buffer tests need neither a
    // relay nor a connection. The frames per update set here decide how far later starts and
    // updates announce: with 3, fasterFrame is 2.
    void login(int framePerUpdate, const std::string& playerId = "p1") {
        sy::LoginResponse response;
        response.set_result(true);
        response.set_frameperupdate(framePerUpdate);
        response.set_playerid(playerId);
        response.set_reconnecttoken("next");
        response.set_wattingseconds(25);
        match->link().onLoginSuccess(response);
    }
    // Without keys this still passes a frame info, only one with no inputs set. The body-less
    // update is a different case, and the rows reach it with FrameUpdate(nullptr).
    void update(const std::optional<FrameInfo::Keys>& input1 = std::nullopt) {
        ig::FrameInfo info;
        // The size goes along because the keys are raw bytes that are mostly zero; as a C string
        // they would end at the first zero.
        if (input1)
            info.set_input1(input1->data(), input1->size());
        match->FrameUpdate(&info);
    }
    // False has two meanings here: the frame is not announced yet, or it is announced and empty.
    // Rows that must tell them apart call getAvailableFrame themselves. Asking for a later index
    // also drops queued inputs that lie behind it, so the order of calls matters.
    bool hasInputs(int index) {
        auto frame = match->getAvailableFrame(index);
        return frame && (frame->input1 || frame->input2);
    }
};

// The braces zero all the keys first, so exactly one is down: keysWith(4) has a 1 at index 4 and 0
// elsewhere. The button must be a valid index, as nothing checks it.
FrameInfo::Keys keysWith(int button) {
    FrameInfo::Keys keys{};
    keys[button] = 1;
    return keys;
}

// Each row drives the manager's host methods directly on one thread and checks which frame indexes
// exist and where inputs land. A start at frame s announces up to s + fasterFrame; an update puts
// its inputs at maxFrame + 1 and then announces fasterFrame more.
TEST(LockstepBuffer, AnnouncesFramesAndTakesTheirInputsAtTheirIndex) {
    struct Row {
        const char* name;
        std::function<void(MatchFixture&)> run;
    };
    const std::vector<Row> rows = {
        {"framePerUpdate 3: a start at 0 announces 0 to 2, an update 3 to 5 with its inputs at 3",
         [](MatchFixture& f) {
             f.login(3);
             EXPECT_EQ(f.match->fasterFrame(), 2);
             f.match->onCloudStart(0, std::nullopt);
             // The start at 0 announces 0 + 2 = 2, so frames 0 to 2 can run before any update has
             // arrived.
             EXPECT_EQ(f.match->maxFrame(), 2);
             for (int i = 0; i < 3; ++i)
                 EXPECT_FALSE(f.hasInputs(i)) << i;
             EXPECT_FALSE(f.match->getAvailableFrame(3));
             f.update(keysWith(4));
             // From 2 the update first steps to 3, where its inputs belong, and then adds the two
             // faster frames: 3 + 2 = 5.
             EXPECT_EQ(f.match->maxFrame(), 5);
             // Frames 4 and 5 are announced beyond index 3, so 5 - 3 = 2 are still ahead.
             EXPECT_EQ(f.match->countBuffer(3), 2);
             auto frame = f.match->getAvailableFrame(3);
             ASSERT_TRUE(frame && frame->input1);
             EXPECT_EQ((*frame->input1)[4], 1);
             EXPECT_FALSE(frame->input2);
             EXPECT_FALSE(f.hasInputs(4));
             EXPECT_FALSE(f.match->getAvailableFrame(6));
         }},
        {"framePerUpdate 1: each update announces one frame carrying its inputs",
         [](MatchFixture& f) {
             f.login(1);
             f.match->onCloudStart(0, std::nullopt);
             EXPECT_EQ(f.match->maxFrame(), 0);
             // The button pressed equals the frame index, so inputs delivered one frame early or
             // late would fail the key check.
             for (int i = 1; i <= 3; ++i) {
                 f.update(keysWith(i));
                 EXPECT_EQ(f.match->maxFrame(), i);
                 auto frame = f.match->getAvailableFrame(i);
                 ASSERT_TRUE(frame && frame->input1);
                 EXPECT_EQ((*frame->input1)[i], 1);
             }
         }},
        {"a body-less update announces framePerUpdate frames and queues nothing",
         [](MatchFixture& f) {
             f.login(3);
             f.match->onCloudStart(0, std::nullopt);
             f.match->FrameUpdate(nullptr);
             // A missing body moves maxFrame just as far as a full one, 2 + 3 = 5; otherwise the
             // two sides would count frames differently whenever no key changed.
             EXPECT_EQ(f.match->maxFrame(), 5);
             for (int i = 3; i <= 5; ++i)
                 EXPECT_FALSE(f.hasInputs(i)) << i;
         }},
        {"an announced frame without inputs is the empty frame and leaves the queue",
         [](MatchFixture& f) {
             f.login(3);
             f.match->onCloudStart(0, std::nullopt);
             f.update(keysWith(2));
             // Frame 2 was announced by the start and the inputs wait at 3. Asking for 2 must not
             // take the queue's head, which belongs to a later frame.
             auto empty = f.match->getAvailableFrame(2);
             ASSERT_TRUE(empty);
             EXPECT_FALSE(empty->input1 || empty->input2);
             EXPECT_TRUE(f.hasInputs(3)) << "the queued inputs are still at 3";
         }},
        {"nothing past maxFrame, nor after a reset",
         [](MatchFixture& f) {
             // Before a start maxFrame is -1, so even index 0 lies past it and the emulation has
             // to wait.
             EXPECT_EQ(f.match->maxFrame(), -1);
             EXPECT_FALSE(f.match->getAvailableFrame(0));
             f.match->onCloudStart(0, std::nullopt);
             f.update(keysWith(1));
             f.match->clearFrames();
             EXPECT_EQ(f.match->maxFrame(), -1);
             EXPECT_FALSE(f.match->getAvailableFrame(0));
             // The second start and the body-less update announce frame 1 again. Keys left over
             // from before clearFrames would turn up at exactly that index.
             f.match->onCloudStart(0, std::nullopt);
             f.match->FrameUpdate(nullptr);
             EXPECT_FALSE(f.hasInputs(1)) << "the reset emptied the queue";
         }},
        {"a start at 120 with a state asks for a reset to it",
         [](MatchFixture& f) {
             f.login(2);
             f.match->onCloudStart(120, multiplayer::Bytes{9, 8, 7});
             // With two frames per update the start announces one more than its own frame: 120 + 1
             // = 121.
             EXPECT_EQ(f.match->maxFrame(), 121);
             EXPECT_TRUE(f.match->needResetState);
             EXPECT_EQ(f.match->resetFrame, 120);
             EXPECT_EQ(f.match->resetState(), (std::vector<uint8_t>{9, 8, 7}));
             EXPECT_TRUE(f.match->getAvailableFrame(121));
         }},
        {"a start at 120 without a state still asks for the reset, with no state",
         [](MatchFixture& f) {
             f.match->onCloudStart(120, std::nullopt);
             EXPECT_TRUE(f.match->needResetState);
             EXPECT_EQ(f.match->resetFrame, 120);
             // needResetState alone does not promise a state to load; whoever takes the request
             // has to check resetState as well.
             EXPECT_FALSE(f.match->resetState());
         }},
        {"a start at 0 asks for no reset: the emulation keeps its index",
         [](MatchFixture& f) {
             f.login(3);
             // A state is passed on purpose: the start frame decides about the reset, not whether
             // a state came with it.
             f.match->onCloudStart(0, multiplayer::Bytes{1});
             EXPECT_FALSE(f.match->needResetState);
             EXPECT_FALSE(f.match->getAvailableFrame(3)) << "an index past the start waits for updates";
         }},
        {"inputs queued below the emulation's index do not hold back the later ones",
         [](MatchFixture& f) {
             f.match->onCloudStart(0, std::nullopt);
             f.update(keysWith(1));  // at 1
             f.update(keysWith(2));  // at 2
             // Index 1 is skipped, as happens when the emulation's index has moved past queued
             // inputs. A lookup that compared only the head would keep finding 1 and hide the
             // inputs at 2.
             EXPECT_TRUE(f.hasInputs(2)) << "the head at 1 lies behind and is dropped";
         }},
        {"two leaves before the upload arm one upload",
         [](MatchFixture& f) {
             sy::PlayerInfo other;
             other.set_playerid("p2");
             // The second argument is null, a departure that comes without a machine status.
             f.match->link().onPlayerLeave(&other, nullptr);
             f.match->link().onPlayerLeave(&other, nullptr);
             int uploads = 0;
             // Takes the request the way a consumer does, by exchange. needBackupState is a flag
             // and not a counter, so the first turn yields 1 and the other two 0 although two
             // players left.
             for (int turn = 0; turn < 3; ++turn)
                 uploads += f.match->needBackupState.exchange(false);
             EXPECT_EQ(uploads, 1);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new fixture per row keeps buffer and flags from leaking into the next one. A failed
        // ASSERT leaves only the row's lambda, so the rows after it still run.
        MatchFixture f;
        row.run(f);
    }
}

// Fires from the main thread first, where delivery is immediate, and then from a second thread,
// where the event has to wait for the next world frame.
TEST(MatchListeners, OneDelegatePerEventDeliveredOnTheMainThreadAndQueuedWithoutDataFromOthers) {
    MatchFixture f;
    int firstHeard = 0;
    MultiplayerManager::EventCallback first(&f, "first",
                                            [&](MultiEvent, const LinkEventData&) { ++firstHeard; });
    f.match->addListeners(first, {MultiEvent::PLAYER_JOIN});
    // PLAYER_JOIN is registered a second time here. An event holds one delegate, so this recorder
    // takes the place of the earlier listener.
    f.match->addListeners(f.recorder(), {MultiEvent::PLAYER_JOIN, MultiEvent::PLAYER_LEAVE});
    f.match->fire(MultiEvent::PLAYER_JOIN, std::string("main"));
    EXPECT_EQ(firstHeard, 0) << "the second registration replaced the first";
    ASSERT_EQ(f.heard.size(), 1u);
    EXPECT_EQ(std::get<std::string>(f.heard[0].data), "main");
    f.match->fire(MultiEvent::STATUS_CHANGED, sy::MachineStatus());
    EXPECT_EQ(f.heard.size(), 1u) << "an event without a delegate is dropped";

    std::thread emulation([&] { f.match->fire(MultiEvent::PLAYER_LEAVE, sy::PlayerInfo()); });
    // Joining before the check makes sure that the event has been fired, so an unchanged count
    // means it was queued and not merely late. It also keeps the two threads from touching heard
    // together.
    emulation.join();
    EXPECT_EQ(f.heard.size(), 1u) << "not delivered on the emulation thread";
    f.t.frame();
    ASSERT_EQ(f.heard.size(), 2u);
    EXPECT_EQ(f.heard[1].event, MultiEvent::PLAYER_LEAVE);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(f.heard[1].data)) << "queued alone, without data";

    // One call removes the listener from both events it was registered for, which brings the count
    // to 0.
    f.match->removeListener(f.recorder());
    EXPECT_EQ(f.match->listenerCount(), 0u);
}

// Both halves change the listener registry from inside a listener while queued events are being
// delivered. Delivery must therefore hold no lock that removeListener or Disconnect needs, and
// must cope with entries vanishing under it.
TEST(MatchListeners, AListenerThatRemovesItselfOrDisconnectsInsideAQueuedEventNeitherStopsNorDeadlocks) {
    MatchFixture f;
    std::vector<MultiEvent> order;
    MultiplayerManager::EventCallback leaver(&f, "leaver", [&](MultiEvent e, const LinkEventData&) {
        order.push_back(e);
        f.match->removeListener(MultiEvent::PLAYER_JOIN);
    });
    MultiplayerManager::EventCallback stayer(&f, "stayer",
                                             [&](MultiEvent e, const LinkEventData&) { order.push_back(e); });
    f.match->addListeners(leaver, {MultiEvent::PLAYER_JOIN});
    f.match->addListeners(stayer, {MultiEvent::PLAYER_LEAVE});
    // Firing from a thread other than the main one puts the events in the queue, in this order.
    // The join ensures that all three are there before the frame delivers them.
    std::thread([&] {
        f.match->fire(MultiEvent::PLAYER_JOIN, {});
        f.match->fire(MultiEvent::PLAYER_LEAVE, {});
        f.match->fire(MultiEvent::PLAYER_JOIN, {});
    }).join();
    f.t.frame();
    // The first PLAYER_JOIN removes its own delegate, PLAYER_LEAVE still reaches its listener, and
    // the second PLAYER_JOIN finds no delegate and is dropped: three events queued, two heard.
    EXPECT_EQ(order, (std::vector<MultiEvent>{MultiEvent::PLAYER_JOIN, MultiEvent::PLAYER_LEAVE}));

    // A listener that leaves the match inside a queued event: every listener and queued event goes.
    order.clear();
    MultiplayerManager::EventCallback quitter(&f, "quitter", [&](MultiEvent e, const LinkEventData&) {
        order.push_back(e);
        f.match->Disconnect(false);
    });
    f.match->addListeners(quitter, {MultiEvent::INGAME_READY});
    f.match->addListeners(stayer, {MultiEvent::PLAYER_LEAVE});
    std::thread([&] {
        f.match->fire(MultiEvent::INGAME_READY, {});
        f.match->fire(MultiEvent::PLAYER_LEAVE, {});
    }).join();
    f.t.frame();
    // PLAYER_LEAVE was queued behind INGAME_READY and had a listener, yet it is not heard, because
    // the disconnect dropped both.
    EXPECT_EQ(order, (std::vector<MultiEvent>{MultiEvent::INGAME_READY}));
    EXPECT_EQ(f.match->listenerCount(), 0u);
}

// Calls the link's answer handlers directly and checks what the manager keeps, above all when an
// answer lacks a field, a player or a status.
TEST(MatchAnswers, LoginsPausesAndDeparturesKeepTheMatchFieldsAndAUsableStatus) {
    MatchFixture f;
    EXPECT_EQ(f.match->cloudState().status(), sy::MACHINE_STATUS_NONE) << "a status before the first connect";
    f.match->addListeners(f.recorder(),
                          {MultiEvent::PLAYER_PAUSED, MultiEvent::PLAYER_RESUMED, MultiEvent::LOGIN_SUCCESS});

    sy::LoginResponse response;
    response.set_result(true);
    response.set_playerid("me");
    response.set_accesscode("ROOM");
    response.set_reconnecttoken("");
    f.match->link().onLoginSuccess(response);
    EXPECT_EQ(f.match->multiToken(), "") << "the next login sends an empty token";
    EXPECT_EQ(f.match->framePerUpdate(), 1) << "a login without frames per update";
    EXPECT_EQ(f.match->fasterFrame(), 0);
    EXPECT_EQ(f.match->accessKey(), "ROOM");
    // The same response is used again, so only the frame count and the waiting time differ. An
    // explicit 0 must end as 1, like the missing field before it, or an update would announce no
    // frame.
    response.set_frameperupdate(0);
    response.set_wattingseconds(40);
    f.match->link().onLoginSuccess(response);
    EXPECT_EQ(f.match->framePerUpdate(), 1) << "a count below 1 runs one frame per update";
    EXPECT_EQ(f.match->wattingSeconds, 40);

    sy::PlayerInfo me, other;
    me.set_playerid("me");
    other.set_playerid("you");
    sy::MachineStatus paused;
    paused.set_status(sy::STATE_PAUSEED);
    paused.set_owner("you");
    // The event's flag tells whether the player is this one, by comparing with the id from the
    // login: "me" gives true and "you" gives false.
    f.match->link().onCloudPause(sy::STATUS_MAINMENU, &me, &paused);
    f.match->link().onCloudPause(sy::STATUS_MAINMENU, &other, &paused);
    f.match->link().onCloudResume(nullptr, nullptr);
    ASSERT_EQ(f.count(MultiEvent::PLAYER_PAUSED), 2);
    // The two logins fill heard[0] and heard[1], so the pauses are at 2 and 3 and the resume at 4.
    EXPECT_TRUE(std::get<bool>(f.heard[2].data));
    EXPECT_FALSE(std::get<bool>(f.heard[3].data));
    EXPECT_FALSE(std::get<bool>(f.heard[4].data)) << "an answer without a player is not this player's";
    EXPECT_EQ(f.match->cloudState().status(), sy::STATE_PAUSEED)
        << "an answer without a status keeps the last";
    EXPECT_EQ(f.match->cloudState().owner(), "you");
}

// Connects through the manager and waits for the login answer.
void joinThrough(MatchFixture& f, TestRelay& relay, const std::string& token) {
    // The login is sent from inside the connection event. The listener stays registered after this
    // helper returns, so a later Reconnect logs in again without further help from the test.
    MultiplayerManager::EventCallback login(&f, "login", [&f](MultiEvent e, const LinkEventData& d) {
        f.listen(e, d);
        if (e == MultiEvent::CONNECTION_SUCCESS)
            f.match->sendLogin("game", 7);
    });
    f.match->addListeners(
        login, {MultiEvent::CONNECTING, MultiEvent::CONNECTION_SUCCESS, MultiEvent::CONNECTION_LOST,
                MultiEvent::LOGIN_SUCCESS, MultiEvent::STATUS_CHANGED});
    Brenwick::LoobyDataResult lobby;
    lobby.domain = "127.0.0.1";
    lobby.port = relay.port();
    lobby.token = token;
    f.match->onLoobyResult(lobby);
    // No frame has run since the lobby result, so the call itself has set this status and not an
    // answer from the relay.
    EXPECT_EQ(f.match->cloudState().status(), sy::STATE_INIT);
    ASSERT_TRUE(await([&] { return f.count(MultiEvent::LOGIN_SUCCESS) >= 1; }, [&] { f.t.frame(); }));
}

TEST(MatchConnection, ConnectIsIgnoredWhileConnectingAndReplacesAnOpenConnectionSilently) {
    TestRelay relay;
    MatchFixture f;
    f.match->Connect("127.0.0.1", relay.port());
    ASSERT_EQ(f.match->connection().state(), NetworkStatus::CONNECTING);
    // A different port makes an accepted second attempt visible: port() would then no longer be
    // the relay's.
    f.match->Connect("127.0.0.1", 1);
    EXPECT_EQ(f.match->connection().port(), relay.port()) << "no new attempt while one runs";
    ASSERT_TRUE(await([&] { return f.match->connection().state() == NetworkStatus::CONNECTED; },
                      [&] { f.t.frame(); }));
    f.match->Disconnect(false);

    joinThrough(f, relay, relay.issueToken("R1"));
    EXPECT_EQ(f.match->accessKey(), "R1");
    // Kept before reconnecting, since a login answer replaces the manager's token and the old
    // value could not be compared afterwards.
    const std::string reconnectToken = f.match->multiToken();
    // Announces a frame first, so that the -1 expected after Reconnect shows a reset and not a
    // buffer that was never filled.
    f.match->onCloudStart(0, std::nullopt);
    // Clearing the record makes the counts below cover the reconnect alone; the login from before
    // would otherwise satisfy the wait at once.
    f.heard.clear();
    f.match->Reconnect();
    EXPECT_EQ(f.match->maxFrame(), -1) << "the buffer is reset";
    EXPECT_EQ(f.match->cloudState().status(), sy::STATE_INIT);
    ASSERT_TRUE(await([&] { return f.count(MultiEvent::LOGIN_SUCCESS) == 1; }, [&] { f.t.frame(); }));
    EXPECT_EQ(f.count(MultiEvent::CONNECTION_LOST), 0) << "the old connection closed without an event";
    EXPECT_EQ(f.heard.front().event, MultiEvent::CONNECTING) << "the listeners stayed for the new one";
    // This test opens several connections on the relay; accepted() - 1 picks the newest, whose
    // login must carry the saved token.
    auto logins = relay.receivedFrom(relay.accepted() - 1, 1, 0);
    ASSERT_EQ(logins.size(), 1u);
    auto request = relay.serializer().Decode<sy::LoginRequest>(*logins[0].body);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->accesscode(), reconnectToken) << "the login after a reconnect carries its token";
}

}  // namespace

namespace {

// A match on the relay with this side's emulation on a thread of its own, as the game scene runs it:
// the emulation thread drains the in-game queue, takes frames and sends keys, while the main thread
// updates the match and resets the buffer once (the ThreadSanitizer configuration runs this too).
TEST(MatchThreads, TheEmulationThreadPlaysAgainstTheMainThreadsUpdatesAndReset) {
    testing_support::RelayOptions options;
    // At 120 updates a second, 240 frames take about two seconds even with one frame per update,
    // well within the 20 seconds that await allows.
    options.updateIntervalSeconds = 1.0 / 120;
    TestRelay relay(options);
    MatchFixture f;
    joinThrough(f, relay, relay.issueToken("T1"));
    // The second player is a bare link with a recording host, because the manager is reached
    // through a single Instance().
    multiplayer_testing::Player b;
    b.link.setMultiToken(relay.issueToken("T1"));
    b.link.connection().Connect("127.0.0.1", relay.port());
    ASSERT_TRUE(
        await([&] { return b.host.count(MultiEvent::CONNECTION_SUCCESS) == 1; }, [&] { b.link.Update(); }));
    ASSERT_TRUE(b.link.sendLogin("game", 7));
    // The room is ready only after both logins are handled, so both sides are updated while
    // waiting and ready is sent afterwards.
    ASSERT_TRUE(await([&] { return f.match->cloudState().status() == sy::STATE_READY; },
                      [&] {
                          b.link.Update();
                          f.t.frame();
                      }));
    ASSERT_TRUE(f.match->sendReady());
    ASSERT_TRUE(b.link.sendReady());

    // These two atomics are all that the test itself shares between its threads; everything else
    // they have in common goes through the manager.
    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::thread emulation([&] {
        int index = 0;
        while (!stop && index < 240) {
            // Draining comes first, so that starts and updates which have arrived are in the
            // buffer before a frame is looked up.
            f.match->OstrineUpdate();
            // The exchange takes a reset request once and clears it in the same step. Play goes on
            // at the frame after the reset: a start at 61 continues with 62.
            if (f.match->needResetState.exchange(false))
                index = f.match->resetFrame + 1;
            if (auto frame = f.match->getAvailableFrame(index)) {
                (void)f.match->countBuffer(index);
                // Sends keys at frames 0, 40, 80 and so on. The remainder keeps the button within
                // 13 keys: 40 gives 1, 80 gives 2.
                if (index % 40 == 0)
                    f.match->sendInput(keysWith(index % 13));
                ++index;
                frames = index;
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        }
    });
    bool resetDone = false;
    const bool played = await([&] { return frames >= 240; },
                              [&] {
                                  f.t.frame();
                                  b.link.Update();
                                  b.link.OstrineUpdate();
                                  if (!resetDone && frames >= 60) {
                                      // The reset comes once and in mid-play, while the other
                                      // thread is taking frames. The buffer is emptied before the
                                      // new start announces frames. The start frame is above 0,
                                      // which is what makes the manager ask for a reset.
                                      f.match->clearFrames();
                                      f.match->onCloudStart(frames + 1, std::nullopt);
                                      resetDone = true;
                                  }
                              });
    // Stopping comes before the join, as a thread still short of 240 frames would otherwise keep
    // looping. No ASSERT stands between starting and joining the thread, because returning early
    // would destroy a joinable thread and end the program. Disconnect waits until nothing else
    // uses the manager.
    stop = true;
    emulation.join();
    EXPECT_TRUE(played) << "frames taken: " << frames;
    f.match->Disconnect(false);
}

}  // namespace
