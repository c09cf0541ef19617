// The account manager outside the mirror: the under-age test, the forced-update keys, the news stamps,
// the sign-in's edges and the cloud switch.
#include <gmock/gmock.h>

#include "consent/AgeGatePolicy.h"
#include "tests/account/AccountRig.h"

namespace account_test {
namespace {

class Accounts : public AccountRig {
  public:
    // gtest leaves TestBody pure virtual; this override lets a test make the rig as a plain local
    // object, so that each table row gets a new world.
    void TestBody() override {}
};

TEST(AccountManagerAge, IsUnderAgeFollowsTheAgeTheLimitAndTheCountryClass) {
    struct Row {
        const char* name;
        int age;
        app::GameConfigs::TYPE_COUNTRY_INDEX country;
        bool underAge;
    };
    Accounts probe;
    // The boundary rows are computed from the limit and move with it: for a limit of 13 they would
    // ask for 12 (under age) and 13 (not under age).
    const int limit = consent::AgeGatePolicy::RESTRICTED_AGE();
    for (const Row& row :
         {Row{"unknown age", -1, app::GameConfigs::TYPE_COUNTRY_INDEX::rest, false},
          Row{"age 0", 0, app::GameConfigs::TYPE_COUNTRY_INDEX::rest, true},
          Row{"one year below the limit", limit - 1, app::GameConfigs::TYPE_COUNTRY_INDEX::coppa, true},
          Row{"at the limit", limit, app::GameConfigs::TYPE_COUNTRY_INDEX::rest, false},
          Row{"a child in a country of the legal class", 5, app::GameConfigs::TYPE_COUNTRY_INDEX::legal,
              false}}) {
        SCOPED_TRACE(row.name);
        Accounts rig;
        rig.make();
        // The country is static state shared between rigs. It is written for each row after the
        // rig exists, because the rig's constructor resets GameConfigs and could overwrite an
        // earlier value.
        app::GameConfigs::eCountryType() = row.country;
        rig.accounts->SetUserAge(row.age);
        EXPECT_EQ(rig.accounts->IsUnderAge(), row.underAge);
        // An unset hook counts as false here, so it is the two rows expecting true that prove the
        // manager connected it.
        EXPECT_EQ(rig.sdk->isUnderAge && rig.sdk->isUnderAge(), row.underAge)
            << "the backend client asks the same";
    }
}

TEST(AccountManagerForcedUpdate, TheCheckRunsOnceAfterTheConfigurationAndStoresItsAnswer) {
    struct Row {
        const char* name;
        bool supported;
        bool fails;
        int available;
        std::string url;  // "<store>": the address of the answer
    };
    for (const Row& row :
         {Row{"no longer supported", false, false, 1, "<store>"}, Row{"supported again", true, false, 0, ""},
          Row{"the request fails: the stored answer stays", true, true, 1, "kept"}}) {
        SCOPED_TRACE(row.name);
        Accounts rig;
        // These two values play an answer stored by an earlier run. The supported row must replace
        // both and the failing row must leave both. In the first row the expected flag equals the
        // seeded 1, so there the address is what proves the write.
        rig.world().prefs().setInt(app::GameConfigs::KEY_IS_NEW_VERSION_AVAILABLE, 1);
        rig.world().prefs().setString(app::GameConfigs::KEY_URL_NEW_VERSION, "kept");
        const std::string path =
            "/update/force/3/" + std::to_string(app::GameConfigs::internalGetClientVersion());
        if (row.fails)
            rig.backend.addFault(path, testbackend::FaultKind::Http500);
        // The fault and the rewrite are in place before make(), since the manager starts there and
        // the check runs just once; set later, they could miss it.
        rig.backend.rewriteAnswers(path, [&](nlohmann::ordered_json& envelope) {
            envelope["data"]["supported"] = row.supported;
            envelope["data"]["downloadUrl"] = "https://store.test/new";
        });
        rig.make();
        ASSERT_TRUE(app::GameConfigs::configLoaded()) << "the game manager loaded the configuration";
        ASSERT_TRUE(rig.until([&] { return rig.accounts->newVersionChecked; }));
        // Five more frames give a second request the chance to appear before the count is taken.
        rig.settle(5);
        EXPECT_EQ(rig.backend.requestsTo(path).size(), 1u) << "once, as Android";
        // No row expects the default of -1, so a missing key fails too.
        EXPECT_EQ(rig.world().prefs().getInt(app::GameConfigs::KEY_IS_NEW_VERSION_AVAILABLE, -1),
                  row.available);
        const std::string url = row.url == "<store>" ? "https://store.test/new" : row.url;
        EXPECT_EQ(rig.world().prefs().getString(app::GameConfigs::KEY_URL_NEW_VERSION, "-"), url);
    }
}

TEST(AccountManagerNews, TheStampsTellWhetherThereIsNews) {
    struct Row {
        const char* name;
        std::string lastDay;  // "" leaves the key unset
        std::string newDay;
        bool isNew;
    };
    for (const Row& row : {Row{"fresh install", "", "", true}, Row{"seen", "s-1", "s-1", false},
                           Row{"a newer stamp fetched", "s-1", "s-2", true}}) {
        SCOPED_TRACE(row.name);
        Accounts rig;
        rig.make();
        if (!row.lastDay.empty())
            rig.accounts->SetNewsLastDay(row.lastDay);
        if (!row.newDay.empty())
            rig.accounts->SetNewsNewDay(row.newDay);
        EXPECT_EQ(rig.accounts->IsNewNews(), row.isNew);
        rig.accounts->SetIsNewNews(true);
        EXPECT_EQ(rig.accounts->IsNewNews(), row.isNew) << "writing true changes nothing";
        // This comes last because it marks the news as seen: from here the answer is false
        // whatever stamps the row began with.
        rig.accounts->SetIsNewNews(false);
        EXPECT_FALSE(rig.accounts->IsNewNews());
    }
}

TEST(AccountManagerNews, TheCheckWaitsForAConnectionAndStoresTheBodyOfASuccessOnly) {
    Accounts rig;
    rig.links.news = rig.backend.origin() + "/links/news";
    rig.make();
    // The backend serves "news-1" at first, so the stamp fetched later equals this one and must
    // not count as news.
    rig.accounts->SetNewsLastDay("news-1");
    rig.online(false);
    rig.accounts->LoadNewsUpdate();
    // The check has to outlast the offline time: nothing calls LoadNewsUpdate again after the
    // connection returns, yet the stamp must arrive.
    rig.t.seconds(3.5);
    EXPECT_TRUE(rig.backend.requestsTo("/links/news").empty());
    // "new" is what the getter gives while no fetched stamp is stored.
    EXPECT_EQ(rig.accounts->NewsNewDay(), "new");
    rig.online(true);
    ASSERT_TRUE(rig.until([&] { return rig.accounts->NewsNewDay() == "news-1"; }));
    EXPECT_FALSE(rig.accounts->IsNewNews()) << "the fetched stamp is the one already seen";

    rig.backend.setFile("/links/news", "news-2");
    // The fault is spent on one request: the first check below gets the 500, the second reads
    // "news-2".
    rig.backend.addFault("/links/news", testbackend::FaultKind::Http500, 1);
    rig.accounts->LoadNewsUpdate();
    // A failed check changes nothing that could be waited for, so a fixed number of frames runs
    // instead.
    rig.settle(30);
    EXPECT_EQ(rig.accounts->NewsNewDay(), "news-1") << "a failed check changes nothing";
    rig.accounts->LoadNewsUpdate();
    ASSERT_TRUE(rig.until([&] { return rig.accounts->IsNewNews(); }));
    EXPECT_EQ(rig.accounts->NewsNewDay(), "news-2");
}

TEST(AccountManagerSignIn, AnEmptyCodeShowsAndChangesNothing) {
    Accounts rig;
    rig.make();
    rig.accounts->LoginGooglePlay("");
    // Lets a few frames pass so that a queued request or dialog would have shown up before both
    // are looked for.
    rig.settle(3);
    EXPECT_EQ(rig.scene->TopDialog(), nullptr);
    EXPECT_TRUE(rig.backend.requestsTo("auth/google").empty());
}

TEST(AccountManagerSignIn, TheBackendClientLearnsTheGameInfoIdAndTheSaveComponentsHooks) {
    Accounts rig;
    rig.make();
    ASSERT_TRUE(rig.sdk->saveLanguage && rig.sdk->cheatEnabled);
    // Both values change after make() connected the hooks, so the hooks must ask the save
    // component at each call; a value captured at the start would fail here.
    rig.saves().SetCurrentSaveLanguage("DE");
    rig.saves().CheatEnabled = true;
    EXPECT_EQ(rig.sdk->saveLanguage(), "DE");
    EXPECT_TRUE(rig.sdk->cheatEnabled());
    EXPECT_TRUE(account::ServicesManager::Instance());
}

TEST(AccountManagerCloudSwitch, ItIsStoredWhenTheManagerGoesAway) {
    Accounts rig;
    // Stored before make(), so that the manager finds the switch off when it starts.
    rig.world().prefs().setInt("CloudSave", 0);
    rig.make();
    EXPECT_FALSE(rig.accounts->IsCloudSave());
    rig.accounts->SetIsCloudSave(true);
    // Disabling the component stands for the manager going away. The preference began at 0, so a 1
    // afterwards shows that the changed switch was written by then.
    rig.accounts->setEnabled(false);
    EXPECT_EQ(rig.world().prefs().getInt("CloudSave", 0), 1);
}

}  // namespace
}  // namespace account_test
