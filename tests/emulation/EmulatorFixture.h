/*
 * Base for tests that need a running game: SetUp starts the test ROM with its battery file in a
 * fresh temporary directory, run holds one set of keys for a number of frames, and state reads the
 * uncompressed machine state. TearDown shuts the core down before the directory goes.
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "emulation/VantorTessaro.h"
#include "tests/support/TestWorld.h"
#include "tools/rommaker/VelmoraRom.h"

namespace emulation_test {

using Keys = std::array<uint8_t, 13>;

// Depends on the frame number alone, so a replay gets identical input. For f = 35: 35 / 30 = 1
// gives left, 35 / 45 = 0 gives down, and 35 / 20 = 1 leaves A released.
inline Keys scriptedKeys(int f) {
    Keys keys{};
    keys[11] = (f / 30) % 2 == 0;  // right
    keys[10] = (f / 30) % 2 == 1;  // left
    keys[9] = (f / 45) % 2 == 0;   // down
    keys[8] = (f / 45) % 2 == 1;   // up
    keys[0] = (f / 20) % 3 == 0;   // A
    keys[2] = f % 40 == 5;         // C
    return keys;
}

// A started game through VantorTessaro over the real core.
class EmulatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing_support::makeTempDir("emulation");
        emulator_ = std::make_unique<emulation::VantorTessaro>();
        emulator_->Init();
        emulator_->EmulatorSetBramSavePath((dir_ / "Bram.sav").string());
        rom_ = tools::velmora::image("EN");
        emulator_->StartGame(rom_, static_cast<int>(rom_.size()));
    }
    void TearDown() override {
        emulator_->Destroyed();
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void run(int frames, const Keys& keys = Keys{}) {
        emulator_->UpdateInputP1(keys);
        for (int i = 0; i < frames; ++i)
            emulator_->UpdateInMicro(0);
    }
    std::vector<uint8_t> state() { return *emulator_->GetGameState(false); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
    std::unique_ptr<emulation::VantorTessaro> emulator_;
    std::vector<uint8_t> rom_;
};

}  // namespace emulation_test
