/*
 * Keeps the consent, age, country and index-version state in the preference store. Nothing is
 * cached here: getters read the store on each call and supply the default for a missing key. The
 * setters do not call save() themselves, so a caller that needs the value kept at once does so, as
 * the withdrawal dialog does. SetConsentAccepted does more than store: it records the country on
 * acceptance and tells the collectors when consent falls.
 */
#include "app/GameConfigs.h"
#include "consent/ConsentCollectors.h"
#include "consent/UserAge.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

// The stored consent flags of the configuration. The consent flag's setter is the one place that notices
// consent fall: it tells the collectors at once.
namespace app {

namespace {

using Type = GameConfigs::TYPE_COUNTRY_INDEX;

engine::Prefs& prefs() {
    return engine::World::current().prefs();
}
// A missing key and any number other than 1 both read as false.
bool readBool(const std::string& key) {
    return prefs().getInt(key, 0) == 1;
}
std::string text(bool value) {
    return value ? "True" : "False";
}
const char* text(Type type) {
    switch (type) {
        case Type::consent:
            return "consent";
        case Type::coppa:
            return "coppa";
        case Type::legal:
            return "legal";
        case Type::rest:
            return "rest";
    }
    // Reached when the value is none of the four enumerators, so the log still gets a text.
    return "rest";
}
void logChange(const std::string& name, const std::string& from, const std::string& to) {
    engine::Log::info("<color=yellow>[OSR][CONFIG][" + name + "]" + from + "=>" + to + "</color>");
}

}  // namespace

bool GameConfigs::AgeChanged() {
    return readBool(KEY_AGE_CONFIRMED);
}
void GameConfigs::SetAgeChanged(bool value) {
    logChange("AgeChanged", text(AgeChanged()), text(value));
    prefs().setInt(KEY_AGE_CONFIRMED, value ? 1 : 0);
}
bool GameConfigs::ConsentAccepted() {
    return readBool(KEY_CONSENT_ACCEPTED);
}
void GameConfigs::SetConsentAccepted(bool value) {
    bool was = ConsentAccepted();
    logChange("ConsentAccepted", text(was), text(value));
    // Acceptance records the country it was given in. When the country index is next applied, a
    // device whose country type and known code both differ from these loses consent and the age
    // flag.
    if (value) {
        SetSavedCountryType(eCountryType());
        SetSavedCountryCode(CountryCode());
    }
    // Stored before the collectors are told, so one that asks CanCollectData during ConsentFell
    // already gets false. Only a change from true to false tells them; setting false twice
    // notifies once.
    prefs().setInt(KEY_CONSENT_ACCEPTED, value ? 1 : 0);
    if (was && !value)
        consent::ConsentCollectors::ConsentFell();
}
bool GameConfigs::FirstLaunch() {
    // Unlike the other flags this one defaults to 1, so a store without the key counts as a first
    // launch.
    return prefs().getInt(KEY_FIRST_LAUNCH, 1) == 1;
}
void GameConfigs::SetFirstLaunch(bool value) {
    prefs().setInt(KEY_FIRST_LAUNCH, value ? 1 : 0);
}
bool GameConfigs::LegalReferenceUpdated() {
    return readBool(KEY_LEGAL_REFERENCE_UPDATED);
}
void GameConfigs::SetLegalReferenceUpdated(bool value) {
    prefs().setInt(KEY_LEGAL_REFERENCE_UPDATED, value ? 1 : 0);
}
bool GameConfigs::CountryRefenrenceUpdated() {
    return readBool(KEY_COUNTRY_REFERENCE_UPDATED);
}
void GameConfigs::SetCountryRefenrenceUpdated(bool value) {
    prefs().setInt(KEY_COUNTRY_REFERENCE_UPDATED, value ? 1 : 0);
}

int GameConfigs::LegalReferenceVersion() {
    return prefs().getInt(KEY_LEGAL_REFERENCE_VERSION, 1);
}
void GameConfigs::SetLegalReferenceVersion(int version) {
    prefs().setInt(KEY_LEGAL_REFERENCE_VERSION, version);
}
int GameConfigs::CountryReferenceVersion() {
    return prefs().getInt(KEY_COUNTRY_REFERENCE_VERSION, 1);
}
void GameConfigs::SetCountryReferenceVersion(int version) {
    prefs().setInt(KEY_COUNTRY_REFERENCE_VERSION, version);
}
GameConfigs::TYPE_COUNTRY_INDEX GameConfigs::SavedCountryType() {
    int stored = prefs().getInt(KEY_SAVED_COUNTRY_TYPE, static_cast<int>(Type::rest));
    // The range test keeps a damaged or foreign number from becoming an invalid enumerator: a
    // stored 7 or -1 reads as rest.
    return stored >= 0 && stored <= 3 ? static_cast<Type>(stored) : Type::rest;
}
void GameConfigs::SetSavedCountryType(TYPE_COUNTRY_INDEX type) {
    logChange("SavedCountryType", text(SavedCountryType()), text(type));
    prefs().setInt(KEY_SAVED_COUNTRY_TYPE, static_cast<int>(type));
}
std::string GameConfigs::SavedCountryCode() {
    return prefs().getString(KEY_SAVED_COUNTRY_CODE, "");
}
void GameConfigs::SetSavedCountryCode(const std::string& code) {
    logChange("SavedCountryCode", SavedCountryCode(), code);
    prefs().setString(KEY_SAVED_COUNTRY_CODE, code);
}

bool GameConfigs::CanCollectData() {
    return ConsentAccepted();
}

bool GameConfigs::IsOverAge() {
    // Not the plain opposite of IsUnderAge: without consent this is false whatever the age.
    return ConsentAccepted() && !consent::IsUnderAge();
}

}  // namespace app
