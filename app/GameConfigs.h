#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/LocalNotificationData.h"
#include "app/ScheduledNotificationData.h"

namespace app {

// The configuration of the app: the per-game values read once from the compiled document (ConfigString),
// flags and counters that the start-up scenes share, the preference-key names that several parts use, and
// a few small functions. No instances: the shared values are forwards to the current world's run state
// (Run below), so every world starts with the values of a fresh start. Main thread only.
class GameConfigs {
  public:
    // ---- Values of the configuration document (LoadConfig) ----
    static bool& configLoaded() { return run().configLoaded; }
    static std::string& gameKey() { return run().gameKey; }
    static std::string& gameAlias() { return run().gameAlias; }
    static std::string& gameName() { return run().gameName; }
    static std::vector<uint32_t>& hiScoreAddress() { return run().hiScoreAddress; }
    static bool& isDecimal() { return run().isDecimal; }
    static bool& isShort() { return run().isShort; }
    static bool& useDynamicStartButton() { return run().useDynamicStartButton; }
    static int& gameModeAddress() { return run().gameModeAddress; }
    static std::vector<int>& actionModeList() { return run().actionModeList; }
    static std::string& selectedRomName() { return run().selectedRomName; }
    static std::vector<std::string>& romNames() { return run().romNames; }
    static std::vector<std::string>& romLanguages() { return run().romLanguages; }
    static std::vector<std::string>& romAlias() {
        return run().romAlias;
    }  // filled by nothing (see the game-choice scene)
    static std::vector<std::string>& coverRomWith() { return run().coverRomWith; }  // filled by nothing
    static std::string& iOS_AppId() { return run().iOS_AppId; }
    static std::string& iOS_leaderboardName() { return run().iOS_leaderboardName; }
    static std::string& iOS_gameID() { return run().iOS_gameID; }
    static std::string& facebookAppID() { return run().facebookAppID; }
    static uint32_t& Port() { return run().Port; }
    static std::string& android_AppId() { return run().android_AppId; }
    static std::string& android_gameID() { return run().android_gameID; }
    static std::string& facebookAppLinkURL() { return run().facebookAppLinkURL; }
    static std::string& facebookAppImageURL() { return run().facebookAppImageURL; }
    static std::string& xpromo_router() { return run().xpromo_router; }
    static std::string& GameCode() { return run().GameCode; }
    static int& GameClientVersion() { return run().GameClientVersion; }
    static std::vector<LocalNotificationData>& localNotificationData() {
        return run().localNotificationData;
    }  // 7 entries once loaded
    static std::vector<ScheduledNotificationData>& scheduledNotifications() {
        return run().scheduledNotifications;
    }

    // ---- Flags and counters shared at run time ----
    static float& countProcessInit() { return run().countProcessInit; }
    static bool& isInitGameCompleted() { return run().isInitGameCompleted; }
    static bool& isInteractableStart() { return run().isInteractableStart; }
    static float& nativeRender() { return run().nativeRender; }
    static bool& isSignInGG() { return run().isSignInGG; }
    static float& scaleFactor() { return run().scaleFactor; }
    static int& marginRight() { return run().marginRight; }
    static bool& isLoadedCrossPromo() { return run().isLoadedCrossPromo; }
    static bool& isLoadedLogo() { return run().isLoadedLogo; }
    static bool& isNotCompletedCrossPromo() { return run().isNotCompletedCrossPromo; }
    static bool& removeEmoji() { return run().removeEmoji; }
    static int& rewindDuration() { return run().rewindDuration; }  // seconds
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
    static std::string& idDefaultType() { return run().idDefaultType; }
    static int& idDefaultAge() { return run().idDefaultAge; }
    static int& USER_AGE_GATE() { return run().USER_AGE_GATE; }
    static TYPE_COUNTRY_INDEX& eCountryType() { return run().eCountryType; }
    static bool& isInCountryIndex() { return run().isInCountryIndex; }
    static bool& isDownloadedCountryIndex() { return run().isDownloadedCountryIndex; }
    static bool& isUpdateCountryIndexCompleted() { return run().isUpdateCountryIndexCompleted; }
    static std::string& countryCode() { return run().countryCode; }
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
    static const std::string& CountryCode() { return countryCode(); }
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

    // The run state behind the shared values above: one per world, with the values of a fresh start.
    struct Run {
        bool configLoaded = false;
        std::string gameKey{};
        std::string gameAlias{};
        std::string gameName{};
        std::vector<uint32_t> hiScoreAddress{0};
        bool isDecimal = false;
        bool isShort = false;
        bool useDynamicStartButton = false;
        int gameModeAddress = -1;
        std::vector<int> actionModeList{};
        std::string selectedRomName = "ROMs/R_{0}";
        std::vector<std::string> romNames{};
        std::vector<std::string> romLanguages{};
        std::vector<std::string> romAlias{};
        std::vector<std::string> coverRomWith{};
        std::string iOS_AppId{};
        std::string iOS_leaderboardName{};
        std::string iOS_gameID{};
        std::string facebookAppID{};
        uint32_t Port = 0;
        std::string android_AppId{};
        std::string android_gameID{};
        std::string facebookAppLinkURL{};
        std::string facebookAppImageURL{};
        std::string xpromo_router{};
        std::string GameCode{};
        int GameClientVersion = 0;
        std::vector<LocalNotificationData> localNotificationData{};
        std::vector<ScheduledNotificationData> scheduledNotifications{};
        float countProcessInit = 0;
        bool isInitGameCompleted = false;
        bool isInteractableStart = true;
        float nativeRender = 1.0f;
        bool isSignInGG = false;
        float scaleFactor = 0;
        int marginRight = 0;
        bool isLoadedCrossPromo = false;
        bool isLoadedLogo = false;
        bool isNotCompletedCrossPromo = false;
        bool removeEmoji = true;
        int rewindDuration = 15;
        std::string idDefaultType = "legal";
        int idDefaultAge = 13;
        int USER_AGE_GATE = 0;
        TYPE_COUNTRY_INDEX eCountryType = TYPE_COUNTRY_INDEX::rest;
        bool isInCountryIndex = false;
        bool isDownloadedCountryIndex = false;
        bool isUpdateCountryIndexCompleted = false;
        std::string countryCode{};
    };
    static Run& run();

  private:
    static void ChooseRomImage();
    static void ReadDynamicStartButton(const nlohmann::json& dict);
    static void ReadLocalNotifications(const nlohmann::json& dict);
};

}  // namespace app
