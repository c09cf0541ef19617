#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Files.h"
#include "platform/quorin/RomImage.h"
#include "tests/platform/quorin/CoreFixture.h"

namespace quorin_test {
namespace {

constexpr uint32_t kBest = 0x200004;  // the program's best score, in battery memory

class BatteryTest : public CoreTest {
  protected:
    // A new play session in the order the app drives it.
    void startSession(const std::string& bram, const std::vector<uint8_t>& image) {
        InitQuorin();
        SetBramSavePath(bram.c_str());
        ASSERT_TRUE(StartGameQuorin(image.data(), static_cast<int32_t>(image.size())));
        LoadBram();
    }
    void pauseAndSave() {
        OnPauseQuorin();
        SaveBram();
        OnResumeQuorin();
    }
};

TEST_F(BatteryTest, BatteryMemoryOutlivesTheSession) {
    startSession(path("Bram.sav"), rom_);
    EXPECT_EQ(GetValueAtQuorin(kBest, 0, 1), 0) << "no file yet: fresh memory";
    WriteValueAtQuorin(kBest, 0x4200, 0);
    pauseAndSave();
    ASSERT_TRUE(std::filesystem::exists(path("Bram.sav")));

    startSession(path("Bram.sav"), rom_);
    EXPECT_EQ(GetValueAtQuorin(kBest, 0, 1), 4200);
    // The English and the European image are one game and share the memory.
    startSession(path("Bram.sav"), tools::velmora::image("EU"));
    EXPECT_EQ(GetValueAtQuorin(kBest, 0, 1), 4200);
}

TEST_F(BatteryTest, NothingIsWrittenBeforeTheMemoryWasLoaded) {
    startSession(path("Bram.sav"), rom_);
    WriteValueAtQuorin(kBest, 0x777, 0);
    pauseAndSave();
    auto kept = engine::files::readBytes(path("Bram.sav"));

    // An early pause in the next session, before LoadBram, must not wipe the file.
    InitQuorin();
    SetBramSavePath(path("Bram.sav").c_str());
    ASSERT_TRUE(StartGameQuorin(rom_.data(), static_cast<int32_t>(rom_.size())));
    pauseAndSave();
    EXPECT_EQ(engine::files::readBytes(path("Bram.sav")), kept);

    // A new path must be loaded before it is written too.
    LoadBram();
    SetBramSavePath(path("Other.sav").c_str());
    pauseAndSave();
    EXPECT_FALSE(std::filesystem::exists(path("Other.sav")));
    // Without a path, or without a game, there is nothing to do.
    InitQuorin();
    LoadBram();
    SaveBram();
}

TEST_F(BatteryTest, AnotherGamesFileIsLeftAloneAndADamagedOneIsReplaced) {
    auto otherRom = quorin::encodeRomImage({"OTHER", "EN", 0xABCDEF}, std::span(rom_).subspan(64));
    startSession(path("Bram.sav"), otherRom);
    WriteValueAtQuorin(kBest, 0x31, 0);
    pauseAndSave();
    auto foreign = engine::files::readBytes(path("Bram.sav"));

    startSession(path("Bram.sav"), rom_);
    EXPECT_EQ(GetValueAtQuorin(kBest, 0, 1), 0);
    WriteValueAtQuorin(kBest, 0x99, 0);
    pauseAndSave();
    EXPECT_EQ(engine::files::readBytes(path("Bram.sav")), foreign);

    auto damaged = *foreign;
    damaged[30] ^= 0xFF;
    engine::files::writeAtomic(path("Damaged.sav"), damaged);
    startSession(path("Damaged.sav"), rom_);
    EXPECT_EQ(GetValueAtQuorin(kBest, 0, 1), 0);
    WriteValueAtQuorin(kBest, 0x12, 0);
    pauseAndSave();
    startSession(path("Damaged.sav"), rom_);
    EXPECT_EQ(GetValueAtQuorin(kBest, 0, 1), 12);
}

TEST_F(BatteryTest, LoadingASaveStateThenTheBatteryKeepsTheBatteryFile) {
    startSession(path("Bram.sav"), rom_);
    ASSERT_TRUE(SaveGameQuorin(path("slot.sav").c_str()));  // best score 0 inside the state
    WriteValueAtQuorin(kBest, 0x500, 0);
    pauseAndSave();
    EXPECT_TRUE(LoadGameQuorin(path("slot.sav").c_str(), static_cast<int32_t>(tools::velmora::kGameId)));
    EXPECT_EQ(GetValueAtQuorin(kBest, 0, 1), 0);
    LoadBram();
    EXPECT_EQ(GetValueAtQuorin(kBest, 0, 1), 500);
}

}  // namespace
}  // namespace quorin_test
