/*
 * Puts a nesting check in front of the JSON parser, so that text nested too deep is refused before
 * parsing starts. The two parse functions differ in how they report failure: a discarded value or
 * an exception.
 */
#include "engine/core/Json.h"

#include <stdexcept>

#include "engine/core/Log.h"

namespace engine::json {

bool depthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return false;
        } else if (c == ']' || c == '}') {
            // May fall below zero on a stray closing bracket; the parser rejects such text at that
            // bracket.
            --depth;
        }
    }
    return true;
}

nlohmann::json parseUntrusted(std::string_view text, int maxDepth) {
    if (!depthWithin(text, maxDepth))
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text, nullptr, false);
}

nlohmann::json parseUntrustedOrThrow(std::string_view text, int maxDepth) {
    if (!depthWithin(text, maxDepth))
        throw std::runtime_error("JSON nested deeper than " + std::to_string(maxDepth) + " levels");
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // The parser's message can quote the input, so it is escaped and cut.
        throw std::runtime_error(Log::printable(e.what(), 200));
    }
}

}  // namespace engine::json
