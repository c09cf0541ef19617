#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "multiplayer/protocol/msg_ingame.pb.h"
#include "multiplayer/protocol/msg_system.pb.h"

namespace google::protobuf {
class Descriptor;
class EnumDescriptor;
class Message;
}  // namespace google::protobuf

namespace multiplayer {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// The relay serializer: encodes and decodes the relay's message bodies by the protocol's field rules,
// on protoc's generated classes.
//
// Encoding writes the fields in ascending number, leaves out every optional field that holds its
// default, writes a required scalar even when it was never set, writes the kept unknown fields last and
// refuses an enumeration field that is unset or holds no listed value. Decoding is strict: a wrong wire
// type for a known field, a bool other than 0 and 1, an unlisted enumeration value (0 included), a cut
// field or a malformed varint fail; a bytes field that comes twice is joined; unknown fields are kept.
//
// How: a message is checked through its generated accessors and written by its generated code; only a
// message that holds a set default or lacks a required scalar is written from a corrected copy. A body
// is read by the generated parser after one pass over its bytes that makes the checks a parse cannot
// show (the wire types, the bools' and enumerations' raw values, a bytes field seen twice), driven by a
// table of each type's fields made once from its descriptor.
class ProtoSerializer {
  public:
    // One known type: a message or an enumeration.
    struct KnownType {
        const google::protobuf::Descriptor* message = nullptr;
        const google::protobuf::EnumDescriptor* enumeration = nullptr;
        const std::string& name() const;
    };

    // A message checked for encoding, with its encoded size: valid while the message stays unchanged.
    class Encoding {
      public:
        size_t size() const { return size_; }
        // Writes exactly size() bytes.
        void writeTo(uint8_t* out) const;

      private:
        friend class ProtoSerializer;
        const google::protobuf::Message* source_ = nullptr;
        std::unique_ptr<google::protobuf::Message> corrected_;
        size_t size_ = 0;
    };

    // The 22 known types, the index of each being its key.
    static const std::vector<KnownType>& knownTypes();

    // The key of a type, or -1 for any other type.
    static int GetKeyImpl(const google::protobuf::Descriptor* type);
    static int GetKeyImpl(const google::protobuf::EnumDescriptor* type);

    // Checks a message of a known type for encoding; none (with error) when it may not be written.
    std::optional<Encoding> Prepare(const google::protobuf::Message& message,
                                    std::string* error = nullptr) const;
    // Encodes a message of a known type into out (replacing its content). On failure returns false, sets
    // error and leaves out empty.
    bool Serialize(const google::protobuf::Message& message, Bytes& out, std::string* error = nullptr) const;
    // Encodes an enumeration written alone: field 1 with the value as a varint.
    bool SerializeEnum(int key, int value, Bytes& out, std::string* error = nullptr) const;

    // Decodes a body into the given message (cleared first). A missing body decodes as an empty one.
    bool Deserialize(ByteView body, google::protobuf::Message& into, std::string* error = nullptr) const;
    // Decodes a body as the type of the key into a new message; none for an unknown key, an
    // enumeration key or a body that fails.
    std::unique_ptr<google::protobuf::Message> Deserialize(int key, ByteView body,
                                                           std::string* error = nullptr) const;
    // Decodes an enumeration written alone.
    std::optional<int> DeserializeEnum(int key, ByteView body, std::string* error = nullptr) const;

    template <class T>
    std::optional<T> Decode(ByteView body, std::string* error = nullptr) const {
        T message;
        if (!Deserialize(body, message, error))
            return std::nullopt;
        return message;
    }
    std::optional<Bytes> Encode(const google::protobuf::Message& message,
                                std::string* error = nullptr) const {
        Bytes out;
        if (!Serialize(message, out, error))
            return std::nullopt;
        return out;
    }
};
}  // namespace multiplayer
