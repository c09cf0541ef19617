#include <benchmark/benchmark.h>

#include "multiplayer/net/FrameCutter.h"
#include "multiplayer/net/SocketMessage.h"

namespace {

using multiplayer::Bytes;
using multiplayer::ByteView;
using multiplayer::FrameCutter;
using multiplayer::ProtoSerializer;
using multiplayer::SocketMessage;
namespace ig = proto::msg_ingame;

// A frame update as a match sends it 60 times a second: both players' key arrays.
ig::FrameInfo frameUpdate() {
    ig::FrameInfo info;
    info.set_input1(std::string(13, '\x01'));
    info.set_input2(std::string(13, '\x00'));
    return info;
}

// The relay codec on a frame update: the frame built for the wire, its header read with its body taken
// out, the body decoded.
void BM_FrameUpdateRelayCodec(benchmark::State& state) {
    const ProtoSerializer serializer;
    const ig::FrameInfo info = frameUpdate();
    ig::FrameInfo decoded;
    for (auto _ : state) {
        auto frame = SocketMessage::ToArray(0, 0, info, serializer);
        // A body this small has a length prefix of one byte, then the header.
        auto message = SocketMessage::decode((*frame)[1], ByteView(frame->data() + 2, frame->size() - 2));
        const bool ok = serializer.Deserialize(ByteView(*message->buffer()), decoded);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_FrameUpdateRelayCodec);

// The relay serializer alone on the same message, without the framing.
void BM_FrameUpdateRelaySerializer(benchmark::State& state) {
    const ProtoSerializer serializer;
    const ig::FrameInfo info = frameUpdate();
    ig::FrameInfo decoded;
    Bytes body;
    for (auto _ : state) {
        bool ok = serializer.Serialize(info, body);
        ok = serializer.Deserialize(ByteView(body), decoded) && ok;
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_FrameUpdateRelaySerializer);

// The floor of both: protobuf's generated serialise (into a new string, as a frame is built new) and
// parse of the same message.
void BM_FrameUpdateGeneratedCode(benchmark::State& state) {
    const ig::FrameInfo info = frameUpdate();
    ig::FrameInfo decoded;
    for (auto _ : state) {
        const std::string bytes = info.SerializeAsString();
        const bool ok = decoded.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_FrameUpdateGeneratedCode);

// Encode, cut and decode one frame: the whole path of a message through the link but the socket.
template <class T>
void roundTrip(benchmark::State& state, int group, int command, const T& message) {
    const ProtoSerializer serializer;
    FrameCutter cutter;
    T decoded;
    for (auto _ : state) {
        auto frame = SocketMessage::ToArray(group, command, message, serializer);
        bool ok = cutter.feed(*frame, [&](SocketMessage&& m) {
            return serializer.Deserialize(ByteView(m.buffer()->data(), m.buffer()->size()), decoded);
        });
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(decoded);
    }
}

void BM_FrameUpdateWithTwoKeyArrays(benchmark::State& state) {
    roundTrip(state, 0, 0, frameUpdate());
}
BENCHMARK(BM_FrameUpdateWithTwoKeyArrays);

void BM_StateUpload(benchmark::State& state) {
    proto::msg_system::UploadGameState upload;
    upload.set_frame(1234);
    std::string bytes(140620, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 131 + (i >> 7));
    upload.set_state(bytes);
    roundTrip(state, 1, 7, upload);
}
BENCHMARK(BM_StateUpload);

}  // namespace
