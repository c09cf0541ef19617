#pragma once

namespace consent {

// The age limits of the consent flow, and the two stored flags that follow the user's age. Only
// RESTRICTED_AGE changes at run time: each application of the country index puts the country's age limit
// there.
class AgeGatePolicy {
  public:
    static inline int REQUIRED_AGE = 4;
    static inline int MAX_AGE = 200;
    static inline int RESTRICTED_AGE = 13;
    static inline int ADS_AGE = 13;
    static inline int PUSHNOTIFICATIONS_AGE = 13;
    static inline int SOCIALNETWORKS_AGE = 13;
    static inline int STANDARD_AGE = 13;
    static inline int EMAIL_COLLECTION_AGE = 13;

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
    static void ResetToInitialValues() {
        REQUIRED_AGE = 4;
        MAX_AGE = 200;
        RESTRICTED_AGE = ADS_AGE = PUSHNOTIFICATIONS_AGE = SOCIALNETWORKS_AGE = STANDARD_AGE =
            EMAIL_COLLECTION_AGE = 13;
    }
};

}  // namespace consent
