#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/LocalNotificationData.h"
#include "app/ScheduledNotificationData.h"

namespace app {

// The process-wide configuration of the app: the per-game values read once from the compiled document
// (ConfigString), flags and counters that the start-up scenes share, the preference-key names that several
// parts use, and a few small functions. No instances; every member is shared. Main thread only.
class GameConfigs {
  public:
    // ---- Values of the configuration document (LoadConfig) ----
    static inline bool configLoaded = false;
    static inline std::string gameKey;
    static inline std::string gameAlias;
    static inline std::string gameName;
    static inline std::vector<uint32_t> hiScoreAddress{0};
    static inline bool isDecimal = false;
    static inline bool isShort = false;
    static inline bool useDynamicStartButton = false;
    static inline int gameModeAddress = -1;
    static inline std::vector<int> actionModeList;
    static inline std::string selectedRomName = "ROMs/R_{0}";
    static inline std::vector<std::string> romNames;
    static inline std::vector<std::string> romLanguages;
    static inline std::vector<std::string> romAlias;      // filled by nothing (see the game-choice scene)
    static inline std::vector<std::string> coverRomWith;  // filled by nothing
    static inline std::string iOS_AppId;
    static inline std::string iOS_leaderboardName;
    static inline std::string iOS_gameID;
    static inline std::string facebookAppID;
    static inline uint32_t Port = 0;
    static inline std::string android_AppId;
    static inline std::string android_gameID;
    static inline std::string facebookAppLinkURL;
    static inline std::string facebookAppImageURL;
    static inline std::string xpromo_router;
    static inline std::string GameCode;
    static inline int GameClientVersion = 0;
    static inline std::vector<LocalNotificationData> localNotificationData;  // 7 entries once loaded
    static inline std::vector<ScheduledNotificationData> scheduledNotifications;

    // ---- Flags and counters shared at run time ----
    static inline float countProcessInit = 0;
    static inline bool isInitGameCompleted = false;
    static inline bool isInteractableStart = true;
    static inline float nativeRender = 1.0f;
    static inline bool isSignInGG = false;
    static inline float scaleFactor = 0;
    static inline int marginRight = 0;
    static inline bool isLoadedCrossPromo = false;
    static inline bool isLoadedLogo = false;
    static inline bool isNotCompletedCrossPromo = false;
    static inline bool removeEmoji = true;
    static inline int rewindDuration = 15;  // seconds
    static constexpr int numberRomInBundle = 1;

    // The app's private storage folder followed by "/Settings"; downloaded configuration lives there.
    static std::string SETTING_PATH();

    // ---- Preference-backed values (read and written through the store on every access) ----
    // The ROM image's language code, "KEY_ROM_LANGUAGE_CODE", default "EN".
    static std::string ROMLanguageCode();
    static void SetROMLanguageCode(const std::string& code);
    // The selected game of the bundle, "indexGame", default 0.
    static int indexGame();
    static void SetIndexGame(int index);

    // ---- Preference-key names shared by several parts ----
    static constexpr const char* KEY_ROM_LANGUAGE_CODE = "KEY_ROM_LANGUAGE_CODE";
    static constexpr const char* KEY_INDEX_GAME = "indexGame";
    static constexpr const char* KEY_LAST_VERSION = "KEY_LAST_VERSION";
    static constexpr const char* KEY_RATE_US_COUNT = "RateUsCount";
    static constexpr const char* KEY_EMAIL_SUBSCRIBE_COUNT = "KEY_EMAIL_COLLECTION_COUNT";
    static constexpr const char* KEY_SHOULD_ASK_FOR_LOCATION_PERMISSION =
        "KEY_SHOULD_ASK_FOR_LOCATION_PERMISSION";
    static constexpr const char* KEY_IS_NEW_VERSION_AVAILABLE = "IS_NEW_VERSION_AVAILABLE";
    static constexpr const char* KEY_URL_NEW_VERSION = "KEY_URL_NEW_VERSION";
    static constexpr const char* KEY_BUTTON_LAYOUT = "KEY_BUTTON_LAYOUT";
    static constexpr const char* KEY_CONTROLLER_STYLE = "KEY_CONTROLLER_STYLE";
    static constexpr const char* KEY_CONTROLLER_OPACITY = "KEY_CONTROLLER_OPACITY";
    static constexpr const char* KEY_VIBRATION_MODE = "KEY_VIBRATION_MODE";
    static constexpr const char* KEY_FILTER_MODE = "key_classic_filter";
    static constexpr const char* KEY_FIRST_LAUNCH = "key_age_avaliable";
    static constexpr const char* KEY_EMAIL_FILLED = "email_filled";
    static constexpr const char* KEY_HIDE_SUBSCRIBE_DIALOG = "HideSubscribeDialog";
    static constexpr const char* KEY_USER_AGE = "KEY_USER_AGE";
    static constexpr const char* KEY_ENABLE_NOTIFICATION = "KEY_ENABLE_NOTIFICATION";
    static constexpr const char* KEY_FIREBASE_TOKEN = "KEY_FIREBASE_TOKEN";
    static constexpr const char* KEY_AGE_CONFIRMED = "KEY_AGE_CONFIRMED";
    static constexpr const char* KEY_CONSENT_ACCEPTED = "KEY_CONSENT_ACCEPTED";
    static constexpr const char* KEY_LEGAL_REFERENCE_VERSION = "KEY_LEGAL_REFERENCE_VERSION";
    static constexpr const char* KEY_COUNTRY_REFERENCE_VERSION = "KEY_COUNTRY_REFERENCE_VERSION";
    static constexpr const char* KEY_LEGAL_REFERENCE_UPDATED = "KEY_LEGAL_REFERENCE_UPDATED";
    static constexpr const char* KEY_COUNTRY_REFERENCE_UPDATED = "KEY_COUNTRY_REFERENCE_UPDATED";
    static constexpr const char* KEY_SAVED_COUNTRY_CODE = "KEY_SAVED_COUNTRY_CODE";
    static constexpr const char* KEY_SAVED_COUNTRY_TYPE = "KEY_SAVED_COUNTRY_TYPE";

    // ---- Consent part (defined by the consent subsystem, which holds its rules) ----
    enum class TYPE_COUNTRY_INDEX { consent = 0, coppa = 1, legal = 2, rest = 3 };
    static inline std::string idDefaultType = "legal";
    static inline int idDefaultAge = 13;
    static inline int USER_AGE_GATE = 0;
    static inline TYPE_COUNTRY_INDEX eCountryType = TYPE_COUNTRY_INDEX::rest;
    static inline bool isInCountryIndex = false;
    static inline bool isDownloadedCountryIndex = false;
    static inline bool isUpdateCountryIndexCompleted = false;
    static inline std::string countryCode;
    // Stored flags: true when the key holds 1; setting stores 1 or 0.
    static bool AgeChanged();  // "KEY_AGE_CONFIRMED", default 0
    static void SetAgeChanged(bool value);
    static bool ConsentAccepted();  // "KEY_CONSENT_ACCEPTED", default 0
    static void SetConsentAccepted(bool value);
    static bool FirstLaunch();  // "key_age_avaliable", default 1
    static void SetFirstLaunch(bool value);
    static bool LegalReferenceUpdated();  // "KEY_LEGAL_REFERENCE_UPDATED", default 0
    static void SetLegalReferenceUpdated(bool value);
    static bool CountryRefenrenceUpdated();  // "KEY_COUNTRY_REFERENCE_UPDATED", default 0
    static void SetCountryRefenrenceUpdated(bool value);
    // The last applied versions "L" and "C" of the legal index, default 1; the country class and code saved
    // when consent was last accepted (class default rest, code default empty).
    static int LegalReferenceVersion();
    static void SetLegalReferenceVersion(int version);
    static int CountryReferenceVersion();
    static void SetCountryReferenceVersion(int version);
    static TYPE_COUNTRY_INDEX SavedCountryType();
    static void SetSavedCountryType(TYPE_COUNTRY_INDEX type);
    static std::string SavedCountryCode();
    static void SetSavedCountryCode(const std::string& code);
    // The device's country code as the last application of the country index found it.
    static const std::string& CountryCode() { return countryCode; }
    // Every collector of usage data asks this: the stored consent.
    static bool CanCollectData();
    // Consent given and the user not under age: what push notifications need.
    static bool IsOverAge();
    // Applies the stored (else the shipped) legal index and country index: the country's class and age
    // limit, and the consent flags when the class changed with the country. Ends by setting
    // isUpdateCountryIndexCompleted; a malformed index throws before that. Defined by the consent part.
    static void UpdateCountryIndex();

    // ---- Functions ----
    // Reads the document into the values above; runs once, when the app core's game manager is created.
    static void LoadConfig();
    // The key's value as text; empty (and an error logged) when the document lacks it.
    static std::string GetValue(const std::string& key, const nlohmann::json& dict);
    // The display name of a ROM language code ("en" -> "English", "es" -> "Español ", ...).
    static std::string GetLanguage(const std::string& languageCode, bool toUpper);
    // The app version without its dots as a decimal number (1.2.3 -> 123); 0 when that is no number.
    static int internalGetClientVersion();
    // Removes every character from 50,000 up (emoji among them) from the reminder texts.
    static void ReplaceEmoji();
    // Screen diagonal in inches; a tablet from 6 inches up.
    static float GetScreenSize();
    static bool IsTablet();
    static std::string Fill2Digits(int digit);
    static int FindKeyOccurence(const std::string& keyword, const nlohmann::json& dict);

    // Every shared value back to its first-use value, as in a fresh process.
    static void ResetToInitialValues();

  private:
    static void ChooseRomImage();
    static void ReadDynamicStartButton(const nlohmann::json& dict);
    static void ReadLocalNotifications(const nlohmann::json& dict);
};

}  // namespace app
