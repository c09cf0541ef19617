#pragma once

#include <string>
#include <typeinfo>

namespace google::protobuf {
class Descriptor;
class Message;
}  // namespace google::protobuf

namespace multiplayer {

// What writing one relay message needs, found through its generated accessors before it is written.
struct EncodeVerdict {
    bool ok = true;          // false: it may not be written, and error says why
    bool corrected = false;  // it holds a set field at its default or lacks a required scalar
    std::string* error = nullptr;

    void defaultSet(bool setAtDefault) { corrected = corrected || setAtDefault; }
    void requiredScalar(bool has) { corrected = corrected || !has; }
    void requiredEnum(bool has, int value, bool (*isValid)(int), const char* field);
};

// How a message type of the relay is checked: through the accessors of its generated class, so only an
// object of that very class may be given to the check.
using EncodeCheck = void (*)(const google::protobuf::Message& message, EncodeVerdict& verdict);
struct EncodeRule {
    const std::type_info* generatedClass = nullptr;
    EncodeCheck check = nullptr;
};
// The rule of a message type of the relay; none (both null) for any other type.
EncodeRule encodeRuleOf(const google::protobuf::Descriptor* type);

// Brings a copy of a message that needs it to the field rules: set fields at their default cleared,
// unset required scalars set to their default, at every level.
void correctByFieldRules(google::protobuf::Message& message);

}  // namespace multiplayer
