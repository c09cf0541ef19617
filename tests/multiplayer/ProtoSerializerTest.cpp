#include <gtest/gtest.h>

#include <google/protobuf/empty.pb.h>

#include "multiplayer/protocol/ProtoSerializer.h"

namespace {

using multiplayer::Bytes;
using multiplayer::ProtoSerializer;
namespace sy = proto::msg_system;
namespace ig = proto::msg_ingame;

Bytes encode(const google::protobuf::Message& m) {
    ProtoSerializer serializer;
    std::string error;
    auto out = serializer.Encode(m, &error);
    EXPECT_TRUE(out.has_value()) << error;
    return out.value_or(Bytes{});
}

template <class T>
std::optional<T> decode(const Bytes& body) {
    return ProtoSerializer().Decode<T>(body);
}

TEST(ProtoSerializer, KnownTypesHoldTheTwentyTwoKeysInOrder) {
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
    struct Row {
        const char* name;
        std::function<std::unique_ptr<google::protobuf::Message>()> make;
        Bytes bytes;
    };
    const std::vector<Row> rows = {
        {"framePerUpdate 1 left out",
         [] {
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
             auto m = std::make_unique<sy::LoginRequest>();
             m->set_accesscode("");
             m->set_gameid("");
             m->set_version(0);
             return m;
         },
         {0x0A, 0x00}},
        {"int32 -1 in ten bytes",
         [] {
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
             auto m = std::make_unique<ig::FrameInfo>();
             m->set_input1("");
             m->set_status(0);
             return m;
         },
         {0x12, 0x00}},
        {"nested status with its default owner left out",
         [] {
             auto m = std::make_unique<sy::MessageMachineStatusChanged>();
             m->mutable_status()->set_status(sy::STATE_READY);
             m->mutable_status()->set_owner("");
             return m;
         },
         {0x0A, 0x02, 0x08, 0x03}},
        {"ping index",
         [] {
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
    Bytes out{0x55};
    std::string error;

    sy::MessagePauseRequest unset;
    EXPECT_FALSE(serializer.Serialize(unset, out, &error));
    EXPECT_TRUE(out.empty());
    EXPECT_NE(error.find("not set"), std::string::npos);

    sy::MessagePauseRequest none;
    none.set_status(sy::PAUSE_STATUS_NONE);
    EXPECT_FALSE(serializer.Serialize(none, out, &error));

    sy::LoginResponse nestedUnset;
    nestedUnset.set_result(true);
    nestedUnset.mutable_machinestatus();
    EXPECT_FALSE(serializer.Serialize(nestedUnset, out, &error));

    google::protobuf::Empty foreign;
    EXPECT_FALSE(serializer.Serialize(foreign, out, &error));

    sy::MessagePauseRequest good;
    good.set_status(sy::STATUS_INTERRUPT);
    EXPECT_TRUE(serializer.Serialize(good, out, &error));
    EXPECT_EQ(out, (Bytes{0x08, 0x02}));
}

TEST(ProtoSerializer, DecodesBodies) {
    auto login = decode<sy::LoginResponse>({0x08, 0x01});
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->result());
    EXPECT_EQ(login->frameperupdate(), 1);
    EXPECT_EQ(login->cause(), "");
    EXPECT_EQ(login->playerid(), "");
    EXPECT_FALSE(login->has_machinestatus());

    auto empty = decode<sy::LoginResponse>({});
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->result());

    auto frame = decode<ig::FrameInfo>({0x12, 0x00});
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->has_input1());
    EXPECT_TRUE(frame->input1().empty());
    EXPECT_FALSE(frame->has_input2());

    auto joined = decode<ig::FrameInfo>({0x12, 0x01, 0xAA, 0x1A, 0x01, 0x05, 0x12, 0x02, 0xBB, 0xCC});
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->input1(), "\xAA\xBB\xCC");
    EXPECT_EQ(joined->input2(), "\x05");

    auto noStatus = decode<sy::MachineStatus>({0x12, 0x01, 'p'});
    ASSERT_TRUE(noStatus);
    EXPECT_EQ(noStatus->status(), 0);
    EXPECT_EQ(noStatus->owner(), "p");

    auto merged =
        decode<sy::MessagePauseResponse>({0x08, 0x01, 0x1A, 0x02, 0x08, 0x05, 0x1A, 0x03, 0x12, 0x01, 'o'});
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->machinestatus().status(), sy::STATE_PAUSEED);
    EXPECT_EQ(merged->machinestatus().owner(), "o");

    auto replaced = decode<sy::LoginResponse>({0x08, 0x01, 0x12, 0x01, 'a', 0x12, 0x01, 'b'});
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->cause(), "b");
}

TEST(ProtoSerializer, RefusesWhatTheWireMustNotHold) {
    struct Row {
        const char* name;
        Bytes body;
        bool (*decodes)(const Bytes&);
    };
    auto asLogin = [](const Bytes& b) { return decode<sy::LoginResponse>(b).has_value(); };
    auto asStatus = [](const Bytes& b) { return decode<sy::MachineStatus>(b).has_value(); };
    auto asPause = [](const Bytes& b) { return decode<sy::MessagePauseRequest>(b).has_value(); };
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
    };
    for (const auto& row : rows)
        EXPECT_FALSE(row.decodes(row.body)) << row.name;
}

TEST(ProtoSerializer, KeepsUnknownFieldsAndWritesThemAfterTheKnownOnes) {
    auto login = decode<sy::LoginResponse>({0x50, 0x05, 0x48, 0x02, 0x08, 0x01});
    ASSERT_TRUE(login);
    EXPECT_EQ(login->frameperupdate(), 2);
    EXPECT_EQ(encode(*login), (Bytes{0x08, 0x01, 0x48, 0x02, 0x50, 0x05}));
}

TEST(ProtoSerializer, EnumerationsAlone) {
    ProtoSerializer serializer;
    Bytes out;
    EXPECT_TRUE(serializer.SerializeEnum(8, sy::STATE_READY, out));
    EXPECT_EQ(out, (Bytes{0x08, 0x03}));
    EXPECT_FALSE(serializer.SerializeEnum(8, 7, out));
    EXPECT_FALSE(serializer.SerializeEnum(5, 1, out));  // a message key
    EXPECT_TRUE(serializer.SerializeEnum(20, sy::LOGIN_FAIL_ERROR, out));
    EXPECT_EQ(out.size(), 11u);
    EXPECT_EQ(serializer.DeserializeEnum(20, out), sy::LOGIN_FAIL_ERROR);
    EXPECT_EQ(serializer.DeserializeEnum(14, Bytes{0x08, 0x02}), sy::STATUS_INTERRUPT);
    EXPECT_FALSE(serializer.DeserializeEnum(14, Bytes{0x08, 0x00}));
    EXPECT_FALSE(serializer.DeserializeEnum(14, Bytes{}));
    EXPECT_TRUE(serializer.Deserialize(21, Bytes{0x08, 0x00}) != nullptr);
    EXPECT_TRUE(serializer.Deserialize(8, Bytes{0x08, 0x01}) == nullptr);
    EXPECT_TRUE(serializer.Deserialize(22, Bytes{}) == nullptr);
}

}  // namespace
