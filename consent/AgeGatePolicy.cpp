/*
 * Turns the user's age into the stored ads and social-network flags and answers whether the user
 * is under age. The flags live in the preferences; the age goes through the account's IUserAge
 * when the container has one. Storing an age does not update the flags: that takes IsValidAge or
 * SetUserPolicyByAge.
 */
#include "consent/AgeGatePolicy.h"

#include "app/GameConfigs.h"
#include "consent/UserAge.h"
#include "engine/core/Container.h"
#include "engine/core/World.h"

namespace consent {

namespace {

engine::Prefs& prefs() {
    return engine::World::current().prefs();
}

}  // namespace

bool AgeGatePolicy::IsAdsAvailable() {
    return prefs().getInt(key_ads_available, 1) > 0;
}
void AgeGatePolicy::SetIsAdsAvailable(bool value) {
    prefs().setInt(key_ads_available, value ? 1 : 0);
}
bool AgeGatePolicy::IsSocialNetworksAvailable() {
    return prefs().getInt(key_socialnetworks_available, 0) > 0;
}
void AgeGatePolicy::SetIsSocialNetworksAvailable(bool value) {
    prefs().setInt(key_socialnetworks_available, value ? 1 : 0);
}

bool AgeGatePolicy::IsValidAge(int age) {
    if (age > MAX_AGE())
        return false;
    SetUserPolicyByAge(age);
    return true;
}

void AgeGatePolicy::SetUserPolicyByAge(int age) {
    if (age == -1) {
        SetIsSocialNetworksAvailable(true);
        SetIsAdsAvailable(true);
        return;
    }
    // The limits are inclusive: with both at 13, age 12 clears the two flags and 13 sets them.
    SetIsSocialNetworksAvailable(age >= SOCIALNETWORKS_AGE());
    SetIsAdsAvailable(age >= ADS_AGE());
}

// Must choose its source as SetUserAge does, or a stored age would not be read back.
int StoredUserAge() {
    if (auto* account = engine::World::current().container().tryResolve<IUserAge>())
        return account->UserAge();
    return prefs().getInt(app::GameConfigs::KEY_USER_AGE, -1);
}

void SetUserAge(int age) {
    if (auto* account = engine::World::current().container().tryResolve<IUserAge>())
        account->SetUserAge(age);
    else
        prefs().setInt(app::GameConfigs::KEY_USER_AGE, age);
}

// An unknown age (-1) is not under age, nor is any age in a legal country. Elsewhere, with a limit
// of 13, 12 is and 13 is not.
bool IsUnderAge(int age) {
    return age >= 0 && age < AgeGatePolicy::RESTRICTED_AGE() &&
           app::GameConfigs::eCountryType() != app::GameConfigs::TYPE_COUNTRY_INDEX::legal;
}

bool IsUnderAge() {
    return IsUnderAge(StoredUserAge());
}

}  // namespace consent
