#include "multiplayer/net/SocketMessage.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "multiplayer/protocol/ErrorText.h"

namespace multiplayer {

namespace {

uint8_t header(int group, int command) {
    return static_cast<uint8_t>(command + (group & 3) * 32);
}

// Writes the varint of a value at out (at most five bytes) and tells how many bytes it took.
size_t putVarint32(uint8_t* out, uint32_t value) {
    size_t n = 0;
    while (value > 127) {
        out[n++] = static_cast<uint8_t>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out[n++] = static_cast<uint8_t>(value);
    return n;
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
    // The body is written in place, after its length and the header.
    auto encoding = serializer.Prepare(message, error);
    if (!encoding)
        return std::nullopt;
    const uint32_t length = static_cast<uint32_t>(encoding->size() + 1);
    uint8_t prefix[5];
    const size_t prefixSize = putVarint32(prefix, length);
    Bytes frame(prefixSize + length);
    std::memcpy(frame.data(), prefix, prefixSize);
    frame[prefixSize] = header(group, command);
    encoding->writeTo(frame.data() + prefixSize + 1);
    return frame;
}

void SocketMessage::writeRawVarint32(Bytes& stream, uint32_t value) {
    uint8_t bytes[5];
    stream.insert(stream.end(), bytes, bytes + putVarint32(bytes, value));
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
    // Inflated straight into the result, which grows as it fills, up to one byte past the limit so that
    // a body of more than MAX_INFLATED bytes is told from one of exactly so many. It starts at the size
    // that the stream's trailer gives (that of its last member), which a well-formed stream fills exactly.
    constexpr size_t kLimit = MAX_INFLATED + 1;
    size_t expected = 16384;
    if (data.size() >= 18) {
        const uint8_t* trailer = data.data() + data.size() - 4;
        expected = trailer[0] | trailer[1] << 8 | trailer[2] << 16 | static_cast<size_t>(trailer[3]) << 24;
    }
    Bytes out(std::clamp<size_t>(expected, 1, kLimit));
    size_t produced = 0;
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    bool more = !data.empty();
    bool streamEnd = false;
    std::string failure;
    while (more) {
        if (produced == out.size())
            out.resize(std::min(kLimit, out.size() * 2));
        z.next_out = out.data() + produced;
        z.avail_out = static_cast<uInt>(out.size() - produced);
        const int rc = inflate(&z, Z_NO_FLUSH);
        produced = out.size() - z.avail_out;
        if (produced > MAX_INFLATED) {
            failure = "inflated body larger than " + std::to_string(MAX_INFLATED) + " bytes";
            break;
        }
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
    out.resize(produced);
    if (out.capacity() > 2 * produced + 4096)
        out.shrink_to_fit();  // a trailer that promised more than came
    return out;
}

}  // namespace multiplayer
