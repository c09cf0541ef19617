/*
 * Holds the checks and small conversions that the backend client applies to host settings, upload
 * addresses, country indexes and answers. Unacceptable input comes back as an empty string, false
 * or none, which the caller tests before going on. For an answer, envelopeOf builds on parseJson,
 * and successStatus then judges the status it found.
 */
#include "backend/OstrineSDKCall.h"

#include "app/GameConfigs.h"
#include "consent/IndexNumber.h"
#include "consent/LegalIndexRules.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/net/WebAddress.h"
#include "toolkit/OstrineDebug.h"

namespace Brenwick::sdk {

using app::GameConfigs;

bool writeSetting(const std::string& name, const std::string& text) {
    return engine::files::writeAtomic(GameConfigs::SETTING_PATH() + "/" + name, text);
}

std::string baseAddress(const std::string& setting, const char* word) {
    if (setting.empty())
        return "";
    std::string text = setting;
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    bool plain = text.rfind("http://", 0) == 0;
    if (!plain && text.rfind("https://", 0) != 0)
        text = "https://" + text;
    auto address = engine::net::parseWebAddress(text);
    // The result is rebuilt from scheme, authority and word alone, so a setting with a path, query
    // or user name is refused rather than silently cut down.
    if (!address || address->hasUserInfo || address->hasQueryOrFragment || address->path != "/") {
        MyClasses::OstrineDebug::LogError(
            "API", "the backend host setting is not a host: " + engine::Log::printable(setting, 200));
        return "";
    }
    if (plain && !engine::net::isLoopbackHost(address->host)) {
        MyClasses::OstrineDebug::LogError("API",
                                          "plain http is refused for the backend host " + address->host);
        return "";
    }
    return address->scheme + "://" + address->authority() + "/" + word + "/";
}

bool acceptableUploadAddress(const std::string& url, const std::string& cloudBase) {
    auto address = engine::net::parseWebAddress(url);
    if (!address)
        return false;
    if (address->scheme == "https")
        return true;
    return cloudBase.rfind("http://", 0) == 0 && engine::net::isFetchableAddress(url);
}

std::string boolText(bool b) {
    return b ? "True" : "False";
}

std::string percentEncode(const std::string& s) {
    return engine::net::percentEncode(s);
}

bool validCountryIndex(const json& index) {
    if (!index.is_object() || !index.contains("countries") || !index["countries"].is_array())
        return false;
    for (const auto& row : index["countries"]) {
        if (!row.is_object() || !row.contains("id") || !row["id"].is_string() || !row.contains("type") ||
            !row["type"].is_string())
            return false;
        // Called only for its exception, which marks a row with an unusable "age"; the number
        // itself is dropped.
        try {
            consent::IndexNumber(row, "age");
        } catch (const std::exception&) {
            return false;
        }
    }
    // An empty "countries" array also gets here and counts as valid.
    return true;
}

std::optional<json> parseJson(const std::string& text) {
    json j = engine::json::parseUntrusted(text);
    // A parse failure arrives as a discarded value, which is turned into none here.
    if (j.is_discarded())
        return std::nullopt;
    return j;
}

std::optional<json> envelopeOf(const std::string& body) {
    auto j = parseJson(body);
    // The checks run from left to right, so "status" is looked up only in an object that has it,
    // and callers can read it as an int without testing again.
    if (!j || !j->is_object() || !j->contains("status") || !(*j)["status"].is_number_integer())
        return std::nullopt;
    return j;
}

bool successStatus(int status, bool wide) {
    // A status of 201 passes when wide is set and fails otherwise.
    return wide ? (status >= 200 && status <= 202) : status == 200;
}

}  // namespace Brenwick::sdk
