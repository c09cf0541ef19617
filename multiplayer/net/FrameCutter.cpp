/*
 * Cuts a byte stream into frames, each a length prefix and, unless the length is zero, a header
 * byte and body, and passes them to a sink in order. The caller writes into freeSpace() and then
 * reports the count to received(), which keeps an unfinished frame at the front of the buffer for
 * the next call; feed() does both steps for bytes already at hand. msgLen_ carries a length
 * already read across calls and is -1 while none is known. After a failure the cutter needs
 * reset() before further use.
 */
#include "multiplayer/net/FrameCutter.h"

#include <algorithm>
#include <cstring>

#include "multiplayer/protocol/ErrorText.h"

namespace multiplayer {

namespace {

constexpr size_t kMaxPrefix = 5;
constexpr const char* kStopped = "the receiver takes no more frames";

}  // namespace

FrameCutter::FrameCutter() : buffer_(new uint8_t[BUFFER_SIZE]) {}

void FrameCutter::reset() {
    receivedByte_ = 0;
    msgLen_ = -1;
}

bool FrameCutter::received(size_t n, const Sink& sink, std::string* error) {
    if (n == 0) {
        setError(error, "end of stream");
        return false;
    }
    if (n > BUFFER_SIZE - receivedByte_) {
        setError(error, "read beyond the buffer");
        return false;
    }
    receivedByte_ += n;
    const uint8_t* data = buffer_.get();
    size_t p = 0;
    size_t consumed = 0;
    bool ok = true;
    while (p < receivedByte_) {
        if (msgLen_ < 0) {
            // Length prefix: unsigned base-128, at most five bytes.
            uint64_t length = 0;
            size_t q = p;
            bool complete = false;
            while (q < receivedByte_ && q - p < kMaxPrefix) {
                const uint8_t b = data[q];
                // Low group first: bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300. Five groups
                // reach 35 bits, so length is 64 bits wide.
                length |= static_cast<uint64_t>(b & 0x7F) << (7 * (q - p));
                ++q;
                if ((b & 0x80) == 0) {
                    complete = true;
                    break;
                }
            }
            if (!complete) {
                if (q - p >= kMaxPrefix) {
                    setError(error, "length prefix longer than five bytes");
                    ok = false;
                }
                break;  // the prefix continues in the next read
            }
            const size_t prefix = q - p;
            // Prefix and body must fit the buffer together, so a frame accepted here can be
            // completed by later reads.
            if (length > BUFFER_SIZE - prefix) {
                setError(error,
                         "frame of " + std::to_string(length) + " bytes does not fit the receive buffer");
                ok = false;
                break;
            }
            msgLen_ = static_cast<long long>(length);
            p = q;
            consumed = p;
        }
        if (msgLen_ == 0) {
            msgLen_ = -1;
            if (!sink(SocketMessage())) {
                setError(error, kStopped);
                ok = false;
                break;
            }
            continue;
        }
        const size_t length = static_cast<size_t>(msgLen_);
        if (receivedByte_ - p < length)
            break;  // incomplete: stays pending
        // The length counts this header byte, so a length of 5 means four bytes of body.
        const uint8_t h = data[p];
        std::optional<SocketMessage> message;
        if (length == 1)
            message = SocketMessage::decode(h);
        else
            message = SocketMessage::decode(h, ByteView(data + p + 1, length - 1), error);
        if (!message) {
            ok = false;
            break;
        }
        p += length;
        consumed = p;
        msgLen_ = -1;
        if (!sink(std::move(*message))) {
            setError(error, kStopped);
            ok = false;
            break;
        }
    }
    // Nothing is moved on failure, so frames already handed to the sink remain in the buffer; this
    // is why reset() must come first.
    if (!ok)
        return false;
    if (consumed > 0) {
        std::memmove(buffer_.get(), buffer_.get() + consumed, receivedByte_ - consumed);
        receivedByte_ -= consumed;
    }
    if (receivedByte_ == BUFFER_SIZE) {
        setError(error, "receive buffer full without a complete frame");
        return false;
    }
    return true;
}

bool FrameCutter::feed(ByteView bytes, const Sink& sink, std::string* error) {
    size_t at = 0;
    // Empty input returns true without calling received, which takes zero bytes as the end of the
    // stream.
    while (at < bytes.size()) {
        auto space = freeSpace();
        if (space.empty()) {
            setError(error, "receive buffer full without a complete frame");
            return false;
        }
        const size_t n = std::min(space.size(), bytes.size() - at);
        std::memcpy(space.data(), bytes.data() + at, n);
        at += n;
        if (!received(n, sink, error))
            return false;
    }
    return true;
}

}  // namespace multiplayer
