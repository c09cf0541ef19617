/*
 * Turns a JSON text into an ordered list of control and key pairs and answers questions about it.
 * parse builds the list member by member and stops at the first bad name, so a caller gets a
 * complete profile or none, never a partial one. keysOf and controls scan that same list on each
 * call, so both give their results in its order.
 */
#include "platform/controls/KeyboardProfile.h"

#include <algorithm>

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace controls {

namespace {

std::string trimmed(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return "";
    return std::string(s.substr(b, s.find_last_not_of(" \t") - b + 1));
}

}  // namespace

std::optional<KeyboardProfile> KeyboardProfile::parse(std::string_view text, std::string& error) {
    nlohmann::json document = engine::json::parseUntrusted(text);
    if (!document.is_object()) {
        error = "the keyboard profile is not a JSON object";
        return std::nullopt;
    }
    KeyboardProfile profile;
    for (const auto& [member, value] : document.items()) {
        if (member.starts_with("_"))
            continue;
        auto type = controlTypeFromName(member);
        if (!type) {
            error = "the keyboard profile names no control '" + engine::Log::printable(member, 40) + "'";
            return std::nullopt;
        }
        if (!value.is_string()) {
            error = "the keyboard profile's " + member + " is not a text of key names";
            return std::nullopt;
        }
        std::string list = value.get<std::string>();
        // The min turns a missing comma into the end of the text, and start then lands one past
        // the end, which stops the loop. "Z, Return" is cut at 1 and then at 9, giving Z and
        // Return. An empty text, or one that ends in a comma, still yields an empty name to look
        // up.
        for (size_t start = 0; start <= list.size();) {
            size_t comma = std::min(list.find(',', start), list.size());
            std::string name = trimmed(std::string_view(list).substr(start, comma - start));
            auto key = engine::keyCodeFromName(name);
            if (!key) {
                error = "the keyboard profile's " + member + " names no key '" +
                        engine::Log::printable(name, 40) + "'";
                return std::nullopt;
            }
            profile.keys.emplace_back(*type, *key);
            start = comma + 1;
        }
    }
    return profile;
}

std::vector<engine::KeyCode> KeyboardProfile::keysOf(ControlType type) const {
    std::vector<engine::KeyCode> out;
    for (const auto& [control, key] : keys)
        if (control == type)
            out.push_back(key);
    return out;
}

std::vector<ControlType> KeyboardProfile::controls() const {
    std::vector<ControlType> out;
    for (const auto& [control, key] : keys)
        if (std::find(out.begin(), out.end(), control) == out.end())
            out.push_back(control);
    return out;
}

}  // namespace controls
