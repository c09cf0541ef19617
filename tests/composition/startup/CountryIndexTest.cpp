// The country index at start-up: applied from the stored file, else the shipped one, at every start; and
// the start-up downloads of the legal and country indexes with their counter steps and flags.
#include <gtest/gtest.h>

#include "account/ServicesManager.h"
#include "app/GameConfigs.h"
#include "consent/AgeGatePolicy.h"
#include "consent/CountryIndexAtStart.h"
#include "engine/core/Files.h"
#include "tests/composition/startup/AppFixture.h"
#include "tests/support/LogCapture.h"
#include "toolkit/OstrineDebug.h"

namespace {

using app::GameConfigs;
using Type = GameConfigs::TYPE_COUNTRY_INDEX;

// The tests here check how the country and legal indexes set the class, ages and flags that
// GameConfigs holds. The first group writes files into the settings folder, sets the device's
// country and calls the start-up step directly. The second boots the app against a scripted
// server, starts the downloads by hand and answers them when it chooses. Results are read through
// static accessors, so within a test a later call works on what the earlier ones left.
class CountryIndexTest : public AppFixture {
  protected:
    // A failed write ends only this helper, not the test that called it; the test is still marked
    // as failed.
    void storeFile(const std::string& name, const std::string& text) {
        ASSERT_TRUE(engine::files::writeAtomic(GameConfigs::SETTING_PATH() + "/" + name, text));
    }
    // Setting the country changes nothing by itself: the index has to be applied again before the
    // class and ages follow.
    void country(const std::string& code) { world().settings().set("device.country", code); }
};

TEST_F(CountryIndexTest, TheShippedIndexAppliesWhenNothingIsStored) {
    // Upper case on purpose: the code is matched and kept in lower case, as the check for "us"
    // shows.
    country("US");
    EXPECT_TRUE(consent::ApplyCountryIndexAtStart());
    EXPECT_EQ(GameConfigs::eCountryType(), Type::coppa);
    EXPECT_TRUE(GameConfigs::isInCountryIndex());
    EXPECT_TRUE(GameConfigs::isUpdateCountryIndexCompleted());
    EXPECT_EQ(GameConfigs::countryCode(), "us");

    country("fr");
    // A second call in the same world replaces the result of the first, so nothing of "us" may
    // linger.
    consent::ApplyCountryIndexAtStart();
    EXPECT_EQ(GameConfigs::eCountryType(), Type::consent);
    EXPECT_EQ(consent::AgeGatePolicy::RESTRICTED_AGE(), 15);
}

TEST_F(CountryIndexTest, AStoredIndexWinsAndTheLastMatchingRowCounts) {
    country("de");
    // Traced for "de": the first row matches whatever its case and gives consent and 16. The last
    // row matches too; its "COPPA" is not a known type, since types are case-sensitive, so consent
    // stays, but its age makes it 14. Ages are read both as text ("16") and as numbers (12).
    storeFile("country_regulation.txt", R"({"countries": [
        {"id": "DE", "type": "consent", "age": "16"},
        {"id": "default", "type": "coppa", "age": 12},
        {"id": "de", "type": "COPPA", "age": "14"}]})");
    consent::ApplyCountryIndexAtStart();
    EXPECT_EQ(GameConfigs::eCountryType(), Type::consent) << "an unknown type leaves the class";
    EXPECT_EQ(GameConfigs::USER_AGE_GATE(), 14);
    EXPECT_EQ(GameConfigs::idDefaultAge(), 12);

    // No row has this code, so both the class and the age come from the default row, and the flag
    // says the country was not listed.
    country("zz");
    consent::ApplyCountryIndexAtStart();
    EXPECT_FALSE(GameConfigs::isInCountryIndex());
    EXPECT_EQ(GameConfigs::eCountryType(), Type::coppa) << "the default row's class";
    EXPECT_EQ(GameConfigs::USER_AGE_GATE(), 12);
}

TEST_F(CountryIndexTest, AStoredIndexThatDoesNotReadFallsBackOnTheShippedOne) {
    country("us");
    // The broken file must not count as an update that failed: the shipped index still completes
    // it.
    storeFile("country_regulation.txt", "not json");
    EXPECT_TRUE(consent::ApplyCountryIndexAtStart());
    EXPECT_EQ(GameConfigs::eCountryType(), Type::coppa);
    EXPECT_TRUE(GameConfigs::isUpdateCountryIndexCompleted());
}

// Stored documents that once crashed every start (the error message printed the whole document).
TEST_F(CountryIndexTest, HostileStoredIndexesFallBackOnTheShippedOnes) {
    // The closing brace ends the object that each row opens, so the document is well formed and
    // only its depth can get it turned down.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']') + "}";
    struct Row {
        const char* name;
        const char* file;
        std::string text;
        const char* logged;
    };
    // The rows fail at different stages. The first two are refused for their depth. The third, 60
    // levels deep, is read but holds an array where a whole number belongs, and the message gives
    // only the array's length. The fourth has 100,000 digits in a text, far beyond 32 bits.
    const std::vector<Row> rows = {
        {"country index nested deeply", "country_regulation.txt", "{\"countries\": " + deep, "nested deeper"},
        {"legal index nested deeply", "legal.txt", "{\"L\": " + deep, "nested deeper"},
        {"legal version as a deep value", "legal.txt",
         "{\"L\": " + std::string(60, '[') + std::string(60, ']') + "}",
         "\"L\" is not a 32-bit integer: an array of 1"},
        {"legal version as a long text", "legal.txt", "{\"L\": \"" + std::string(100000, '9') + "\"}",
         "\"L\" is not a 32-bit integer"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Both files go before each row, so a document from the row before cannot cause the
        // message that this one is checked for.
        std::filesystem::remove(GameConfigs::SETTING_PATH() + "/legal.txt");
        std::filesystem::remove(GameConfigs::SETTING_PATH() + "/country_regulation.txt");
        storeFile(row.file, row.text);
        country("us");
        std::vector<testing_support::LogCapture::Line> lines;
        {
            // The capture covers just the one call, and its lines are copied out before it ends.
            testing_support::LogCapture log;
            EXPECT_TRUE(consent::ApplyCountryIndexAtStart());
            lines = log.lines();
        }
        // Fatal, because front() on an empty list is undefined.
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.front().text.find(row.logged), std::string::npos) << lines.front().text;
        // The long documents have 100,000 characters or more, so a message that quoted one would
        // break this limit at once.
        for (const auto& line : lines)
            EXPECT_LT(line.text.size(), 400u) << "no document in a message";
        EXPECT_EQ(GameConfigs::eCountryType(), Type::coppa) << "the shipped index applies";
    }
}

TEST_F(CountryIndexTest, AClassChangedWithTheCountryAsksForConsentAgain) {
    country("us");
    world().prefs().setInt(GameConfigs::KEY_CONSENT_ACCEPTED, 1);
    world().prefs().setInt(GameConfigs::KEY_AGE_CONFIRMED, 1);
    // The saved class and code are those of an earlier start in another country. The device is now
    // in "us", whose class is coppa, so the stored consent and age confirmation, both 1 above, no
    // longer hold and are withdrawn.
    GameConfigs::SetSavedCountryType(Type::consent);
    GameConfigs::SetSavedCountryCode("de");
    consent::ApplyCountryIndexAtStart();
    EXPECT_TRUE(GameConfigs::LegalReferenceUpdated());
    EXPECT_TRUE(GameConfigs::CountryRefenrenceUpdated());
    EXPECT_FALSE(GameConfigs::ConsentAccepted());
    EXPECT_FALSE(GameConfigs::AgeChanged());
}

TEST_F(CountryIndexTest, OfflineTheStoredClassStillDecidesTheNextScene) {
    // goOnline is not called, so the class has to come from an index on the device.
    country("us");
    world().prefs().setInt(GameConfigs::KEY_AGE_CONFIRMED, 1);  // age entered, no consent: coppa goes on
    boot();
    EXPECT_TRUE(runUntilScene("MainMenu", 10));
}

// Boots the app online with a server that holds every request until a test answers it. The server
// is a member, so its transport is in place before the constructor's body boots the app and no
// request can slip past it.
class DownloadsTest : public AppFixture {
  protected:
    DownloadsTest() {
        goOnline();
        boot();
        // runUntil gives -1 when the manager does not appear within a second; services is then
        // null, which is why each test asserts it first.
        services = runUntil([] { return account::ServicesManager::Instance() != nullptr; }, 1) >= 0
                       ? account::ServicesManager::Instance()
                       : nullptr;
        t.frames(2);
        // Steps counted during the boot are dropped, so a count of 1 later is the step of the
        // test's own download.
        GameConfigs::countProcessInit() = 0;
    }

    ScriptedServer server;
    account::ServicesManager* services = nullptr;
};

TEST_F(DownloadsTest, AFailedCountryDownloadCountsAndMarksItDownloaded) {
    ASSERT_NE(services, nullptr);
    services->DownloadCountryRegulationIndex();
    t.frame();
    // The result of 1 also shows that exactly one request was waiting for the country index.
    EXPECT_EQ(server.answer("country-index", {false, "", "refused"}), 1);
    t.frames(2);
    // A failure still counts as a step and as downloaded, so a start that waits for its steps is
    // not held up by a dead connection.
    EXPECT_EQ(GameConfigs::countProcessInit(), 1);
    EXPECT_TRUE(GameConfigs::isDownloadedCountryIndex());
}

TEST_F(DownloadsTest, AnEmptyAnswerChangesNothing) {
    ASSERT_NE(services, nullptr);
    services->DownloadCountryRegulationIndex();
    services->CheckForLegalReferenceUpdate();
    t.frame();
    // Success with no content is handled unlike a failure: no step, no flag and no file.
    server.answer("country-index", {true, "", ""});
    server.answer("legal-index", {true, "", ""});
    t.frames(2);
    EXPECT_EQ(GameConfigs::countProcessInit(), 0);
    EXPECT_FALSE(GameConfigs::isDownloadedCountryIndex());
    EXPECT_FALSE(std::filesystem::exists(GameConfigs::SETTING_PATH() + "/country_regulation.txt"));
}

TEST_F(DownloadsTest, ANewCountryVersionInTheLegalIndexAsksForAgeAndConsentAndFetchesTheCountryIndex) {
    ASSERT_NE(services, nullptr);
    world().prefs().setInt(GameConfigs::KEY_CONSENT_ACCEPTED, 1);
    world().prefs().setInt(GameConfigs::KEY_AGE_CONFIRMED, 1);
    services->CheckForLegalReferenceUpdate();
    t.frame();
    // Counted before the answer, so the check further down measures only the request that the
    // answer sets off.
    int before = server.waitingFor("country-index");
    server.answer("legal-index", {true, R"({"L": 1, "C": 2})", ""});
    t.frames(2);
    EXPECT_EQ(GameConfigs::countProcessInit(), 1);
    EXPECT_TRUE(GameConfigs::LegalReferenceUpdated());
    EXPECT_TRUE(GameConfigs::CountryRefenrenceUpdated());
    EXPECT_FALSE(GameConfigs::ConsentAccepted());
    EXPECT_FALSE(GameConfigs::AgeChanged());
    EXPECT_EQ(server.waitingFor("country-index"), before + 1) << "the country index is fetched again";

    // The device's country is not set here and the index has just a default row, so the class
    // legal can only come from that row. The file shows that the answer was stored as well as
    // applied.
    server.answer("country-index",
                  {true, R"({"countries": [{"id": "default", "type": "legal", "age": "13"}]})", ""});
    t.frames(2);
    EXPECT_EQ(GameConfigs::eCountryType(), Type::legal);
    EXPECT_TRUE(std::filesystem::exists(GameConfigs::SETTING_PATH() + "/country_regulation.txt"));
}

}  // namespace
