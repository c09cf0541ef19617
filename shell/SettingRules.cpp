/*
 * Checks one key=value pair against a table of settings and words the refusal. checkSetting lets
 * the embedding program's own keys through first, then finds the first rule that names the key and
 * leaves the verdict to that rule's accepts. When no rule names it, the key is compared with the
 * table by edit distance to offer a likely spelling. The value checks come from small factories
 * whose closures own their limits or choices, so a rule depends on nothing outside itself. The
 * table is built on first use and only read after that.
 */
#include "shell/SettingRules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "platform/adnetwork/AdNetwork.h"

namespace shell {

namespace {

// Lets every value through, the empty one included, so a rule using it never leads to a refusal
// and its takes words are descriptive only.
std::function<bool(std::string_view)> anyText() {
    return [](std::string_view) { return true; };
}

// The match is exact and case-sensitive. An empty value passes only where "" is among the choices,
// as for device.locationAnswer. The list is moved into the closure, which keeps it alive as long
// as the rule.
std::function<bool(std::string_view)> oneOf(std::vector<std::string> choices) {
    return [choices = std::move(choices)](std::string_view value) {
        return std::find(choices.begin(), choices.end(), value) != choices.end();
    };
}

// A comma-separated list of the game service's sign-in answers.
std::function<bool(std::string_view)> signInAnswers() {
    // Items are compared without trimming, so a space after a comma is refused. An empty value is
    // refused, and so is a trailing comma: "succeed," leaves an empty last item, which matches
    // none of the three words.
    return [](std::string_view value) {
        while (true) {
            const size_t comma = value.find(',');
            // With no comma left, comma is npos and substr returns the whole remainder, so the
            // last item needs no case of its own.
            const std::string_view item = value.substr(0, comma);
            if (item != "succeed" && item != "fail" && item != "cancel")
                return false;
            if (comma == std::string_view::npos)
                return true;
            value.remove_prefix(comma + 1);
        }
    };
}

// Both limits are included. from_chars skips no leading space and takes no plus sign, reports
// overflow through ec, and stops at the first character that is no digit; the comparison of end
// with the value's end therefore refuses "16px".
std::function<bool(std::string_view)> wholeNumber(long low, long high) {
    return [low, high](std::string_view value) {
        long n = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        return !value.empty() && ec == std::errc() && end == value.data() + value.size() && n >= low &&
               n <= high;
    };
}

// A decimal number (no "inf" or "nan", no hexadecimal) from low to high.
std::function<bool(std::string_view)> number(double low, double high) {
    return [low, high](std::string_view value) {
        // strtod needs a terminating zero, which a string_view does not promise, hence the copy.
        std::string text(value);
        // strtod alone would also take leading spaces, "inf", "nan" and hexadecimal; this filter
        // keeps them out before it runs.
        if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos)
            return false;
        char* end = nullptr;
        double n = std::strtod(text.c_str(), &end);
        // Text left over, as in "1e" or "1-2", fails the *end test. "1e999" passes the character
        // filter but overflows to infinity, which isfinite refuses.
        return *end == '\0' && std::isfinite(n) && n >= low && n <= high;
    };
}

const char* const kSecondsText = "a number of seconds from 0.001 to 86400";

// Levenshtein distance: the fewest insertions, deletions and substitutions that turn a into b,
// kept in a single row. Two swapped letters cost 2: for "dip" and "dpi" the row goes 0 1 2 3, then
// 1 0 1 2, then 2 1 1 1, then 3 2 1 2, and the last cell is the answer.
size_t distance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    // Row for an empty prefix of a: reaching the first j characters of b takes j insertions.
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // The old cell is saved before it is overwritten, since the next column needs it as
            // its diagonal.
            size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The known key closest to a misspelt one, when one is close.
std::optional<std::string> likely(const std::string& key, const std::vector<SettingRule>& rules) {
    std::optional<std::string> best;
    // Starting at 3 with a strict comparison means only keys at distance 1 or 2 are offered in
    // practice, and the earlier rule in the table wins a tie.
    size_t bestDistance = 3;
    for (const auto& rule : rules) {
        size_t d = distance(key, rule.key);
        if (d < bestDistance) {
            bestDistance = d;
            best = rule.key;
        }
    }
    return best;
}

}  // namespace

// For a family, only the part before '<' is compared, and at least one character must follow it.
// "network.ping.<address>" has its '<' at index 13, so "network.ping." with 13 characters is not
// named, while "network.ping.a" with 14 is.
bool SettingRule::names(std::string_view k) const {
    size_t placeholder = key.find('<');
    if (placeholder == std::string::npos)
        return k == key;
    return k.size() > placeholder && k.substr(0, placeholder) == std::string_view(key).substr(0, placeholder);
}

const std::vector<SettingRule>& appSettingRules() {
    // A function-local static is initialised once, even with several threads calling, so the
    // returned reference stays valid. Order counts when adding a rule: checkSetting stops at the
    // first one that names the key, so an exact key sharing a family's prefix must stand before
    // the family.
    static const std::vector<SettingRule> rules = [] {
        std::vector<SettingRule> r = {
            {"network", "none, carrier or wifi", oneOf({"none", "carrier", "wifi"})},
            {"device.language", "a language's name or code", anyText()},
            {"device.platform", "android, iphone or linux", oneOf({"android", "iphone", "linux"})},
            {"device.country", "a country code (or nothing)", anyText()},
            {"device.model", "a device model's name", anyText()},
            {"device.location", "granted or denied", oneOf({"granted", "denied"})},
            {"device.locationAnswer",
             "PERMISSION_GRANTED, PERMISSION_DENIED or PERMISSION_DENIED_NEVER_ASK_AGAIN (or nothing)",
             oneOf({"", "PERMISSION_GRANTED", "PERMISSION_DENIED", "PERMISSION_DENIED_NEVER_ASK_AGAIN"})},
            {"device.advertisingId", "an advertising identifier (or nothing)", anyText()},
            {"device.adTracking", "0 or 1", oneOf({"0", "1"})},
            {"screen.width", "a whole number from 16 to 16384", wholeNumber(16, 16384)},
            {"screen.height", "a whole number from 16 to 16384", wholeNumber(16, 16384)},
            {"screen.dpi", "a whole number from 1 to 10000", wholeNumber(1, 10000)},
            {"screen.safeArea", "x,y,width,height in pixels inside the screen", anyText()},
            {"screen.orientation", "portrait, portraitUpsideDown, landscapeLeft or landscapeRight",
             oneOf({"portrait", "portraitUpsideDown", "landscapeLeft", "landscapeRight"})},
            {"app.productName", "a name", anyText()},
            {"app.identifier", "an identifier", anyText()},
            {"app.version", "a version", anyText()},
            {"network.ping.<address>", "a round trip in milliseconds (0 to 86400000) or fail",
             [](std::string_view v) { return v == "fail" || wholeNumber(0, 86'400'000)(v); }},
            {"links.legalIndex", "an address", anyText()},
            {"links.countryIndex", "an address", anyText()},
            {"links.legals", "an address", anyText()},
            {"links.contact", "an address", anyText()},
            {"links.contentSite", "a host", anyText()},
            {"links.helpCentre", "a host", anyText()},
            {"services.dependencies", "available, unusable or none",
             oneOf({"available", "unusable", "none"})},
            {"services.answerThread", "main or worker", oneOf({"main", "worker"})},
            {"services.pushToken", "a push token (or nothing)", anyText()},
            {"attribution.devKey", "22 letters and digits",
             [](std::string_view v) {
                 // The lambda takes unsigned char because isalnum is undefined for negative
                 // values, which a plain char can hold for bytes outside ASCII.
                 return v.size() == 22 &&
                        std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
             }},
            {"shop.address", "an address", anyText()},
            {"backend.host", "a host with an optional port, or http:// and a loopback host", anyText()},
            {"backend.lobbyHost", "a host with an optional port, or http:// and a loopback host", anyText()},
            {"backend.trustCertificate", "a PEM file's path", anyText()},
            {"http.connectTimeout", kSecondsText, number(0.001, 86400)},
            {"http.timeout", kSecondsText, number(0.001, 86400)},
            {"network.dns.global", "comma-separated addresses", anyText()},
            {"network.dns.local", "comma-separated addresses", anyText()},
            {"toolkit.dns.global", "comma-separated addresses", anyText()},
            {"toolkit.dns.local", "comma-separated addresses", anyText()},
            {"ads.<placement>",
             "never, or ready:S followed by any of ,empty ,result:finished|skipped|failed ,after:S",
             [](std::string_view v) { return platform::adnetwork::parseScript(v).has_value(); }},
            {"gameservice.player", "a player id (or nothing)", anyText()},
            {"gameservice.playerName", "a display name (or nothing)", anyText()},
            {"gameservice.signIn", "succeed, fail or cancel, comma-separated", signInAnswers()},
            {"gameservice.delayFrames", "a whole number from 0 to 600", wholeNumber(0, 600)},
            {"gameservice.leaderboard", "a JSON file's path", anyText()},
            {"gameservice.probeHost", "an address to ping", anyText()},
            {"dev.backendScreen", "0 or 1", oneOf({"0", "1"})},
            {"debug.verbose", "0 or 1", oneOf({"0", "1"})},
            {"debug.inputLatency", "0 or 1", oneOf({"0", "1"})},
        };
        return r;
    }();
    return rules;
}

std::optional<std::string> checkSetting(const std::string& key, const std::string& value,
                                        const std::vector<SettingRule>& rules,
                                        const std::vector<std::string>& programKeys) {
    // These keys come before the rules, so a program's own key wins even where a rule has the same
    // name, and its value is not looked at. An entry ending in '.' covers everything that begins
    // with it; other entries must match whole.
    for (const auto& own : programKeys)
        if (key == own || (own.ends_with('.') && key.starts_with(own)))
            return std::nullopt;
    // The printable form goes into messages only; matching and the spelling guess below use the
    // key as given.
    std::string shownKey = engine::Log::printable(key, 60);
    for (const auto& rule : rules) {
        if (!rule.names(key))
            continue;
        if (rule.accepts(value))
            return std::nullopt;
        // The first rule that names the key settles the matter, and later ones are not tried. For
        // network set to wired the message reads: network takes none, carrier or wifi, not
        // 'wired'.
        return shownKey + " takes " + rule.takes + ", not '" + engine::Log::printable(value, 40) + "'";
    }
    // Reached only when no rule names the key. "networc", for example, is one substitution from
    // "network", so that key is suggested.
    std::string message = "'" + shownKey + "' is not a setting";
    if (auto guess = likely(key, rules))
        message += " (did you mean " + *guess + "?)";
    return message + "; the README's Settings lists them";
}

}  // namespace shell
