// The splash's copy of the saves for an under-age user.
#include <gtest/gtest.h>

#include <filesystem>

#include "account/AccountManager.h"
#include "app/GameConfigs.h"
#include "consent/AgeGatePolicy.h"
#include "engine/core/Files.h"
#include "saves/GameSave.h"
#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

// The constructor fills the save folder with two files and a subfolder, and sets no age. Each test
// chooses the age before it asks for the copy, because the age decides whether anything is copied.
class UnderageSavesTest : public testing::Test {
  protected:
    UnderageSavesTest() {
        auto& accounts = engine::SceneObject::create("Core").addComponent<account::AccountManager>();
        t.world().container().bind<app::IAccountState>(accounts);
        engine::files::writeAtomic(root() / "Save" / "0.sav", "slot 0");
        engine::files::writeAtomic(root() / "Save" / "Bram.sav", "battery");
        fs::create_directories(root() / "Save" / "old");
    }
    fs::path root() { return t.world().application().persistentDataPath(); }
    void age(int years) { t.world().prefs().setInt(app::GameConfigs::KEY_USER_AGE, years); }

    testing_support::TestWorld t;
};

TEST_F(UnderageSavesTest, TheFirstUnderageStartCopiesTheSavesOnce) {
    age(10);
    ASSERT_NE(saves::GameSave::Instance(), nullptr);
    saves::GameSave::Instance()->CopyFolderSaveToSaveUnderage();
    EXPECT_EQ(engine::files::readText(root() / "Save_Underage" / "0.sav"), "slot 0");
    EXPECT_TRUE(fs::exists(root() / "Save_Underage" / "Bram.sav"));
    EXPECT_FALSE(fs::exists(root() / "Save_Underage" / "old")) << "folders are not copied";

    // This file appears after the first copy. The second call must leave it out, so the under-age
    // folder is filled once and not kept in step.
    engine::files::writeAtomic(root() / "Save" / "1.sav", "later");
    saves::GameSave::Instance()->CopyFolderSaveToSaveUnderage();
    EXPECT_FALSE(fs::exists(root() / "Save_Underage" / "1.sav")) << "the two folders stay apart";
}

TEST_F(UnderageSavesTest, NothingIsCopiedForAUserWhoIsNotUnderAge) {
    // -1 is no real age and 13 is the first age that no longer counts as under age here. The
    // rounds share one world, so a folder wrongly made in one round would still be found in the
    // next.
    for (int years : {-1, 13, 30}) {
        age(years);
        saves::GameSave::Instance()->CopyFolderSaveToSaveUnderage();
        EXPECT_FALSE(fs::exists(root() / "Save_Underage")) << years;
    }
    // Age 10 did lead to a copy in the test above, so here only the country type can be what
    // prevents it.
    age(10);
    app::GameConfigs::eCountryType() = app::GameConfigs::TYPE_COUNTRY_INDEX::legal;
    saves::GameSave::Instance()->CopyFolderSaveToSaveUnderage();
    EXPECT_FALSE(fs::exists(root() / "Save_Underage")) << "nobody is under age in a legal country";
}

}  // namespace
