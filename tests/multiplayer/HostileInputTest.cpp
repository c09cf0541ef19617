#include <gtest/gtest.h>

#include "multiplayer/net/SocketMessage.h"
#include "tests/multiplayer/FrameBytes.h"
#include "tests/multiplayer/LinkFixture.h"

namespace {

using namespace multiplayer_testing;
using multiplayer::NetworkStatus;
using multiplayer::SocketMessage;
using testing_support::TestRelay;
namespace sy = proto::msg_system;

// A player connected to its own relay, its first ping answered (the next one waits for the fake clock).
struct Connected {
    TestRelay relay;
    Player p;
    uint64_t base = 0;
    Connected() {
        p.link.setMultiToken(relay.issueToken("H"));
        p.link.connection().Connect("127.0.0.1", relay.port());
        EXPECT_TRUE(await(
            [&] {
                return p.host.count(LinkEvent::CONNECTION_SUCCESS) == 1 && relay.isOpen(0) &&
                       p.link.connection().receivedCount() == 1 && !p.link.pinger().isSending();
            },
            [&] { p.link.Update(); }));
        base = p.link.connection().receivedCount();
    }
    bool received(uint64_t n) { return p.link.connection().receivedCount() == base + n; }
};

// Raw bytes from the relay that no frame can be: the connection ends as lost, with a log line.
TEST(HostileInput, EndsTheConnection) {
    Bytes tooLong;
    SocketMessage::writeRawVarint32(tooLong, 1048577);
    const Bytes gz = testing_support::gzipCompress(Bytes{0x08, 0x01});
    struct Row {
        const char* name;
        Bytes bytes;
        bool dropAfter;
        const char* logged;
    };
    const std::vector<Row> rows = {
        {"six-byte prefix", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, false, "longer than five bytes"},
        {"length 1,048,577", concat({tooLong, {0x21}}), false, "does not fit"},
        {"FF FF FF FF 0F", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, false, "does not fit"},
        {"200 KB inflating to 200 MB", frameWithBody(0xA0, testing_support::gzipBomb()), false,
         "larger than"},
        {"corrupt gzip",
         frameWithBody(0xA0, Bytes{0x1F, 0x8B, 0x08, 0x00, 0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x03, 0x01}), false,
         "gzip"},
        {"cut gzip", frameWithBody(0xA0, Bytes(gz.begin(), gz.end() - 5)), false, "gzip stream cut off"},
        {"end inside a frame", {0x05, 0x21, 0x08}, true, "ended the stream"},
    };
    for (const auto& row : rows) {
        LogCapture log;
        Connected c;
        c.relay.sendRaw(0, concat({{0x01, 0x21}, row.bytes}));
        if (row.dropAfter) {
            ASSERT_TRUE(await([&] { return c.received(1); })) << row.name;
            c.relay.dropConnection(0);
        }
        ASSERT_TRUE(await([&] { return c.p.host.count(LinkEvent::CONNECTION_LOST) == 1; },
                          [&] { c.p.link.Update(); }))
            << row.name;
        EXPECT_EQ(c.p.link.connection().state(), NetworkStatus::NONE) << row.name;
        EXPECT_TRUE(log.contains(row.logged)) << row.name;
        EXPECT_TRUE(c.p.link.connection().getRcvMsgs().empty()) << row.name;
    }
}

// What the connection survives: the largest frame the buffer holds, unused groups and commands.
TEST(HostileInput, DropsWhatItCannotUse) {
    struct Row {
        const char* name;
        Bytes bytes;
        const char* logged;
    };
    const std::vector<Row> rows = {
        {"length 1,048,573 fills the buffer with its prefix", frameWithBody(0x27, Bytes(1048572, 0x00)),
         "system command 7 dropped"},
        {"group 3", {0x01, 0x61}, "group 3 dropped"},
        {"command 31", {0x01, 0x3F}, "system command 31 dropped"},
        {"in-game command 31", {0x01, 0x1F}, "in-game command 31 dropped"},
    };
    for (const auto& row : rows) {
        LogCapture log;
        Connected c;
        c.relay.sendRaw(0, row.bytes);
        ASSERT_TRUE(await([&] { return log.contains(row.logged); },
                          [&] {
                              c.p.link.Update();
                              c.p.link.OstrineUpdate();
                          }))
            << row.name;
        EXPECT_EQ(c.p.link.connection().state(), NetworkStatus::CONNECTED) << row.name;
        EXPECT_EQ(c.p.host.count(LinkEvent::CONNECTION_LOST), 0) << row.name;
    }
}

TEST(HostileInput, UndecodableBodies) {
    // System group: only the bad message is dropped; the next one in the same hand-over is handled.
    {
        LogCapture log;
        Connected c;
        sy::MessageMachineStatusChanged changed;
        changed.mutable_status()->set_status(sy::STATE_READY);
        Bytes good = *SocketMessage::ToArray(1, 2, changed, c.relay.serializer());
        c.relay.sendRaw(0, concat({frameWithBody(0x20, {0x08, 0x02}), good}));
        ASSERT_TRUE(await([&] { return c.received(2); }));
        c.p.link.Update();
        EXPECT_EQ(c.p.host.count(LinkEvent::STATUS_CHANGED), 1);
        EXPECT_EQ(c.p.host.count(LinkEvent::LOGIN_FAILED), 0);
        EXPECT_TRUE(log.contains("dropped"));
        EXPECT_EQ(c.p.link.connection().state(), NetworkStatus::CONNECTED);
    }
    // In-game group: the connection ends as lost, so the retry path takes over.
    {
        LogCapture log;
        Connected c;
        c.relay.sendRaw(0, frameWithBody(0x00, {0x12, 0x05, 0x01}));
        ASSERT_TRUE(await([&] { return c.received(1); }));
        EXPECT_FALSE(c.p.link.OstrineUpdate());
        EXPECT_EQ(c.p.link.connection().state(), NetworkStatus::NONE);
        c.p.link.Update();
        EXPECT_EQ(c.p.host.count(LinkEvent::CONNECTION_LOST), 1);
        EXPECT_TRUE(log.contains("does not decode"));
    }
}

TEST(HostileInput, GzipBodiesFromTheRelayAreInflated) {
    testing_support::RelayOptions options;
    options.gzip = true;
    Connected c;
    c.relay.setGzip(true);
    ASSERT_TRUE(c.p.link.sendLogin("g", 1));
    ASSERT_TRUE(
        await([&] { return c.p.host.count(LinkEvent::LOGIN_SUCCESS) == 1; }, [&] { c.p.link.Update(); }));
    EXPECT_FALSE(c.p.link.playerId().empty());
}

}  // namespace

namespace {

TEST(HostileInput, NetworkCheckWithABodyIsAnsweredWithoutOne) {
    Connected c;
    c.relay.sendRaw(0, frameWithBody(0x28, {0x0A, 0x03, 'x', 'y', 'z'}));
    ASSERT_TRUE(await([&] { return !c.relay.receivedFrom(0, 1, 8).empty(); }, [&] { c.p.link.Update(); }));
    EXPECT_FALSE(c.relay.receivedFrom(0, 1, 8)[0].body);
}

}  // namespace
