/*
 * Turns relay messages and lone enumerations into bytes and back, around one table of known types
 * in which the index of an entry is its key. To encode, Prepare finds the rule of the type, runs
 * its check, makes a corrected copy if needed and caches the sizes, and writeTo then writes by
 * those sizes. To decode, the byte check of WireRules runs before the generated parser, and
 * repeated bytes fields are joined after it. A decode that fails leaves the target message
 * cleared.
 */
#include "multiplayer/protocol/ProtoSerializer.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message.h>
#include <google/protobuf/wire_format_lite.h>

#include <climits>
#include <typeinfo>

#include "multiplayer/protocol/EncodeRules.h"
#include "multiplayer/protocol/ErrorText.h"
#include "multiplayer/protocol/WireRules.h"

namespace multiplayer {

namespace gp = google::protobuf;
using gp::internal::WireFormatLite;

namespace {

// A known type with what reading and writing its messages takes.
struct Entry {
    ProtoSerializer::KnownType type;
    // Both null for an enumeration, which is how keyOf passes over it.
    EncodeRule encode;
    // Null for an enumeration. Deserialize follows it without a test, which holds because keyOf
    // yields message keys and WireRules::of covers the messages of both protocol files.
    const WireRules* rules = nullptr;
};

Entry message(const gp::Descriptor* type) {
    return {{type, nullptr}, encodeRuleOf(type), WireRules::of(type)};
}

Entry enumeration(const gp::EnumDescriptor* type) {
    return {{nullptr, type}, {}, nullptr};
}

// Made once, out of line, so that the look-up on every message stays small.
[[gnu::noinline]] std::vector<Entry> makeEntries() {
    namespace ig = proto::msg_ingame;
    namespace sy = proto::msg_system;
    // The position in this list is the key: FrameInfo is 0, IngameResultCode 1, LoginRequest 5.
    // Inserting or moving an entry changes the keys of those behind it.
    return {
        message(ig::FrameInfo::descriptor()),
        enumeration(ig::IngameResultCode_descriptor()),
        message(ig::MessageFrameStart::descriptor()),
        message(ig::MessageInput::descriptor()),
        message(sy::IdleCheckRequest::descriptor()),
        message(sy::LoginRequest::descriptor()),
        message(sy::LoginResponse::descriptor()),
        message(sy::MachineStatus::descriptor()),
        enumeration(sy::MachineStatusCode_descriptor()),
        message(sy::MessageMachineStatusChanged::descriptor()),
        message(sy::MessagePauseRequest::descriptor()),
        message(sy::MessagePauseResponse::descriptor()),
        message(sy::MessageResumeRequest::descriptor()),
        message(sy::MessageResumeResponse::descriptor()),
        enumeration(sy::PauseStatusCode_descriptor()),
        message(sy::PingRequest::descriptor()),
        message(sy::PingResponse::descriptor()),
        message(sy::PlayerInfo::descriptor()),
        message(sy::PlayerJoinResponse::descriptor()),
        message(sy::PlayerLeaveResponse::descriptor()),
        enumeration(sy::SystemResultCode_descriptor()),
        message(sy::UploadGameState::descriptor()),
    };
}

const std::vector<Entry>& entries() {
    // Filled on the first call; initialising a local static is thread-safe, and the table is
    // constant from then on.
    static const std::vector<Entry> all = makeEntries();
    return all;
}

// The key of a message's type, told by its class: the generated classes first, which spares asking
// for a descriptor on every message; a message of another class with a known type (such as a dynamic
// one) after them. exact tells whether it is of the generated class.
int keyOf(const gp::Message& message, bool& exact) {
    const std::type_info& cls = typeid(message);
    const auto& all = entries();
    for (size_t i = 0; i < all.size(); ++i) {
        const std::type_info* generated = all[i].encode.generatedClass;
        // Equal addresses settle the usual case quickly. The comparison by value covers a class
        // that has more than one type_info object, as can happen across shared libraries.
        if (generated && (generated == &cls || *generated == cls)) {
            exact = true;
            return static_cast<int>(i);
        }
    }
    exact = false;
    // With exact false, Prepare refuses the message, while Deserialize still accepts it because
    // parsing does not cast to the generated class.
    return ProtoSerializer::GetKeyImpl(message.GetDescriptor());
}

}  // namespace

const std::string& ProtoSerializer::KnownType::name() const {
    return message ? message->name() : enumeration->name();
}

void ProtoSerializer::Encoding::writeTo(uint8_t* out) const {
    // Needs the sizes cached by Prepare, so the message must not have changed since. With size 0
    // nothing is touched, and out may then be null, as the data() of an empty vector can be.
    if (size_ > 0)
        source_->SerializeWithCachedSizesToArray(out);
}

const std::vector<ProtoSerializer::KnownType>& ProtoSerializer::knownTypes() {
    // Copies the type part of the entries in the same order, so an index here and in entries() is
    // the same key.
    static const std::vector<KnownType> types = [] {
        std::vector<KnownType> out;
        for (const Entry& e : entries())
            out.push_back(e.type);
        return out;
    }();
    return types;
}

int ProtoSerializer::GetKeyImpl(const gp::Descriptor* type) {
    const auto& all = entries();
    for (size_t i = 0; i < all.size(); ++i) {
        // Without the null test a null type would match the first enumeration entry, whose message
        // is null, and return 1 instead of -1.
        if (type != nullptr && all[i].type.message == type)
            return static_cast<int>(i);
    }
    return -1;
}

int ProtoSerializer::GetKeyImpl(const gp::EnumDescriptor* type) {
    const auto& all = entries();
    for (size_t i = 0; i < all.size(); ++i) {
        // Here a null type would match entry 0, a message entry whose enumeration is null.
        if (type != nullptr && all[i].type.enumeration == type)
            return static_cast<int>(i);
    }
    return -1;
}

std::optional<ProtoSerializer::Encoding> ProtoSerializer::Prepare(const gp::Message& message,
                                                                  std::string* error) const {
    bool exact = false;
    const int key = keyOf(message, exact);
    // The class must match exactly because the check casts to the generated class without a test.
    if (key < 0 || !exact) {
        setError(error, (key < 0 ? "not a relay message: " : "not of the generated class of ") +
                            message.GetDescriptor()->full_name());
        return std::nullopt;
    }
    // The verdict carries the error pointer, so a check that refuses has already written the
    // reason when Prepare returns.
    EncodeVerdict verdict{.error = error};
    entries()[key].encode.check(message, verdict);
    if (!verdict.ok)
        return std::nullopt;
    Encoding encoding;
    encoding.source_ = &message;
    if (verdict.corrected) {
        // The caller's message is const and stays as it is. The copy lives on the heap, so source_
        // remains valid when the Encoding is moved. Without a correction source_ points at the
        // caller's message, which must then outlive the Encoding.
        encoding.corrected_.reset(message.New());
        encoding.corrected_->CopyFrom(message);
        correctByFieldRules(*encoding.corrected_);
        encoding.source_ = encoding.corrected_.get();
    }
    // Also caches the sizes that writeTo() writes by.
    encoding.size_ = encoding.source_->ByteSizeLong();
    // Protobuf caches sizes as int, so a larger message could not be written by them.
    if (encoding.size_ > static_cast<size_t>(INT_MAX)) {
        setError(error, "message too large");
        return std::nullopt;
    }
    return encoding;
}

bool ProtoSerializer::Serialize(const gp::Message& message, Bytes& out, std::string* error) const {
    // Cleared before anything can fail, so a failure leaves no earlier content behind.
    out.clear();
    auto encoding = Prepare(message, error);
    if (!encoding)
        return false;
    out.resize(encoding->size());
    encoding->writeTo(out.data());
    return true;
}

bool ProtoSerializer::SerializeEnum(int key, int value, Bytes& out, std::string* error) const {
    out.clear();
    const auto& types = knownTypes();
    // The range is tested before the index is used; the null test then turns away keys that belong
    // to messages.
    if (key < 0 || key >= static_cast<int>(types.size()) || types[key].enumeration == nullptr) {
        setError(error, "not an enumeration key");
        return false;
    }
    if (!WireRules::isListed(types[key].enumeration, value)) {
        setError(error, types[key].enumeration->name() + ": unlisted value " + std::to_string(value));
        return false;
    }
    std::string text;
    {
        gp::io::StringOutputStream stream(&text);
        gp::io::CodedOutputStream coded(&stream);
        coded.WriteTag(WireFormatLite::MakeTag(1, WireFormatLite::WIRETYPE_VARINT));
        // The value is widened with its sign, as protobuf writes enumerations, so a negative one
        // takes ten bytes. A listed value 3 gives 0x08 0x03, the first byte being field 1 with
        // wire type 0.
        coded.WriteVarint64(static_cast<uint64_t>(static_cast<int64_t>(value)));
    }
    // Read after the block has ended, because the destructor of the coded stream gives back unused
    // buffer space and only then does text have its final length.
    out.assign(text.begin(), text.end());
    return true;
}

bool ProtoSerializer::Deserialize(ByteView body, gp::Message& into, std::string* error) const {
    bool exact = false;
    const int key = keyOf(into, exact);
    if (key < 0) {
        into.Clear();
        setError(error, "not a relay message: " + into.GetDescriptor()->full_name());
        return false;
    }
    // The parser takes the length as an int.
    if (body.size() > static_cast<size_t>(INT_MAX)) {
        into.Clear();
        setError(error, "body too large");
        return false;
    }
    const WireRules& rules = *entries()[key].rules;
    bool repeatedBytes = false;
    // Has to come before the parse: the parser would read a bool of 2 as true, and the raw value
    // would be lost.
    if (!rules.check(body, repeatedBytes, error)) {
        into.Clear();
        return false;
    }
    // Required fields that did not come keep their defaults, so the parse is a partial one.
    if (!into.ParsePartialFromArray(body.data(), static_cast<int>(body.size()))) {
        into.Clear();
        setError(error, into.GetDescriptor()->name() + ": does not parse");
        return false;
    }
    // The parser keeps the last occurrence of a bytes field, so the joined value is put in its
    // place afterwards.
    if (repeatedBytes)
        rules.joinRepeatedBytes(body, into);
    return true;
}

std::unique_ptr<gp::Message> ProtoSerializer::Deserialize(int key, ByteView body, std::string* error) const {
    const auto& types = knownTypes();
    if (key < 0 || key >= static_cast<int>(types.size()) || types[key].message == nullptr) {
        setError(error, "not a message key");
        return nullptr;
    }
    // The prototype is of the generated class, so the other Deserialize finds its key by class.
    std::unique_ptr<gp::Message> message(
        gp::MessageFactory::generated_factory()->GetPrototype(types[key].message)->New());
    if (!Deserialize(body, *message, error))
        return nullptr;
    return message;
}

std::optional<int> ProtoSerializer::DeserializeEnum(int key, ByteView body, std::string* error) const {
    const auto& types = knownTypes();
    if (key < 0 || key >= static_cast<int>(types.size()) || types[key].enumeration == nullptr) {
        setError(error, "not an enumeration key");
        return std::nullopt;
    }
    const gp::EnumDescriptor* type = types[key].enumeration;
    gp::io::CodedInputStream in(body.data(), static_cast<int>(body.size()));
    // BytesUntilLimit gives -1 when no limit is set, and the loop below would then not run at all.
    in.PushLimit(static_cast<int>(body.size()));
    int64_t value = 0;
    while (in.BytesUntilLimit() > 0) {
        const uint32_t tag = in.ReadTag();
        // Bytes are left at this point, so a tag of 0 means a bad header and not the end of the
        // body.
        if (tag == 0) {
            setError(error, type->name() + ": malformed field header");
            return std::nullopt;
        }
        if (tag == WireFormatLite::MakeTag(1, WireFormatLite::WIRETYPE_VARINT)) {
            uint64_t raw = 0;
            if (!in.ReadVarint64(&raw)) {
                setError(error, type->name() + ": malformed varint");
                return std::nullopt;
            }
            // A later field 1 replaces an earlier one, so the last value counts.
            value = static_cast<int64_t>(raw);
        } else if (WireFormatLite::GetTagFieldNumber(tag) == 1 || !WireFormatLite::SkipField(&in, tag)) {
            // Field 1 with another wire type is refused, while other fields are skipped if they
            // are well formed.
            setError(error, type->name() + ": malformed field");
            return std::nullopt;
        }
    }
    // An empty body, or one without field 1, leaves value at 0 and fails here. The test is made on
    // 64 bits: cut to 32, a raw 4294967297 would pass as 1.
    if (!WireRules::isListed(type, value)) {
        setError(error, type->name() + ": unlisted value " + std::to_string(value));
        return std::nullopt;
    }
    return static_cast<int>(value);
}

}  // namespace multiplayer
