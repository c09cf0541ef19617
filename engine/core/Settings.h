#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace engine {

// Machine settings: key=value pairs from the command line or a settings file. Server addresses, network
// reachability and device facts come from here; nothing leaves the machine unless a setting names it.
class Settings {
  public:
    void set(const std::string& key, std::string value) { values_[key] = std::move(value); }
    std::optional<std::string> get(const std::string& key) const;
    std::string get(const std::string& key, const std::string& fallback) const;
    int getInt(const std::string& key, int fallback) const;
    bool has(const std::string& key) const { return values_.count(key) > 0; }

    // Parses "key=value" (one a line; blank lines and lines starting with '#' are skipped).
    // Returns the number of the first bad line, or 0.
    int parse(const std::string& text);
    bool parseAssignment(const std::string& assignment);
    // The key and the value of "key=value", each trimmed; nothing without '=' or with an empty key.
    static std::optional<std::pair<std::string, std::string>> splitAssignment(const std::string& assignment);

  private:
    std::map<std::string, std::string> values_;
};

}  // namespace engine
