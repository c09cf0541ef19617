// The consent state: the country index and the legal index as they are applied, the rules for a freshly
// downloaded legal index, the age policy, and the one place that tells the collectors when consent falls.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/GameConfigs.h"
#include "consent/AgeGatePolicy.h"
#include "consent/ConsentCollectors.h"
#include "consent/CountryIndexAtStart.h"
#include "consent/LegalIndexRules.h"
#include "consent/UserAge.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "tests/support/TestWorld.h"

namespace {

using app::GameConfigs;
using consent::AgeGatePolicy;
using Type = GameConfigs::TYPE_COUNTRY_INDEX;

// A fresh run: its own world and store, the shipped resources, every shared value at its start.
struct FreshRun {
    // The configuration and age policy values are static and outlive a TestWorld. Without both
    // resets, a loop case would start with the class, age limits and flags left by the case before
    // it. The member t already exists when this body runs, so the preferences open inside this
    // run's own storage folder.
    FreshRun() {
        engine::Log::setEcho(false);
        GameConfigs::ResetToInitialValues();
        AgeGatePolicy::ResetToInitialValues();
        t.world().prefs().open(t.storage() / "prefs.db");
    }
    engine::World& world() { return t.world(); }
    engine::Prefs& prefs() { return t.world().prefs(); }
    void country(const std::string& code) { world().settings().set("device.country", code); }
    // A file stored here takes the place of the shipped one of the same name at the next
    // UpdateCountryIndex(). The helper has to return void because ASSERT_TRUE leaves it with a
    // bare return. A failed write ends only the helper, and the calling test goes on.
    void store(const std::string& name, const std::string& text) {
        ASSERT_TRUE(engine::files::writeAtomic(GameConfigs::SETTING_PATH() + "/" + name, text));
    }
    // Consent as the legal prompt leaves it, in the class and country of the applied index.
    void acceptIn(const std::string& code) {
        // The order matters: the index has to be applied before the setters run, because giving
        // consent also saves the class and country code in force at that moment. With the shipped
        // index, acceptIn("de") saves the class consent and the code "de".
        country(code);
        GameConfigs::UpdateCountryIndex();
        GameConfigs::SetConsentAccepted(true);
        GameConfigs::SetAgeChanged(true);
    }
    testing_support::TestWorld t;
};

// Expected values are written as positional brace lists, so the order of these fields must not
// change. For example, {false, true, true, false} means consent withdrawn, age still entered,
// legal texts updated and country index not updated.
struct Flags {
    bool C, A, LU, CU;
};
Flags flags() {
    return {GameConfigs::ConsentAccepted(), GameConfigs::AgeChanged(), GameConfigs::LegalReferenceUpdated(),
            GameConfigs::CountryRefenrenceUpdated()};
}
// EXPECT rather than ASSERT, so one failing run reports each flag that differs instead of stopping
// at the first.
void expectFlags(Flags expected) {
    Flags f = flags();
    EXPECT_EQ(f.C, expected.C) << "consent";
    EXPECT_EQ(f.A, expected.A) << "age entered";
    EXPECT_EQ(f.LU, expected.LU) << "legal texts updated";
    EXPECT_EQ(f.CU, expected.CU) << "country index updated";
}

// Each case stores its own index, applies it for one device code and checks that the class, the
// age limit and the membership flag come from the same row.
TEST(CountryIndex, RowsDecideClassAndAgeLimit) {
    struct Case {
        std::string name;
        std::string device;
        std::string index;
        Type type;
        // The index may give the age as a number or as a string of digits: both 16 and "16" are
        // read as 16. With no matching row and no default row the limit is 13.
        int age;
        // True only when the device's country has a row of its own. A default row supplies class
        // and age but still leaves this false, as with "zz", which gets coppa and 11.
        bool inIndex;
    };
    // Row order counts between rows of one country but not against the default row. Two "de" rows,
    // consent/16 and then legal/14, end as legal/14, while a default row after "de" changes
    // nothing. Country codes match without regard to case, so "fr" finds "FR". Types do not:
    // "COPPA" is not recognised, and the class stays at rest, where a fresh run starts.
    const Case cases[] = {
        {"own row, mixed case", "fr", R"({"countries":[{"id":"FR","type":"consent","age":"16"}]})",
         Type::consent, 16, true},
        {"no row and no default row", "zz", R"({"countries":[{"id":"us","type":"coppa","age":13}]})",
         Type::legal, 13, false},
        {"a default row after the own row does not override it", "de",
         R"({"countries":[{"id":"de","type":"consent","age":16},{"id":"DEFAULT","type":"coppa","age":12}]})",
         Type::consent, 16, true},
        {"a later row for the same country wins", "de",
         R"({"countries":[{"id":"de","type":"consent","age":16},{"id":"de","type":"legal","age":"14"}]})",
         Type::legal, 14, true},
        {"an upper-case type leaves the class, the age applies", "us",
         R"({"countries":[{"id":"us","type":"COPPA","age":"12"}]})", Type::rest, 12, true},
        {"the default row for a country without one", "zz",
         R"({"countries":[{"id":"default","type":"coppa","age":"11"}]})", Type::coppa, 11, false},
        {"an empty device code matches no row", "",
         R"({"countries":[{"id":"default","type":"consent","age":"15"},{"id":"de","type":"legal","age":13}]})",
         Type::consent, 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshRun run;
        run.country(c.device);
        run.store("country_regulation.txt", c.index);
        GameConfigs::UpdateCountryIndex();
        EXPECT_EQ(GameConfigs::eCountryType(), c.type);
        EXPECT_EQ(GameConfigs::USER_AGE_GATE(), c.age);
        // The age policy's restricted age is set by the same update, so the two limits must agree
        // after it.
        EXPECT_EQ(AgeGatePolicy::RESTRICTED_AGE(), c.age);
        EXPECT_EQ(GameConfigs::isInCountryIndex(), c.inIndex);
        EXPECT_TRUE(GameConfigs::isUpdateCountryIndexCompleted());
        // No consent has been given in this run, so applying a class for the first time neither
        // withdraws anything nor marks anything as updated.
        expectFlags({false, false, false, false});
    }
}

// Consent is first given in "de" under the shipped index. Then the index, the device code or the
// update marks change, and a second update decides whether that consent still stands.
TEST(CountryIndex, TheClassSavedAtConsentDecidesWhetherToAskAgain) {
    struct Case {
        std::string name;
        std::string nowDevice;
        std::string nowIndex;  // "" keeps the shipped index
        // Sets the country mark as well as the legal one before the second update, so the third
        // case can show that both are cleared.
        bool legalUpdatedBefore;
        Flags after;
    };
    // Consent falls only in the second case: the saved class is consent, and the shipped index
    // puts "us" in coppa. A new class for the same country is not enough, so "de" moving from
    // consent to legal keeps both consent and age. An empty device code keeps them too, even
    // though the default row gives another class.
    const Case cases[] = {
        {"same country, its class changed: consent stands",
         "de",
         R"({"countries":[{"id":"de","type":"legal","age":13}]})",
         false,
         {true, true, false, false}},
        {"another country of another class: ask again", "us", "", false, {false, false, true, true}},
        {"class unchanged while the legal texts changed: the marks are cleared",
         "de",
         "",
         true,
         {true, true, false, false}},
        {"no device code: consent and age stand",
         "",
         R"({"countries":[{"id":"default","type":"coppa","age":13}]})",
         false,
         {true, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshRun run;
        run.acceptIn("de");
        // These two are preconditions. If the shipped index gave "de" another class, the cases
        // below would no longer test what their names say.
        ASSERT_EQ(GameConfigs::SavedCountryType(), Type::consent);
        ASSERT_EQ(GameConfigs::SavedCountryCode(), "de");
        GameConfigs::SetLegalReferenceUpdated(c.legalUpdatedBefore);
        GameConfigs::SetCountryRefenrenceUpdated(c.legalUpdatedBefore);
        // Stored only after acceptIn(), so that consent is always taken under the shipped index
        // and the replacement is first seen by the update below.
        if (!c.nowIndex.empty())
            run.store("country_regulation.txt", c.nowIndex);
        run.country(c.nowDevice);
        GameConfigs::UpdateCountryIndex();
        expectFlags(c.after);
    }
}

TEST(CountryIndex, AStoredIndexThatDoesNotReadChangesNothing) {
    struct Case {
        std::string name;
        std::string file;
        std::string text;
    };
    // In the third case the "us" row is good and only the later "de" row lacks its age. The device
    // is in "us", yet that row must not take effect either: one bad row rejects the whole index
    // before any of it is applied.
    const Case cases[] = {
        {"country index not JSON", "country_regulation.txt", "{\"countries\": ["},
        {"no countries", "country_regulation.txt", R"({"rows":[]})"},
        {"a row without an age", "country_regulation.txt",
         R"({"countries":[{"id":"us","type":"legal","age":13},{"id":"de","type":"consent"}]})"},
        {"an age that is no integer", "country_regulation.txt",
         R"({"countries":[{"id":"us","type":"legal","age":"13.5"}]})"},
        {"a legal index without C", "legal.txt", R"({"L": 5})"},
        {"a legal index not JSON", "legal.txt", "L=5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshRun run;
        run.acceptIn("de");
        // The update inside acceptIn() has already set this to true. It is cleared here so that
        // the check further down can tell whether the failing update set it again.
        GameConfigs::isUpdateCountryIndexCompleted() = false;
        run.store(c.file, c.text);
        run.country("us");
        EXPECT_THROW(GameConfigs::UpdateCountryIndex(), std::runtime_error);
        EXPECT_EQ(GameConfigs::eCountryType(), Type::consent) << "the class of the last good index";
        // The device already says "us" by now. The code in force changes only together with an
        // index that was applied, so it stays "de", like the class and the limit of 16.
        EXPECT_EQ(GameConfigs::countryCode(), "de");
        EXPECT_EQ(AgeGatePolicy::RESTRICTED_AGE(), 16);
        EXPECT_EQ(GameConfigs::LegalReferenceVersion(), 1);
        EXPECT_FALSE(GameConfigs::isUpdateCountryIndexCompleted());
        expectFlags({true, true, false, false});

        // At the start, the shipped pair applies instead.
        EXPECT_TRUE(consent::ApplyCountryIndexAtStart());
        // The unreadable file is still in the store at this point. The start-up path succeeds all
        // the same and takes the class of "us" from the shipped index.
        EXPECT_EQ(GameConfigs::eCountryType(), Type::coppa);
    }
}

// The resource root is moved to a folder that holds a country index but no legal.txt, so neither
// the store nor the resources can supply versions.
TEST(CountryIndex, WithoutALegalIndexBothVersionsAreOne) {
    FreshRun run;
    auto resources = run.t.storage() / "resources";
    ASSERT_TRUE(engine::files::writeAtomic(resources / "Configs" / "country_regulation.txt",
                                           R"({"countries":[{"id":"default","type":"legal","age":13}]})"));
    run.world().resources().setRoot(resources);
    // Values other than 1 are saved first, so that the 1s expected below prove that the update
    // wrote them and did not merely find a default.
    run.prefs().setInt(GameConfigs::KEY_LEGAL_REFERENCE_VERSION, 4);
    run.prefs().setInt(GameConfigs::KEY_COUNTRY_REFERENCE_VERSION, 7);
    GameConfigs::UpdateCountryIndex();
    EXPECT_EQ(GameConfigs::LegalReferenceVersion(), 1);
    EXPECT_EQ(GameConfigs::CountryReferenceVersion(), 1);

    // L becomes the legal version and C the country version. Each may be a number or a string of
    // digits, and unknown keys such as "other" are ignored.
    run.store("legal.txt", R"({"L": "3", "C": 2, "other": true})");
    GameConfigs::UpdateCountryIndex();
    EXPECT_EQ(GameConfigs::LegalReferenceVersion(), 3);
    EXPECT_EQ(GameConfigs::CountryReferenceVersion(), 2);
}

TEST(LegalIndex, ADownloadedIndexAsksAgainForWhatChanged) {
    struct Case {
        std::string name;
        std::string body;
        Flags after;
        int legalVersion, countryVersion;
    };
    // Each body is compared with the versions in force, legal 2 and country 1. A changed L
    // withdraws consent but keeps the age. A changed C withdraws both and sets both update marks,
    // even when L is still 2 as in the third case.
    const Case cases[] = {
        {"same versions", R"({"L":2,"C":1})", {true, true, false, false}, 2, 1},
        {"new legal texts: the legal prompt again", R"({"L":3,"C":1})", {false, true, true, false}, 3, 1},
        {"new country index: age and consent again", R"({"L":2,"C":"2"})", {false, false, true, true}, 2, 2},
        {"both", R"({"L":"4","C":5})", {false, false, true, true}, 4, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshRun run;
        run.acceptIn("de");
        // acceptIn() leaves both versions at 1. Raising one to 2 keeps them apart, so a mix-up of
        // L and C would show in the results.
        GameConfigs::SetLegalReferenceVersion(2);
        consent::ApplyDownloadedLegalIndex(c.body);
        expectFlags(c.after);
        EXPECT_EQ(GameConfigs::LegalReferenceVersion(), c.legalVersion);
        EXPECT_EQ(GameConfigs::CountryReferenceVersion(), c.countryVersion);
    }
}

TEST(LegalIndex, ABodyThatDoesNotReadChangesNothing) {
    // A body has to be an object in which both L and C read as integers. 1e3 is a valid JSON
    // number but is refused, as is the word "two".
    for (const char* body :
         {R"({"L":3})", R"({"L":3,"C":"two"})", "[3, 1]", "not json", R"({"L":3,"C":1e3})"}) {
        SCOPED_TRACE(body);
        FreshRun run;
        run.acceptIn("de");
        EXPECT_THROW(consent::ApplyDownloadedLegalIndex(body), std::runtime_error);
        // L reads well in several of these bodies, for example as 3 next to a missing C. The
        // version staying at 1 shows that both values are read before either is stored.
        EXPECT_EQ(GameConfigs::LegalReferenceVersion(), 1) << "no L of a body whose C does not read";
        expectFlags({true, true, false, false});
    }
}

TEST(AgePolicy, AnAgeSetsBothFlagsByTheirLimits) {
    struct Case {
        int age;
        bool valid;
        int social, ads;  // stored afterwards; -1: not stored
    };
    // Both limits are 13, so 13 stores 1 in each flag and 12 stores 0. 200 is the highest age
    // accepted; 201 is refused and stores nothing. -1 passes and allows both, while another
    // negative such as -5 also passes but counts as below the limits.
    for (const Case& c :
         {Case{201, false, -1, -1}, Case{200, true, 1, 1}, Case{13, true, 1, 1}, Case{12, true, 0, 0},
          Case{0, true, 0, 0}, Case{-1, true, 1, 1}, Case{-5, true, 0, 0}}) {
        SCOPED_TRACE(c.age);
        FreshRun run;
        // Before any age is entered the two defaults differ: ads are available, social networks
        // are not.
        EXPECT_TRUE(AgeGatePolicy::IsAdsAvailable()) << "a fresh install";
        EXPECT_FALSE(AgeGatePolicy::IsSocialNetworksAvailable());
        EXPECT_EQ(AgeGatePolicy::IsValidAge(c.age), c.valid);
        EXPECT_EQ(run.prefs().getInt(AgeGatePolicy::key_socialnetworks_available, -1), c.social);
        EXPECT_EQ(run.prefs().getInt(AgeGatePolicy::key_ads_available, -1), c.ads);
    }
}

TEST(AgePolicy, OnlyTheRestrictedAgeFollowsTheCountry) {
    FreshRun run;
    run.country("de");
    GameConfigs::UpdateCountryIndex();
    EXPECT_EQ(AgeGatePolicy::RESTRICTED_AGE(), 16);
    EXPECT_EQ(AgeGatePolicy::SOCIALNETWORKS_AGE(), 13);
    EXPECT_EQ(AgeGatePolicy::ADS_AGE(), 13);
    EXPECT_EQ(AgeGatePolicy::STANDARD_AGE(), 13);

    // The under-age test: an age entered, below the limit, outside a legal country.
    for (auto [age, under] : {std::pair{-1, false}, {0, true}, {15, true}, {16, false}}) {
        SCOPED_TRACE(age);
        consent::SetUserAge(age);
        EXPECT_EQ(consent::IsUnderAge(), under);
        GameConfigs::SetConsentAccepted(true);
        EXPECT_EQ(GameConfigs::IsOverAge(), !under);
    }
    // The accessor returns a reference, so the class can be changed without applying an index. The
    // limit is still 16, which shows that 3 is let through by the legal class alone.
    GameConfigs::eCountryType() = Type::legal;
    EXPECT_FALSE(consent::IsUnderAge(3));
}

// A collector on an object of its own, recording what it hears.
class Recorder : public engine::Behaviour, public consent::IConsentCollector {
  public:
    std::vector<std::string> heard;
    void OnConsentFell() override { heard.push_back("fell"); }
    void OnUnderAgeEntered() override { heard.push_back("under age"); }
    void OnNotificationsAllowed() override { heard.push_back("notifications"); }
};

// Collectors are told when consent goes from given to not given, and not on each call of the
// setter. A destroyed collector leaves the list without a call to Remove().
TEST(Collectors, OnlyAFallOfConsentIsToldAndGoneCollectorsAreDropped) {
    FreshRun run;
    auto& a = engine::SceneObject::create("A").addComponent<Recorder>();
    auto& bObject = engine::SceneObject::create("B");
    auto& b = bObject.addComponent<Recorder>();
    consent::ConsentCollectors::Add(a, a);
    consent::ConsentCollectors::Add(b, b);
    consent::ConsentCollectors::Add(b, b);  // once only

    GameConfigs::SetConsentAccepted(false);  // was not given: no fall
    // Of the five calls only the fourth turns true into false, so each collector hears "fell"
    // exactly once. For b this also shows that the second Add() had no effect.
    GameConfigs::SetConsentAccepted(true);
    GameConfigs::SetConsentAccepted(true);
    GameConfigs::SetConsentAccepted(false);
    GameConfigs::SetConsentAccepted(false);
    EXPECT_EQ(a.heard, std::vector<std::string>{"fell"});
    EXPECT_EQ(b.heard, std::vector<std::string>{"fell"});

    // The object is gone once the frame has run, so b must not be used after this. Only a can be
    // checked from here on.
    run.world().destroy(bObject);
    run.t.frame();
    EXPECT_EQ(consent::ConsentCollectors::Count(), 1);
    consent::ConsentCollectors::UnderAgeEntered();
    consent::ConsentCollectors::NotificationsAllowed();
    EXPECT_EQ(a.heard, (std::vector<std::string>{"fell", "under age", "notifications"}));
    consent::ConsentCollectors::Remove(a);
    EXPECT_EQ(consent::ConsentCollectors::Count(), 0);
}

TEST(Collectors, TheSettersLogOldAndNewValues) {
    FreshRun run;
    run.country("us");
    GameConfigs::UpdateCountryIndex();
    // Capture starts after the index has been applied, so the lines found below can only come from
    // the two setters. The single call that gives consent also logs the saved class and code.
    engine::Log::startCapture();
    GameConfigs::SetConsentAccepted(true);
    GameConfigs::SetAgeChanged(true);
    EXPECT_TRUE(
        engine::Log::capturedContains("<color=yellow>[OSR][CONFIG][ConsentAccepted]False=>True</color>"));
    EXPECT_TRUE(
        engine::Log::capturedContains("<color=yellow>[OSR][CONFIG][SavedCountryType]rest=>coppa</color>"));
    // Nothing stands before the arrow because the old value, the saved country code of a fresh
    // run, is empty.
    EXPECT_TRUE(engine::Log::capturedContains("<color=yellow>[OSR][CONFIG][SavedCountryCode]=>us</color>"));
    EXPECT_TRUE(engine::Log::capturedContains("<color=yellow>[OSR][CONFIG][AgeChanged]False=>True</color>"));
    engine::Log::stopCapture();
}

}  // namespace
