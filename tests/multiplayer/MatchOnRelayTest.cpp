/*
 * Plays matches with one or two bare links against a relay running inside the test, from
 * connecting and login to pause, departure and return. join() takes a player as far as a handled
 * login answer, and StartedMatch takes two as far as a running match. The test thread does all the
 * updating: Update serves the connection and the system messages, OstrineUpdate the in-game ones,
 * and a wait runs as its step the updates its condition depends on. Login comes before ready, and
 * both players must be ready before the match starts. The relay numbers connections from 0 in the
 * order they were made.
 */
#include <gtest/gtest.h>

#include "tests/multiplayer/LinkFixture.h"

namespace {

using namespace multiplayer_testing;
using multiplayer::NetworkStatus;
using testing_support::TestRelay;
namespace sy = proto::msg_system;

// Connects and logs a player in; returns when the login answer has been handled.
void join(Player& p, TestRelay& relay, const std::string& token) {
    // The token has to be in the link before sendLogin, which sends it to the relay as the access
    // code.
    p.link.setMultiToken(token);
    p.link.connection().Connect("127.0.0.1", relay.port());
    // Waiting for a count of exactly 1 ties this helper to a fresh Player. A player who reconnects
    // already has one success recorded and must wait for the second.
    ASSERT_TRUE(
        await([&] { return p.host.count(LinkEvent::CONNECTION_SUCCESS) == 1; }, [&] { p.link.Update(); }));
    ASSERT_TRUE(p.link.sendLogin("game", 7));
    ASSERT_TRUE(await([&] { return p.host.count(LinkEvent::LOGIN_SUCCESS) == 1; }, [&] { p.link.Update(); }));
}

// A link has no status until the relay has sent one. That case is mapped to NONE, so conditions
// can poll this from the first update on.
sy::MachineStatusCode statusOf(const Player& p) {
    auto s = p.link.cloudState();
    return s ? s->status() : sy::MACHINE_STATUS_NONE;
}

TEST(MatchOnRelay, TwoPlayersMeetPlayPauseAndOneLeaves) {
    testing_support::RelayOptions options;
    // The frame numbers below follow from this 3: a start at 0 announces up to 2, and each update
    // adds three more.
    options.framesPerUpdate = 3;
    TestRelay relay(options);
    Player a, b;
    join(a, relay, relay.issueToken("R1"));
    EXPECT_EQ(a.host.fired[0].event, LinkEvent::CONNECTING);
    EXPECT_EQ(a.link.framePerUpdate(), 3);
    EXPECT_EQ(a.link.fasterFrame(), 2);
    EXPECT_EQ(a.link.accessKey(), "R1");
    EXPECT_FALSE(a.link.multiToken().empty());
    EXPECT_EQ(a.link.wattingSeconds(), 30);
    EXPECT_TRUE(await([&] { return statusOf(a) == sy::STATE_WAITTING_PLAYER; }, [&] { a.link.Update(); }));

    // A second token for the same room name puts this player into the first one's room.
    join(b, relay, relay.issueToken("R1"));
    auto both = [&] {
        a.link.Update();
        b.link.Update();
    };
    EXPECT_TRUE(
        await([&] { return statusOf(a) == sy::STATE_READY && statusOf(b) == sy::STATE_READY; }, both));
    EXPECT_TRUE(await([&] { return a.host.count(LinkEvent::PLAYER_JOIN) == 1; }, both));
    const auto& login = std::get<sy::LoginResponse>(a.host.last(LinkEvent::LOGIN_SUCCESS)->data);
    EXPECT_EQ(login.playerid(), a.link.playerId());
    // Connection 0 is the first player's, who connected before the second; the second is
    // connection 1 further down.
    auto sent = relay.receivedFrom(0, 1, 0);
    ASSERT_EQ(sent.size(), 1u);
    auto request = relay.serializer().Decode<sy::LoginRequest>(*sent[0].body);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->gameid(), "game");
    EXPECT_EQ(request->version(), 7);

    // Ready from both starts the machine at frame 0 on the emulation side.
    ASSERT_TRUE(a.link.sendReady());
    ASSERT_TRUE(b.link.sendReady());
    // Adds the emulation side to the updates. Here it runs on the test thread too, so the host
    // records its events at once instead of queueing them.
    auto emulate = [&] {
        both();
        EXPECT_TRUE(a.link.OstrineUpdate());
        EXPECT_TRUE(b.link.OstrineUpdate());
    };
    ASSERT_TRUE(await(
        [&] {
            return a.host.count(LinkEvent::INGAME_READY) == 1 && b.host.count(LinkEvent::INGAME_READY) == 1;
        },
        emulate));
    EXPECT_EQ(a.host.starts.size(), 1u);
    EXPECT_EQ(a.host.starts[0].first, 0);
    EXPECT_FALSE(a.host.starts[0].second);
    // No update has come yet: the start at 0 alone announces 0 + 2 = 2.
    EXPECT_EQ(a.host.maxFrame, 2);
    EXPECT_EQ(statusOf(a), sy::STATE_RUNNING);

    // A key change of the first player reaches both as input1, announcing the next three frames.
    const Bytes keys = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    ASSERT_TRUE(a.link.sendInput(keys));
    ASSERT_TRUE(await([&] { return b.host.frames.size() == 1 && a.host.frames.size() == 1; }, emulate));
    // The inputs belong to the first frame after the announced ones, 2 + 1 = 3; the two faster
    // frames then bring maxFrame to 5.
    EXPECT_EQ(b.host.frames[0].first, 3);
    EXPECT_EQ(b.host.frames[0].second.input1(), std::string(keys.begin(), keys.end()));
    EXPECT_FALSE(b.host.frames[0].second.has_input2());
    EXPECT_EQ(b.host.maxFrame, 5);
    // A frame update with no key changed travels as the byte 00.
    relay.tick("R1");
    // An update without a body counts like any other, 5 + 3 = 8, but the host records no frame for
    // it, so the list stays at one.
    ASSERT_TRUE(await([&] { return b.host.maxFrame == 8; }, emulate));
    EXPECT_EQ(b.host.frames.size(), 1u);

    // The pinger's first ping went out in the first connected frame and has been answered.
    EXPECT_TRUE(await([&] { return a.link.pinger().number() == 3; }, both));
    EXPECT_FALSE(relay.receivedFrom(0, 1, 1).empty());

    // Pause and resume come back to both, each told whether it was its own.
    ASSERT_TRUE(a.link.sendPause(sy::STATUS_MAINMENU));
    // Both counts are awaited before the flags are read, since last() returns null while a host
    // has no such event.
    ASSERT_TRUE(await(
        [&] {
            return a.host.count(LinkEvent::PLAYER_PAUSED) == 1 && b.host.count(LinkEvent::PLAYER_PAUSED) == 1;
        },
        both));
    EXPECT_TRUE(std::get<bool>(a.host.last(LinkEvent::PLAYER_PAUSED)->data));
    EXPECT_FALSE(std::get<bool>(b.host.last(LinkEvent::PLAYER_PAUSED)->data));
    EXPECT_EQ(statusOf(b), sy::STATE_PAUSEED);
    EXPECT_EQ(b.link.cloudState()->owner(), a.link.playerId());
    ASSERT_TRUE(b.link.sendResume());
    ASSERT_TRUE(await(
        [&] {
            return a.host.count(LinkEvent::PLAYER_RESUMED) == 1 &&
                   b.host.count(LinkEvent::PLAYER_RESUMED) == 1;
        },
        both));
    EXPECT_FALSE(std::get<bool>(a.host.last(LinkEvent::PLAYER_RESUMED)->data));
    EXPECT_TRUE(std::get<bool>(b.host.last(LinkEvent::PLAYER_RESUMED)->data));

    // A network check is answered with the body-less frame.
    relay.sendNetworkCheck(1);
    ASSERT_TRUE(await([&] { return !relay.receivedFrom(1, 1, 8).empty(); }, both));
    EXPECT_FALSE(relay.receivedFrom(1, 1, 8)[0].body);

    // The second player drops: the first is told who left and arms its state upload.
    const std::string leaver = b.link.playerId();
    relay.dropConnection(1);
    ASSERT_TRUE(await([&] { return a.host.count(LinkEvent::PLAYER_LEAVE) == 1; }, both));
    EXPECT_EQ(std::get<sy::PlayerInfo>(a.host.last(LinkEvent::PLAYER_LEAVE)->data).playerid(), leaver);
    EXPECT_TRUE(a.host.needBackupState);
    EXPECT_EQ(statusOf(a), sy::STATE_WAITTING_PLAYER);
    ASSERT_TRUE(await([&] { return b.host.count(LinkEvent::CONNECTION_LOST) == 1; }, both));
    EXPECT_EQ(b.link.connection().state(), NetworkStatus::NONE);

    // The upload; the second player comes back with its reconnect token and both restart from the state.
    const Bytes state = {9, 8, 7, 6};
    ASSERT_TRUE(a.link.sendUploadState(state, 120));
    // The second player may come back only when the relay holds the state, or the restart could go
    // out without it. The relay's log is the sign for that, and no step is needed because neither
    // link has to be updated.
    ASSERT_TRUE(await([&] {
        for (const auto& line : relay.log()) {
            if (line.find("keeps a state of frame 120") != std::string::npos)
                return true;
        }
        return false;
    }));
    b.link.connection().Reconnect();
    // The counts go on from the first connection, so the second success and the second login are
    // awaited here. This is also why join() cannot be used again.
    ASSERT_TRUE(await([&] { return b.host.count(LinkEvent::CONNECTION_SUCCESS) == 2; }, both));
    ASSERT_TRUE(b.link.sendLogin("game", 7));
    ASSERT_TRUE(await([&] { return b.host.count(LinkEvent::LOGIN_SUCCESS) == 2; }, both));
    EXPECT_EQ(b.link.playerId(), leaver);
    ASSERT_TRUE(
        await([&] { return statusOf(a) == sy::STATE_READY && statusOf(b) == sy::STATE_READY; }, both));
    ASSERT_TRUE(a.link.sendReady());
    ASSERT_TRUE(b.link.sendReady());
    ASSERT_TRUE(await([&] { return a.host.starts.size() == 2 && b.host.starts.size() == 2; }, emulate));
    EXPECT_EQ(b.host.starts[1].first, 120);
    EXPECT_EQ(b.host.starts[1].second, state);
    // The restart announces from the uploaded frame on: 120 + 2 = 122.
    EXPECT_EQ(b.host.maxFrame, 122);
}

// Two players of one room, logged in and started at frame 0.
struct StartedMatch {
    // The relay is declared first, so it is built before the players connect and destroyed only
    // after their links are gone.
    TestRelay relay;
    Player a, b;
    explicit StartedMatch(testing_support::RelayOptions options = {}) : relay(options) {
        join(a, relay, relay.issueToken("P"));
        join(b, relay, relay.issueToken("P"));
        // EXPECT is used because ASSERT returns from the function and cannot be used in a
        // constructor. A failed start is reported, but the test body still runs.
        EXPECT_TRUE(await([&] { return statusOf(a) == sy::STATE_READY && statusOf(b) == sy::STATE_READY; },
                          [&] { both(); }));
        EXPECT_TRUE(a.link.sendReady());
        EXPECT_TRUE(b.link.sendReady());
        EXPECT_TRUE(await(
            [&] {
                return a.host.count(LinkEvent::INGAME_READY) == 1 &&
                       b.host.count(LinkEvent::INGAME_READY) == 1;
            },
            [&] { emulate(); }));
    }
    // Leaves the in-game messages waiting; tests that need starts or frames applied call emulate
    // instead.
    void both() {
        a.link.Update();
        b.link.Update();
    }
    void emulate() {
        both();
        a.link.OstrineUpdate();
        b.link.OstrineUpdate();
    }
};

// One player resumes while the other still pauses: the answer carries the other's pause, and the room
// sends no frame until the last one resumes; the key change made meanwhile goes out then.
TEST(MatchOnRelay, TheRoomStaysPausedUntilTheLastPlayerResumes) {
    StartedMatch m;
    ASSERT_TRUE(m.a.link.sendPause(sy::STATUS_MAINMENU));
    // The second pause waits until the first has been heard, which fixes the order and makes the
    // second player the owner of the latest pause.
    ASSERT_TRUE(await([&] { return m.b.host.count(LinkEvent::PLAYER_PAUSED) == 1; }, [&] { m.both(); }));
    ASSERT_TRUE(m.b.link.sendPause(sy::STATUS_INTERRUPT));
    // The first player hears two pauses, its own and the other's.
    ASSERT_TRUE(await([&] { return m.a.host.count(LinkEvent::PLAYER_PAUSED) == 2; }, [&] { m.both(); }));
    EXPECT_EQ(m.a.link.cloudState()->owner(), m.b.link.playerId());

    // A key change while paused: the pong that follows it on the same connection comes with no frame.
    const Bytes keys = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const int announced = m.a.host.maxFrame;
    // The count is read before sending and the wait then runs no Update, so it depends on the
    // arrival of a message and not on its handling.
    const uint64_t before = m.a.link.connection().receivedCount();
    ASSERT_TRUE(m.a.link.sendInput(keys));
    ASSERT_TRUE(m.a.link.sendPing(7, std::nullopt));
    ASSERT_TRUE(await([&] { return m.a.link.connection().receivedCount() >= before + 1; }));
    // Applies whatever in-game messages have arrived. Had the relay sent a frame ahead of the
    // pong, maxFrame would move here.
    m.a.link.OstrineUpdate();
    EXPECT_EQ(m.a.host.maxFrame, announced);

    ASSERT_TRUE(m.a.link.sendResume());
    ASSERT_TRUE(await(
        [&] {
            return m.a.host.count(LinkEvent::PLAYER_RESUMED) == 1 &&
                   m.b.host.count(LinkEvent::PLAYER_RESUMED) == 1;
        },
        [&] { m.both(); }));
    EXPECT_TRUE(std::get<bool>(m.a.host.last(LinkEvent::PLAYER_RESUMED)->data));
    // The resume was reported to both, yet the status is still paused and names the player who has
    // not resumed.
    for (Player* p : {&m.a, &m.b}) {
        EXPECT_EQ(statusOf(*p), sy::STATE_PAUSEED);
        EXPECT_EQ(p->link.cloudState()->owner(), m.b.link.playerId());
    }

    ASSERT_TRUE(m.b.link.sendResume());
    ASSERT_TRUE(await([&] { return m.a.host.count(LinkEvent::PLAYER_RESUMED) == 2; }, [&] { m.both(); }));
    EXPECT_EQ(statusOf(m.a), sy::STATE_RUNNING);
    EXPECT_FALSE(m.a.link.cloudState()->has_owner());
    // Has the relay send an update now. The keys sent during the pause must arrive with it, so the
    // relay held them back and did not drop them.
    m.relay.tick("P");
    ASSERT_TRUE(await([&] { return m.b.host.frames.size() == 1; }, [&] { m.emulate(); }));
    EXPECT_EQ(m.b.host.frames[0].second.input1(), std::string(keys.begin(), keys.end()));
}

// On its flag the relay checks every player's link from time to time; the app answers each check.
TEST(MatchOnRelay, NetworkChecksOnTheirFlagAreAnswered) {
    testing_support::RelayOptions options;
    options.networkCheckSeconds = 0.01;
    TestRelay relay(options);
    Player p;
    join(p, relay, relay.issueToken("N"));
    // Two answers show that the check repeats; a single one could come from a check made only at
    // login.
    ASSERT_TRUE(await([&] { return relay.receivedFrom(0, 1, 8).size() >= 2; }, [&] { p.link.Update(); }));
    EXPECT_FALSE(relay.receivedFrom(0, 1, 8)[0].body);
}

// Both rows share one relay, and each opens one connection on it, so a row's position in the table
// is also its connection number.
TEST(MatchOnRelay, RefusedLogins) {
    TestRelay relay;
    struct Row {
        const char* name;
        std::function<void(Player&)> act;
        std::string cause;
    };
    const std::vector<Row> rows = {
        {"token the relay never issued", [](Player& p) { ASSERT_TRUE(p.link.sendLogin("game", 1)); },
         "unknown token"},
        {"answer without a body",
         [&relay](Player&) {
             // The 1 is this row's own connection, as the second in the table. It has to change if
             // rows are added before it or moved.
             relay.sendRaw(1, {0x01, 0x20});
         },
         ""},
    };
    for (size_t index = 0; index < rows.size(); ++index) {
        const Row& row = rows[index];
        Player p;
        p.link.setMultiToken("forged");
        p.link.connection().Connect("127.0.0.1", relay.port());
        ASSERT_TRUE(await(
            [&] {
                // The client can see the connection as open before the relay has taken it in.
                // Waiting for both sides matters to the row that sends from the relay.
                return p.host.count(LinkEvent::CONNECTION_SUCCESS) == 1 &&
                       relay.isOpen(static_cast<int>(index));
            },
            [&] { p.link.Update(); }))
            << row.name;
        row.act(p);
        ASSERT_TRUE(
            await([&] { return p.host.count(LinkEvent::LOGIN_FAILED) == 1; }, [&] { p.link.Update(); }))
            << row.name;
        EXPECT_EQ(std::get<std::string>(p.host.last(LinkEvent::LOGIN_FAILED)->data), row.cause) << row.name;
        // A refusal ends only the login: the connection stays up and no player id is kept.
        EXPECT_EQ(p.link.connection().state(), NetworkStatus::CONNECTED) << row.name;
        EXPECT_TRUE(p.link.playerId().empty()) << row.name;
    }
}

}  // namespace
