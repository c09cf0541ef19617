// The account manager's save road: which slot it saves into and what it stores afterwards.
#include <optional>

#include "tests/saves/SavesFixture.h"

namespace saves_test {
namespace {

// A fixture that can also be built as a plain object, so a table test can give each row its own
// world, slots and core.
class AccountSaveGame : public SavesFixture {
  public:
    // Fixes the clock so that stored save times can be compared as exact text, here
    // "1700000000000".
    AccountSaveGame() {
        playing();
        t.clock().setUtcMs(1'700'000'000'000);
    }
    // The result stays empty if the callback has not run by the time SaveGame returns. A
    // comparison with optional(true) or optional(false) therefore checks that it was called in
    // time as well as what it said.
    std::optional<bool> save(int slot) {
        std::optional<bool> result;
        accounts->SaveGame(slot, [&](bool saved) { result = saved; });
        return result;
    }
    // Test declares this body as pure virtual; an empty one lets the class be created outside
    // TEST_F.
    void TestBody() override {}
};

TEST_F(AccountSaveGame, TheTargetSlot) {
    struct Row {
        const char* name;
        bool connected;
        std::vector<int> filled;
        int slot;
        int target;
    };
    // Offline, the target is -1 whatever is asked for. Connected, it is the first empty slot below
    // the requested one, else the requested one: slot 2 with slot 1 filled goes to 0, with 0 and 1
    // filled it stays 2.
    for (const Row& row :
         {Row{"offline", false, {}, 2, -1}, Row{"offline, all full", false, {0, 1, 2}, 0, -1},
          Row{"place 3 with place 1 empty", true, {1}, 2, 0},
          Row{"place 3 with places 1 and 2 full", true, {0, 1}, 2, 2},
          Row{"place 2 with place 1 full, place 3 empty", true, {0}, 1, 1}, Row{"place 1", true, {}, 0, 0}}) {
        SCOPED_TRACE(row.name);
        AccountSaveGame fresh;
        fresh.online(row.connected);
        for (int slot : row.filled)
            fresh.slotFile(slot, "before");
        EXPECT_EQ(fresh.save(row.slot), std::optional<bool>(true));
        EXPECT_EQ(fresh.accounts->lastSaveTarget(), row.target);
        ASSERT_EQ(fresh.core->savedPaths.size(), 1u);
        EXPECT_EQ(fresh.core->savedPaths[0], fresh.saves().GetSlotPath(row.target));
    }
}

TEST_F(AccountSaveGame, SuccessStoresTimeLanguageAndLowerCaseCheat) {
    online(true);
    saves().SetCurrentSaveLanguage("DE");
    saves().CheatEnabled = true;
    EXPECT_EQ(save(1), std::optional<bool>(true));
    EXPECT_EQ(world().prefs().getString("Save_Savetime_0"), "1700000000000");
    EXPECT_EQ(world().prefs().getString("Save_Language_0"), "DE");
    EXPECT_EQ(world().prefs().getString("Save_Cheat_0"), "true");
    saves().CheatEnabled = false;
    // The first save asked for slot 1 but landed in the empty slot 0, hence the _0 keys. Slot 0 is
    // now full, so this request keeps slot 1 and writes the _1 keys.
    slotFile(1, "x");
    save(1);
    EXPECT_EQ(world().prefs().getString("Save_Cheat_1"), "false");
    EXPECT_FALSE(accounts->HasLocalSaveForReconnect());
}

TEST_F(AccountSaveGame, AnOfflineSaveStaysUntilItWasMovedIntoTheCloud) {
    online(false);
    EXPECT_EQ(save(0), std::optional<bool>(true));
    EXPECT_TRUE(saves().IsExist(-1));
    EXPECT_EQ(world().prefs().getString("Save_Savetime_-1"), "1700000000000");
    EXPECT_TRUE(accounts->HasLocalSaveForReconnect());

    online(true);
    save(0);
    EXPECT_TRUE(saves().IsExist(-1)) << "the only copy of the offline save is kept while it waits";
    EXPECT_TRUE(accounts->HasLocalSaveForReconnect());

    // Stands for the finished move into the cloud; while this flag was set, the connected save
    // above had to leave slot -1 alone.
    accounts->SetHasLocalSaveForReconnect(false);
    save(0);
    EXPECT_FALSE(saves().IsExist(-1)) << "once moved, the next connected save deletes it";
    EXPECT_FALSE(accounts->HasLocalSaveForReconnect());
}

TEST_F(AccountSaveGame, AFailedSaveStoresNothing) {
    online(false);
    core->saveResult = false;
    EXPECT_EQ(save(0), std::optional<bool>(false));
    EXPECT_FALSE(world().prefs().hasKey("Save_Savetime_-1"));
    EXPECT_FALSE(world().prefs().hasKey("Save_Cheat_-1"));
    EXPECT_EQ(world().prefs().getInt(account::AccountManager::kHasLocalSaveForReconnectKey, 0), 0);
}

TEST_F(AccountSaveGame, WithoutABackendNothingSyncsAndNoUploadSucceeds) {
    EXPECT_FALSE(accounts->IsSaveSyncing());
    std::optional<bool> uploaded;
    accounts->UploadLocalSave(0, [&](bool ok) { uploaded = ok; });
    EXPECT_EQ(uploaded, std::optional<bool>(false));
}

}  // namespace
}  // namespace saves_test
