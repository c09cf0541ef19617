/*
 * Checks how GameConfigs fills its values from the JSON text in ConfigString::value, together with
 * the device language, the stored preferences and the localisation. A test prepares these inputs
 * first, then calls LoadConfig and reads the getters and the captured error log. Tests that load
 * several times call ResetToInitialValues before a further load, so that values from one document
 * don't pass for values of the next. The later tests call the helper functions and
 * preference-backed getters directly, without a load.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/ConfigString.h"
#include "app/GameConfigs.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestWorld.h"
#include "toolkit/MyLocalizationManager.h"

using app::GameConfigs;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class Config : public testing::Test {
  protected:
    // The document is a global string, so a change would reach later tests unless TearDown puts it
    // back. The saved copy is also the base for document().
    void SetUp() override { shipped = app::ConfigString::value; }
    void TearDown() override { app::ConfigString::value = shipped; }
    void device(const std::string& language) { t.world().application().info().systemLanguage = language; }
    // The shipped document with some keys replaced (a null value removes the key).
    void document(const nlohmann::json& changes) {
        // Starts from the shipped text and not from the current one, so changes from an earlier
        // call don't add up.
        auto doc = nlohmann::json::parse(shipped);
        for (const auto& [key, value] : changes.items()) {
            if (value.is_null())
                doc.erase(key);
            else
                doc[key] = value;
        }
        // Only replaces the text; a LoadConfig has to follow before the getters show the change.
        app::ConfigString::value = doc.dump();
    }

    testing_support::TestWorld t;
    testing_support::LogCapture log;
    std::string shipped;
};

TEST_F(Config, ShippedDocumentIsAnObjectOfStringsWithoutSecrets) {
    auto doc = nlohmann::json::parse(app::ConfigString::value);
    ASSERT_TRUE(doc.is_object());
    // Numbers, flags and lists are also kept as text in this document, and the loader converts
    // them. The key is printed to show which entry breaks the rule.
    for (const auto& [key, value] : doc.items())
        EXPECT_TRUE(value.is_string()) << key;
    for (const char* secret : {"keyStorePW", "keyAliasPW", "android_Noah_SecretKey", "iOS_Noah_SecretKey",
                               "android_tapdaq_clientKey", "iOS_tapdaq_clientKey",
                               "Android_Fyber_Security_Token", "iOS_Fyber_Security_Token"})
        EXPECT_EQ(doc.value(secret, "missing"), "") << secret;
}

TEST_F(Config, LoadsTheShippedValues) {
    GameConfigs::LoadConfig();
    EXPECT_TRUE(GameConfigs::configLoaded());
    EXPECT_EQ(GameConfigs::gameAlias(), "Velmora");
    EXPECT_EQ(GameConfigs::gameName(), "Velmora Classic");
    EXPECT_EQ(GameConfigs::gameKey().size(), 36u);
    EXPECT_THAT(GameConfigs::hiScoreAddress(), ElementsAre(0xFFBEF2u));
    EXPECT_TRUE(GameConfigs::isDecimal());
    EXPECT_FALSE(GameConfigs::isShort());
    EXPECT_THAT(GameConfigs::romLanguages(), ElementsAre("EN", "EU"));
    EXPECT_THAT(GameConfigs::romNames(), ElementsAre("VELMORA_U.68K", "VELMORA_E.68K"));
    EXPECT_EQ(GameConfigs::xpromo_router(), "velmora_router");
    EXPECT_EQ(GameConfigs::GameCode(), "VL");
    EXPECT_EQ(GameConfigs::Port(), 0u);
    // Address 0 and the list {0} come from a document that has the dynamicStartButton key. Without
    // that key the same getters answer -1 and an empty list, as DynamicStartButtonOnlyWithItsKey
    // checks.
    EXPECT_FALSE(GameConfigs::useDynamicStartButton());
    EXPECT_EQ(GameConfigs::gameModeAddress(), 0);
    EXPECT_THAT(GameConfigs::actionModeList(), ElementsAre(0));
    EXPECT_EQ(GameConfigs::GameClientVersion(), 100);
    // A load of the shipped document logs no error, so the tests below can put a logged error down
    // to the change they made.
    EXPECT_THAT(log.errors(), IsEmpty());
    EXPECT_EQ(GameConfigs::SETTING_PATH(), t.storage().string() + "/Settings");
}

TEST_F(Config, ReminderRecordsComeFromTheDocumentAndTheLocalisation) {
    // Has to come before the load, because the reminder texts are taken from the localisation
    // while loading.
    device("English");
    GameConfigs::LoadConfig();
    // The delay is in seconds, with 86400 to a day: 1'123'200 is 13 days. The hour, minute and
    // second are a separate time of day and are not added to the delay.
    struct Expected {
        int64_t delay;
        int hour, minute, second;
    } expected[] = {{3600, 0, 0, 0},        {2 * 86400, 16, 45, 0}, {4 * 86400, 16, 42, 0},
                    {7 * 86400, 16, 37, 0}, {1'123'200, 16, 53, 0}, {28 * 86400, 16, 51, 0},
                    {42 * 86400, 16, 46, 0}};
    // Stops the test on a wrong count, since the loop indexes up to 6.
    ASSERT_EQ(GameConfigs::localNotificationData().size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        const auto& r = GameConfigs::localNotificationData()[i];
        EXPECT_EQ(r.delay, expected[i].delay) << i;
        EXPECT_EQ(r.hour, expected[i].hour) << i;
        EXPECT_EQ(r.minute, expected[i].minute) << i;
        EXPECT_EQ(r.second, expected[i].second) << i;
        EXPECT_EQ(r.title, "Ostrine");
        EXPECT_FALSE(r.content.empty());
    }
    EXPECT_EQ(GameConfigs::localNotificationData()[0].content, "Velmora is waiting for you! ")
        << "the emoji goes, the blank before it stays";
    EXPECT_EQ(GameConfigs::localNotificationData()[1].content, "Your adventure continues. Jump back in!");
}

TEST_F(Config, ReminderValuesParseCountUnitAndTime) {
    // A value reads count-unit-hh:mm:ss. The unit h counts 3600 s and the other units tried here
    // count days, even the unknown x: "3-x-08:05:09" gives 3 * 86400 s and the time 8:05:09.
    struct Case {
        const char* value;
        int64_t delay;
        int hour, minute, second;
    } cases[] = {
        {"1-h-00:00:00", 3600, 0, 0, 0},
        {"13-d-16:53:00", 1'123'200, 16, 53, 0},
        {"3-x-08:05:09", 3 * 86400, 8, 5, 9},
        {"0-h-23:59:59", 0, 23, 59, 59},
    };
    for (const auto& c : cases) {
        GameConfigs::ResetToInitialValues();
        document({{"local_notification_4", c.value}});
        GameConfigs::LoadConfig();
        // The keys count from 1 and the records from 0, so local_notification_4 fills record 3.
        const auto& r = GameConfigs::localNotificationData()[3];
        EXPECT_EQ(r.delay, c.delay) << c.value;
        // Packs the time into one number for a single comparison: 8:05:09 becomes 80509. Minutes
        // and seconds stay below 100, so different times can't give the same number.
        EXPECT_EQ(r.hour * 10000 + r.minute * 100 + r.second, c.hour * 10000 + c.minute * 100 + c.second)
            << c.value;
    }
}

TEST_F(Config, MissingOrMalformedReminderKeepsItsInitialRecord) {
    // The three cases are a removed key (null), a text without the three parts, and a time without
    // seconds.
    for (nlohmann::json bad : {nlohmann::json(), nlohmann::json("soon"), nlohmann::json("2-d-16:45")}) {
        GameConfigs::ResetToInitialValues();
        log.clear();
        document({{"local_notification_2", bad}});
        GameConfigs::LoadConfig();
        // The record keeps its initial values as a whole. "2-d-16:45" has a usable count and unit,
        // yet the delay stays 0, so a value that fails late leaves nothing half written.
        const auto& r = GameConfigs::localNotificationData()[1];
        EXPECT_EQ(r.delay, 0);
        EXPECT_EQ(r.hour, 17);
        EXPECT_EQ(r.minute, 15);
        EXPECT_EQ(r.second, 0);
        EXPECT_EQ(r.title, "");
        EXPECT_EQ(r.content, "");
        EXPECT_EQ(GameConfigs::localNotificationData()[2].delay, 4 * 86400) << "the others still load";
        EXPECT_FALSE(log.errors().empty());
    }
}

// One start state and its result: the device language and stored code before the load, then the
// image chosen and the code read back afterwards.
struct RomCase {
    const char* device;
    const char* stored;  // nullptr: nothing stored
    const char* romName;
    const char* storedAfter;
};

// An English device follows the stored code. The French and Russian cases get the EN image even
// with EU stored, and the stored EU is left as it was.
TEST_F(Config, RomImageFollowsTheDeviceLanguageAndTheStoredCode) {
    const RomCase cases[] = {
        {"English", nullptr, "ROMs/R_EN", "EN"}, {"English", "EN", "ROMs/R_EN", "EN"},
        {"English", "EU", "ROMs/R_EU", "EU"},    {"French", nullptr, "ROMs/R_EN", "EN"},
        {"French", "EU", "ROMs/R_EN", "EU"},     {"Russian", "EU", "ROMs/R_EN", "EU"},
    };
    for (const auto& c : cases) {
        GameConfigs::ResetToInitialValues();
        MyClasses::MyLocalizationManager::Reset();
        // Clears the code stored by the case before; otherwise a case with nothing stored would
        // start with that one.
        t.world().prefs().deleteAll();
        if (c.stored)
            GameConfigs::SetROMLanguageCode(c.stored);
        device(c.device);
        GameConfigs::LoadConfig();
        EXPECT_EQ(GameConfigs::selectedRomName(), c.romName)
            << c.device << " " << (c.stored ? c.stored : "-");
        EXPECT_EQ(GameConfigs::ROMLanguageCode(), c.storedAfter) << c.device;
        // ROMLanguageCode answers EN when nothing is stored, so the check above can't tell a
        // stored EN from the default. The key itself can: loading on an English device writes it,
        // while French with nothing stored leaves it absent.
        EXPECT_EQ(t.world().prefs().hasKey(GameConfigs::KEY_ROM_LANGUAGE_CODE),
                  c.stored || std::string(c.device) == "English");
    }
}

TEST_F(Config, RomListsThatCannotBeMatchedUseTheEnImage) {
    struct Case {
        const char* languages;
        const char* names;
        const char* error;
    } cases[] = {
        {"EN", "VELMORA_U.68K", "ROM: romLaguages < 1, use default US ROM"},
        {"EN,EU", "VELMORA_U.68K", "ROM: CONFIG ERROR: LANGUAGES AND ROM NAMES INDICES DO NOT MATCH"},
    };
    for (const auto& c : cases) {
        GameConfigs::ResetToInitialValues();
        log.clear();
        // Stores a code other than EN, so that the EN image expected below doesn't simply follow
        // from the stored code.
        GameConfigs::SetROMLanguageCode("EU");
        document({{"selectedRomLanguages", c.languages}, {"selectedRomName", c.names}});
        GameConfigs::LoadConfig();
        EXPECT_EQ(GameConfigs::selectedRomName(), "ROMs/R_EN");
        // ElementsAre also requires that this is the single error logged.
        EXPECT_THAT(log.errors(), ElementsAre(c.error));
    }
}

TEST_F(Config, DynamicStartButtonOnlyWithItsKey) {
    // With the key removed, the address 77 is not read at all: the getter answers -1.
    document({{"dynamicStartButton", nullptr}, {"gameModeAddress", "77"}});
    GameConfigs::LoadConfig();
    EXPECT_FALSE(GameConfigs::useDynamicStartButton());
    EXPECT_EQ(GameConfigs::gameModeAddress(), -1);
    EXPECT_THAT(GameConfigs::actionModeList(), IsEmpty());

    GameConfigs::ResetToInitialValues();
    // Empty parts between or after semicolons are skipped, so "1;;3;" gives 1 and 3.
    document({{"dynamicStartButton", "2"}, {"gameModeAddress", "16760600"}, {"actionModeList", "1;;3;"}});
    GameConfigs::LoadConfig();
    EXPECT_TRUE(GameConfigs::useDynamicStartButton());
    EXPECT_EQ(GameConfigs::gameModeAddress(), 16760600);
    EXPECT_THAT(GameConfigs::actionModeList(), ElementsAre(1, 3));

    GameConfigs::ResetToInitialValues();
    log.clear();
    // The x is not a number. The valid 1 before it is dropped as well, the button is switched off,
    // and one error is logged.
    document({{"dynamicStartButton", "1"}, {"actionModeList", "1;x"}});
    GameConfigs::LoadConfig();
    EXPECT_FALSE(GameConfigs::useDynamicStartButton());
    EXPECT_THAT(GameConfigs::actionModeList(), IsEmpty());
    EXPECT_THAT(log.errors(), ElementsAre("OSR: [LoadConfig] - Cannot config start button"));
    EXPECT_EQ(GameConfigs::GameCode(), "VL") << "the load goes on";
}

TEST_F(Config, MissingKeysAndANonObjectDocument) {
    document({{"GameCode", nullptr}, {"hiscoreDecimal", nullptr}});
    GameConfigs::LoadConfig();
    EXPECT_EQ(GameConfigs::GameCode(), "");
    EXPECT_FALSE(GameConfigs::isDecimal());
    // Contains and not ElementsAre, because other messages may stand beside this one.
    EXPECT_THAT(log.errors(), testing::Contains("CONTROL: ERROR - NO CONFIG FOUND FOR KEY GameCode"));

    for (const char* text : {"[1,2]", "not json", ""}) {
        GameConfigs::ResetToInitialValues();
        app::ConfigString::value = text;
        GameConfigs::LoadConfig();
        // The flag says that a load has run, not that it found usable values.
        EXPECT_TRUE(GameConfigs::configLoaded()) << text;
        // The {0} is the place for the language code. It stays unfilled here, since without a
        // usable document no image is chosen.
        EXPECT_EQ(GameConfigs::selectedRomName(), "ROMs/R_{0}");
        EXPECT_THAT(GameConfigs::hiScoreAddress(), ElementsAre(0u));
        EXPECT_EQ(GameConfigs::localNotificationData().size(), 7u);
        // The client version doesn't depend on the document, so it is right even when the text
        // can't be parsed.
        EXPECT_EQ(GameConfigs::GameClientVersion(), 100);
    }
}

TEST_F(Config, GetValueTurnsEveryValueIntoText) {
    auto dict = nlohmann::json::parse(R"({"s":"text","n":12,"f":1.5,"b":true,"z":null})");
    EXPECT_EQ(GameConfigs::GetValue("s", dict), "text");
    EXPECT_EQ(GameConfigs::GetValue("n", dict), "12");
    EXPECT_EQ(GameConfigs::GetValue("f", dict), "1.5");
    EXPECT_EQ(GameConfigs::GetValue("b", dict), "True");
    // A null value and an absent key both read as empty text, so a caller can't tell them apart by
    // the result.
    EXPECT_EQ(GameConfigs::GetValue("z", dict), "");
    EXPECT_EQ(GameConfigs::GetValue("absent", dict), "");
    EXPECT_EQ(
        GameConfigs::FindKeyOccurence("local_notification_", nlohmann::json::parse(app::ConfigString::value)),
        7);
}

TEST_F(Config, ClientVersionIsTheVersionWithoutDots) {
    // The dots are removed and the rest is read as an int: "1.10.2" gives 1102. A letter, an empty
    // text or a number too large for int (9999999999 is above 2147483647) gives 0. The result
    // doesn't order versions of different shape: 2.0 gives 20, less than the 123 of 1.2.3.
    struct Case {
        const char* version;
        int number;
    } cases[] = {{"1.2.3", 123}, {"1.10.2", 1102}, {"2.0", 20}, {"1.2b", 0}, {"", 0}, {"99.99.99.99.99", 0}};
    for (const auto& c : cases) {
        t.world().application().info().version = c.version;
        EXPECT_EQ(GameConfigs::internalGetClientVersion(), c.number) << c.version;
    }
}

TEST_F(Config, LanguageNamesOfRomCodes) {
    // The code matches in either case, and the flag alone picks the upper-case name. A code
    // without an entry, such as "it", gives English. The blanks at the end of some names belong to
    // the result and must stay in the comparison.
    struct Case {
        const char* code;
        bool upper;
        const char* name;
    } cases[] = {
        {"en", false, "English"},  {"ES", true, "ESPAÑOL "}, {"es", false, "Español "},
        {"Fr", false, "Français"}, {"fr", true, "FRANÇAIS"}, {"DE", false, "Deutsch "},
        {"jp", false, "Japanese"}, {"EU", true, "EUROPEAN"}, {"??", false, "????"},
        {"it", false, "English"},  {"", true, "ENGLISH"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameConfigs::GetLanguage(c.code, c.upper), c.name) << c.code;
}

TEST_F(Config, SmallFunctions) {
    EXPECT_EQ(GameConfigs::Fill2Digits(7), "07");
    EXPECT_EQ(GameConfigs::Fill2Digits(12), "12");
    EXPECT_EQ(GameConfigs::Fill2Digits(0), "00");
    // A reference into the world's application info, so the assignments below act on what
    // GameConfigs reads.
    auto& info = t.world().application().info();
    info.screenWidth = 1920;
    info.screenHeight = 1080;
    // The diagonal of 1920 x 1080 is about 2203 pixels; divided by 96 that is 22.95 inches.
    info.dpi = 0;
    EXPECT_NEAR(GameConfigs::GetScreenSize(), 22.95f, 0.01f)
        << "96 dots per inch when the platform reports 0";
    EXPECT_TRUE(GameConfigs::IsTablet());
    // The same pixels at 440 dots per inch measure about 5 inches, too small for a tablet.
    info.dpi = 440;
    EXPECT_FALSE(GameConfigs::IsTablet());
}

TEST_F(Config, PreferenceBackedValuesAndConsentFlags) {
    auto& prefs = t.world().prefs();
    EXPECT_EQ(GameConfigs::ROMLanguageCode(), "EN");
    EXPECT_EQ(GameConfigs::indexGame(), 0);
    GameConfigs::SetIndexGame(2);
    EXPECT_EQ(prefs.getInt("indexGame"), 2);

    EXPECT_TRUE(GameConfigs::FirstLaunch());
    EXPECT_FALSE(GameConfigs::ConsentAccepted());
    EXPECT_FALSE(GameConfigs::AgeChanged());
    EXPECT_FALSE(GameConfigs::LegalReferenceUpdated());
    EXPECT_FALSE(GameConfigs::CountryRefenrenceUpdated());
    GameConfigs::SetConsentAccepted(true);
    GameConfigs::SetFirstLaunch(false);
    GameConfigs::SetCountryRefenrenceUpdated(true);
    EXPECT_EQ(prefs.getInt("KEY_CONSENT_ACCEPTED"), 1);
    // SetFirstLaunch(false) stores its 0 under this key. The fallback of -1 shows that the 0 was
    // written and is not just a default.
    EXPECT_EQ(prefs.getInt("key_age_avaliable", -1), 0);
    EXPECT_EQ(prefs.getInt("KEY_COUNTRY_REFERENCE_UPDATED"), 1);
    // Written straight to the preferences, since the value 2 can't come from a bool.
    prefs.setInt("KEY_AGE_CONFIRMED", 2);
    EXPECT_FALSE(GameConfigs::AgeChanged()) << "only 1 reads true";

    EXPECT_EQ(GameConfigs::idDefaultType(), "legal");
    EXPECT_EQ(GameConfigs::idDefaultAge(), 13);
    EXPECT_EQ(GameConfigs::eCountryType(), GameConfigs::TYPE_COUNTRY_INDEX::rest);
    // Joined with ||, so one expectation fails as soon as any of the three flags is set.
    EXPECT_FALSE(GameConfigs::isInCountryIndex() || GameConfigs::isDownloadedCountryIndex() ||
                 GameConfigs::isUpdateCountryIndexCompleted());
}

}  // namespace
