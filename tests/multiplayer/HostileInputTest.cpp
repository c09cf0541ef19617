/*
 * Sends malformed, oversized or unexpected bytes from a relay to a connected player and checks
 * whether the connection ends or goes on. Each case starts from a fresh connection whose first
 * ping has been answered, so message counts are taken from a known base. Bytes enter through
 * sendRaw, are cut and queued in the background, and reach the host when the link's update methods
 * run. Broken framing, floods and undecodable in-game bodies end the connection as lost; unused
 * commands and undecodable system messages are dropped with a log line.
 */
#include <gtest/gtest.h>

#include "multiplayer/net/SocketMessage.h"
#include "tests/multiplayer/FrameBytes.h"
#include "tests/multiplayer/HeapInUse.h"
#include "tests/multiplayer/LinkFixture.h"

namespace {

using namespace multiplayer_testing;
using multiplayer::ConnectionManager;
using multiplayer::NetworkStatus;
using multiplayer::SocketMessage;
using testing_support::TestRelay;
namespace sy = proto::msg_system;

// A player connected to its own relay, its first ping answered (the next one waits for the fake clock).
struct Connected {
    TestRelay relay;
    Player p;
    uint64_t base = 0;
    // Waits until the ping's answer has been counted and handled, since a late one would shift
    // base and upset received(). The check is an EXPECT because ASSERT macros return from the
    // function and cannot be used in a constructor.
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
    // Compares for equality, so one message too many makes the wait fail just as one too few does.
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
    // The first and third rows differ in kind: six bytes are too long for a varint, while FF FF FF
    // FF 0F is a well-formed 4,294,967,295 that no buffer here can hold. The last row promises
    // five bytes and delivers two.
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
        // A valid frame goes first. In the row that drops the connection, its arrival shows that
        // reading has begun before the relay closes; otherwise the end could come before any of
        // the bytes.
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

// A relay that sends faster than anything takes its messages (in-game frames during login or waiting, or
// a main thread that does not drain): the queue fills to its limit and the connection ends as lost,
// while the relay goes on sending gigabytes.
TEST(HostileInput, FloodsEndTheConnectionWithinTheReceiveLimit) {
    // A run of zeros shrinks to roughly a thousandth of its size, so 2000 small frames stand for
    // about 2 GB once inflated.
    const Bytes inflatesToAMegabyte = testing_support::gzipCompress(Bytes(1000000, 0x00));
    ASSERT_LT(inflatesToAMegabyte.size(), 1100u);
    auto repeated = [](const Bytes& frame, size_t times) {
        Bytes out;
        out.reserve(frame.size() * times);
        for (size_t i = 0; i < times; ++i)
            out.insert(out.end(), frame.begin(), frame.end());
        return out;
    };
    struct Row {
        const char* name;
        Bytes frame;
        size_t times;
        size_t leastCostEach;  // what one queued message counts at least
        bool mainThreadDrains;
    };
    // The one-byte frames have no body, so the limit can only be reached because each queued
    // message counts at least its own object size; 1 << 21 of them are sent. The first two rows
    // fill the in-game queue, which Update does not drain. The third fills the system queue, so
    // there Update must not run.
    const std::vector<Row> rows = {
        {"in-game updates of 1 KB inflating to 1 MB", frameWithBody(0x80, inflatesToAMegabyte), 2000, 1000000,
         true},
        {"in-game updates of one byte", {0x00}, 1 << 21, sizeof(multiplayer::SocketMessage), true},
        {"system messages nobody drains", frameWithBody(0xA7, inflatesToAMegabyte), 2000, 1000000, false},
    };
    for (const auto& row : rows) {
        LogCapture log;
        Connected c;
        // Starts before the repeated frames are built, so the relay's own copies, living in the
        // same process, count towards the peak checked below.
        HeapPeak heap;
        c.relay.sendRaw(0, repeated(row.frame, row.times));
        ASSERT_TRUE(await(
            [&] {
                heap.sample();
                return c.p.link.connection().state() == NetworkStatus::NONE;
            },
            [&] {
                if (row.mainThreadDrains)
                    c.p.link.Update();
            }))
            << row.name;
        // In the row without draining no Update has run since the flood began, so this call is
        // what brings the loss to the host.
        c.p.link.Update();
        EXPECT_EQ(c.p.host.count(LinkEvent::CONNECTION_LOST), 1) << row.name;
        EXPECT_TRUE(log.contains("bytes received and not yet taken")) << row.name;
        // What was queued stayed within the limit, whatever the relay sent; the queues are empty again.
        const uint64_t queued = c.p.link.connection().receivedCount() - c.base;
        // Fewer messages than were sent shows that reading stopped early. Their number times the
        // least cost of each is a lower bound on what was queued, and even that must stay within
        // the limit.
        EXPECT_LT(queued, row.times) << row.name;
        EXPECT_LE(queued * row.leastCostEach, ConnectionManager::MAX_RECEIVED_BYTES) << row.name;
        EXPECT_EQ(c.p.link.connection().receivedBytes(), 0u) << row.name;
        EXPECT_LT(heap.aboveStart(), 48u << 20) << row.name;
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
                              // Both updates run because the rows reach different queues: 0x1F is
                              // group 0 and drained by OstrineUpdate, while 0x27, 0x61 and 0x3F
                              // belong to groups 1, 3 and 1 and are drained by Update.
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
        // Both messages must have arrived before the single Update, so that they are handled in
        // the same hand-over.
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
        // The body announces a field of five bytes (0x12 0x05) but only one follows, so it cannot
        // be parsed.
        c.relay.sendRaw(0, frameWithBody(0x00, {0x12, 0x05, 0x01}));
        ASSERT_TRUE(await([&] { return c.received(1); }));
        // The state falls to NONE within this call, but the host hears of the loss only from the
        // Update that follows.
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
    // Switched on after the connection stands, so the login below is the exchange that has to work
    // with gzip bodies.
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
    // Header 0x28 is group 1 command 8, here with five body bytes. The answer is looked up under
    // the same group and command, and the body must not be echoed back in it.
    ASSERT_TRUE(await([&] { return !c.relay.receivedFrom(0, 1, 8).empty(); }, [&] { c.p.link.Update(); }));
    EXPECT_FALSE(c.relay.receivedFrom(0, 1, 8)[0].body);
}

}  // namespace
