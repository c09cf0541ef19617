#include "multiplayer/protocol/ProtoSerializer.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>
#include <google/protobuf/wire_format.h>
#include <google/protobuf/wire_format_lite.h>

#include <climits>

#include "multiplayer/protocol/ErrorText.h"

namespace multiplayer {

namespace gp = google::protobuf;
using gp::FieldDescriptor;
using gp::internal::WireFormatLite;

namespace {

// 0 is the "no value" member of every enumeration: it is never a listed value.
bool isListed(const gp::EnumDescriptor* type, int64_t value) {
    if (value == 0 || value < INT32_MIN || value > INT32_MAX)
        return false;
    return type->FindValueByNumber(static_cast<int>(value)) != nullptr;
}

bool equalsDefault(const gp::Message& m, const gp::Reflection* r, const FieldDescriptor* f) {
    switch (f->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            return r->GetInt32(m, f) == f->default_value_int32();
        case FieldDescriptor::CPPTYPE_INT64:
            return r->GetInt64(m, f) == f->default_value_int64();
        case FieldDescriptor::CPPTYPE_BOOL:
            return r->GetBool(m, f) == f->default_value_bool();
        case FieldDescriptor::CPPTYPE_STRING:
            return r->GetStringReference(m, f, nullptr) == f->default_value_string();
        default:
            return false;
    }
}

// A scalar that is always written: required and not an enumeration or a string.
bool isAlwaysWrittenScalar(const FieldDescriptor* f) {
    return f->is_required() && f->cpp_type() != FieldDescriptor::CPPTYPE_STRING &&
           f->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE &&
           f->cpp_type() != FieldDescriptor::CPPTYPE_ENUM;
}

bool leftOutAsDefault(const gp::Message& m, const gp::Reflection* r, const FieldDescriptor* f) {
    return !f->is_required() && f->has_default_value() && r->HasField(m, f) && equalsDefault(m, r, f);
}

// Checks the enumerations of a message and its nested messages; tells whether the message needs a
// rewrite before the run time writes it (a default to leave out, a required scalar to write).
bool inspect(const gp::Message& m, bool& needsRewrite, std::string* error) {
    const gp::Descriptor* d = m.GetDescriptor();
    const gp::Reflection* r = m.GetReflection();
    for (int i = 0; i < d->field_count(); ++i) {
        const FieldDescriptor* f = d->field(i);
        const bool has = r->HasField(m, f);
        if (f->cpp_type() == FieldDescriptor::CPPTYPE_ENUM) {
            if (has ? !isListed(f->enum_type(), r->GetEnumValue(m, f)) : f->is_required()) {
                setError(error, d->name() + "." + f->name() + ": " + (has ? "unlisted value" : "not set"));
                return false;
            }
            continue;
        }
        if (f->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
            if (has && !inspect(r->GetMessage(m, f), needsRewrite, error))
                return false;
            continue;
        }
        if ((!has && isAlwaysWrittenScalar(f)) || leftOutAsDefault(m, r, f))
            needsRewrite = true;
    }
    return true;
}

void rewrite(gp::Message& m) {
    const gp::Descriptor* d = m.GetDescriptor();
    const gp::Reflection* r = m.GetReflection();
    for (int i = 0; i < d->field_count(); ++i) {
        const FieldDescriptor* f = d->field(i);
        if (f->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
            if (r->HasField(m, f))
                rewrite(*r->MutableMessage(&m, f));
            continue;
        }
        if (leftOutAsDefault(m, r, f)) {
            r->ClearField(&m, f);
        } else if (!r->HasField(m, f) && isAlwaysWrittenScalar(f)) {
            switch (f->cpp_type()) {
                case FieldDescriptor::CPPTYPE_INT32:
                    r->SetInt32(&m, f, f->default_value_int32());
                    break;
                case FieldDescriptor::CPPTYPE_INT64:
                    r->SetInt64(&m, f, f->default_value_int64());
                    break;
                case FieldDescriptor::CPPTYPE_BOOL:
                    r->SetBool(&m, f, f->default_value_bool());
                    break;
                default:
                    break;
            }
        }
    }
}

WireFormatLite::WireType wireTypeOf(const FieldDescriptor* f) {
    switch (f->type()) {
        case FieldDescriptor::TYPE_INT32:
        case FieldDescriptor::TYPE_INT64:
        case FieldDescriptor::TYPE_BOOL:
        case FieldDescriptor::TYPE_ENUM:
            return WireFormatLite::WIRETYPE_VARINT;
        default:
            return WireFormatLite::WIRETYPE_LENGTH_DELIMITED;
    }
}

bool readLengthDelimited(gp::io::CodedInputStream& in, std::string& value) {
    uint32_t length = 0;
    if (!in.ReadVarint32(&length))
        return false;
    if (length > static_cast<uint32_t>(INT_MAX) || static_cast<int>(length) > in.BytesUntilLimit())
        return false;
    return in.ReadString(&value, static_cast<int>(length));
}

// Reads fields until the current limit. Fields may come in any order; see the class comment.
bool readMessage(gp::io::CodedInputStream& in, gp::Message& m, int depth, std::string* error) {
    const gp::Descriptor* d = m.GetDescriptor();
    const gp::Reflection* r = m.GetReflection();
    auto fail = [&](const std::string& what) {
        setError(error, d->name() + ": " + what);
        return false;
    };
    while (in.BytesUntilLimit() > 0) {
        const uint32_t tag = in.ReadTag();
        const int number = WireFormatLite::GetTagFieldNumber(tag);
        if (tag == 0 || number == 0)
            return fail("malformed field header");
        const FieldDescriptor* f = d->FindFieldByNumber(number);
        if (f == nullptr) {
            if (!gp::internal::WireFormat::SkipField(&in, tag, r->MutableUnknownFields(&m)))
                return fail("malformed unknown field " + std::to_string(number));
            continue;
        }
        if (WireFormatLite::GetTagWireType(tag) != wireTypeOf(f))
            return fail(f->name() + ": wrong wire type");
        if (wireTypeOf(f) == WireFormatLite::WIRETYPE_VARINT) {
            uint64_t raw = 0;
            if (!in.ReadVarint64(&raw))
                return fail(f->name() + ": malformed varint");
            switch (f->type()) {
                case FieldDescriptor::TYPE_INT32:
                    r->SetInt32(&m, f, static_cast<int32_t>(raw));
                    break;
                case FieldDescriptor::TYPE_INT64:
                    r->SetInt64(&m, f, static_cast<int64_t>(raw));
                    break;
                case FieldDescriptor::TYPE_BOOL:
                    if (raw > 1)
                        return fail(f->name() + ": bool other than 0 and 1");
                    r->SetBool(&m, f, raw == 1);
                    break;
                default:  // enumeration
                    if (!isListed(f->enum_type(), static_cast<int64_t>(raw)))
                        return fail(f->name() + ": unlisted value " +
                                    std::to_string(static_cast<int64_t>(raw)));
                    r->SetEnumValue(&m, f, static_cast<int>(static_cast<int64_t>(raw)));
                    break;
            }
            continue;
        }
        if (f->type() == FieldDescriptor::TYPE_MESSAGE) {
            uint32_t length = 0;
            if (!in.ReadVarint32(&length) || length > static_cast<uint32_t>(INT_MAX) ||
                static_cast<int>(length) > in.BytesUntilLimit())
                return fail(f->name() + ": cut off");
            if (depth > 8)
                return fail(f->name() + ": nested too deep");
            const auto limit = in.PushLimit(static_cast<int>(length));
            if (!readMessage(in, *r->MutableMessage(&m, f), depth + 1, error))
                return false;
            in.PopLimit(limit);
            continue;
        }
        std::string value;
        if (!readLengthDelimited(in, value))
            return fail(f->name() + ": cut off");
        if (f->type() == FieldDescriptor::TYPE_BYTES && r->HasField(m, f)) {
            std::string joined = r->GetString(m, f);
            joined += value;
            r->SetString(&m, f, std::move(joined));
        } else {
            r->SetString(&m, f, std::move(value));
        }
    }
    return true;
}

const std::vector<ProtoSerializer::KnownType>& buildKnownTypes() {
    namespace ig = proto::msg_ingame;
    namespace sy = proto::msg_system;
    static const std::vector<ProtoSerializer::KnownType> types = {
        {ig::FrameInfo::descriptor(), nullptr},
        {nullptr, ig::IngameResultCode_descriptor()},
        {ig::MessageFrameStart::descriptor(), nullptr},
        {ig::MessageInput::descriptor(), nullptr},
        {sy::IdleCheckRequest::descriptor(), nullptr},
        {sy::LoginRequest::descriptor(), nullptr},
        {sy::LoginResponse::descriptor(), nullptr},
        {sy::MachineStatus::descriptor(), nullptr},
        {nullptr, sy::MachineStatusCode_descriptor()},
        {sy::MessageMachineStatusChanged::descriptor(), nullptr},
        {sy::MessagePauseRequest::descriptor(), nullptr},
        {sy::MessagePauseResponse::descriptor(), nullptr},
        {sy::MessageResumeRequest::descriptor(), nullptr},
        {sy::MessageResumeResponse::descriptor(), nullptr},
        {nullptr, sy::PauseStatusCode_descriptor()},
        {sy::PingRequest::descriptor(), nullptr},
        {sy::PingResponse::descriptor(), nullptr},
        {sy::PlayerInfo::descriptor(), nullptr},
        {sy::PlayerJoinResponse::descriptor(), nullptr},
        {sy::PlayerLeaveResponse::descriptor(), nullptr},
        {nullptr, sy::SystemResultCode_descriptor()},
        {sy::UploadGameState::descriptor(), nullptr},
    };
    return types;
}

}  // namespace

const std::string& ProtoSerializer::KnownType::name() const {
    return message ? message->name() : enumeration->name();
}

const std::vector<ProtoSerializer::KnownType>& ProtoSerializer::knownTypes() {
    return buildKnownTypes();
}

int ProtoSerializer::GetKeyImpl(const gp::Descriptor* type) {
    const auto& types = knownTypes();
    for (size_t i = 0; i < types.size(); ++i) {
        if (type != nullptr && types[i].message == type)
            return static_cast<int>(i);
    }
    return -1;
}

int ProtoSerializer::GetKeyImpl(const gp::EnumDescriptor* type) {
    const auto& types = knownTypes();
    for (size_t i = 0; i < types.size(); ++i) {
        if (type != nullptr && types[i].enumeration == type)
            return static_cast<int>(i);
    }
    return -1;
}

bool ProtoSerializer::Serialize(const gp::Message& message, Bytes& out, std::string* error) const {
    out.clear();
    if (GetKeyImpl(message.GetDescriptor()) < 0) {
        setError(error, "not a relay message: " + message.GetDescriptor()->full_name());
        return false;
    }
    bool needsRewrite = false;
    if (!inspect(message, needsRewrite, error))
        return false;
    std::unique_ptr<gp::Message> copy;
    const gp::Message* source = &message;
    if (needsRewrite) {
        copy.reset(message.New());
        copy->CopyFrom(message);
        rewrite(*copy);
        source = copy.get();
    }
    const size_t size = source->ByteSizeLong();
    if (size > static_cast<size_t>(INT_MAX)) {
        setError(error, "message too large");
        return false;
    }
    out.resize(size);
    if (size > 0 && !source->SerializePartialToArray(out.data(), static_cast<int>(size))) {
        out.clear();
        setError(error, "encoding failed");
        return false;
    }
    return true;
}

bool ProtoSerializer::SerializeEnum(int key, int value, Bytes& out, std::string* error) const {
    out.clear();
    const auto& types = knownTypes();
    if (key < 0 || key >= static_cast<int>(types.size()) || types[key].enumeration == nullptr) {
        setError(error, "not an enumeration key");
        return false;
    }
    if (!isListed(types[key].enumeration, value)) {
        setError(error, types[key].enumeration->name() + ": unlisted value " + std::to_string(value));
        return false;
    }
    std::string text;
    {
        gp::io::StringOutputStream stream(&text);
        gp::io::CodedOutputStream coded(&stream);
        coded.WriteTag(WireFormatLite::MakeTag(1, WireFormatLite::WIRETYPE_VARINT));
        coded.WriteVarint64(static_cast<uint64_t>(static_cast<int64_t>(value)));
    }
    out.assign(text.begin(), text.end());
    return true;
}

bool ProtoSerializer::Deserialize(ByteView body, gp::Message& into, std::string* error) const {
    into.Clear();
    if (GetKeyImpl(into.GetDescriptor()) < 0) {
        setError(error, "not a relay message: " + into.GetDescriptor()->full_name());
        return false;
    }
    if (body.size() > static_cast<size_t>(INT_MAX)) {
        setError(error, "body too large");
        return false;
    }
    gp::io::CodedInputStream in(body.data(), static_cast<int>(body.size()));
    in.PushLimit(static_cast<int>(body.size()));
    if (!readMessage(in, into, 0, error)) {
        into.Clear();
        return false;
    }
    return true;
}

std::unique_ptr<gp::Message> ProtoSerializer::Deserialize(int key, ByteView body, std::string* error) const {
    const auto& types = knownTypes();
    if (key < 0 || key >= static_cast<int>(types.size()) || types[key].message == nullptr) {
        setError(error, "not a message key");
        return nullptr;
    }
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
    in.PushLimit(static_cast<int>(body.size()));
    int64_t value = 0;
    while (in.BytesUntilLimit() > 0) {
        const uint32_t tag = in.ReadTag();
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
            value = static_cast<int64_t>(raw);
        } else if (WireFormatLite::GetTagFieldNumber(tag) == 1 || !WireFormatLite::SkipField(&in, tag)) {
            setError(error, type->name() + ": malformed field");
            return std::nullopt;
        }
    }
    if (!isListed(type, value)) {
        setError(error, type->name() + ": unlisted value " + std::to_string(value));
        return std::nullopt;
    }
    return static_cast<int>(value);
}

}  // namespace multiplayer
