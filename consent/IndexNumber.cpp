/*
 * Reads one 32-bit integer from a JSON object, given as a number or as text; whatever is refused
 * on the way falls through to the single throw at the end.
 */
#include "consent/IndexNumber.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Json.h"
#include "toolkit/MyUtilities.h"

namespace consent {

int IndexNumber(const nlohmann::json& object, const std::string& name) {
    if (!object.is_object() || !object.contains(name))
        throw std::runtime_error("index without \"" + name + "\"");
    const auto& value = object[name];
    if (value.is_number_integer()) {
        auto number = value.get<int64_t>();
        // 2147483647 is returned, while 2147483648 is one too many and goes on to the throw.
        if (number >= INT32_MIN && number <= INT32_MAX)
            return static_cast<int>(number);
    } else if (value.is_string()) {
        try {
            // The parser's own exception is dropped, so callers get the error that names the
            // member.
            return static_cast<int>(
                MyClasses::MyUtilities::ParseInteger(value.get<std::string>(), INT32_MIN, INT32_MAX));
        } catch (const std::exception&) {
        }
    }
    throw std::runtime_error("index member \"" + name +
                             "\" is not a 32-bit integer: " + engine::json::describe(value));
}

}  // namespace consent
