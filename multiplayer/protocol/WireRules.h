#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "multiplayer/protocol/ProtoSerializer.h"

namespace multiplayer {

// The relay's field rules as they read on the wire, for one message type of the relay: made once from
// the type's descriptor, they drive one pass over a body that makes the checks a generated parse does
// not show. The parser moves a known field of the wrong wire type or an unlisted enumeration value into
// the unknown fields, reads any varint as a bool, cuts an enumeration's varint to 32 bits and keeps only
// the last of a bytes field that came twice; here each of these is seen on the bytes themselves.
class WireRules {
  public:
    // The rules of a message type of the relay's two protocol files; null for any other type.
    static const WireRules* of(const google::protobuf::Descriptor* type);
    // Whether an enumeration lists the value (0, the "no value" member of each, is never listed).
    static bool isListed(const google::protobuf::EnumDescriptor* type, int64_t value);

    // Checks a body: false, with the reason in error, on a wrong wire type for a known field, a bool
    // other than 0 and 1, an unlisted enumeration value (0 included), a cut field, a malformed varint or
    // field header, or nesting deeper than the protocol goes. repeatedBytes tells whether a bytes field
    // came more than once, at any level.
    bool check(ByteView body, bool& repeatedBytes, std::string* error) const;

    // Sets every bytes field of a message parsed from a checked body to all of its occurrences joined,
    // in order, at every level.
    void joinRepeatedBytes(ByteView body, google::protobuf::Message& message) const;

  private:
    struct Field {
        enum class Kind : uint8_t { Unknown, Varint, Bool, Enum, Bytes, String, Message };
        Kind kind = Kind::Unknown;
        uint8_t wireType = 0;  // varint or length-delimited
        const google::protobuf::FieldDescriptor* descriptor = nullptr;
        const WireRules* nested = nullptr;
    };

    explicit WireRules(const google::protobuf::Descriptor* type);
    const Field* field(uint64_t number) const {
        if (number >= fieldLimit_ || byNumber_[number].kind == Field::Kind::Unknown)
            return nullptr;
        return &byNumber_[number];
    }
    bool checkFields(const uint8_t* p, const uint8_t* end, int depth, bool& repeatedBytes,
                     std::string* error) const;

    const google::protobuf::Descriptor* type_;
    std::vector<Field> byNumber_;
    uint64_t fieldLimit_ = 0;  // byNumber_.size(), kept apart for the look-up of every field
    bool holdsBytes_ = false;  // a bytes field here or in a nested message
};

}  // namespace multiplayer
