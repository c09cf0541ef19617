#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace consent {

// A member of an index document that holds a decimal 32-bit integer, as a JSON number or as text. Throws
// std::runtime_error naming the member when it is missing or holds anything else.
int IndexNumber(const nlohmann::json& object, const std::string& name);

}  // namespace consent
