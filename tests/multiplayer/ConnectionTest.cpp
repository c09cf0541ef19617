/*
 * Drives a connection manager over real loopback sockets while its timeouts run on a clock that
 * the tests advance by hand. A test connects, waits until the background work shows in the polled
 * state, then checks state, pending event, queues and log. The peer is either a relay, a bare
 * acceptor that never reads, or a listener whose queue is full so that a connect hangs. Timeouts
 * take effect when checkTimeouts is called after the clock has moved, so the order of advance and
 * check matters in those tests.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio.hpp>

#include "multiplayer/net/ConnectionManager.h"
#include "tests/multiplayer/LinkFixture.h"

namespace {

using namespace multiplayer_testing;
using multiplayer::ConnectionManager;
using multiplayer::NetworkEvent;
using multiplayer::NetworkStatus;
using multiplayer::ProtoSerializer;
using testing_support::TestRelay;
namespace sy = proto::msg_system;

// The clock is declared before the connection because members are initialised in declaration order
// and the connection is constructed from it.
struct Client {
    engine::ManualClock clock;
    static inline const ProtoSerializer serializer{};
    ConnectionManager connection{clock, serializer};

    // Connects and waits until the relay has taken the connection as its number index.
    bool connectTo(const std::string& host, uint16_t port, TestRelay* relay = nullptr, int index = 0) {
        // Connect returns before the outcome is known, so the state is polled. With a relay given,
        // its side is awaited too, since the client can be connected before the relay is ready to
        // send on that index; without one, only the client's side counts.
        connection.Connect(host, port);
        return await([&] {
            return connection.state() == NetworkStatus::CONNECTED && (!relay || relay->isOpen(index));
        });
    }
};

// A listener that never accepts, its queue filled, so that a further connect stays pending.
class FullListener {
  public:
    FullListener() : acceptor_(io_) {
        asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
        acceptor_.open(endpoint.protocol());
        acceptor_.bind(endpoint);
        // The smallest backlog keeps the queue short, so that the eight fillers below are enough
        // to occupy it.
        acceptor_.listen(0);
        port_ = acceptor_.local_endpoint().port();
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port_);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int i = 0; i < 8; ++i) {
            // Non-blocking sockets let connect return at once even when the queue is already full;
            // a blocking one would hang the constructor. The result is ignored because an attempt
            // still in progress is the expected outcome.
            int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            (void)::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
            fillers_.push_back(fd);
        }
    }
    // The fillers are raw descriptors owned by this object, so they are closed by hand; the
    // acceptor closes itself.
    ~FullListener() {
        for (int fd : fillers_)
            ::close(fd);
    }
    uint16_t port() const { return port_; }

  private:
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    uint16_t port_ = 0;
    std::vector<int> fillers_;
};

TEST(ConnectionManager, ConnectingReportsTheOutcomeNotTheStart) {
    TestRelay relay;
    Client c;
    ASSERT_TRUE(c.connectTo("127.0.0.1", relay.port()));
    // Taking the event clears it, hence NONE on the second call. The CONNECTING event set at the
    // start has been replaced by the outcome, not queued ahead of it.
    EXPECT_EQ(c.connection.takeNetEvent(), NetworkEvent::CONNECTED);
    EXPECT_EQ(c.connection.takeNetEvent(), NetworkEvent::NONE);
    EXPECT_FALSE(c.connection.isIp6());
    EXPECT_EQ(c.connection.ip(), "127.0.0.1");
    EXPECT_EQ(c.connection.port(), relay.port());
}

TEST(ConnectionManager, RefusedAttemptFailsWithoutRetrying) {
    uint16_t port = 0;
    {
        // Binding to port 0 lets the system pick a free port. The acceptor closes at the end of
        // the block, which leaves a port number where a connect is refused.
        asio::io_context io;
        asio::ip::tcp::acceptor closed(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        port = closed.local_endpoint().port();
    }
    LogCapture log;
    Client c;
    c.connection.Connect("127.0.0.1", port);
    EXPECT_EQ(c.connection.state(), NetworkStatus::CONNECTING);
    ASSERT_TRUE(await([&] { return c.connection.netEvent() == NetworkEvent::CONNECTION_FAILED; }));
    EXPECT_EQ(c.connection.state(), NetworkStatus::NONE);
    EXPECT_FALSE(c.connection.isIp6());
    // Awaited separately from the event, so the test does not depend on which of the two becomes
    // visible first.
    EXPECT_TRUE(await([&] { return log.contains("relay connection failed"); }));
    // A failed attempt leaves no client: a later Disconnect(true) reports nothing.
    c.connection.takeNetEvent();
    c.connection.Disconnect(true);
    EXPECT_EQ(c.connection.netEvent(), NetworkEvent::NONE);
}

TEST(ConnectionManager, NameWithoutIpv4AddressConnectsOverIpv6) {
    std::unique_ptr<TestRelay> relay;
    // The relay's constructor throws where it cannot listen on the IPv6 loopback, and the test is
    // then skipped instead of failing.
    try {
        relay = std::make_unique<TestRelay>(testing_support::RelayOptions{}, 0, "::1");
    } catch (const std::exception&) {
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    Client c;
    ASSERT_TRUE(c.connectTo("::1", relay->port()));
    EXPECT_TRUE(c.connection.isIp6());
}

TEST(ConnectionManager, DisconnectCases) {
    TestRelay relay;
    struct Row {
        const char* name;
        bool connect;
        bool fireEvent;
        NetworkEvent event;
    };
    const std::vector<Row> rows = {
        {"connected, no event asked", true, false, NetworkEvent::NONE},
        {"connected, event asked", true, true, NetworkEvent::CONNECTION_LOST},
        {"no client, event asked", false, true, NetworkEvent::NONE},
    };
    for (const auto& row : rows) {
        Client c;
        if (row.connect) {
            // The rows share one relay, so the number accepted so far is the index the next
            // connection gets: 0 for the first row, 1 for the second.
            const int index = relay.accepted();
            ASSERT_TRUE(c.connectTo("127.0.0.1", relay.port(), &relay, index)) << row.name;
            c.connection.takeNetEvent();
            // Three frames that fill both queues before the disconnect: 0x01 0x21 is group 1
            // command 1, 0x00 is the empty group 0 frame, 0x01 0x61 is group 3 command 1. Without
            // them the checks for empty queues below would prove nothing.
            relay.sendRaw(index, {0x01, 0x21, 0x00, 0x01, 0x61});
            ASSERT_TRUE(await([&] { return c.connection.receivedCount() == 3; })) << row.name;
        }
        c.connection.Disconnect(row.fireEvent);
        EXPECT_EQ(c.connection.state(), NetworkStatus::NONE) << row.name;
        EXPECT_EQ(c.connection.netEvent(), row.event) << row.name;
        EXPECT_TRUE(c.connection.getRcvMsgs().empty()) << row.name;
        EXPECT_TRUE(c.connection.getRcvOstrineMsgs().empty()) << row.name;
        EXPECT_FALSE(c.connection.sendMessage(0, 1)) << row.name;
    }
}

TEST(ConnectionManager, DisconnectDuringAnAttemptThenANewConnect) {
    FullListener full;
    TestRelay relay;
    Client c;
    c.connection.Connect("127.0.0.1", full.port());
    c.connection.Disconnect(false);
    EXPECT_EQ(c.connection.state(), NetworkStatus::NONE);
    // Disconnect(false) resets the state but leaves the pending event as Connect set it.
    EXPECT_EQ(c.connection.netEvent(), NetworkEvent::CONNECTING);
    ASSERT_TRUE(c.connectTo("127.0.0.1", relay.port()));
    // Eleven seconds is past the ten-second connect limit. A deadline left over from the abandoned
    // attempt would end the new connection here, while the thirty-second silence limit is still
    // far off.
    c.clock.advance(11);
    c.connection.checkTimeouts();
    EXPECT_EQ(c.connection.state(), NetworkStatus::CONNECTED);
    EXPECT_EQ(c.connection.takeNetEvent(), NetworkEvent::CONNECTED);
}

TEST(ConnectionManager, QueuesByGroupAndHandsOverOnce) {
    TestRelay relay;
    Client c;
    ASSERT_TRUE(c.connectTo("127.0.0.1", relay.port(), &relay));
    // The frames are group 0 command 0, group 2 command 1, group 3 command 1, group 1 command 2
    // with body 0x07, and group 0 command 2. Group 0 goes to the in-game queue and the other
    // groups to the system queue, each in order of arrival, which gives two and three messages.
    relay.sendRaw(0, {0x00, 0x01, 0x41, 0x01, 0x61, 0x02, 0x22, 0x07, 0x01, 0x02});
    ASSERT_TRUE(await([&] { return c.connection.receivedCount() == 5; }));
    const auto system = c.connection.getRcvMsgs();
    ASSERT_EQ(system.size(), 3u);
    EXPECT_EQ(system[0].groupId(), 2);
    EXPECT_EQ(system[1].groupId(), 3);
    EXPECT_EQ(system[2].groupId(), 1);
    EXPECT_EQ(system[2].buffer(), (Bytes{0x07}));
    EXPECT_TRUE(c.connection.getRcvMsgs().empty());
    const auto ingame = c.connection.getRcvOstrineMsgs();
    ASSERT_EQ(ingame.size(), 2u);
    EXPECT_FALSE(ingame[0].buffer());
    EXPECT_EQ(ingame[1].command(), 2);
    EXPECT_TRUE(c.connection.getRcvOstrineMsgs().empty());
}

TEST(ConnectionManager, SendWithoutAConnectionFailsAndChangesNothing) {
    Client c;
    auto result = c.connection.sendMessage(1, 4, sy::MessageResumeRequest());
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(c.connection.state(), NetworkStatus::NONE);
    EXPECT_EQ(c.connection.netEvent(), NetworkEvent::NONE);
    // An unencodable message writes nothing, also while connected.
    TestRelay relay;
    ASSERT_TRUE(c.connectTo("127.0.0.1", relay.port()));
    // Had the failed encoding put even one byte on the wire, the relay would not see the ready
    // message as its first and only frame.
    EXPECT_FALSE(c.connection.sendMessage(1, 3, sy::MessagePauseRequest()));
    ASSERT_TRUE(c.connection.sendMessage(0, 1));
    ASSERT_TRUE(await([&] { return relay.received().size() == 1; }));
    EXPECT_EQ(relay.received()[0].command, 1);
}

TEST(ConnectionManager, ConnectTimesOutOnTheEngineClock) {
    FullListener full;
    LogCapture log;
    Client c;
    c.connection.Connect("127.0.0.1", full.port());
    // 9.9 s stays just under the limit and the further 0.1 s reaches it exactly, so the limit
    // itself already counts as timed out.
    c.clock.advance(9.9);
    c.connection.checkTimeouts();
    ASSERT_EQ(c.connection.state(), NetworkStatus::CONNECTING) << "the listener's queue did not stay full";
    c.clock.advance(0.1);
    c.connection.checkTimeouts();
    EXPECT_EQ(c.connection.state(), NetworkStatus::NONE);
    EXPECT_EQ(c.connection.takeNetEvent(), NetworkEvent::CONNECTION_FAILED);
    EXPECT_TRUE(log.contains("no connection within 10 s"));
}

TEST(ConnectionManager, SilentConnectionIsLostAfterThirtySeconds) {
    TestRelay relay;
    Client c;
    ASSERT_TRUE(c.connectTo("127.0.0.1", relay.port(), &relay));
    c.connection.takeNetEvent();
    // The frame arrives at 20 s and restarts the silence limit. At 49.9 s after connecting, only
    // 29.9 s have been silent and the connection holds; at 50 s the thirty are reached.
    c.clock.advance(20);
    relay.sendRaw(0, {0x00});
    ASSERT_TRUE(await([&] { return c.connection.receivedCount() == 1; }));
    c.clock.advance(29.9);
    c.connection.checkTimeouts();
    EXPECT_EQ(c.connection.state(), NetworkStatus::CONNECTED);
    c.clock.advance(0.1);
    c.connection.checkTimeouts();
    EXPECT_EQ(c.connection.state(), NetworkStatus::NONE);
    EXPECT_EQ(c.connection.takeNetEvent(), NetworkEvent::CONNECTION_LOST);
}

TEST(ConnectionManager, PeerThatStopsReadingEndsTheConnection) {
    // A peer that accepts and never reads: writes back up.
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    Client c;
    c.connection.Connect("127.0.0.1", acceptor.local_endpoint().port());
    asio::ip::tcp::socket peer = acceptor.accept();
    ASSERT_TRUE(await([&] { return c.connection.state() == NetworkStatus::CONNECTED; }));
    sy::UploadGameState upload;
    upload.set_frame(1);
    // Each upload carries 1 MiB, so the 200 rounds offer about 200 MiB, more than the socket
    // buffers and the send queue take together. The loop stops at the first refusal.
    upload.set_state(std::string(1 << 20, 'x'));
    LogCapture log;
    bool refused = false;
    for (int i = 0; i < 200 && !refused; ++i)
        refused = !c.connection.sendMessage(1, 7, upload);
    EXPECT_TRUE(refused);
    EXPECT_EQ(c.connection.state(), NetworkStatus::NONE);
    EXPECT_EQ(c.connection.takeNetEvent(), NetworkEvent::CONNECTION_LOST);
    EXPECT_TRUE(log.contains("waiting to be sent"));
}

TEST(ConnectionManager, FrameUnwrittenForTenSecondsEndsTheConnection) {
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    // Set on the listener before the connect, because an accepted socket takes over its buffer
    // size; a small one makes the sender's frames back up sooner.
    acceptor.set_option(asio::socket_base::receive_buffer_size(4096));
    Client c;
    c.connection.Connect("127.0.0.1", acceptor.local_endpoint().port());
    asio::ip::tcp::socket peer = acceptor.accept();
    ASSERT_TRUE(await([&] { return c.connection.state() == NetworkStatus::CONNECTED; }));
    c.connection.takeNetEvent();
    // Fill the socket buffers until the frames back up (below the queue limit).
    sy::UploadGameState upload;
    upload.set_frame(1);
    upload.set_state(std::string(64 * 1024, 'x'));
    // Uploads of 64 KiB are added until more than 3 MiB is pending. The cap of 2000 rounds, about
    // 125 MiB, keeps the loop from running on if the buffers never fill.
    for (int i = 0; i < 2000 && c.connection.pendingBytes() <= 3 * 1024 * 1024; ++i)
        ASSERT_TRUE(c.connection.sendMessage(1, 7, upload));
    ASSERT_GT(c.connection.pendingBytes(), 3u * 1024 * 1024);
    c.clock.advance(10);
    ASSERT_TRUE(await([&] {
        c.connection.checkTimeouts();
        return c.connection.state() == NetworkStatus::NONE;
    }));
    EXPECT_EQ(c.connection.takeNetEvent(), NetworkEvent::CONNECTION_LOST);
}

}  // namespace
