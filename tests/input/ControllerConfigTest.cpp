// Controller presets against a fixture table, the fallbacks, bad values, and the stored form.
#include <gmock/gmock.h>

#include "app/GameConfigs.h"
#include "engine/core/Files.h"
#include "input/mapping/ControllerConfig.h"
#include "input/runtime/ActiveController.h"
#include "tests/support/TestWorld.h"

namespace {

using input::ActiveController;
using input::ControllerConfig;
using testing::ElementsAre;
using testing::Pair;

// A value is a key code and a label split by a comma; _model lists device names split by a bar,
// with stray spaces around them. "Twin Pad" stands in two presets to test precedence, and "broken"
// mixes a bad code, a code without a label and a flag that is no boolean.
constexpr const char* kTable = R"({
  "Android": {
    "first": {"_model": "Pad One| Twin Pad ", "A": "96,A", "B": "97,B", "X": "99,X", "Y": "100,Y",
              "L1": "102,L1", "L2": "104,L2", "R1": "103,R1", "R2": "105,R2", "InvertY": true},
    "second": {"_model": "Twin Pad", "A": "19,Cross", "B": "20,Circle", "InvertY": "False"},
    "renaming": {"_model": "Renamed Pad", "Name": "Another Name", "A": "19,A"},
    "broken": {"_model": "Broken Pad", "A": "x1,A", "B": "20", "InvertY": "maybe"}
  }
})";

class ControllerConfigTest : public testing::Test {
  public:
    // Replaces the table on disk. It has to run before SetController, whose lookup is what the
    // tests check; a config constructed earlier still sees the new table.
    void useTable(const std::string& text) {
        engine::files::writeAtomic(app::GameConfigs::SETTING_PATH() + "/updated_controller_mapping.txt",
                                   text);
    }
    // Gives the codes in one fixed order so that a whole record compares in one line. Both left
    // shoulder keys precede the right ones, hence 102, 104, 103, 105 for the first preset.
    static std::vector<int> keysOf(const ControllerConfig::GameController& c) {
        return {c.A, c.B, c.X, c.Y, c.L1, c.L2, c.R1, c.R2};
    }

    // Declared before config, so the world is there when config is built and is destroyed after
    // it.
    testing_support::TestWorld t;
    ControllerConfig config;
};

TEST_F(ControllerConfigTest, PresetsMatchTrimmedModelNamesAndTheLaterPresetWins) {
    useTable(kTable);
    config.SetController("Pad One");
    auto* one = config.CurrentController();
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(keysOf(*one), (std::vector<int>{96, 97, 99, 100, 102, 104, 103, 105}));
    EXPECT_TRUE(one->IsReverseY);
    // Choosing a controller also fills the static name table of ActiveController.
    EXPECT_EQ(ActiveController::GetButtonNameFromID(96), "A");

    // Named by both: the second's values over the first's, and its names.
    config.SetController("Twin Pad");
    auto* twin = config.CurrentController();
    EXPECT_EQ(twin->A, 19);
    EXPECT_EQ(twin->B, 20);
    // The second preset has no X, so the first one's 99 remains. Its InvertY is the text "False",
    // which still overrides the first one's true.
    EXPECT_EQ(twin->X, 99);
    EXPECT_FALSE(twin->IsReverseY);
    // Labels do not merge as the codes do: 99 keeps its code in the record but has no name here.
    EXPECT_THAT(ActiveController::buttonData(),
                ElementsAre(Pair("Name", "Twin Pad"), Pair("19", "Cross"), Pair("20", "Circle")));

    // A device name with its own space matches nothing: the ordinary fallback.
    config.SetController(" Pad One");
    EXPECT_EQ(keysOf(*config.CurrentController()), (std::vector<int>{19, 20, 21, 22, 17, 15, 18, 16}));
    EXPECT_EQ(ActiveController::GetButtonNameFromID(19), "A");
    EXPECT_EQ(ActiveController::GetButtonNameFromID(7), "not found (7)");
}

TEST_F(ControllerConfigTest, FallbacksForUnknownAndOrdinaryDevices) {
    // The shipped table has no preset for either name.
    config.SetController("Unknown Device");
    // "Unknown Device" gets its own codes for the four face buttons and shares the shoulder keys
    // 17, 15, 18, 16 with the ordinary fallback.
    EXPECT_EQ(keysOf(*config.CurrentController()), (std::vector<int>{500, 501, 513, 502, 17, 15, 18, 16}));
    // Entry 0 holds the controller's name, so the buttons start at index 1.
    EXPECT_THAT(ActiveController::buttonData()[1], Pair("500", "A"));
    config.SetController("Some Pad");
    EXPECT_EQ(keysOf(*config.CurrentController()), (std::vector<int>{19, 20, 21, 22, 17, 15, 18, 16}));
    EXPECT_FALSE(config.CurrentController()->IsReverseY);
    // The first use made "non-device"; coming back to a device reuses its record.
    config.SetController("Unknown Device");
    // Three calls with two different names leave two records.
    EXPECT_EQ(config.controllers().size(), 2u);
}

TEST_F(ControllerConfigTest, UnreadableTableGivesTheFallbackAndStaysOnDisk) {
    // In turn: no JSON at all, JSON that is not an object, an object without the Android section,
    // and an empty file.
    for (const char* text : {"not json", "[1]", R"({"iOS": {}})", ""}) {
        SCOPED_TRACE(text);
        ControllerConfig fresh;
        useTable(text);
        fresh.SetController("Pad One");
        // The fixture table would give 96 for this name, so 19 shows that the fallback was used.
        EXPECT_EQ(fresh.CurrentController()->A, 19);
        EXPECT_EQ(
            engine::files::readText(app::GameConfigs::SETTING_PATH() + "/updated_controller_mapping.txt"),
            std::string(text));
    }
}

TEST_F(ControllerConfigTest, BadValuesAreSkippedAndAPresetNeverRenamesItsDevice) {
    useTable(kTable);
    config.SetController("Broken Pad");
    auto* broken = config.CurrentController();
    ASSERT_NE(broken, nullptr);
    // A preset did match, so the skipped code leaves 0 and not the fallback's 19. B needs no label
    // to be read.
    EXPECT_EQ(broken->A, 0);
    EXPECT_EQ(broken->B, 20);
    EXPECT_FALSE(broken->IsReverseY);

    config.SetController("Renamed Pad");
    auto* renamed = config.CurrentController();
    ASSERT_NE(renamed, nullptr);
    // The preset's Name entry is ignored. Records are found by device name, so a rename would lose
    // this one.
    EXPECT_EQ(renamed->Name, "Renamed Pad");
    EXPECT_EQ(renamed->A, 19);
}

TEST_F(ControllerConfigTest, FirstControllerLeavesNonDeviceThenItsOwnRecord) {
    EXPECT_EQ(config.CurrentController()->Name, "non-device");
    config.SetController("Some Pad");
    // SetController has added the record by itself: CurrentController is not called again before
    // this check.
    ASSERT_EQ(config.controllers().size(), 2u);
    EXPECT_EQ(config.controllers()[0].Name, "non-device");
    EXPECT_EQ(config.controllers()[1].Name, "Some Pad");
}

TEST_F(ControllerConfigTest, StoredFormRoundTripsInMemberOrder) {
    // Creates the non-device record first, which puts it at the head of the stored list.
    config.CurrentController();
    config.SetController("Some Pad");
    // Changes the record of "Some Pad", which is current at this point, so the flag can be
    // followed through saving and loading.
    config.CurrentController()->IsReverseY = true;
    config.SetController("Unknown Device");
    config.CurrentController();
    std::string text = config.SaveJSON().dump();
    // A result of 0 means the text begins with this, which fixes the order of the members as well
    // as their values.
    EXPECT_EQ(
        text.find(
            R"({"CurrentControllerName":"Unknown Device","ListController":[{"Name":"non-device","A":19,)"),
        0u);
    EXPECT_NE(text.find(R"("R2":16,"InvertY":true})"), std::string::npos);

    // non-device goes when real records come with it.
    ControllerConfig back;
    // ordered_json keeps keys in the order they were written, whereas the plain json type sorts
    // them.
    back.LoadJSON(nlohmann::ordered_json::parse(text));
    EXPECT_EQ(back.currentControllerName(), "Unknown Device");
    // Three records were stored and two come back, with their order kept.
    ASSERT_EQ(back.controllers().size(), 2u);
    EXPECT_EQ(back.controllers()[0].Name, "Some Pad");
    EXPECT_TRUE(back.controllers()[0].IsReverseY);
    EXPECT_EQ(back.controllers()[1].X, 513);

    // A list of only non-device keeps it; a stored record may also carry the preset form.
    ControllerConfig only;
    only.LoadJSON(nlohmann::ordered_json::parse(
        R"({"CurrentControllerName":"non-device","ListController":[{"Name":"non-device","A":"23,Z"}]})"));
    ASSERT_EQ(only.controllers().size(), 1u);
    // "23,Z" is the table's notation; the code is taken from before the comma.
    EXPECT_EQ(only.controllers()[0].A, 23);
    // No list: the records stay; nothing at all: nothing changes.
    only.LoadJSON(nlohmann::ordered_json::parse(R"({"CurrentControllerName":"X"})"));
    EXPECT_EQ(only.controllers().size(), 1u);
    only.LoadJSON(nullptr);
    // "X" came from the previous load, which set the name although it had no list.
    EXPECT_EQ(only.currentControllerName(), "X");
}

TEST(ActiveControllerMapping, SavedFormAndDefaultsLeaveTheUserFileAlone) {
    testing_support::TestWorld t;
    // The mapping is static and may hold what an earlier test left, so it is loaded anew. False
    // prefers the user's file; true asks for the defaults.
    ActiveController::LoadMappingData(false);
    ASSERT_FALSE(ActiveController::mappingData().empty());
    EXPECT_EQ(ActiveController::mappingData()[0].first, "BTN_A");
    auto* a = ActiveController::mappingOf("BTN_A");
    *a = {"B", "NONE"};
    ActiveController::mappingOf("BTN_B")->assign({"A"});
    ASSERT_TRUE(ActiveController::SaveMappingData());
    auto saved = engine::files::readText(ActiveController::savedMappingFile());
    ASSERT_TRUE(saved);
    // The names of one button are joined by a comma, so the pair B and NONE is stored as "B,NONE".
    EXPECT_EQ(saved->find(R"({"BTN_A":"B,NONE","BTN_B":"A",)"), 0u);

    ActiveController::LoadMappingData(true);
    EXPECT_EQ((*ActiveController::mappingOf("BTN_A"))[0], "A");
    // Loading the defaults changes memory only; the next load with false brings the user's B back.
    EXPECT_EQ(engine::files::readText(ActiveController::savedMappingFile()), saved);
    ActiveController::LoadMappingData(false);
    EXPECT_EQ((*ActiveController::mappingOf("BTN_A"))[0], "B");

    // An unreadable user file: the defaults, the file kept as it is.
    engine::files::writeAtomic(ActiveController::savedMappingFile(), "{broken");
    ActiveController::LoadMappingData(false);
    EXPECT_EQ((*ActiveController::mappingOf("BTN_A"))[0], "A");
    EXPECT_EQ(engine::files::readText(ActiveController::savedMappingFile()), std::string("{broken"));
}

TEST(ActiveControllerMapping, NameTableLookups) {
    testing_support::TestWorld t;
    ActiveController::buttonData() = {{"Name", "Pad"}, {"19", "Cross"}, {"20", "cross"}};
    // The search ignores case, so both 19 and 20 match, and the later entry wins.
    EXPECT_EQ(ActiveController::GetButtonIDFromName("CROSS"), "20");
    // The entry with the controller's name takes part in the search, so its key is returned like a
    // button's.
    EXPECT_EQ(ActiveController::GetButtonIDFromName("Pad"), "Name");
    EXPECT_EQ(ActiveController::GetButtonIDFromName("Q"), "not found (Q)");
    ActiveController::AddMappingWithName(19, "Other");
    // Adding a name for an ID that has one does not change what the lookup returns.
    EXPECT_EQ(ActiveController::GetButtonNameFromID(19), "Cross");
}

}  // namespace
