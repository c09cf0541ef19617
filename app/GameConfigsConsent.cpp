/*
 * Keeps yes/no flags as integers in the current world's preferences. Nothing is cached here: a
 * getter asks the store on each call, and a setter writes 1 or 0 without calling save().
 */
#include "app/GameConfigs.h"

#include "engine/core/World.h"

// The stored consent flags of the configuration. The rules that change them (country index, legal index)
// belong to the consent subsystem.
namespace app {

namespace {

engine::Prefs& prefs() {
    return engine::World::current().prefs();
}
// A key that was never written reads as false, and so does a stored value other than 1.
bool readBool(const std::string& key) {
    return prefs().getInt(key, 0) == 1;
}

}  // namespace

bool GameConfigs::AgeChanged() {
    return readBool(KEY_AGE_CONFIRMED);
}
void GameConfigs::SetAgeChanged(bool value) {
    prefs().setInt(KEY_AGE_CONFIRMED, value ? 1 : 0);
}
bool GameConfigs::ConsentAccepted() {
    return readBool(KEY_CONSENT_ACCEPTED);
}
void GameConfigs::SetConsentAccepted(bool value) {
    prefs().setInt(KEY_CONSENT_ACCEPTED, value ? 1 : 0);
}
// The default for a missing key is 1 here, so this can't go through readBool: it stays true until
// false is stored.
bool GameConfigs::FirstLaunch() {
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

}  // namespace app
