#include "multiplayer/net/SocketMessage.h"

#include <zlib.h>

#include <climits>

#include "multiplayer/protocol/ErrorText.h"

namespace multiplayer {

namespace {

uint8_t header(int group, int command) {
    return static_cast<uint8_t>(command + (group & 3) * 32);
}

}  // namespace

Bytes SocketMessage::ToArray(int group, int command) {
    const uint8_t h = header(group, command);
    if (h == 0)
        return Bytes{0x00};
    return Bytes{0x01, h};
}

std::optional<Bytes> SocketMessage::ToArray(int group, int command, const google::protobuf::Message& message,
                                            const ProtoSerializer& serializer, std::string* error) {
    Bytes body;
    if (!serializer.Serialize(message, body, error))
        return std::nullopt;
    if (body.size() >= UINT32_MAX) {
        setError(error, "message too large");
        return std::nullopt;
    }
    Bytes frame;
    frame.reserve(body.size() + 6);
    writeRawVarint32(frame, static_cast<uint32_t>(body.size() + 1));
    frame.push_back(header(group, command));
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

void SocketMessage::writeRawVarint32(Bytes& stream, uint32_t value) {
    while (value > 127) {
        stream.push_back(static_cast<uint8_t>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    stream.push_back(static_cast<uint8_t>(value));
}

SocketMessage SocketMessage::decode(uint8_t flag) {
    return SocketMessage((flag >> 5) & 3, flag & COMMAND_MASK_FLAG);
}

std::optional<SocketMessage> SocketMessage::decode(uint8_t flag, ByteView body, std::string* error) {
    SocketMessage message = decode(flag);
    if (flag & COMPRESS_MASK_FLAG) {
        auto inflated = Decompress(body, error);
        if (!inflated)
            return std::nullopt;
        message.buffer_ = std::move(*inflated);
    } else {
        message.buffer_ = Bytes(body.begin(), body.end());
    }
    return message;
}

std::optional<Bytes> SocketMessage::Decompress(ByteView data, std::string* error) {
    if (data.size() > UINT_MAX) {
        setError(error, "gzip stream too large");
        return std::nullopt;
    }
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) {
        setError(error, "inflate could not start");
        return std::nullopt;
    }
    Bytes out;
    uint8_t chunk[16384];
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    bool more = !data.empty();
    bool streamEnd = false;
    std::string failure;
    while (more) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        const int rc = inflate(&z, Z_NO_FLUSH);
        const size_t produced = sizeof chunk - z.avail_out;
        if (out.size() + produced > MAX_INFLATED) {
            failure = "inflated body larger than " + std::to_string(MAX_INFLATED) + " bytes";
            break;
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (rc == Z_STREAM_END) {
            streamEnd = true;
            if (z.avail_in == 0)
                break;
            // Another gzip member follows.
            streamEnd = false;
            if (inflateReset(&z) != Z_OK) {
                failure = "inflate could not restart";
                break;
            }
            continue;
        }
        if (rc == Z_BUF_ERROR && z.avail_in == 0) {
            failure = "gzip stream cut off";
            break;
        }
        if (rc != Z_OK) {
            failure = std::string("corrupt gzip stream") + (z.msg ? std::string(": ") + z.msg : "");
            break;
        }
    }
    inflateEnd(&z);
    if (!streamEnd) {
        setError(error, failure.empty() ? "gzip stream cut off" : failure);
        return std::nullopt;
    }
    return out;
}

}  // namespace multiplayer
