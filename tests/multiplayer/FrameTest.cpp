/*
 * Checks the relay's wire format in both directions without a socket: messages encoded to bytes,
 * headers and gzip bodies decoded, and a byte stream cut back into messages. Frames start with a
 * varint length that counts the header byte and the body; the header holds a gzip bit, two bits of
 * group and five of command. A stream of hand-worked frames and its expected messages serve
 * several cutter tests, which feed it whole, split or byte by byte into a sink that records what
 * comes out. The refusal tests check that frames cut before the bad one are still delivered.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include "multiplayer/net/FrameCutter.h"
#include "multiplayer/net/SocketMessage.h"
#include "tests/multiplayer/FrameBytes.h"
#include "tests/support/relay/TestRelay.h"

namespace {

using multiplayer::Bytes;
using multiplayer::FrameCutter;
using multiplayer::ProtoSerializer;
using multiplayer::SocketMessage;
using multiplayer_testing::concat;
using multiplayer_testing::frameWithBody;
namespace sy = proto::msg_system;
namespace ig = proto::msg_ingame;

// A plain copy of what the cutter delivered, comparable as a whole. The optional keeps a message
// without a body distinct from one whose body is empty.
struct Cut {
    int group;
    int command;
    std::optional<Bytes> body;
    bool operator==(const Cut&) const = default;
};

// Bodies print as their size only, so two bodies that differ just in content look the same in a
// failure message.
std::ostream& operator<<(std::ostream& os, const Cut& c) {
    os << c.group << "/" << c.command << " ";
    if (!c.body)
        return os << "none";
    return os << c.body->size() << " bytes";
}

// Holds for body sizes from 131 to 16386, where the array's length takes two varint bytes. For 299
// the array has 296 bytes, and one tag byte plus two length bytes make up the rest.
ig::MessageInput inputOfBody(size_t bodySize) {
    ig::MessageInput input;
    input.set_input(std::string(bodySize - 3, '\x07'));  // tag, two length bytes, array
    return input;
}

TEST(SocketMessage, WorkedBytes) {
    ProtoSerializer serializer;
    auto big = SocketMessage::ToArray(0, 3, inputOfBody(299), serializer);
    ASSERT_TRUE(big);
    // The length is 300, the header plus 299 body bytes. Its low seven bits are 0x2C, sent as 0xAC
    // with the continuation bit, and 300 >> 7 leaves 0x02. Two prefix bytes and 300 make the 302
    // checked next.
    EXPECT_EQ(Bytes(big->begin(), big->begin() + 3), (Bytes{0xAC, 0x02, 0x03}));
    EXPECT_EQ(big->size(), 302u);

    sy::LoginRequest login;
    login.set_accesscode("t");
    auto loginFrame = SocketMessage::ToArray(1, 0, login, serializer);
    ASSERT_TRUE(loginFrame);
    // The length fits one byte here, so the header sits at index 1: group 1 shifted left by five,
    // plus command 0.
    EXPECT_EQ(loginFrame->at(1), 0x20);

    struct Row {
        const char* name;
        Bytes actual;
        Bytes expected;
    };
    // A header is group * 32 + command, so group 1 command 8 gives 0x28. Group 0 command 0 without
    // a body shrinks to a single zero length with no header byte, and a message that encodes to
    // nothing yields the same two bytes as one sent without a body.
    const std::vector<Row> rows = {
        {"ready", SocketMessage::ToArray(0, 1), {0x01, 0x01}},
        {"network-check answer", SocketMessage::ToArray(1, 8), {0x01, 0x28}},
        {"group 0 command 0 without body", SocketMessage::ToArray(0, 0), {0x00}},
        {"resume", *SocketMessage::ToArray(1, 4, sy::MessageResumeRequest(), serializer), {0x01, 0x24}},
        {"input header", *SocketMessage::ToArray(0, 3, ig::MessageInput(), serializer), {0x01, 0x03}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.actual, row.expected) << row.name;

    sy::MessagePauseRequest unset;
    std::string error;
    EXPECT_FALSE(SocketMessage::ToArray(1, 3, unset, serializer, &error));
    EXPECT_FALSE(error.empty());

    Bytes varint;
    // Four bytes carry 28 of the 32 bits, and the last four bits end up in a fifth byte, 0x0F.
    SocketMessage::writeRawVarint32(varint, 0xFFFFFFFFu);
    EXPECT_EQ(varint, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}));
}

TEST(SocketMessage, DecodesHeaders) {
    const auto m = SocketMessage::decode(0x7F);
    EXPECT_EQ(m.groupId(), 3);
    EXPECT_EQ(m.command(), 31);
    EXPECT_FALSE(m.buffer());
    const Bytes gz = testing_support::gzipCompress(Bytes{0x08, 0x01});
    // The top bit of 0x85 marks a gzip body, which is inflated during decoding; the remaining 0x05
    // is group 0, command 5. Decoding with a body can fail, hence the optional result.
    auto inflated = SocketMessage::decode(0x85, gz);
    ASSERT_TRUE(inflated);
    EXPECT_EQ(inflated->groupId(), 0);
    EXPECT_EQ(inflated->command(), 5);
    EXPECT_EQ(inflated->buffer(), (Bytes{0x08, 0x01}));
    EXPECT_FALSE(SocketMessage::decode(0x85, Bytes{0x01, 0x02}));
}

TEST(SocketMessage, DecompressRefusesCutCorruptAndOversizedStreams) {
    const Bytes plain(5000, 0x41);
    const Bytes gz = testing_support::gzipCompress(plain);
    EXPECT_EQ(SocketMessage::Decompress(gz), plain);
    EXPECT_EQ(SocketMessage::Decompress(concat({gz, gz})).value_or(Bytes{}).size(), 10000u);
    // Members of different sizes, the small one last (whose size the trailer gives) or first.
    const Bytes small = testing_support::gzipCompress(Bytes{0x01, 0x02});
    EXPECT_EQ(SocketMessage::Decompress(concat({gz, small})), concat({plain, {0x01, 0x02}}));
    EXPECT_EQ(SocketMessage::Decompress(concat({small, gz})), concat({{0x01, 0x02}, plain}));

    std::string error;
    // A gzip member ends with a four-byte checksum and a four-byte size. Dropping four bytes
    // leaves the compressed data intact but the trailer incomplete, which must still be refused.
    EXPECT_FALSE(SocketMessage::Decompress(Bytes(gz.begin(), gz.end() - 4), &error));
    Bytes corrupt = gz;
    // The second flip hits the checksum, six bytes from the end, so the stream is bad even if the
    // damaged middle should still inflate.
    corrupt[corrupt.size() / 2] ^= 0xFF;
    corrupt[corrupt.size() - 6] ^= 0xFF;
    EXPECT_FALSE(SocketMessage::Decompress(corrupt, &error));
    EXPECT_FALSE(SocketMessage::Decompress(Bytes{}, &error));

    // The limit is inclusive: a body of exactly MAX_INFLATED bytes passes and one byte more is
    // refused.
    const Bytes exact(SocketMessage::MAX_INFLATED, 0);
    EXPECT_TRUE(SocketMessage::Decompress(testing_support::gzipCompress(exact)));
    const Bytes over(SocketMessage::MAX_INFLATED + 1, 0);
    EXPECT_FALSE(SocketMessage::Decompress(testing_support::gzipCompress(over), &error));
    EXPECT_NE(error.find("larger"), std::string::npos);
}

// The worked frames in one stream and what the cutter must make of them.
struct Stream {
    Bytes bytes;
    std::vector<Cut> expected;
};

Stream workedStream() {
    ProtoSerializer serializer;
    const Bytes body299 = *serializer.Encode(inputOfBody(299));
    const Bytes compressed = testing_support::gzipCompress(Bytes{0x0A, 0x01, 0x7A});
    Stream s;
    // The order here must match the expected list below. The mix covers a two-byte length, frames
    // without a body, the bare zero length, a gzip body and group 3.
    s.bytes = concat({frameWithBody(0x03, body299),
                      {0x01, 0x01},
                      {0x01, 0x28},
                      {0x00},
                      frameWithBody(0x20, Bytes{0x0A, 0x00}),
                      {0x01, 0x24},
                      frameWithBody(0x85, compressed),
                      {0x01, 0x61},
                      {0x00}});
    s.expected = {{0, 3, body299},
                  {0, 1, std::nullopt},
                  {1, 8, std::nullopt},
                  {0, 0, std::nullopt},
                  {1, 0, Bytes{0x0A, 0x00}},
                  {1, 4, std::nullopt},
                  {0, 5, Bytes{0x0A, 0x01, 0x7A}},
                  {3, 1, std::nullopt},
                  {0, 0, std::nullopt}};
    return s;
}

// The sink keeps a reference to the vector, which must outlive it. Returning true tells the cutter
// to go on.
FrameCutter::Sink collect(std::vector<Cut>& out) {
    return [&out](SocketMessage&& m) {
        out.push_back({m.groupId(), m.command(), m.buffer()});
        return true;
    };
}

TEST(FrameCutter, SameMessagesWhereverTheStreamIsCut) {
    const Stream s = workedStream();
    auto cutter = std::make_unique<FrameCutter>();
    // Both ends are included, so the first and last rounds also feed an empty view, which must
    // succeed and deliver nothing.
    for (size_t split = 0; split <= s.bytes.size(); ++split) {
        cutter->reset();
        std::vector<Cut> got;
        ASSERT_TRUE(cutter->feed(multiplayer::ByteView(s.bytes.data(), split), collect(got)));
        ASSERT_TRUE(cutter->feed(multiplayer::ByteView(s.bytes.data() + split, s.bytes.size() - split),
                                 collect(got)));
        ASSERT_EQ(got, s.expected) << "split at " << split;
        // With the stream fully consumed no bytes are held over, and -1 says that no length has
        // been read for a next frame.
        EXPECT_EQ(cutter->receivedByte(), 0u);
        EXPECT_EQ(cutter->msgLen(), -1);
    }
    cutter->reset();
    std::vector<Cut> got;
    for (uint8_t b : s.bytes)
        ASSERT_TRUE(cutter->feed(multiplayer::ByteView(&b, 1), collect(got)));
    EXPECT_EQ(got, s.expected);
}

TEST(FrameCutter, HoldsATrailingPartAndHandsOnAFrameThatFillsTheRest) {
    const Stream s = workedStream();
    FrameCutter cutter;
    std::vector<Cut> got;
    // The last frame is 0x00 and before it 0x01 0x61: stop inside the latter.
    ASSERT_TRUE(cutter.feed(multiplayer::ByteView(s.bytes.data(), s.bytes.size() - 2), collect(got)));
    EXPECT_EQ(got.size(), s.expected.size() - 2);
    EXPECT_EQ(cutter.msgLen(), 1);
    EXPECT_EQ(cutter.receivedByte(), 0u);

    // One read of exactly a frame of L = 1,048,573 with its three-byte prefix fills the buffer.
    FrameCutter full;
    // Header and 1,048,572 body bytes make the length 1,048,573; with three prefix bytes the frame
    // is 1,048,576 bytes, exactly the buffer size.
    Bytes body(1048573 - 1, 0x00);
    const Bytes frame = frameWithBody(0x02, body);
    ASSERT_EQ(frame.size(), FrameCutter::BUFFER_SIZE);
    got.clear();
    std::string error;
    EXPECT_TRUE(full.feed(frame, collect(got), &error)) << error;
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].body->size(), body.size());
    EXPECT_EQ(full.receivedByte(), 0u);
    EXPECT_EQ(full.msgLen(), -1);
}

TEST(FrameCutter, EndsTheStreamOnWhatCannotBeAFrame) {
    const Bytes& bomb = testing_support::gzipBomb();
    Bytes lengthTooLong;
    SocketMessage::writeRawVarint32(lengthTooLong, 1048577);
    const Bytes gz = testing_support::gzipCompress(Bytes{0x08, 0x01});
    struct Row {
        const char* name;
        Bytes bytes;
    };
    const std::vector<Row> rows = {
        {"six-byte prefix", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
        {"length the buffer cannot hold", concat({lengthTooLong, {0x01}})},
        {"largest five-byte length", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {"gzip bomb", frameWithBody(0x85, bomb)},
        {"corrupt gzip", frameWithBody(0x81, Bytes{0x1F, 0x8B, 0x08, 0x00, 0x12, 0x34})},
        {"cut gzip", frameWithBody(0x81, Bytes(gz.begin(), gz.end() - 3))},
    };
    for (const auto& row : rows) {
        auto cutter = std::make_unique<FrameCutter>();
        std::vector<Cut> got;
        std::string error;
        EXPECT_FALSE(cutter->feed(concat({{0x01, 0x01}, row.bytes}), collect(got), &error)) << row.name;
        EXPECT_FALSE(error.empty()) << row.name;
        EXPECT_EQ(got.size(), 1u) << row.name;  // the frame before the fault is handed on
    }
    FrameCutter cutter;
    std::vector<Cut> got;
    // A read of zero bytes is reported as a failure, not taken as a read that brought nothing.
    EXPECT_FALSE(cutter.received(0, collect(got)));

    // A receiver that takes no more stops the cutting at once, as a fault.
    FrameCutter refusing;
    int offered = 0;
    std::string error;
    // The four bytes hold three frames. The sink accepts the first and refuses the second, so the
    // third, 0x01 0x01, is not offered and the count stays at 2.
    EXPECT_FALSE(refusing.feed(
        Bytes{0x00, 0x00, 0x01, 0x01}, [&](SocketMessage&&) { return ++offered < 2; }, &error));
    EXPECT_EQ(offered, 2);
    EXPECT_NE(error.find("takes no more"), std::string::npos);
}

}  // namespace
