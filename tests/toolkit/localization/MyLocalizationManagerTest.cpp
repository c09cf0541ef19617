/*
 * Checks how the localisation manager chooses a language, turns keys into texts and answers when a
 * key, a cell or the whole table is missing. The fixture's world supplies the system language, the
 * preferences and the resource root. The first use of the manager picks the language and loads the
 * table, so a test sets up the world before its first lookup. LoadLanguage then switches language
 * explicitly, and Reset lets the first-use choice happen again within one test.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TestWorld.h"
#include "toolkit/MyLocalizationManager.h"

using MyClasses::MyLocalizationManager;
using ELanguage = MyLocalizationManager::ELanguage;

namespace {

class Localization : public testing::Test {
  protected:
    // Call this before the first use of the manager, or after a Reset, since the system language
    // is consulted at first use.
    void deviceLanguage(const std::string& language) {
        t.world().application().info().systemLanguage = language;
    }
    testing_support::TestWorld t;
};

// The system's name for a language, its code and its column header are separate things:
// "Portuguese" gives the code "pt" and the column "Br_Portuguese".
struct LanguageCase {
    const char* system;
    ELanguage language;
    const char* code;
    const char* column;
    const char* text;  // of _LOCAL_NOTIFICATION_2 in the shipped table
};

TEST_F(Localization, LanguageComesFromTheSystemLanguageOnFirstUse) {
    // Dutch and Japanese expect English, the fallback for system languages that are not mapped.
    // Japanese falls back even though the enum has ja_JP.
    const LanguageCase cases[] = {
        {"English", ELanguage::English, "en", "English", "Your adventure continues. Jump back in!"},
        {"Dutch", ELanguage::English, "en", "English", "Your adventure continues. Jump back in!"},
        {"Japanese", ELanguage::English, "en", "English", "Your adventure continues. Jump back in!"},
        {"French", ELanguage::French, "fr", "French", "Votre aventure continue. Revenez jouer !"},
        {"German", ELanguage::German, "de", "German", "Dein Abenteuer geht weiter. Spiel wieder mit!"},
        {"Italian", ELanguage::Italian, "it", "Italian", "La tua avventura continua. Torna a giocare!"},
        {"Spanish", ELanguage::Spanish, "es", "Spanish", "Tu aventura continúa. ¡Vuelve a jugar!"},
        {"Portuguese", ELanguage::Br_Portuguese, "pt", "Br_Portuguese",
         "Sua aventura continua. Volte a jogar!"},
        {"Russian", ELanguage::Russian, "ru", "Russian",
         "Твоё приключение продолжается. Возвращайся в игру!"},
    };
    for (const auto& c : cases) {
        // Without the reset, the language chosen for the first case would stay in force for the
        // rest.
        MyLocalizationManager::Reset();
        deviceLanguage(c.system);
        EXPECT_EQ(MyLocalizationManager::LoadKey("_LOCAL_NOTIFICATION_2"), c.text) << c.system;
        EXPECT_EQ(MyLocalizationManager::Language(), c.language) << c.system;
        EXPECT_EQ(MyLocalizationManager::LanguageCode(), c.code) << c.system;
        // The index counts language columns only, leaving out the key column: English is 0, French
        // 1 and German 3. A bad index makes at() throw, which fails the test.
        EXPECT_EQ(MyLocalizationManager::LanguageKeys().at(
                      static_cast<size_t>(MyLocalizationManager::LanguageIndex())),
                  c.column);
        // The choice is also stored as the enum's number. The default of -1 makes a missing
        // preference show up as a mismatch.
        EXPECT_EQ(t.world().prefs().getInt("Localization", -1), static_cast<int>(c.language));
    }
}

TEST_F(Localization, LanguageCodeAloneAlsoChoosesAndLoads) {
    deviceLanguage("Russian");
    // No key has been looked up yet, so this call has to trigger the choice itself rather than
    // return an unset code.
    EXPECT_EQ(MyLocalizationManager::LanguageCode(), "ru");
    EXPECT_EQ(MyLocalizationManager::Language(), ELanguage::Russian);
}

TEST_F(Localization, MissingKeysComeBackAsTheKey) {
    EXPECT_EQ(MyLocalizationManager::LoadKey("_NOT_IN_THE_TABLE"), "_NOT_IN_THE_TABLE");
    EXPECT_FALSE(MyLocalizationManager::CheckKey("_NOT_IN_THE_TABLE"));
    EXPECT_TRUE(MyLocalizationManager::CheckKey("_BOOT_NO_INTERNET_TITLE"));
    EXPECT_EQ(MyLocalizationManager::LoadKey("_boot_no_internet_title"), "_boot_no_internet_title")
        << "keys are matched case-sensitively";
}

TEST_F(Localization, InCellTokenBecomesALineBreak) {
    std::string body = MyLocalizationManager::LoadKey("_BOOT_NO_INTERNET_BODY");
    EXPECT_EQ(body, "Some features need an internet connection.\nPlease check your network and try again.");
}

TEST_F(Localization, ALanguageWithoutAColumnKeepsTheCurrentColumn) {
    deviceLanguage("German");
    ASSERT_EQ(MyLocalizationManager::Language(), ELanguage::German);
    int german = MyLocalizationManager::LanguageIndex();
    // The table has no Japanese column, so the language and the column part ways: Language()
    // reports ja_JP while the index stays at German's 3 and lookups go on answering in German.
    // Loading French afterwards finds its column and brings the two together again.
    MyLocalizationManager::LoadLanguage(ELanguage::ja_JP, MyLocalizationManager::EFormat::JSON);
    EXPECT_EQ(MyLocalizationManager::Language(), ELanguage::ja_JP);
    EXPECT_EQ(MyLocalizationManager::LanguageIndex(), german);
    EXPECT_EQ(MyLocalizationManager::LoadKey("_BOOT_NO_INTERNET_TITLE"), "Keine Internetverbindung");
    MyLocalizationManager::LoadLanguage(ELanguage::French, MyLocalizationManager::EFormat::CSV);
    EXPECT_EQ(MyLocalizationManager::LoadKey("_BOOT_NO_INTERNET_TITLE"), "Pas de connexion Internet");
    EXPECT_EQ(MyLocalizationManager::LanguageCode(), "de") << "the code stays the one chosen for the device";
}

TEST_F(Localization, EveryKeyOfTheShippedTableHasATextInEveryLanguage) {
    // The lookup is made for its side effect: it loads the table, which fills the column names
    // read next.
    MyLocalizationManager::LoadKey("_BOOT_NO_INTERNET_TITLE");
    const auto& columns = MyLocalizationManager::LanguageKeys();
    EXPECT_EQ(columns, (std::vector<std::string>{"English", "French", "Italian", "German", "Spanish",
                                                 "Br_Portuguese", "Russian"}));
    for (auto language : {ELanguage::English, ELanguage::French, ELanguage::Italian, ELanguage::German,
                          ELanguage::Spanish, ELanguage::Br_Portuguese, ELanguage::Russian}) {
        MyLocalizationManager::LoadLanguage(language, MyLocalizationManager::EFormat::CSV);
        // A failed lookup returns the key itself, so a text equal to its key counts as missing,
        // just like an empty one. Seven languages with seven notifications make 49 lookups.
        for (int n = 1; n <= 7; ++n) {
            std::string key = "_LOCAL_NOTIFICATION_" + std::to_string(n);
            std::string text = MyLocalizationManager::LoadKey(key);
            EXPECT_FALSE(text.empty() || text == key)
                << key << " in " << MyLocalizationManager::LanguageName(language);
        }
    }
}

TEST_F(Localization, CreditsLeaveOutTheScalerLineWhileThePixelPerfectDisplayIsOff) {
    std::string full = MyLocalizationManager::GetCredits();
    ASSERT_NE(full.find("{3}"), std::string::npos) << "four heading placeholders";
    EXPECT_EQ(full.find(MyLocalizationManager::kPixelPerfectCreditLine), std::string::npos);
    // The preference is read at the time of the GetCredits call, so the line appears without
    // reloading anything.
    t.world().prefs().setInt("KEY_PIXEL_PERFECT", 1);
    std::string withLine = MyLocalizationManager::GetCredits();
    EXPECT_NE(withLine.find(MyLocalizationManager::kPixelPerfectCreditLine), std::string::npos);
    // Equal sizes apart from the line itself mean that leaving it out removes exactly that text
    // and nothing around it.
    EXPECT_EQ(withLine.size(),
              full.size() + std::string(MyLocalizationManager::kPixelPerfectCreditLine).size());
}

TEST_F(Localization, LocalizeKeysReplacesMarkedWords) {
    deviceLanguage("English");
    // The text is handled word by word, and a space follows each word, which is why the outputs
    // end in one. Within a word, the key runs from the marker up to punctuation or a tag:
    // "@LOC@_UNKNOWN," looks up "_UNKNOWN", gets the key back because it is not in the table, and
    // keeps the comma, giving "_UNKNOWN, ".
    struct Case {
        const char* input;
        const char* output;
    } cases[] = {
        {"Title: @LOC@_BOOT_NO_INTERNET_TITLE", "Title: No internet connection "},
        {"<color=red>@LOC@_BOOT_NO_INTERNET_TITLE</color> now",
         "<color=red>No internet connection</color> now "},
        {"@LOC@_BOOT_NO_INTERNET_TITLE.", "No internet connection. "},
        {"@LOC@_UNKNOWN,", "_UNKNOWN, "},
        {"plain words", "plain words "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MyLocalizationManager::LocalizeKeys(c.input, "@LOC@"), c.output) << c.input;
}

TEST_F(Localization, MissingTableAnswersWithKeys) {
    auto root = testing_support::makeTempDir("no-table");
    // The new root is an empty folder, so neither the table nor the credits can be found. It has
    // to be set before the first lookup, which loads the table.
    t.world().resources().setRoot(root);
    EXPECT_EQ(MyLocalizationManager::LoadKey("_BOOT_NO_INTERNET_TITLE"), "_BOOT_NO_INTERNET_TITLE");
    EXPECT_EQ(MyLocalizationManager::Language(), ELanguage::English);
    EXPECT_EQ(MyLocalizationManager::GetCredits(), "");
    std::filesystem::remove_all(root);
}

TEST_F(Localization, ShortRowsAnswerWithTheKey) {
    auto root = testing_support::makeTempDir("short-row");
    std::filesystem::create_directories(root / "Configs");
    // The row has a cell for English (index 0) but none for French (index 1), so a French lookup
    // must fall back to the key instead of reading past the row's end. The stream is a temporary,
    // closed at the end of the statement, so the file is complete before the manager reads it. The
    // \xBF escape ends at the K because K is not a hex digit; a header starting with A to F would
    // be swallowed by it.
    std::ofstream(root / "Configs" / "LOCALIZATION.csv")
        << "\xEF\xBB\xBFKEY,English,French\n_ONLY_ENGLISH,hello\n";
    t.world().resources().setRoot(root);
    deviceLanguage("French");
    EXPECT_EQ(MyLocalizationManager::LoadKey("_ONLY_ENGLISH"), "_ONLY_ENGLISH");
    MyLocalizationManager::LoadLanguage(ELanguage::English, MyLocalizationManager::EFormat::CSV);
    EXPECT_EQ(MyLocalizationManager::LoadKey("_ONLY_ENGLISH"), "hello")
        << "a byte-order mark does not hide the header";
    std::filesystem::remove_all(root);
}

}  // namespace
