/*
 * Runs two threads through one link at the same time, 300 inputs from the emulation thread and 300
 * state uploads from the main thread, against a relay on loopback. Each thread also calls its own
 * update method between sends, so sending overlaps with queue handling. The relay then gives back
 * what it received by connection, group and command, and each sequence is compared with the loop
 * that produced it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "multiplayer/net/SocketMessage.h"
#include "tests/multiplayer/LinkFixture.h"

namespace {

using namespace multiplayer_testing;
using testing_support::TestRelay;
namespace ig = proto::msg_ingame;

// The main thread and the emulation thread send at once: every frame arrives whole, each thread's in
// the order it sent them, while the emulation thread also drains the in-game queue.
TEST(ConcurrentSend, FramesFromTwoThreadsArriveWholeAndInOrder) {
    TestRelay relay;
    Player p;
    p.link.setMultiToken(relay.issueToken("C"));
    p.link.connection().Connect("127.0.0.1", relay.port());
    ASSERT_TRUE(await([&] { return p.host.count(LinkEvent::CONNECTION_SUCCESS) == 1 && relay.isOpen(0); },
                      [&] { p.link.Update(); }));
    constexpr int kEach = 300;
    std::thread emulation([&] {
        for (int i = 0; i < kEach; ++i) {
            // Length and fill both follow from i, so a swapped or torn frame shows up. The fill
            // wraps at 256, yet i = 256 gives 19 bytes of 0 where i = 0 gives 13.
            const Bytes keys(13 + i % 50, static_cast<uint8_t>(i));
            EXPECT_TRUE(p.link.sendInput(keys));
            p.link.OstrineUpdate();
        }
    });
    for (int i = 0; i < kEach; ++i) {
        const Bytes state(200 + i, static_cast<uint8_t>(i));
        EXPECT_TRUE(p.link.sendUploadState(state, i));
        p.link.Update();
    }
    emulation.join();
    // The join only shows that the sends have returned; the relay may still be reading, so its
    // counts are awaited before the frames are indexed.
    ASSERT_TRUE(await([&] {
        return relay.receivedFrom(0, 0, 3).size() == kEach && relay.receivedFrom(0, 1, 7).size() == kEach;
    }));
    const auto inputs = relay.receivedFrom(0, 0, 3);
    const auto uploads = relay.receivedFrom(0, 1, 7);
    for (int i = 0; i < kEach; ++i) {
        auto input = relay.serializer().Decode<ig::MessageInput>(*inputs[i].body);
        ASSERT_TRUE(input);
        EXPECT_EQ(input->input(), std::string(13 + i % 50, static_cast<char>(i)));
        auto upload = relay.serializer().Decode<proto::msg_system::UploadGameState>(*uploads[i].body);
        ASSERT_TRUE(upload);
        EXPECT_EQ(upload->frame(), i);
        EXPECT_EQ(upload->state().size(), static_cast<size_t>(200 + i));
    }
    for (const auto& line : relay.log())
        EXPECT_EQ(line.find("bad"), std::string::npos) << line;
}

}  // namespace
