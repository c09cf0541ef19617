// The consent part of the configuration: the stored versions and the saved country, and the application
// of the legal index and the country index.
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/GameConfigs.h"
#include "consent/AgeGatePolicy.h"
#include "consent/CountryDetectorAndroid.h"
#include "consent/CountryIndexAtStart.h"
#include "consent/IndexNumber.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "toolkit/OstrineDebug.h"

namespace {
// Set while the start-up falls back on the shipped indexes because a stored one does not read.
bool shippedOnly = false;
}  // namespace

namespace app {

namespace {

using Type = GameConfigs::TYPE_COUNTRY_INDEX;

engine::World& world() {
    return engine::World::current();
}

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The stored file when there is one, else the shipped resource.
std::optional<std::string> storedOrShipped(const std::string& file, const std::string& resource) {
    auto stored = GameConfigs::SETTING_PATH() + "/" + file;
    if (!shippedOnly && std::filesystem::exists(stored))
        return engine::files::readText(stored);
    return world().resources().loadText(resource);
}

// The class a type text names; unchanged for any other text.
Type classOf(const std::string& type, Type current) {
    if (type == "coppa")
        return Type::coppa;
    if (type == "legal")
        return Type::legal;
    if (type == "consent")
        return Type::consent;
    return current;
}

std::string member(const nlohmann::json& row, const char* name) {
    if (!row.is_object() || !row.contains(name) || !row[name].is_string())
        throw std::runtime_error(std::string("country index row without text \"") + name + "\"");
    return row[name].get<std::string>();
}

void applyLegalVersions() {
    auto text = storedOrShipped("legal.txt", "Configs/legal");
    if (!text) {
        GameConfigs::SetLegalReferenceVersion(1);
        GameConfigs::SetCountryReferenceVersion(1);
        return;
    }
    auto legal = engine::json::parseUntrustedOrThrow(*text);
    GameConfigs::SetLegalReferenceVersion(consent::IndexNumber(legal, "L"));
    GameConfigs::SetCountryReferenceVersion(consent::IndexNumber(legal, "C"));
}

void applyCountryRows() {
    auto text = storedOrShipped("country_regulation.txt", "Configs/country_regulation");
    if (!text)
        throw std::runtime_error("no country index, stored or shipped");
    auto index = engine::json::parseUntrustedOrThrow(*text);
    if (!index.is_object() || !index.contains("countries") || !index["countries"].is_array())
        throw std::runtime_error("country index without \"countries\"");

    GameConfigs::countryCode() = lower(CountryDetectorAndroid::GetCountryCode());
    GameConfigs::isInCountryIndex() = false;
    for (const auto& row : index["countries"]) {
        std::string id = lower(member(row, "id"));
        std::string type = member(row, "type");
        int age = consent::IndexNumber(row, "age");
        if (id == "default") {
            GameConfigs::idDefaultType() = type;
            GameConfigs::idDefaultAge() = age;
        }
        if (id == GameConfigs::countryCode()) {
            GameConfigs::USER_AGE_GATE() = age;
            GameConfigs::eCountryType() = classOf(type, GameConfigs::eCountryType());
            GameConfigs::isInCountryIndex() = true;
        }
    }
    if (!GameConfigs::isInCountryIndex()) {
        GameConfigs::USER_AGE_GATE() = GameConfigs::idDefaultAge();
        GameConfigs::eCountryType() = classOf(GameConfigs::idDefaultType(), GameConfigs::eCountryType());
    }
}

void compareWithSavedCountry() {
    if (GameConfigs::eCountryType() != GameConfigs::SavedCountryType()) {
        std::string saved = GameConfigs::SavedCountryCode();
        if (!saved.empty() && GameConfigs::countryCode() != saved) {
            GameConfigs::SetLegalReferenceUpdated(true);
            GameConfigs::SetCountryRefenrenceUpdated(true);
            GameConfigs::SetConsentAccepted(false);
            GameConfigs::SetAgeChanged(false);
        }
    } else if (GameConfigs::ConsentAccepted()) {
        GameConfigs::SetLegalReferenceUpdated(false);
        GameConfigs::SetCountryRefenrenceUpdated(false);
    }
}

}  // namespace

int GameConfigs::LegalReferenceVersion() {
    return world().prefs().getInt(KEY_LEGAL_REFERENCE_VERSION, 1);
}
void GameConfigs::SetLegalReferenceVersion(int version) {
    world().prefs().setInt(KEY_LEGAL_REFERENCE_VERSION, version);
}
int GameConfigs::CountryReferenceVersion() {
    return world().prefs().getInt(KEY_COUNTRY_REFERENCE_VERSION, 1);
}
void GameConfigs::SetCountryReferenceVersion(int version) {
    world().prefs().setInt(KEY_COUNTRY_REFERENCE_VERSION, version);
}
GameConfigs::TYPE_COUNTRY_INDEX GameConfigs::SavedCountryType() {
    return static_cast<Type>(world().prefs().getInt(KEY_SAVED_COUNTRY_TYPE, static_cast<int>(Type::rest)));
}
void GameConfigs::SetSavedCountryType(TYPE_COUNTRY_INDEX type) {
    world().prefs().setInt(KEY_SAVED_COUNTRY_TYPE, static_cast<int>(type));
}
std::string GameConfigs::SavedCountryCode() {
    return world().prefs().getString(KEY_SAVED_COUNTRY_CODE, "");
}
void GameConfigs::SetSavedCountryCode(const std::string& code) {
    world().prefs().setString(KEY_SAVED_COUNTRY_CODE, code);
}

void GameConfigs::UpdateCountryIndex() {
    applyLegalVersions();
    applyCountryRows();
    compareWithSavedCountry();
    isUpdateCountryIndexCompleted() = true;
    consent::AgeGatePolicy::RESTRICTED_AGE() = USER_AGE_GATE();
}

}  // namespace app

namespace consent {

bool ApplyCountryIndexAtStart() {
    using app::GameConfigs;
    try {
        GameConfigs::UpdateCountryIndex();
        return true;
    } catch (const std::exception& e) {
        app::OstrineDebug::LogError("OSR", "stored country index not applied: " + std::string(e.what()));
    }
    shippedOnly = true;
    try {
        GameConfigs::UpdateCountryIndex();
    } catch (const std::exception& e) {
        app::OstrineDebug::LogError("OSR", "shipped country index not applied: " + std::string(e.what()));
    }
    shippedOnly = false;
    return GameConfigs::isUpdateCountryIndexCompleted();
}

}  // namespace consent
