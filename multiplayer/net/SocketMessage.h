#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "multiplayer/protocol/ProtoSerializer.h"

namespace multiplayer {

// The message groups of the relay link.
struct MessageGroup {
    static constexpr int INGAME = 0;
    static constexpr int SYSTEM = 1;
};

// One relay frame in memory: group, command and body (none when the frame carried no body). The static
// functions build outgoing frames and read header bytes.
class SocketMessage {
  public:
    static constexpr uint8_t COMPRESS_MASK_FLAG = 128;
    static constexpr uint8_t GROUP_MASK_FLAG = 96;
    static constexpr uint8_t COMMAND_MASK_FLAG = 31;
    // The most bytes a compressed body may inflate to.
    static constexpr size_t MAX_INFLATED = 1048576;

    SocketMessage() = default;
    SocketMessage(int groupId, int command, std::optional<Bytes> buffer = std::nullopt)
        : groupId_(groupId), command_(command), buffer_(std::move(buffer)) {}

    int groupId() const { return groupId_; }
    void setGroupId(int groupId) { groupId_ = groupId; }
    int command() const { return command_; }
    void setCommand(int command) { command_ = command; }
    const std::optional<Bytes>& buffer() const { return buffer_; }
    void setBuffer(std::optional<Bytes> buffer) { buffer_ = std::move(buffer); }

    // A frame without a body: 0x00 for group 0 command 0, else 0x01 and the header.
    static Bytes ToArray(int group, int command);
    // A frame with the encoded message as its body; none (with error) when the message does not encode.
    static std::optional<Bytes> ToArray(int group, int command, const google::protobuf::Message& message,
                                        const ProtoSerializer& serializer, std::string* error = nullptr);
    static void writeRawVarint32(Bytes& stream, uint32_t value);

    static SocketMessage decode(uint8_t flag);
    // Sets the body, inflated when bit 7 of the flag is set; none (with error) when inflating fails.
    static std::optional<SocketMessage> decode(uint8_t flag, ByteView body, std::string* error = nullptr);
    // Inflates a gzip stream held whole in data. Fails on a cut or corrupt stream and on more than
    // MAX_INFLATED inflated bytes.
    static std::optional<Bytes> Decompress(ByteView data, std::string* error = nullptr);

  private:
    int groupId_ = 0;
    int command_ = 0;
    std::optional<Bytes> buffer_;
};

}  // namespace multiplayer
