/*
 * Decides whether a relay message may be written as it stands, must be refused, or has to be
 * written from a corrected copy. encodeRuleOf maps a descriptor to a check that reads the
 * generated accessors and records what it finds in an EncodeVerdict. A check of a message that
 * holds another passes the same verdict down, so one verdict covers the whole tree. When the
 * verdict comes out corrected, correctByFieldRules brings a copy into shape through reflection.
 * The two must agree on what a default is, since a message that no check marks is written without
 * that second step.
 */
#include "multiplayer/protocol/EncodeRules.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <map>

#include "multiplayer/protocol/ErrorText.h"
#include "multiplayer/protocol/msg_ingame.pb.h"
#include "multiplayer/protocol/msg_system.pb.h"

namespace multiplayer {

namespace gp = google::protobuf;
using gp::FieldDescriptor;
namespace ig = proto::msg_ingame;
namespace sy = proto::msg_system;

void EncodeVerdict::requiredEnum(bool has, int value, bool (*isValid)(int), const char* field) {
    // Zero fails even where isValid would accept it, so an enumeration with a listed 0 still
    // cannot be written with that value.
    if (has && value != 0 && isValid(value))
        return;
    // The first failure writes the text, because ok is still true at that point; later failures
    // find it false and leave the text alone.
    if (ok)
        setError(error, std::string(field) + ": " + (has ? "unlisted value" : "not set"));
    ok = false;
}

namespace {

// One check per message of the protocol files, field by field as the tables of the protocol give them.

void check(const ig::FrameInfo& m, EncodeVerdict& v) {
    // The has accessor tells a field set to 0 from one never set: both read as 0, but the set one
    // would be written and so needs correcting.
    v.defaultSet(m.has_status() && m.status() == 0);
}

void check(const ig::MessageFrameStart& m, EncodeVerdict& v) {
    v.defaultSet(m.has_frame() && m.frame() == 0);
}

// These types have nothing to check, but the overloads must exist because rulesOf instantiates
// checkAs for them too.
void check(const ig::MessageInput&, EncodeVerdict&) {}
void check(const sy::IdleCheckRequest&, EncodeVerdict&) {}
void check(const sy::MessageResumeRequest&, EncodeVerdict&) {}

void check(const sy::LoginRequest& m, EncodeVerdict& v) {
    v.defaultSet(m.has_gameid() && m.gameid().empty());
    v.defaultSet(m.has_version() && m.version() == 0);
}

void check(const sy::MachineStatus& m, EncodeVerdict& v) {
    v.requiredEnum(m.has_status(), m.status(), sy::MachineStatusCode_IsValid, "MachineStatus.status");
    v.defaultSet(m.has_owner() && m.owner().empty());
}

void check(const sy::PlayerInfo& m, EncodeVerdict& v) {
    v.defaultSet(m.has_playername() && m.playername().empty());
    v.defaultSet(m.has_avatar() && m.avatar().empty());
}

void check(const sy::LoginResponse& m, EncodeVerdict& v) {
    v.requiredScalar(m.has_result());
    v.defaultSet(m.has_cause() && m.cause().empty());
    v.defaultSet(m.has_playerid() && m.playerid().empty());
    v.defaultSet(m.has_accesscode() && m.accesscode().empty());
    v.defaultSet(m.has_wattingseconds() && m.wattingseconds() == 0);
    v.defaultSet(m.has_servertime() && m.servertime() == 0);
    // An absent message is not looked into: its status would read as not set and requiredEnum
    // would refuse the whole answer.
    if (m.has_machinestatus())
        check(m.machinestatus(), v);
    v.defaultSet(m.has_reconnecttoken() && m.reconnecttoken().empty());
    // The value compared with is 1 here, so a set 1 marks the message for correction while a set 0
    // does not.
    v.defaultSet(m.has_frameperupdate() && m.frameperupdate() == 1);
}

void check(const sy::MessageMachineStatusChanged& m, EncodeVerdict& v) {
    if (m.has_status())
        check(m.status(), v);
}

// The answers that name a player and the room's status.
template <class T>
void checkPlayerAndStatus(const T& m, EncodeVerdict& v) {
    if (m.has_player())
        check(m.player(), v);
    if (m.has_machinestatus())
        check(m.machinestatus(), v);
}

void check(const sy::MessagePauseRequest& m, EncodeVerdict& v) {
    v.requiredEnum(m.has_status(), m.status(), sy::PauseStatusCode_IsValid, "MessagePauseRequest.status");
}

void check(const sy::MessagePauseResponse& m, EncodeVerdict& v) {
    v.requiredEnum(m.has_status(), m.status(), sy::PauseStatusCode_IsValid, "MessagePauseResponse.status");
    checkPlayerAndStatus(m, v);
}

void check(const sy::MessageResumeResponse& m, EncodeVerdict& v) {
    checkPlayerAndStatus(m, v);
}

void check(const sy::PlayerJoinResponse& m, EncodeVerdict& v) {
    checkPlayerAndStatus(m, v);
}

void check(const sy::PlayerLeaveResponse& m, EncodeVerdict& v) {
    checkPlayerAndStatus(m, v);
}

// The ping and its answer.
template <class T>
void checkPing(const T& m, EncodeVerdict& v) {
    v.defaultSet(m.has_payload() && m.payload().empty());
    v.defaultSet(m.has_index() && m.index() == 0);
}

void check(const sy::PingRequest& m, EncodeVerdict& v) {
    checkPing(m, v);
}

void check(const sy::PingResponse& m, EncodeVerdict& v) {
    checkPing(m, v);
}

void check(const sy::UploadGameState& m, EncodeVerdict& v) {
    // A set 0 needs no correction, since a required scalar is written whatever its value; an unset
    // one does.
    v.requiredScalar(m.has_frame());
}

// Gives the checks one common signature; overload resolution picks the check for T. The
// static_cast makes no test at run time, so the caller must already know that the object is of the
// class T.
template <class T>
void checkAs(const gp::Message& message, EncodeVerdict& verdict) {
    check(static_cast<const T&>(message), verdict);
}

// Expands to one map entry per listed type, pairing its descriptor with its class and its check.
template <class... T>
std::map<const gp::Descriptor*, EncodeRule> rulesOf() {
    return {{T::descriptor(), EncodeRule{&typeid(T), &checkAs<T>}}...};
}

// Types not listed in the switch, enumerations among them, give false, so correctByFieldRules
// leaves such a field as it was set.
bool holdsDefault(const gp::Message& m, const gp::Reflection* r, const FieldDescriptor* f) {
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

}  // namespace

EncodeRule encodeRuleOf(const gp::Descriptor* type) {
    // Built on the first call and constant afterwards. A new message type needs both a check
    // overload and a place in this list, or the look-up gives it the empty rule.
    static const auto rules =
        rulesOf<ig::FrameInfo, ig::MessageFrameStart, ig::MessageInput, sy::IdleCheckRequest,
                sy::LoginRequest, sy::LoginResponse, sy::MachineStatus, sy::MessageMachineStatusChanged,
                sy::MessagePauseRequest, sy::MessagePauseResponse, sy::MessageResumeRequest,
                sy::MessageResumeResponse, sy::PingRequest, sy::PingResponse, sy::PlayerInfo,
                sy::PlayerJoinResponse, sy::PlayerLeaveResponse, sy::UploadGameState>();
    auto it = rules.find(type);
    return it == rules.end() ? EncodeRule{} : it->second;
}

// Works on the message in place, one level per call. An optional int32 with a declared default of
// 1 that is set to 1 gets cleared, while one set to 0 stays. A required int32 that was never set
// gets its default and so becomes present.
void correctByFieldRules(gp::Message& m) {
    const gp::Descriptor* d = m.GetDescriptor();
    const gp::Reflection* r = m.GetReflection();
    for (int i = 0; i < d->field_count(); ++i) {
        const FieldDescriptor* f = d->field(i);
        if (f->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
            // Only a present message is entered, because MutableMessage would create an absent one
            // and so add a field to the encoding.
            if (r->HasField(m, f))
                correctByFieldRules(*r->MutableMessage(&m, f));
            continue;
        }
        const bool has = r->HasField(m, f);
        // Required fields are kept even at their default, since they must be written. An optional
        // field without a declared default is kept as well.
        if (has && !f->is_required() && f->has_default_value() && holdsDefault(m, r, f)) {
            r->ClearField(&m, f);
        } else if (!has && isAlwaysWrittenScalar(f)) {
            // The value read from the field stays the same; setting it makes it present, and
            // presence is what the generated code writes by.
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

}  // namespace multiplayer
