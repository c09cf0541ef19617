#pragma once

#include "engine/core/World.h"

namespace consent {

// The age limits of the consent flow, and the two stored flags that follow the user's age. Only
// RESTRICTED_AGE changes at run time: each application of the country index puts the country's age limit
// there.
class AgeGatePolicy {
  public:
    static int& REQUIRED_AGE() { return run().REQUIRED_AGE; }
    static int& MAX_AGE() { return run().MAX_AGE; }
    static int& RESTRICTED_AGE() { return run().RESTRICTED_AGE; }
    static int& ADS_AGE() { return run().ADS_AGE; }
    static int& PUSHNOTIFICATIONS_AGE() { return run().PUSHNOTIFICATIONS_AGE; }
    static int& SOCIALNETWORKS_AGE() { return run().SOCIALNETWORKS_AGE; }
    static int& STANDARD_AGE() { return run().STANDARD_AGE; }
    static int& EMAIL_COLLECTION_AGE() { return run().EMAIL_COLLECTION_AGE; }

    static constexpr const char* key_pushnotifications_available = "key_pushnotifications_available";
    static constexpr const char* key_socialnetworks_available = "key_socialnetworks_available";
    static constexpr const char* key_ads_available = "key_ads_available";

    // Stored under "key_ads_available" (default 1) and "key_socialnetworks_available" (default 0); a flag
    // reads true when the stored value is above 0, and is stored as 1 or 0.
    static bool IsAdsAvailable();
    static void SetIsAdsAvailable(bool value);
    static bool IsSocialNetworksAvailable();
    static void SetIsSocialNetworksAvailable(bool value);

    // False for an age above MAX_AGE, and nothing changes; otherwise applies SetUserPolicyByAge.
    static bool IsValidAge(int age);
    // -1 (no age known) makes both flags true; any other age sets each flag by its own limit.
    static void SetUserPolicyByAge(int age);

    // The limits as at the start of a run.
    static void ResetToInitialValues() { run() = Run{}; }

    // The run state behind the limits above: one per world, with the values of a fresh start.
    struct Run {
        int REQUIRED_AGE = 4;
        int MAX_AGE = 200;
        int RESTRICTED_AGE = 13;
        int ADS_AGE = 13;
        int PUSHNOTIFICATIONS_AGE = 13;
        int SOCIALNETWORKS_AGE = 13;
        int STANDARD_AGE = 13;
        int EMAIL_COLLECTION_AGE = 13;
    };
    static Run& run() { return engine::World::current().runState<Run>(); }
};

}  // namespace consent
