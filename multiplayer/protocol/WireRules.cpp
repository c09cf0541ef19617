/*
 * Walks the raw bytes of a relay body to check them against the fields of its type, and later
 * joins bytes fields that came in several pieces. WireRules::of builds one rule object per message
 * of the two protocol files, links it to those of its nested messages and marks the types that
 * hold bytes. check goes through a body before it is parsed and notes whether joining is needed;
 * joinRepeatedBytes goes through the same body again and sets the joined values in the parsed
 * message. The readers share one convention: they move p forward by reference, keep it within end
 * and return false on bad input.
 */
#include "multiplayer/protocol/WireRules.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <climits>
#include <map>
#include <memory>
#include <stdexcept>

#include "multiplayer/protocol/ErrorText.h"

namespace multiplayer {

namespace gp = google::protobuf;
using gp::FieldDescriptor;

namespace {

// Known messages nest two deep in the relay's protocol; unknown groups may nest deeper.
constexpr int kMaxDepth = 8;
// Bounds the recursion of skipField, which goes one call deeper for each group inside a group.
// Depth starts at 0, so 64 open groups pass and a 65th is refused.
constexpr int kMaxGroupDepth = 64;

// The low three bits of a field header. The values 6 and 7 have no name here and fail in
// skipField.
enum WireType : uint32_t {
    VARINT = 0,
    FIXED64 = 1,
    LENGTH_DELIMITED = 2,
    START_GROUP = 3,
    END_GROUP = 4,
    FIXED32 = 5,
};

// The bytes of a varint after its first: at most ten in all; false when it is cut off or longer.
bool readLongVarint(const uint8_t*& p, const uint8_t* end, uint64_t& value) {
    value = 0;
    // Starts at the first byte, since readVarint has not moved p. The shift runs from 0 to 63,
    // which makes ten bytes. For example 0xAC 0x02 gives 44 + (2 << 7) = 300.
    for (int shift = 0; shift < 70 && p < end; shift += 7) {
        const uint8_t b = *p++;
        value |= static_cast<uint64_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0)
            return true;
    }
    return false;
}

// A varint; most in these bodies are one byte.
inline bool readVarint(const uint8_t*& p, const uint8_t* end, uint64_t& value) {
    if (p < end && *p < 0x80) [[likely]] {
        value = *p++;
        return true;
    }
    // Also reached with no bytes left, where the loop does not run and the result is false.
    return readLongVarint(p, end, value);
}

// A varint of at most five bytes (a field header or a length, both of 32 bits, as the parser reads
// them).
inline bool readVarint32(const uint8_t*& p, const uint8_t* end, uint64_t& value) {
    const uint8_t* start = p;
    // Both tests are needed: five bytes carry 35 bits and can exceed 32, and a small value padded
    // to six bytes would pass the value test alone.
    return readVarint(p, end, value) && p - start <= 5 && value <= UINT32_MAX;
}

// The length of a length-delimited item, which must lie within the bytes left.
inline bool readLength(const uint8_t*& p, const uint8_t* end, size_t& length) {
    uint64_t value = 0;
    // The length is compared with the bytes left before it is added to p, so no pointer past end
    // is ever formed.
    if (!readVarint32(p, end, value) || value > static_cast<uint64_t>(end - p))
        return false;
    length = static_cast<size_t>(value);
    return true;
}

// A field header whose field number is not 0.
inline bool readTag(const uint8_t*& p, const uint8_t* end, uint32_t& wire, uint64_t& number) {
    uint64_t tag = 0;
    if (!readVarint32(p, end, tag) || (tag >> 3) == 0)
        return false;
    // A header of 0x12 is 18: the low three bits give wire type 2 and the rest gives field number
    // 2.
    wire = static_cast<uint32_t>(tag & 7);
    number = tag >> 3;
    return true;
}

// Moves p past the value of a field whose header has been read. The number serves to match the end
// of a group. After a false, p may stand anywhere within the field.
bool skipField(const uint8_t*& p, const uint8_t* end, uint32_t wire, uint64_t number, int depth) {
    switch (wire) {
        case VARINT: {
            uint64_t ignored = 0;
            return readVarint(p, end, ignored);
        }
        case FIXED64:
        case FIXED32: {
            const ptrdiff_t size = wire == FIXED64 ? 8 : 4;
            if (end - p < size)
                return false;
            p += size;
            return true;
        }
        case LENGTH_DELIMITED: {
            size_t length = 0;
            if (!readLength(p, end, length))
                return false;
            p += length;
            return true;
        }
        case START_GROUP:
            if (depth >= kMaxGroupDepth)
                return false;
            for (;;) {
                uint32_t innerWire = 0;
                uint64_t innerNumber = 0;
                if (!readTag(p, end, innerWire, innerNumber))
                    return false;
                // An inner group is consumed whole by the recursive call, so an end seen here
                // belongs to this group and must carry its number: group 5 is closed by end 5, and
                // an end 6 is an error.
                if (innerWire == END_GROUP)
                    return innerNumber == number;
                if (!skipField(p, end, innerWire, innerNumber, depth + 1))
                    return false;
            }
        default:  // an end without its group, or wire types 6 and 7
            return false;
    }
}

}  // namespace

bool WireRules::isListed(const gp::EnumDescriptor* type, int64_t value) {
    // 0 is refused even if the enumeration lists it. The range is tested before the cast to int,
    // which could otherwise turn a large value into a listed one.
    if (value == 0 || value < INT32_MIN || value > INT32_MAX)
        return false;
    return type->FindValueByNumber(static_cast<int>(value)) != nullptr;
}

// Makes the table for one message type. The nested links are left for WireRules::of, because the
// rules of a nested type may not exist yet.
WireRules::WireRules(const gp::Descriptor* type) : type_(type) {
    for (int i = 0; i < type->field_count(); ++i) {
        const FieldDescriptor* f = type->field(i);
        Field field;
        field.descriptor = f;
        switch (f->type()) {
            case FieldDescriptor::TYPE_INT32:
            case FieldDescriptor::TYPE_INT64:
                field.kind = Field::Kind::Varint;
                break;
            case FieldDescriptor::TYPE_BOOL:
                field.kind = Field::Kind::Bool;
                break;
            case FieldDescriptor::TYPE_ENUM:
                field.kind = Field::Kind::Enum;
                break;
            case FieldDescriptor::TYPE_BYTES:
                field.kind = Field::Kind::Bytes;
                holdsBytes_ = true;
                break;
            case FieldDescriptor::TYPE_STRING:
                field.kind = Field::Kind::String;
                break;
            case FieldDescriptor::TYPE_MESSAGE:
                field.kind = Field::Kind::Message;
                break;
            default:
                throw std::logic_error("relay field " + f->full_name() +
                                       " has a type the relay does not use");
        }
        const bool isVarint = field.kind == Field::Kind::Varint || field.kind == Field::Kind::Bool ||
                              field.kind == Field::Kind::Enum;
        field.wireType = isVarint ? VARINT : LENGTH_DELIMITED;
        // A second occurrence of a bytes field is taken as a further piece of the same value,
        // which would be wrong for a repeated field, so such a field stops the set-up.
        if (f->is_repeated())
            throw std::logic_error("relay field " + f->full_name() + " is repeated");
        const auto number = static_cast<size_t>(f->number());
        // The table is indexed by field number: fields 1 and 5 make it six long, with empty places
        // between. Fields come in order of declaration, so a resize without the test could cut off
        // a higher number already entered.
        if (byNumber_.size() <= number)
            byNumber_.resize(number + 1);
        byNumber_[number] = field;
    }
    fieldLimit_ = byNumber_.size();
}

const WireRules* WireRules::of(const gp::Descriptor* type) {
    using Table = std::map<const gp::Descriptor*, std::unique_ptr<WireRules>>;
    static const Table all = [] {
        Table rules;
        for (const gp::FileDescriptor* file : {proto::msg_ingame::FrameInfo::descriptor()->file(),
                                               proto::msg_system::LoginRequest::descriptor()->file()}) {
            for (int i = 0; i < file->message_type_count(); ++i) {
                const gp::Descriptor* d = file->message_type(i);
                // The rules are held by pointer so that their addresses stay fixed; the nested
                // links rely on that when the map is returned.
                rules.emplace(d, std::unique_ptr<WireRules>(new WireRules(d)));
            }
        }
        // A second pass, since a message can be declared before the one it nests. The look-up with
        // at() throws if a nested type is not among the messages collected above.
        for (auto& [type, r] : rules) {
            for (Field& f : r->byNumber_) {
                if (f.kind == Field::Kind::Message)
                    f.nested = rules.at(f.descriptor->message_type()).get();
            }
        }
        // A message holds bytes when a message nested in it does (the protocol nests without cycles).
        for (bool changed = true; changed;) {
            // Passes repeat until one changes nothing, because the map may visit a holder before
            // the message it holds. A flag only goes from false to true, so the loop ends.
            changed = false;
            for (auto& [type, r] : rules) {
                for (const Field& f : r->byNumber_) {
                    if (f.nested && f.nested->holdsBytes_ && !r->holdsBytes_)
                        changed = r->holdsBytes_ = true;
                }
            }
        }
        return rules;
    }();
    auto it = all.find(type);
    return it == all.end() ? nullptr : it->second.get();
}

bool WireRules::check(ByteView body, bool& repeatedBytes, std::string* error) const {
    // Reset once here; the nested calls share the flag and only ever raise it.
    repeatedBytes = false;
    return checkFields(body.data(), body.data() + body.size(), 0, repeatedBytes, error);
}

bool WireRules::checkFields(const uint8_t* p, const uint8_t* end, int depth, bool& repeatedBytes,
                            std::string* error) const {
    auto fail = [&](const std::string& what) {
        setError(error, type_->name() + ": " + what);
        return false;
    };
    uint64_t bytesSeen = 0;  // by field number, for the numbers below 64
    while (p < end) {
        uint32_t wire = 0;
        uint64_t number = 0;
        if (!readTag(p, end, wire, number))
            return fail("malformed field header");
        const Field* f = field(number);
        // Unknown fields are checked for form alone. The group depth starts at 0 for each, as it
        // is counted apart from the nesting of known messages.
        if (f == nullptr) {
            if (!skipField(p, end, wire, number, 0))
                return fail("malformed unknown field " + std::to_string(number));
            continue;
        }
        auto failField = [&](const std::string& what) { return fail(f->descriptor->name() + ": " + what); };
        // The parser would not fail on this but would keep the field as an unknown one, so it has
        // to be caught here.
        if (wire != f->wireType)
            return failField("wrong wire type");
        if (wire == VARINT) {
            uint64_t raw = 0;
            if (!readVarint(p, end, raw))
                return failField("malformed varint");
            if (f->kind == Field::Kind::Bool && raw > 1)
                return failField("bool other than 0 and 1");
            // A negative enumeration value comes as a ten-byte varint; the cast to a signed type
            // brings it back, so all bits set reads as -1.
            if (f->kind == Field::Kind::Enum &&
                !isListed(f->descriptor->enum_type(), static_cast<int64_t>(raw)))
                return failField("unlisted value " + std::to_string(static_cast<int64_t>(raw)));
            continue;
        }
        size_t length = 0;
        if (!readLength(p, end, length) || length > static_cast<size_t>(INT_MAX))
            return failField("cut off");
        if (f->kind == Field::Kind::Bytes) {
            // Field 3 gets bit value 8. A shift by 64 or more is undefined, so higher numbers get
            // 0 and are handled below.
            const uint64_t bit = number < 64 ? uint64_t{1} << number : 0;
            if (bytesSeen & bit)
                repeatedBytes = true;
            bytesSeen |= bit;
            if (bit == 0)
                repeatedBytes = true;  // too high to tell: joined as if it came twice
        } else if (f->kind == Field::Kind::Message) {
            // The outermost body has depth 0, so messages nested up to depth 8 are read and one at
            // depth 9 is refused.
            if (depth >= kMaxDepth)
                return failField("nested too deep");
            // The nested call gets p by value, so p is moved below. On failure it has already
            // written an error naming the inner type, which must not be overwritten.
            if (!f->nested->checkFields(p, p + length, depth + 1, repeatedBytes, error))
                return false;
        }
        p += length;
    }
    return true;
}

// Expects a body that passed check and a message already parsed from it.
void WireRules::joinRepeatedBytes(ByteView body, gp::Message& message) const {
    if (!holdsBytes_)
        return;
    // Every occurrence of a bytes field, joined; every occurrence of a nested message, whose joined
    // bodies read as the one merged message.
    std::map<uint64_t, std::string> joined;
    const uint8_t* p = body.data();
    const uint8_t* end = p + body.size();
    while (p < end) {
        uint32_t wire = 0;
        uint64_t number = 0;
        // The message is changed only after the loop, so an early return leaves it as parsed.
        if (!readTag(p, end, wire, number))
            return;
        const Field* f = field(number);
        // Nested messages are collected just where their type holds bytes; the others were already
        // merged by the parser and need nothing.
        const bool collected =
            f && wire == LENGTH_DELIMITED &&
            (f->kind == Field::Kind::Bytes || (f->kind == Field::Kind::Message && f->nested->holdsBytes_));
        if (!collected) {
            if (!skipField(p, end, wire, number, 0))
                return;
            continue;
        }
        size_t length = 0;
        if (!readLength(p, end, length))
            return;
        // Pieces are added in the order they came: a field 3 arriving as "ab" and then "c" becomes
        // "abc", where the parser kept "c".
        joined[number].append(reinterpret_cast<const char*>(p), length);
        p += length;
    }
    const gp::Reflection* r = message.GetReflection();
    for (auto& [number, bytes] : joined) {
        const Field& f = *field(number);
        if (f.kind == Field::Kind::Bytes) {
            // A field that came once is set again to the value it already has.
            r->SetString(&message, f.descriptor, std::move(bytes));
        } else {
            const ByteView nested(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            // The field was in the body, so the parser has already created this message and
            // MutableMessage adds none. The view points into joined, which outlives the call.
            f.nested->joinRepeatedBytes(nested, *r->MutableMessage(&message, f.descriptor));
        }
    }
}

}  // namespace multiplayer
