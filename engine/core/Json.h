#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine::json {

// Deeper than any document the app reads; the parser and the printer recurse per level.
constexpr int kMaxDepth = 64;

// True when no array or object in the text lies deeper than maxDepth (text in strings does not count).
bool depthWithin(std::string_view text, int maxDepth = kMaxDepth);

// Parses a document from outside: a download or the stored copy of one. Malformed JSON and a document
// nested deeper than maxDepth both give a discarded value.
nlohmann::json parseUntrusted(std::string_view text, int maxDepth = kMaxDepth);
// The same, throwing std::runtime_error with a short reason instead.
nlohmann::json parseUntrustedOrThrow(std::string_view text, int maxDepth = kMaxDepth);

// A value for a message: a scalar as JSON cut short, an array or object by its kind and size only.
template <class Json>
std::string describe(const Json& value, size_t maxChars = 48) {
    if (value.is_array())
        return "an array of " + std::to_string(value.size());
    if (value.is_object())
        return "an object of " + std::to_string(value.size()) + " member(s)";
    return Log::printable(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), maxChars);
}

}  // namespace engine::json
