/*
 * Pins down the bytes ProtoSerializer writes and the bodies it accepts or refuses, mostly as
 * tables of messages beside literal wire bytes. The encode and decode helpers wrap a fresh
 * serializer for the hand-written cases, and a later test walks the descriptors of the known
 * message types to check the same field rules without naming the fields. Writing is the stricter
 * side for missing fields: a required enumeration that was never set stops Serialize, while a body
 * without it still decodes. Type keys are positions in knownTypes, so the literal keys in the
 * tests depend on that order.
 */
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/empty.pb.h>

#include "multiplayer/protocol/ProtoSerializer.h"

namespace {

using multiplayer::Bytes;
using multiplayer::ProtoSerializer;
namespace sy = proto::msg_system;
namespace ig = proto::msg_ingame;

// A refused message is reported here and comes back as empty bytes. A row that expects an empty
// body would still match those, so the check on has_value is what makes such a row fail.
Bytes encode(const google::protobuf::Message& m) {
    ProtoSerializer serializer;
    std::string error;
    auto out = serializer.Encode(m, &error);
    EXPECT_TRUE(out.has_value()) << error;
    return out.value_or(Bytes{});
}

template <class T>
std::optional<T> decode(const Bytes& body) {
    // A refused body gives nullopt, which stays distinct from a message that decoded with nothing
    // set.
    return ProtoSerializer().Decode<T>(body);
}

TEST(ProtoSerializer, KnownTypesHoldTheTwentyTwoKeysInOrder) {
    // The list mixes messages and enumerations in one numbering. Inserting or moving an entry
    // shifts the keys after it, such as 8 for MachineStatusCode and 21 for UploadGameState.
    const std::vector<std::string> names = {"FrameInfo",
                                            "IngameResultCode",
                                            "MessageFrameStart",
                                            "MessageInput",
                                            "IdleCheckRequest",
                                            "LoginRequest",
                                            "LoginResponse",
                                            "MachineStatus",
                                            "MachineStatusCode",
                                            "MessageMachineStatusChanged",
                                            "MessagePauseRequest",
                                            "MessagePauseResponse",
                                            "MessageResumeRequest",
                                            "MessageResumeResponse",
                                            "PauseStatusCode",
                                            "PingRequest",
                                            "PingResponse",
                                            "PlayerInfo",
                                            "PlayerJoinResponse",
                                            "PlayerLeaveResponse",
                                            "SystemResultCode",
                                            "UploadGameState"};
    const auto& types = ProtoSerializer::knownTypes();
    // Has to stop the test on a mismatch, because the loop indexes types by the length of names.
    ASSERT_EQ(types.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(types[i].name(), names[i]) << i;
    EXPECT_EQ(ProtoSerializer::GetKeyImpl(ig::FrameInfo::descriptor()), 0);
    EXPECT_EQ(ProtoSerializer::GetKeyImpl(sy::MachineStatusCode_descriptor()), 8);
    EXPECT_EQ(ProtoSerializer::GetKeyImpl(sy::UploadGameState::descriptor()), 21);
    EXPECT_EQ(ProtoSerializer::GetKeyImpl(google::protobuf::Empty::descriptor()), -1);
}

// Encoding: each row a fresh message and the exact bytes the relay must see.
TEST(ProtoSerializer, EncodesByTheFieldRules) {
    // Messages of different classes cannot share a column by value, so each row holds a function
    // that builds its own.
    struct Row {
        const char* name;
        std::function<std::unique_ptr<google::protobuf::Message>()> make;
        Bytes bytes;
    };
    const std::vector<Row> rows = {
        {"framePerUpdate 1 left out",
         [] {
             // This field's default is 1, not 0, so a set 1 is dropped while the 0 in the next row
             // must be written: 0x48 is field 9 as a varint (9 * 8 + 0), followed by 0x00.
             auto m = std::make_unique<sy::LoginResponse>();
             m->set_result(true);
             m->set_frameperupdate(1);
             return m;
         },
         {0x08, 0x01}},
        {"framePerUpdate 0 written",
         [] {
             auto m = std::make_unique<sy::LoginResponse>();
             m->set_result(true);
             m->set_frameperupdate(0);
             return m;
         },
         {0x08, 0x01, 0x48, 0x00}},
        {"result written when never set", [] { return std::make_unique<sy::LoginResponse>(); }, {0x08, 0x00}},
        {"empty accessCode written, empty gameId and version 0 left out",
         [] {
             // The required accessCode goes out even when empty, as 0x0A (field 1,
             // length-delimited) and length 0. The other two are optional and stand at their
             // defaults, so they add no bytes.
             auto m = std::make_unique<sy::LoginRequest>();
             m->set_accesscode("");
             m->set_gameid("");
             m->set_version(0);
             return m;
         },
         {0x0A, 0x00}},
        {"int32 -1 in ten bytes",
         [] {
             // A negative int32 is sign-extended to 64 bits before it is written. At seven bits a
             // byte that takes ten bytes: nine of 0xFF and a last 0x01.
             auto m = std::make_unique<sy::LoginRequest>();
             m->set_accesscode("a");
             m->set_version(-1);
             return m;
         },
         {0x0A, 0x01, 'a', 0x18, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
        {"upload of frame 0 writes field 1",
         [] {
             auto m = std::make_unique<sy::UploadGameState>();
             m->set_frame(0);
             return m;
         },
         {0x08, 0x00}},
        {"upload with frame never set writes field 1",
         [] { return std::make_unique<sy::UploadGameState>(); },
         {0x08, 0x00}},
        {"resume request is empty", [] { return std::make_unique<sy::MessageResumeRequest>(); }, {}},
        {"empty input array written",
         [] {
             // An empty array that was set differs from one that was never set, so input1 goes out
             // as field 2 with length 0. The status at its default of 0 does not.
             auto m = std::make_unique<ig::FrameInfo>();
             m->set_input1("");
             m->set_status(0);
             return m;
         },
         {0x12, 0x00}},
        {"nested status with its default owner left out",
         [] {
             // The default rule holds inside nested messages too: the empty owner adds nothing, so
             // the nested length is 2 and covers only the status.
             auto m = std::make_unique<sy::MessageMachineStatusChanged>();
             m->mutable_status()->set_status(sy::STATE_READY);
             m->mutable_status()->set_owner("");
             return m;
         },
         {0x0A, 0x02, 0x08, 0x03}},
        {"ping index",
         [] {
             // 300 is 2 * 128 + 44, so the low seven bits go first with the continuation bit, 44 +
             // 0x80 = 0xAC, and then 0x02.
             auto m = std::make_unique<sy::PingRequest>();
             m->set_index(300);
             m->set_payload("");
             return m;
         },
         {0x10, 0xAC, 0x02}},
    };
    for (const auto& row : rows) {
        auto message = row.make();
        EXPECT_EQ(encode(*message), row.bytes) << row.name;
    }
}

TEST(ProtoSerializer, RefusesUnsetOrUnlistedEnumerationsAndForeignTypes) {
    ProtoSerializer serializer;
    // Filled beforehand so that the emptiness check below proves a refused Serialize clears the
    // buffer and leaves no stale bytes for a caller to send.
    Bytes out{0x55};
    std::string error;

    sy::MessagePauseRequest unset;
    EXPECT_FALSE(serializer.Serialize(unset, out, &error));
    EXPECT_TRUE(out.empty());
    EXPECT_NE(error.find("not set"), std::string::npos);

    // Setting the field is not enough: the value itself must be one the serializer lists, and this
    // enumerator is not.
    sy::MessagePauseRequest none;
    none.set_status(sy::PAUSE_STATUS_NONE);
    EXPECT_FALSE(serializer.Serialize(none, out, &error));

    sy::LoginResponse nestedUnset;
    nestedUnset.set_result(true);
    // The call alone makes the nested message present, with its required status still unset, so
    // the check has to reach below the top level.
    nestedUnset.mutable_machinestatus();
    EXPECT_FALSE(serializer.Serialize(nestedUnset, out, &error));

    google::protobuf::Empty foreign;
    EXPECT_FALSE(serializer.Serialize(foreign, out, &error));

    // The same serializer and buffer are used again after four refusals: a failure leaves nothing
    // behind that spoils the next message.
    sy::MessagePauseRequest good;
    good.set_status(sy::STATUS_INTERRUPT);
    EXPECT_TRUE(serializer.Serialize(good, out, &error));
    EXPECT_EQ(out, (Bytes{0x08, 0x02}));
}

TEST(ProtoSerializer, DecodesBodies) {
    // Fields missing from the body read as their declared defaults, hence 1 for framePerUpdate,
    // while a missing nested message stays absent.
    auto login = decode<sy::LoginResponse>({0x08, 0x01});
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->result());
    EXPECT_EQ(login->frameperupdate(), 1);
    EXPECT_EQ(login->cause(), "");
    EXPECT_EQ(login->playerid(), "");
    EXPECT_FALSE(login->has_machinestatus());

    // The required result is missing, yet the body is accepted and the field reads false.
    auto empty = decode<sy::LoginResponse>({});
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->result());

    // Length 0 still marks input1 as present, which keeps an empty input apart from no input at
    // all.
    auto frame = decode<ig::FrameInfo>({0x12, 0x00});
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->has_input1());
    EXPECT_TRUE(frame->input1().empty());
    EXPECT_FALSE(frame->has_input2());

    // Field 2 comes twice, as AA and then BB CC, with field 3 between them. The parts are joined
    // in order of arrival, where standard protobuf parsing would keep only the last.
    auto joined = decode<ig::FrameInfo>({0x12, 0x01, 0xAA, 0x1A, 0x01, 0x05, 0x12, 0x02, 0xBB, 0xCC});
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->input1(), "\xAA\xBB\xCC");
    EXPECT_EQ(joined->input2(), "\x05");

    // A missing required enumeration does not fail decoding. It reads as 0, a value that is
    // refused when it does appear in the body, so callers must be ready for it.
    auto noStatus = decode<sy::MachineStatus>({0x12, 0x01, 'p'});
    ASSERT_TRUE(noStatus);
    EXPECT_EQ(noStatus->status(), 0);
    EXPECT_EQ(noStatus->owner(), "p");

    // Field 3 comes twice, once with only the status and once with only the owner. The two are
    // merged field by field, and the second does not wipe the status 5 from the first.
    auto merged =
        decode<sy::MessagePauseResponse>({0x08, 0x01, 0x1A, 0x02, 0x08, 0x05, 0x1A, 0x03, 0x12, 0x01, 'o'});
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->machinestatus().status(), sy::STATE_PAUSEED);
    EXPECT_EQ(merged->machinestatus().owner(), "o");

    // Unlike input1 above, a repeated cause is replaced by the last occurrence, not joined.
    auto replaced = decode<sy::LoginResponse>({0x08, 0x01, 0x12, 0x01, 'a', 0x12, 0x01, 'b'});
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->cause(), "b");

    // Joined across three occurrences, whatever comes between; a scalar that comes again replaces.
    auto upload = decode<sy::UploadGameState>(
        {0x12, 0x01, 'a', 0x08, 0x05, 0x12, 0x00, 0x50, 0x01, 0x12, 0x02, 'b', 'c', 0x08, 0x07});
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->state(), "abc");
    EXPECT_EQ(upload->frame(), 7);
    auto start = decode<ig::MessageFrameStart>({0x12, 0x01, 0x01, 0x12, 0x01, 0x02});
    ASSERT_TRUE(start);
    EXPECT_EQ(start->state(), "\x01\x02");
}

TEST(ProtoSerializer, RefusesWhatTheWireMustNotHold) {
    // A plain function pointer is enough for decodes because the lambdas below capture nothing.
    // Each one fixes the message type a row is read as and reports only whether it was accepted.
    struct Row {
        const char* name;
        Bytes body;
        bool (*decodes)(const Bytes&);
    };
    auto asLogin = [](const Bytes& b) { return decode<sy::LoginResponse>(b).has_value(); };
    auto asStatus = [](const Bytes& b) { return decode<sy::MachineStatus>(b).has_value(); };
    auto asPause = [](const Bytes& b) { return decode<sy::MessagePauseRequest>(b).has_value(); };
    auto asPauseAnswer = [](const Bytes& b) { return decode<sy::MessagePauseResponse>(b).has_value(); };
    auto asFrame = [](const Bytes& b) { return decode<ig::FrameInfo>(b).has_value(); };
    // A key byte is the field number times 8 plus the wire type: 0x0A is field 1 as
    // length-delimited, refused because result is a varint, and 0x53 and 0x54 start and end a
    // group numbered 10. The malformed varint runs to eleven bytes where ten is the most. The
    // status beyond 32 bits is 2^32 + 3: cut down to 32 bits it would pass as the listed 3, so the
    // range must be checked before narrowing. In the last row the first part is fine, so each part
    // of a merged message needs its own check.
    const std::vector<Row> rows = {
        {"bool 2", {0x08, 0x02}, asLogin},
        {"wrong wire type for a known field", {0x0A, 0x00}, asLogin},
        {"nested message as a varint", {0x38, 0x01}, asLogin},
        {"machine status 7", {0x08, 0x07}, asStatus},
        {"machine status 0", {0x08, 0x00}, asStatus},
        {"pause status 3", {0x08, 0x03}, asPause},
        {"unlisted status inside a nested message", {0x08, 0x01, 0x3A, 0x02, 0x08, 0x09}, asLogin},
        {"cut inside a string", {0x12, 0x05, 'a'}, asLogin},
        {"cut inside a varint", {0x08}, asLogin},
        {"malformed varint",
         {0x30, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01},
         asLogin},
        {"field number 0", {0x00, 0x01}, asLogin},
        {"unknown field cut off", {0x52, 0x05, 0x01}, asLogin},
        {"end group without a start", {0x54}, asLogin},
        {"group never ended", {0x08, 0x01, 0x53, 0x08, 0x01}, asLogin},
        {"known field as four fixed bytes", {0x0D, 0x01, 0x00, 0x00, 0x00}, asLogin},
        {"key array as a varint", {0x10, 0x01}, asFrame},
        {"machine status beyond 32 bits whose low half is listed",
         {0x08, 0x83, 0x80, 0x80, 0x80, 0x10},
         asStatus},
        {"unlisted status in the second part of a merged nested status",
         {0x08, 0x01, 0x1A, 0x02, 0x08, 0x05, 0x1A, 0x02, 0x08, 0x07},
         asPauseAnswer},
    };
    for (const auto& row : rows)
        EXPECT_FALSE(row.decodes(row.body)) << row.name;
}

TEST(ProtoSerializer, KeepsUnknownFieldsAndWritesThemAfterTheKnownOnes) {
    // The body arrives out of order: unknown field 10, then 9, then 1. Written again, the known
    // fields go in ascending order and the unknown one follows. The framePerUpdate of 2 survives
    // because it differs from the default 1.
    auto login = decode<sy::LoginResponse>({0x50, 0x05, 0x48, 0x02, 0x08, 0x01});
    ASSERT_TRUE(login);
    EXPECT_EQ(login->frameperupdate(), 2);
    EXPECT_EQ(encode(*login), (Bytes{0x08, 0x01, 0x48, 0x02, 0x50, 0x05}));

    // A group of an unknown number, with a field of a known number inside, is kept whole.
    auto grouped = decode<sy::LoginResponse>({0x5B, 0x08, 0x07, 0x5C, 0x08, 0x01});
    // 0x5B and 0x5C open and close group 11. The 0x08 0x07 inside would be refused as a bool if it
    // were read as result, so decoding succeeds only when the group is passed over as a unit.
    ASSERT_TRUE(grouped);
    EXPECT_TRUE(grouped->result());
    EXPECT_EQ(encode(*grouped), (Bytes{0x08, 0x01, 0x5B, 0x08, 0x07, 0x5C}));
}

namespace gp = google::protobuf;

// The prototype belongs to the factory; New makes a separate message that the caller owns. The
// generated factory matters here, because Serialize refuses messages of a dynamic class.
std::unique_ptr<gp::Message> newMessage(const gp::Descriptor* type) {
    return std::unique_ptr<gp::Message>(gp::MessageFactory::generated_factory()->GetPrototype(type)->New());
}

// Declared ahead because fillRequired calls it before its definition.
void setToDefault(gp::Message& m, const gp::FieldDescriptor* f);

// Sets every required field of a message but one: an enumeration to its first listed value, any other
// to its default, so that the message is written as it stands.
void fillRequired(gp::Message& m, const gp::FieldDescriptor* except) {
    const gp::Descriptor* d = m.GetDescriptor();
    for (int i = 0; i < d->field_count(); ++i) {
        const gp::FieldDescriptor* f = d->field(i);
        // Fields are compared by descriptor pointer, so except has an effect only when it belongs
        // to this very message type. Nested messages are not entered; the caller fills those with
        // a call of their own.
        if (!f->is_required() || f == except)
            continue;
        // Takes the enumerator at index 1, so each enumeration used in a required field needs at
        // least two, and that one must be a value the serializer accepts.
        if (f->cpp_type() == gp::FieldDescriptor::CPPTYPE_ENUM)
            m.GetReflection()->SetEnumValue(&m, f, f->enum_type()->value(1)->number());
        else
            setToDefault(m, f);
    }
}

// Setting a field to its default still marks it as present. That is the point: the tests need a
// field that is set and yet equal to its default.
void setToDefault(gp::Message& m, const gp::FieldDescriptor* f) {
    const gp::Reflection* r = m.GetReflection();
    switch (f->cpp_type()) {
        case gp::FieldDescriptor::CPPTYPE_INT32:
            r->SetInt32(&m, f, f->default_value_int32());
            break;
        case gp::FieldDescriptor::CPPTYPE_INT64:
            r->SetInt64(&m, f, f->default_value_int64());
            break;
        case gp::FieldDescriptor::CPPTYPE_BOOL:
            r->SetBool(&m, f, f->default_value_bool());
            break;
        case gp::FieldDescriptor::CPPTYPE_STRING:
            r->SetString(&m, f, f->default_value_string());
            break;
        default:
            // FAIL returns from this function only, and works here because it returns void. The
            // caller carries on, but the test is marked as failed.
            FAIL() << f->full_name() << " has a default of a kind this test does not set";
    }
}

// Strings and byte arrays share CPPTYPE_STRING, so neither counts as scalar, and a required one is
// filled in rather than left unset by the test below.
bool isScalar(const gp::FieldDescriptor* f) {
    return f->cpp_type() != gp::FieldDescriptor::CPPTYPE_MESSAGE &&
           f->cpp_type() != gp::FieldDescriptor::CPPTYPE_ENUM &&
           f->cpp_type() != gp::FieldDescriptor::CPPTYPE_STRING;
}

// Each field's rule, read from the descriptors, for every known message type, at the top and one level
// down: a set field at its explicit default is left out, a required scalar never set is written with its
// default, a required enumeration never set fails.
TEST(ProtoSerializer, EveryFieldRuleOfEveryMessageType) {
    const ProtoSerializer serializer;
    for (const auto& known : ProtoSerializer::knownTypes()) {
        // Enumerations are in the list as well and have no message descriptor.
        if (!known.message)
            continue;
        // The fields of the type itself (path "") and those of each nested message (path its field).
        std::vector<const gp::FieldDescriptor*> parents = {nullptr};
        // Only one level of nesting is collected; a message inside a nested message is not
        // visited.
        for (int i = 0; i < known.message->field_count(); ++i) {
            if (known.message->field(i)->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE)
                parents.push_back(known.message->field(i));
        }
        for (const gp::FieldDescriptor* parent : parents) {
            const gp::Descriptor* type = parent ? parent->message_type() : known.message;
            for (int i = 0; i < type->field_count(); ++i) {
                const gp::FieldDescriptor* f = type->field(i);
                // Names the type, the parent and the field in a failure, since the loops run the
                // same checks for every field.
                SCOPED_TRACE(known.name() + (parent ? " > " + parent->name() : "") + " > " + f->name());
                auto root = newMessage(known.message);
                // When f is a field of the nested type it matches nothing at the top level, so the
                // outer message is filled completely and cannot be what fails.
                fillRequired(*root, isScalar(f) ? f : nullptr);
                // MutableMessage also creates the nested message, which makes it present even
                // where it is optional. Without a parent, m is the root itself and the second fill
                // just repeats the first.
                gp::Message& m = parent ? *root->GetReflection()->MutableMessage(root.get(), parent) : *root;
                fillRequired(m, isScalar(f) ? f : nullptr);
                Bytes without;
                // A scalar f is still unset at this point, so success here already shows that a
                // missing required scalar does not stop the writing.
                ASSERT_TRUE(serializer.Serialize(*root, without));
                // The bytes taken before the field was set must equal those after it is set to its
                // default. Fields that fit none of the three branches, such as required strings,
                // get no further check.
                if (!f->is_required() && f->has_default_value()) {
                    setToDefault(m, f);
                    EXPECT_EQ(encode(*root), without);
                } else if (f->is_required() && isScalar(f)) {
                    auto decoded =
                        serializer.Deserialize(ProtoSerializer::GetKeyImpl(known.message), without);
                    ASSERT_TRUE(decoded);
                    const gp::Message& inner =
                        parent ? decoded->GetReflection()->GetMessage(*decoded, parent) : *decoded;
                    // Looks at presence, not value: a default read from an absent field would look
                    // the same, so only HasField proves the field was on the wire.
                    EXPECT_TRUE(inner.GetReflection()->HasField(inner, f));
                } else if (f->is_required() && f->cpp_type() == gp::FieldDescriptor::CPPTYPE_ENUM) {
                    // An enumeration is not scalar, so fillRequired has set it and it must be
                    // cleared to reach the unset case.
                    m.GetReflection()->ClearField(&m, f);
                    std::string error;
                    EXPECT_FALSE(serializer.Serialize(*root, without, &error));
                    EXPECT_NE(error.find("not set"), std::string::npos) << error;
                }
            }
        }
    }
}

// A message of a known type but not of its generated class (a dynamic one) decodes, but is not
// written: the checks read the generated class.
TEST(ProtoSerializer, OnlyTheGeneratedClassIsWritten) {
    // Must outlive the messages made from its prototypes, so it is declared before dynamic and
    // destroyed after it.
    gp::DynamicMessageFactory factory;
    std::unique_ptr<gp::Message> dynamic(factory.GetPrototype(ig::FrameInfo::descriptor())->New());
    const ProtoSerializer serializer;
    // The two parts of input1 are joined for this class as well, although it has no generated
    // accessors.
    ASSERT_TRUE(serializer.Deserialize(Bytes{0x12, 0x01, 0x05, 0x12, 0x01, 0x06}, *dynamic));
    EXPECT_EQ(
        dynamic->GetReflection()->GetString(*dynamic, ig::FrameInfo::descriptor()->FindFieldByNumber(2)),
        "\x05\x06");
    Bytes out;
    std::string error;
    EXPECT_FALSE(serializer.Serialize(*dynamic, out, &error));
    EXPECT_NE(error.find("generated class"), std::string::npos) << error;
}

TEST(ProtoSerializer, EnumerationsAlone) {
    ProtoSerializer serializer;
    Bytes out;
    // A lone enumeration travels as field 1 of a body: 0x08 and then the value as a varint. Key 8
    // is MachineStatusCode.
    EXPECT_TRUE(serializer.SerializeEnum(8, sy::STATE_READY, out));
    EXPECT_EQ(out, (Bytes{0x08, 0x03}));
    EXPECT_FALSE(serializer.SerializeEnum(8, 7, out));
    EXPECT_FALSE(serializer.SerializeEnum(5, 1, out));  // a message key
    EXPECT_TRUE(serializer.SerializeEnum(20, sy::LOGIN_FAIL_ERROR, out));
    // One key byte and a ten-byte varint, the length a negative value takes. The next line shows
    // that the sign survives the way back.
    EXPECT_EQ(out.size(), 11u);
    EXPECT_EQ(serializer.DeserializeEnum(20, out), sy::LOGIN_FAIL_ERROR);
    EXPECT_EQ(serializer.DeserializeEnum(14, Bytes{0x08, 0x02}), sy::STATUS_INTERRUPT);
    EXPECT_FALSE(serializer.DeserializeEnum(14, Bytes{0x08, 0x00}));
    // An empty body is refused here, whereas an empty LoginResponse body decodes: a lone
    // enumeration has no default to fall back on.
    EXPECT_FALSE(serializer.DeserializeEnum(14, Bytes{}));
    EXPECT_TRUE(serializer.Deserialize(21, Bytes{0x08, 0x00}) != nullptr);
    // A valid body does not help when the key names an enumeration: Deserialize builds messages
    // only and gives null. Key 22 is one past the last, 21, and gives null too.
    EXPECT_TRUE(serializer.Deserialize(8, Bytes{0x08, 0x01}) == nullptr);
    EXPECT_TRUE(serializer.Deserialize(22, Bytes{}) == nullptr);
}

}  // namespace
