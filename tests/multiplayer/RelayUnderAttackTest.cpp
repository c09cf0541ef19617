#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "multiplayer/net/SocketMessage.h"
#include "tests/multiplayer/FrameBytes.h"
#include "tests/multiplayer/HeapInUse.h"
#include "tests/multiplayer/LinkFixture.h"

namespace {

using namespace multiplayer_testing;
using multiplayer::SocketMessage;
using testing_support::RelayOptions;
using testing_support::TestRelay;

// A client of the relay on a plain blocking loopback socket, whose sends give up after a few seconds.
class RawClient {
  public:
    explicit RawClient(uint16_t port, int receiveBuffer = 0) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        if (receiveBuffer > 0)
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        timeval timeout{5, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(fd_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    // Sends every byte; false once the relay has closed the connection.
    bool send(const Bytes& bytes) {
        size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            at += static_cast<size_t>(n);
        }
        return true;
    }

  private:
    int fd_;
    bool connected_ = false;
};

// A relay that keeps only a little journal, so that what it holds after an attack is what leaked.
RelayOptions smallJournal() {
    RelayOptions options;
    options.journalFrames = 16;
    options.journalBodyBytes = 16 * 1024;
    options.journalLines = 16;
    return options;
}

constexpr size_t kJournalSlack = 16 * 1024 + 16 * 256;
constexpr size_t kHeapSlack = 1 << 20;

bool relayHoldsNothing(const TestRelay& relay) {
    const auto f = relay.footprint();
    return f.connections == 0 && f.queuedBytes == 0 && f.journalFrames <= 16 && f.journalLines <= 16;
}

// Waves of clients that each send something no relay should keep and hang up: the relay forgets every
// one of them, and its memory comes back to where it started.
TEST(TestRelayUnderAttack, FifteenHundredHostileConnectionsLeaveNothingBehind) {
    Bytes partial;
    SocketMessage::writeRawVarint32(partial, 1000000);
    partial.push_back(0x21);
    partial.resize(64 * 1024, 0x01);
    const std::vector<Bytes> payloads = {
        frameWithBody(0xA0, testing_support::gzipBomb()),  // a login inflating to 200 MB
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01},              // a six-byte length prefix
        partial,                                           // the start of a 1 MB frame, never finished
        concat({frameWithBody(0x20, {0x08, 0x02}), {0x01, 0x21}, {0x01, 0x7F}}),  // bad login, ping, group 3
        {},                                                                       // nothing at all
    };
    TestRelay relay(smallJournal());
    int expected = 0;
    auto wave = [&](int clients) {
        {
            std::vector<std::unique_ptr<RawClient>> open;
            for (int i = 0; i < clients; ++i) {
                open.push_back(std::make_unique<RawClient>(relay.port()));
                ASSERT_TRUE(open.back()->connected());
                open.back()->send(payloads[static_cast<size_t>(i) % payloads.size()]);
            }
        }
        expected += clients;
        ASSERT_TRUE(await([&] { return relay.accepted() == expected && relayHoldsNothing(relay); }));
    };
    // One of each first, so that what the relay and the socket layer allocate once is in place.
    wave(static_cast<int>(payloads.size()));
    HeapPeak heap;
    for (int i = 0; i < 15; ++i) {
        wave(100);
        heap.sample();
    }
    EXPECT_EQ(relay.accepted(), 1500 + static_cast<int>(payloads.size()));
    EXPECT_TRUE(await([&] { return heapInUse() <= heap.start() + kJournalSlack + kHeapSlack; }))
        << heapInUse() - heap.start() << " bytes more than at the start";
    EXPECT_LT(heap.aboveStart(), 256u << 20);
}

// A client that sends pings with large payloads and never reads the pongs: the relay closes it once
// its pongs back up, and lets go of them.
TEST(TestRelayUnderAttack, AClientThatDoesNotReadIsClosed) {
    RelayOptions options = smallJournal();
    options.maxQueuedBytes = 1 << 20;
    TestRelay relay(options);
    proto::msg_system::PingRequest ping;
    ping.set_index(1);
    ping.set_payload(std::string(60000, 'p'));
    const Bytes frame = *SocketMessage::ToArray(1, 1, ping, relay.serializer());
    HeapPeak heap;
    {
        RawClient client(relay.port(), 4096);
        ASSERT_TRUE(client.connected());
        int sent = 0;
        while (sent < 2000 && client.send(frame)) {
            ++sent;
            heap.sample();
        }
        EXPECT_LT(sent, 2000) << "the relay never closed the client";
        ASSERT_TRUE(await([&] { return relayHoldsNothing(relay); }));
        bool closed = false;
        for (const auto& line : relay.log())
            closed = closed || line.find("does not read") != std::string::npos;
        EXPECT_TRUE(closed);
    }
    EXPECT_TRUE(await([&] { return heapInUse() <= heap.start() + kJournalSlack + kHeapSlack; }))
        << heapInUse() - heap.start() << " bytes more than at the start";
    EXPECT_LT(heap.aboveStart(), 64u << 20);
}

}  // namespace
