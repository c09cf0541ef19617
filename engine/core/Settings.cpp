/*
 * Stores and reads text settings: parse() goes through the lines, splitAssignment() cuts each into
 * key and value, and the getters look them up later. A later line with the same key replaces the
 * earlier value.
 */
#include "engine/core/Settings.h"

#include <charconv>
#include <sstream>

namespace engine {

namespace {
// Dropping the carriage return matters for files with CRLF line ends, as getline() leaves it on
// the line.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}
}  // namespace

std::optional<std::string> Settings::get(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

std::string Settings::get(const std::string& key, const std::string& fallback) const {
    return get(key).value_or(fallback);
}

// The whole text must be a number in int range: "80" gives 80, while "80x" and "+80" give
// fallback.
int Settings::getInt(const std::string& key, int fallback) const {
    auto text = get(key);
    if (!text)
        return fallback;
    int value = 0;
    auto [ptr, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    return (ec == std::errc() && ptr == text->data() + text->size()) ? value : fallback;
}

std::optional<std::pair<std::string, std::string>> Settings::splitAssignment(const std::string& assignment) {
    // Only the first '=' splits, so "a=b=c" gives key a and value b=c.
    size_t eq = assignment.find('=');
    if (eq == std::string::npos)
        return std::nullopt;
    std::string key = trim(assignment.substr(0, eq));
    if (key.empty())
        return std::nullopt;
    return std::pair{key, trim(assignment.substr(eq + 1))};
}

bool Settings::parseAssignment(const std::string& assignment) {
    auto split = splitAssignment(assignment);
    if (!split)
        return false;
    set(split->first, std::move(split->second));
    return true;
}

// Stops at the first bad line; the assignments above it stay in force.
int Settings::parse(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string t = trim(line);
        if (t.empty() || t[0] == '#')
            continue;
        if (!parseAssignment(t))
            return number;
    }
    return 0;
}

}  // namespace engine
