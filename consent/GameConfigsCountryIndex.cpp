// The application of the legal index and the country index, and the rules for a freshly downloaded legal
// index. Each document is read and checked whole before any value or flag is set, so one that does not
// read changes nothing.
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameConfigs.h"
#include "consent/AgeGatePolicy.h"
#include "consent/CountryDetectorAndroid.h"
#include "consent/CountryIndexAtStart.h"
#include "consent/IndexNumber.h"
#include "consent/LegalIndexRules.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "toolkit/OstrineDebug.h"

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

// Where the indexes are read from: the stored files when there are any, or the shipped ones alone (the
// start-up's fall-back when a stored index does not read).
enum class IndexSource { StoredOrShipped, ShippedOnly };

// The stored file when there is one and the source allows it, else the shipped resource.
std::optional<std::string> readIndex(IndexSource source, const std::string& file,
                                     const std::string& resource) {
    auto stored = GameConfigs::SETTING_PATH() + "/" + file;
    if (source == IndexSource::StoredOrShipped && std::filesystem::exists(stored))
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

struct LegalIndex {
    int legalVersion = 1;
    int countryVersion = 1;
};

struct CountryRow {
    std::string id;  // lower-cased
    std::string type;
    int age = 0;
};

// A stored or downloaded document: depth-limited, and the error names the document, not its text.
nlohmann::json parse(const std::string& text, const char* what) {
    try {
        return engine::json::parseUntrustedOrThrow(text);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string(what) + " is not JSON: " + e.what());
    }
}

LegalIndex readLegalIndex(const std::string& text) {
    auto legal = parse(text, "legal index");
    return {consent::IndexNumber(legal, "L"), consent::IndexNumber(legal, "C")};
}

std::string textMember(const nlohmann::json& row, const char* name) {
    if (!row.is_object() || !row.contains(name) || !row[name].is_string())
        throw std::runtime_error(std::string("country index row without text \"") + name + "\"");
    return row[name].get<std::string>();
}

std::vector<CountryRow> readCountryIndex(const std::string& text) {
    auto index = parse(text, "country index");
    if (!index.is_object() || !index.contains("countries") || !index["countries"].is_array())
        throw std::runtime_error("country index without \"countries\"");
    std::vector<CountryRow> rows;
    for (const auto& row : index["countries"])
        rows.push_back(
            {lower(textMember(row, "id")), textMember(row, "type"), consent::IndexNumber(row, "age")});
    return rows;
}

void applyCountryRows(const std::vector<CountryRow>& rows) {
    GameConfigs::countryCode() = lower(CountryDetectorAndroid::GetCountryCode());
    GameConfigs::isInCountryIndex() = false;
    for (const auto& row : rows) {
        if (row.id == "default") {
            GameConfigs::idDefaultType() = row.type;
            GameConfigs::idDefaultAge() = row.age;
        }
        if (row.id == GameConfigs::countryCode()) {
            GameConfigs::USER_AGE_GATE() = row.age;
            GameConfigs::eCountryType() = classOf(row.type, GameConfigs::eCountryType());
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
        // A device that gives no country code tells nothing about a move: consent and age stand.
        std::string saved = GameConfigs::SavedCountryCode();
        if (!GameConfigs::countryCode().empty() && !saved.empty() && GameConfigs::countryCode() != saved) {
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

void updateCountryIndexFrom(IndexSource source) {
    // Both documents read and checked first; nothing is set from a pair that does not read whole.
    std::optional<LegalIndex> legal;
    if (auto text = readIndex(source, "legal.txt", "Configs/legal"))
        legal = readLegalIndex(*text);
    auto countryText = readIndex(source, "country_regulation.txt", "Configs/country_regulation");
    if (!countryText)
        throw std::runtime_error("no country index, stored or shipped");
    auto rows = readCountryIndex(*countryText);

    LegalIndex versions = legal.value_or(LegalIndex{});
    GameConfigs::SetLegalReferenceVersion(versions.legalVersion);
    GameConfigs::SetCountryReferenceVersion(versions.countryVersion);
    applyCountryRows(rows);
    compareWithSavedCountry();
    GameConfigs::isUpdateCountryIndexCompleted() = true;
    consent::AgeGatePolicy::RESTRICTED_AGE() = GameConfigs::USER_AGE_GATE();
}

}  // namespace

void GameConfigs::UpdateCountryIndex() {
    updateCountryIndexFrom(IndexSource::StoredOrShipped);
}

}  // namespace app

namespace consent {

void ApplyDownloadedLegalIndex(const std::string& body) {
    using app::GameConfigs;
    auto legal = app::readLegalIndex(body);
    if (legal.legalVersion != GameConfigs::LegalReferenceVersion()) {
        GameConfigs::SetLegalReferenceVersion(legal.legalVersion);
        GameConfigs::SetLegalReferenceUpdated(true);
        GameConfigs::SetConsentAccepted(false);
    }
    if (legal.countryVersion != GameConfigs::CountryReferenceVersion()) {
        GameConfigs::SetCountryReferenceVersion(legal.countryVersion);
        GameConfigs::SetLegalReferenceUpdated(true);
        GameConfigs::SetCountryRefenrenceUpdated(true);
        GameConfigs::SetConsentAccepted(false);
        GameConfigs::SetAgeChanged(false);
    }
}

bool ApplyCountryIndexAtStart() {
    using app::GameConfigs;
    try {
        GameConfigs::UpdateCountryIndex();
        return true;
    } catch (const std::exception& e) {
        MyClasses::OstrineDebug::LogError("OSR", "stored country index not applied: " + std::string(e.what()));
    }
    try {
        app::updateCountryIndexFrom(app::IndexSource::ShippedOnly);
    } catch (const std::exception& e) {
        MyClasses::OstrineDebug::LogError("OSR", "shipped country index not applied: " + std::string(e.what()));
    }
    return GameConfigs::isUpdateCountryIndexCompleted();
}

}  // namespace consent
