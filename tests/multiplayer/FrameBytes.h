#pragma once

// Raw relay bytes for the framing tests.
#include <cstdint>
#include <initializer_list>

#include "multiplayer/net/SocketMessage.h"

namespace multiplayer_testing {

inline multiplayer::Bytes concat(std::initializer_list<multiplayer::Bytes> parts) {
    multiplayer::Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One frame: its length (the header byte and the body) as a varint, the header byte, the body.
inline multiplayer::Bytes frameWithBody(uint8_t header, const multiplayer::Bytes& body) {
    multiplayer::Bytes out;
    multiplayer::SocketMessage::writeRawVarint32(out, static_cast<uint32_t>(body.size() + 1));
    out.push_back(header);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace multiplayer_testing
