/*
 * Saves a running game to files and loads it back, comparing the whole machine state before and
 * after. A good save must bring back state and picture. A file that is damaged, foreign or missing
 * must be refused with the state unchanged. Saves that cannot be written must report false. The
 * files lie in the fixture's own folder, reached through path().
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Files.h"
#include "platform/quorin/RomImage.h"
#include "tests/platform/quorin/CoreFixture.h"

namespace quorin_test {
namespace {

using SaveFileTest = CoreTest;
// The cast keeps the bits of the game id and gives them the signed type that the load call is used
// with.
constexpr int32_t kCrc = static_cast<int32_t>(tools::velmora::kGameId);

TEST_F(SaveFileTest, SaveThenLoadRestoresTheMachine) {
    step(scriptedKeys(4), 40);
    auto saved = state();
    auto savedFrame = frame();
    ASSERT_TRUE(SaveGameQuorin(path("Save/3.sav").c_str())) << "missing folders are made";
    // Plays on so that the load has something to undo. Without the check below, a load that did
    // nothing could pass.
    step(scriptedKeys(80), 50);
    ASSERT_NE(state(), saved);

    EXPECT_TRUE(LoadGameQuorin(path("Save/3.sav").c_str(), kCrc));
    EXPECT_EQ(state(), saved);
    EXPECT_EQ(frame(), savedFrame);
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "Save"))
        EXPECT_EQ(entry.path().filename(), "3.sav") << "no temporary file is left behind";
}

TEST_F(SaveFileTest, AFileThatIsNotASaveOfThisGameLeavesTheMachineAsItWas) {
    step(scriptedKeys(4), 20);
    ASSERT_TRUE(SaveGameQuorin(path("good.sav").c_str()));
    auto good = *engine::files::readBytes(path("good.sav"));

    // Another game's save, made by the same core running another cartridge.
    auto otherRom = quorin::encodeRomImage({"OTHER", "EN", 0xBADC0DE}, std::span(rom_).subspan(64));
    // This cartridge has the body of rom_ behind another header, so only what the header says
    // tells the two games apart.
    InitQuorin();
    ASSERT_TRUE(StartGameQuorin(otherRom.data(), static_cast<int32_t>(otherRom.size())));
    ASSERT_TRUE(SaveGameQuorin(path("other.sav").c_str()));
    // Back to the first game, played to a point that differs from the saves, so a file taken by
    // mistake would show up in the state.
    InitQuorin();
    ASSERT_TRUE(StartGameQuorin(rom_.data(), static_cast<int32_t>(rom_.size())));
    step(scriptedKeys(9), 7);
    auto before = state();

    // Returns the path, so the table can create its files in place. EXPECT is used because ASSERT
    // returns without a value and does not compile in a lambda that returns one.
    auto write = [&](const std::string& name, std::vector<uint8_t> bytes) {
        EXPECT_TRUE(engine::files::writeAtomic(path(name), bytes));
        return path(name);
    };
    auto flipped = good;
    flipped[good.size() / 2] ^= 0x40;
    auto badHeader = good;
    badHeader[9] ^= 1;
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size()) - 3);
    const std::pair<const char*, std::string> cases[] = {
        {"another game's save", path("other.sav")},
        {"a flipped payload byte", write("flipped.sav", flipped)},
        {"a changed header", write("header.sav", badHeader)},
        {"a cut file", write("cut.sav", cut)},
        {"an empty file", write("empty.sav", {})},
        {"a cartridge image", write("rom.sav", rom_)},
        {"no file", path("missing.sav")},
        {"a folder", dir_.string()},
    };
    for (const auto& [what, file] : cases) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(LoadGameQuorin(file.c_str(), kCrc));
        EXPECT_EQ(state(), before);
    }
    // A good file with the wrong game value is refused too.
    EXPECT_FALSE(LoadGameQuorin(path("good.sav").c_str(), 0x1234));
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(LoadGameQuorin(nullptr, kCrc));
    // The file that was refused with a wrong game value loads with the right one, so the file
    // itself was not the reason.
    EXPECT_TRUE(LoadGameQuorin(path("good.sav").c_str(), kCrc));
}

TEST_F(SaveFileTest, AFailedSaveReportsFalseAndKeepsTheOldFile) {
    ASSERT_TRUE(SaveGameQuorin(path("slot.sav").c_str()));
    auto old = engine::files::readBytes(path("slot.sav"));
    // Missing folders are normally made for a save. A plain file of that name stops this.
    engine::files::writeAtomic(path("blocker"), std::string("a file where a folder should be"));
    EXPECT_FALSE(SaveGameQuorin(path("blocker/slot.sav").c_str()));
    EXPECT_FALSE(SaveGameQuorin(""));
    EXPECT_FALSE(SaveGameQuorin(nullptr));
    EXPECT_EQ(engine::files::readBytes(path("slot.sav")), old);

    ShutDownQuorin();
    EXPECT_FALSE(SaveGameQuorin(path("idle.sav").c_str())) << "nothing to save without a game";
    EXPECT_FALSE(std::filesystem::exists(path("idle.sav")));
}

}  // namespace
}  // namespace quorin_test
