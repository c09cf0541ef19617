#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "multiplayer/net/SocketMessage.h"

namespace multiplayer {

// Cuts a received byte stream into relay frames over one fixed buffer, allocated once. A read goes into
// freeSpace(); received(n) then hands on every complete frame, in order, and keeps a partial frame at the
// front of the buffer for the next read. A frame, its length prefix included, must fit the buffer.
// The sink answers whether it takes more frames: false stops the cutting as a fault, so that a receiver
// can bound what it holds before the next body is inflated.
class FrameCutter {
  public:
    static constexpr size_t BUFFER_SIZE = 1048576;
    using Sink = std::function<bool(SocketMessage&&)>;

    FrameCutter();

    // Forgets every byte held: no frame pending.
    void reset();

    // Where the next read may put its bytes (empty when the buffer is full).
    std::span<uint8_t> freeSpace() { return {buffer_.get() + receivedByte_, BUFFER_SIZE - receivedByte_}; }

    // Takes n bytes that a read put at the start of freeSpace(). Returns false, with the reason in error,
    // when the stream can go on no further (the frames before the fault have been handed on).
    bool received(size_t n, const Sink& sink, std::string* error = nullptr);

    // Copies the bytes in (as many reads as it takes) and cuts them; for tests and the fuzzer.
    bool feed(ByteView bytes, const Sink& sink, std::string* error = nullptr);

    size_t receivedByte() const { return receivedByte_; }
    long long msgLen() const { return msgLen_; }

  private:
    std::unique_ptr<uint8_t[]> buffer_;
    size_t receivedByte_ = 0;
    long long msgLen_ = -1;
};

}  // namespace multiplayer
