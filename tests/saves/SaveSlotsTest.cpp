// The slot files, their keys and their data; copying and moving slots.
#include <chrono>
#include <filesystem>

#include "tests/saves/SavesFixture.h"

namespace saves_test {
namespace {

namespace fs = std::filesystem;

// One slot and what it must map to. The file name and the key suffix are separate columns because
// they can differ for a stray game index.
struct SlotRow {
    const char* name;
    int userAge;
    int indexGame;
    int place;  // k, or -1 for the offline slot
    const char* folder;
    const char* file;
    const char* keySuffix;
};

class SlotTable : public SavesFixture, public testing::WithParamInterface<SlotRow> {};

TEST_P(SlotTable, FileAndKeysOfTheSlot) {
    const SlotRow& row = GetParam();
    // The age has to be stored before the first path is asked for, since the root folder is chosen
    // once and then kept.
    age(row.userAge);
    world().prefs().setInt(app::GameConfigs::KEY_INDEX_GAME, row.indexGame);
    // Each game index takes three numbers. For index 1, place 0 gives n = 0 + 3 * 1 = 3: the path
    // is clamped to 2.sav while the keys keep the suffix 3. The offline slot stays -1 for every
    // index.
    const int n = row.place < 0 ? -1 : row.place + 3 * app::GameConfigs::indexGame();

    EXPECT_EQ(saves().GetSlotPath(n), (root() / row.folder).string() + "/" + row.file);
    EXPECT_TRUE(fs::is_directory(root() / row.folder)) << "the root is made on first use";
    EXPECT_EQ(saves().GetBramSlotPath(), (root() / row.folder).string() + "/Bram.sav");

    saves().SetSlotModifyTime(n, int64_t{1234});
    saves().SetSlotLanguage(n, "FR");
    saves().SetSlotCheatStatus(n, "true");
    saves().SetSlotPlaytime(n, 7);
    // Time, language and cheat status are stored as text and the playtime as an integer, so the
    // raw values are read back with the matching getter.
    const std::string suffix = row.keySuffix;
    EXPECT_EQ(world().prefs().getString("Save_Savetime_" + suffix), "1234");
    EXPECT_EQ(world().prefs().getString("Save_Language_" + suffix), "FR");
    EXPECT_EQ(world().prefs().getString("Save_Cheat_" + suffix), "true");
    EXPECT_EQ(world().prefs().getInt("Save_Playtime_" + suffix), 7);
    EXPECT_EQ(saves().GetSlotModifyTime(n), 1234);
    EXPECT_EQ(saves().GetSlotLanguage(n), "FR");
    EXPECT_TRUE(saves().GetSlotCheatStatus(n));
}

// The under-age rows change the folder but neither the file names nor the key suffixes: place 1
// uses the suffix 1 in both folders.
INSTANTIATE_TEST_SUITE_P(
    Slots, SlotTable,
    testing::Values(SlotRow{"place0", -1, 0, 0, "Save", "0.sav", "0"},
                    SlotRow{"place1", -1, 0, 1, "Save", "1.sav", "1"},
                    SlotRow{"place2", -1, 0, 2, "Save", "2.sav", "2"},
                    SlotRow{"offline", -1, 0, -1, "Save", "-1.sav", "-1"},
                    SlotRow{"strayGameIndex", -1, 1, 0, "Save", "2.sav", "3"},
                    SlotRow{"underAgePlace1", 10, 0, 1, "Save_Underage", "1.sav", "1"},
                    SlotRow{"underAgeOffline", 10, 0, -1, "Save_Underage", "-1.sav", "-1"}),
    [](const testing::TestParamInfo<SlotRow>& info) { return std::string(info.param.name); });

// The first GetRootPath call fixes the folder, so the later age of 10 does not switch this run to
// the under-age one.
TEST_F(SavesFixture, TheRootIsChosenOncePerRun) {
    const std::string first = saves().GetRootPath();
    age(10);
    EXPECT_EQ(saves().GetRootPath(), first) << "an age change takes effect at the next start";
}

// A file of zero bytes counts as missing: it is not in CountSave and its checksum is the empty
// string, just as for slot 2, which has no file. Checksums of real saves are upper-case hex.
TEST_F(SavesFixture, AnEmptyFileIsNoSave) {
    slotFile(0, "");
    slotFile(1, "abc");
    EXPECT_FALSE(saves().IsExist(0));
    EXPECT_EQ(saves().GetSlotChecksum(0), "");
    EXPECT_TRUE(saves().IsExist(1));
    EXPECT_FALSE(saves().IsExist(2));
    EXPECT_EQ(saves().CountSave(), 1);
    EXPECT_EQ(saves().GetSlotChecksum(1), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(saves().GetSlotChecksum(2), "");
}

TEST_F(SavesFixture, SaveTimeFallsBackToTheFileTime) {
    const int64_t fileMs = 1'600'000'000'000;
    EXPECT_EQ(saves().GetSlotModifyTime(0), 0) << "neither a stored time nor a file";
    slotFile(0, "x");
    // A known file time makes the fallback distinguishable from any of the stored values below.
    fs::last_write_time(saves().GetSlotPath(0),
                        std::chrono::file_clock::from_sys(std::chrono::sys_time<std::chrono::milliseconds>(
                            std::chrono::milliseconds(fileMs))));
    struct Stored {
        const char* text;
        int64_t expected;
    };
    // A stored text counts when the whole of it is a number other than 0. "12x" is not read as 12
    // but falls back to the file time, as do "0" and a missing key, while the negative "-5" is
    // taken as it is.
    for (Stored row : {Stored{nullptr, fileMs}, Stored{"0", fileMs}, Stored{"soon", fileMs},
                       Stored{"12x", fileMs}, Stored{"-5", -5}, Stored{"1700000000123", 1'700'000'000'123}}) {
        SCOPED_TRACE(row.text ? row.text : "absent");
        if (row.text)
            world().prefs().setString("Save_Savetime_0", row.text);
        else
            world().prefs().deleteKey("Save_Savetime_0");
        EXPECT_EQ(saves().GetSlotModifyTime(0), row.expected);
    }
    // The loop leaves 1700000000123 in Save_Savetime_0, yet the expected value is fileMs. The
    // cloud time falls back to the time of the file and not to the stored save time.
    world().prefs().deleteKey("key_last_cloud_save_time_0");
    EXPECT_EQ(saves().GetLastCloudSaveTimeOfslot(0), fileMs);
    saves().SetLastCloudSaveTimeOfSlot(0, 42);
    EXPECT_EQ(saves().GetLastCloudSaveTimeOfslot(0), 42);
}

TEST_F(SavesFixture, StoringATimeTellsTheListenerOnce) {
    int told = 0;
    saves().SetSlotModifyTime(1, int64_t{5});  // no listener: nothing happens
    saves().OnSaveUpdateTimeChanged = [&] { ++told; };
    saves().SetSlotModifyTime(1, int64_t{6});
    EXPECT_EQ(told, 1);
    // The text is read day first and as UTC: 2 January 2020, 03:04:05. That is 1577836800 s for
    // the start of the year plus 86400 + 11045 s, in milliseconds.
    EXPECT_TRUE(saves().SetSlotModifyTime(1, "02/01/2020 03:04:05"));
    EXPECT_EQ(saves().GetSlotModifyTime(1), 1'577'934'245'000);
    EXPECT_EQ(told, 2);
    // Year-first order, a day of 32, trailing text and an empty string are each refused; a refusal
    // changes neither the stored time nor the listener's count.
    for (const char* bad : {"2020-01-02 03:04:05", "32/01/2020 00:00:00", "02/01/2020 03:04:05 PM", ""}) {
        EXPECT_FALSE(saves().SetSlotModifyTime(1, bad)) << bad;
    }
    EXPECT_EQ(told, 2);
    EXPECT_EQ(saves().GetSlotModifyTime(1), 1'577'934'245'000);
}

TEST_F(SavesFixture, LanguageAndCheatReadings) {
    EXPECT_EQ(saves().GetSlotLanguage(0), "EN");
    // An empty language is stored as the default "EN", so the key itself never holds the empty
    // text here.
    saves().SetSlotLanguage(0, "");
    EXPECT_EQ(world().prefs().getString("Save_Language_0"), "EN");
    EXPECT_FALSE(saves().GetSlotCheatStatus(0));
    // The reading accepts the exact text "true" alone. Other capitals, "1" and a leading space all
    // mean off, which is why a save has to store the status in lower case.
    for (const char* text : {"TRUE", "True", "1", "false", " true"}) {
        saves().SetSlotCheatStatus(0, text);
        EXPECT_FALSE(saves().GetSlotCheatStatus(0)) << text;
    }
    // The current save language is held in GameConfigs, so a change made through the slots is seen
    // by readers of ROMLanguageCode as well.
    saves().SetCurrentSaveLanguage("JP");
    EXPECT_EQ(app::GameConfigs::ROMLanguageCode(), "JP");
    EXPECT_EQ(saves().CurrentSaveLanguage(), "JP");
}

TEST_F(SavesFixture, CopyAndMoveReplaceTheTargetOrLeaveIt) {
    slotFile(1, "old slot 1");
    // The source is missing, so both Copy and Move must fail before they touch the target's bytes.
    EXPECT_FALSE(saves().Copy(-1, 1)) << "no offline save";
    EXPECT_EQ(slotText(1), "old slot 1");
    EXPECT_FALSE(saves().Move(-1, 1));
    EXPECT_EQ(slotText(1), "old slot 1");

    slotFile(-1, "offline");
    EXPECT_TRUE(saves().Copy(-1, 1));
    EXPECT_EQ(slotText(1), "offline");
    EXPECT_EQ(slotText(-1), "offline");
    EXPECT_TRUE(saves().Copy(-1, 2));
    EXPECT_EQ(slotText(2), "offline") << "a copy into an empty slot";

    slotFile(0, "slot 0");
    // Unlike Copy, Move takes the source away, and it replaces a target that already has contents.
    EXPECT_TRUE(saves().Move(0, 1));
    EXPECT_EQ(slotText(1), "slot 0");
    EXPECT_FALSE(fs::exists(saves().GetSlotPath(0)));

    int files = 0;
    for (const auto& entry : fs::directory_iterator(saves().GetRootPath())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 3) << "-1, 1 and 2; no temporary file left";

    saves().Delete(1);
    // Deleting a slot that is already empty has to pass quietly.
    saves().Delete(1);
    EXPECT_FALSE(saves().IsExist(1));
}

// A fixture of its own for each row.
struct Slots : SavesFixture {
    // Makes the fixture concrete, so that a plain TEST can create one for each row.
    void TestBody() override {}
};

// A leftover is recognised by three things together: one of the two slot folders, a slot or Bram
// file name, and ".tmp-" followed by exactly six letters or digits. "Ab_2Cd" has six characters
// but fails on the underscore.
TEST(SaveLeftovers, AStartRemovesOnlyTheTemporaryFilesOfOurInterruptedWrites) {
    struct Row {
        const char* folder;
        const char* name;
        bool removed;
    };
    const Row rows[] = {
        {"Save", "0.sav.tmp-Ab12Cd", true},
        {"Save", "-1.sav.tmp-XYZ789", true},
        {"Save", "Bram.sav.tmp-a1b2c3", true},
        {"Save_Underage", "2.sav.tmp-QWERTY", true},
        {"Save", "0.sav", false},
        {"Save", "0.sav.tmp-Ab12", false},        // not six characters
        {"Save", "0.sav.tmp-Ab12Cd7", false},     // more than six
        {"Save", "notes.sav.tmp-Ab12Cd", false},  // not a name of ours
        {"Save", "0.sav.tmp-Ab_2Cd", false},
        {"Other", "0.sav.tmp-Ab12Cd", false},  // not a slot folder
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.folder) + "/" + row.name);
        Slots f;
        const auto file = f.root() / row.folder / row.name;
        ASSERT_TRUE(engine::files::writeAtomic(file, "half a state"));
        f.saves().RemoveInterruptedWrites();
        std::error_code ec;
        EXPECT_EQ(!std::filesystem::exists(file, ec), row.removed);
    }
}

// Both names match the pattern, so the kind of entry decides: folders and links stay, and the file
// behind the link is kept too.
TEST(SaveLeftovers, ADirectoryOrALinkWithOurNameStays) {
    Slots f;
    const auto folder = f.root() / "Save";
    std::filesystem::create_directories(folder / "1.sav.tmp-Ab12Cd");
    ASSERT_TRUE(engine::files::writeAtomic(f.root() / "kept.bin", "kept"));
    std::filesystem::create_symlink(f.root() / "kept.bin", folder / "2.sav.tmp-Ab12Cd");
    f.saves().RemoveInterruptedWrites();
    EXPECT_TRUE(std::filesystem::is_directory(folder / "1.sav.tmp-Ab12Cd"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "2.sav.tmp-Ab12Cd"));
    EXPECT_TRUE(std::filesystem::exists(f.root() / "kept.bin"));
}

TEST_F(SavesFixture, SaveWithoutAGameReportsFailure) {
    int calls = 0;
    // Starts as true so that the final false can only come from the callback.
    bool result = true;
    // Save returns true although nothing was saved; failure is reported through the callback,
    // which must run exactly once.
    EXPECT_TRUE(saves().Save(0, [&](bool saved) {
        ++calls;
        result = saved;
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result);
}

TEST_F(SavesFixture, SaveHasTheCoreWriteTheClampedSlotFile) {
    playing();
    bool result = false;
    // Slot 7 is above the last place and is clamped to 2, so the core receives the path of slot 2.
    EXPECT_TRUE(saves().Save(7, [&](bool saved) { result = saved; }));
    EXPECT_TRUE(result);
    ASSERT_EQ(core->savedPaths.size(), 1u);
    EXPECT_EQ(core->savedPaths[0], saves().GetSlotPath(2));
    EXPECT_TRUE(saves().IsExist(2));
    // The result is still true from the first save, so the false expected below shows that the
    // core's failure was passed on.
    core->saveResult = false;
    saves().Save(0, [&](bool saved) { result = saved; });
    EXPECT_FALSE(result);
}

}  // namespace
}  // namespace saves_test
