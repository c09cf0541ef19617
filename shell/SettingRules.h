#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// What a machine setting takes: a check of its value and the words that say what passes it.
struct SettingRule {
    std::string key;    // the key, or a family of keys: a prefix and a placeholder ("network.ping.<address>")
    std::string takes;  // "none, carrier or wifi"
    std::function<bool(std::string_view)> accepts;

    // True for the key itself, or a key of the family (its prefix followed by something).
    bool names(std::string_view key) const;
};

// Every setting the app reads (the README's Settings lists them).
const std::vector<SettingRule>& appSettingRules();

// Nothing when key=value is a setting the rules accept, else why not, naming the key and what it takes
// (or a known key it may be a misspelling of). Keys of programKeys (or beginning with one that ends in
// '.') are settings of an embedding program and taken as they are.
std::optional<std::string> checkSetting(const std::string& key, const std::string& value,
                                        const std::vector<SettingRule>& rules,
                                        const std::vector<std::string>& programKeys = {});

}  // namespace shell
