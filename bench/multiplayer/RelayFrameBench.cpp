#include <benchmark/benchmark.h>

#include "multiplayer/net/FrameCutter.h"
#include "multiplayer/net/SocketMessage.h"

namespace {

using multiplayer::Bytes;
using multiplayer::FrameCutter;
using multiplayer::ProtoSerializer;
using multiplayer::SocketMessage;

// Encode, cut and decode one frame: the whole path of a message through the link but the socket.
template <class T>
void roundTrip(benchmark::State& state, int group, int command, const T& message) {
    const ProtoSerializer serializer;
    FrameCutter cutter;
    T decoded;
    for (auto _ : state) {
        auto frame = SocketMessage::ToArray(group, command, message, serializer);
        bool ok = cutter.feed(*frame, [&](SocketMessage&& m) {
            return serializer.Deserialize(multiplayer::ByteView(m.buffer()->data(), m.buffer()->size()),
                                          decoded);
        });
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(decoded);
    }
}

void BM_FrameUpdateWithTwoKeyArrays(benchmark::State& state) {
    proto::msg_ingame::FrameInfo info;
    info.set_input1(std::string(13, '\x01'));
    info.set_input2(std::string(13, '\x00'));
    roundTrip(state, 0, 0, info);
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
