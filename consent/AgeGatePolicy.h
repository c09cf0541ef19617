#pragma once

namespace consent {

// The age limits of the consent flow. Only RESTRICTED_AGE changes at run time: each application of the
// country index puts the country's age limit there.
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

    // The limits as at the start of a run.
    static void ResetToInitialValues() {
        REQUIRED_AGE = 4;
        MAX_AGE = 200;
        RESTRICTED_AGE = ADS_AGE = PUSHNOTIFICATIONS_AGE = SOCIALNETWORKS_AGE = STANDARD_AGE =
            EMAIL_COLLECTION_AGE = 13;
    }
};

}  // namespace consent
