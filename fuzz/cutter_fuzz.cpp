// Feeds the frame cutter the input whole and cut in two (at a point the first byte picks): both must
// yield the same frames and the same outcome.
#include <cstdlib>
#include <vector>

#include "multiplayer/net/FrameCutter.h"

namespace {

struct Cut {
    int group;
    int command;
    std::optional<multiplayer::Bytes> body;
    bool operator==(const Cut&) const = default;
};

multiplayer::FrameCutter& cutter() {
    static multiplayer::FrameCutter instance;
    return instance;
}

bool run(const uint8_t* data, size_t size, size_t split, std::vector<Cut>& out) {
    auto& c = cutter();
    c.reset();
    auto sink = [&out](multiplayer::SocketMessage&& m) {
        out.push_back({m.groupId(), m.command(), m.buffer()});
        return true;
    };
    if (!c.feed(multiplayer::ByteView(data, split), sink))
        return false;
    return c.feed(multiplayer::ByteView(data + split, size - split), sink);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const size_t split = data[0] % size;
    std::vector<Cut> whole, parts;
    const bool a = run(data + 1, size - 1, 0, whole);
    const bool b = run(data + 1, size - 1, split, parts);
    if (a != b || whole != parts)
        std::abort();
    return 0;
}
