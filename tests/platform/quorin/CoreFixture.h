/*
 * Gives the core's tests a started game and short ways to drive and read it. The core is one per
 * process and is called through free functions, so SetUp starts a new session and TearDown shuts
 * it down. A test sets keys and runs frames with step, then compares pictures, whole states or
 * single values in memory.
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "platform/quorin/GameProgram.h"
#include "platform/quorin/QuorinDX.h"
#include "tests/support/TestWorld.h"
#include "tools/rommaker/VelmoraRom.h"

namespace quorin_test {

using Keys = std::array<uint8_t, 13>;
// GetStateQuorin is given no size, so the buffer has to be this large beforehand.
constexpr size_t kStateSize = 140620;
constexpr size_t kFrameSize = 320 * 240 * 3;
constexpr uint32_t kScore = 0xFFBEF2;
constexpr uint32_t kWork = 0xFF0000;
// Where the program keeps player 1's position and the gem (work memory).
constexpr uint32_t kPlayer1X = kWork + 0x10;
constexpr uint32_t kPlayer1Y = kWork + 0x12;
constexpr uint32_t kGemX = kWork + 0x30;
constexpr uint32_t kGemY = kWork + 0x32;

// Button numbers index the array directly and must be below 13.
inline Keys held(std::initializer_list<int> buttons) {
    Keys keys{};
    for (int b : buttons)
        keys[static_cast<size_t>(b)] = 1;
    return keys;
}

// A scripted input for frame f: changes every few frames and touches every button.
inline Keys scriptedKeys(int f) {
    Keys keys{};
    keys[quorin::kButtonRight] = (f / 30) % 2 == 0;
    keys[quorin::kButtonLeft] = (f / 30) % 2 == 1 && f % 7 != 0;
    keys[quorin::kButtonDown] = (f / 45) % 2 == 0;
    keys[quorin::kButtonUp] = (f / 45) % 2 == 1;
    keys[quorin::kButtonA] = (f / 20) % 3 == 0;
    keys[quorin::kButtonB] = (f / 50) % 2 == 1;
    keys[quorin::kButtonC] = f % 40 == 5;
    // Walks through three neighbouring button numbers from kButtonX, 60 frames each. At f = 130,
    // 130 / 60 is 2, so it is kButtonX + 2, held because 13 is odd.
    keys[quorin::kButtonX + (f / 60) % 3] = (f / 10) % 2;
    return keys;
}

// A started game on the process's core: a fresh session with the English image.
class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing_support::makeTempDir("quorin");
        InitQuorin();
        rom_ = tools::velmora::image("EN");
        ASSERT_TRUE(StartGameQuorin(rom_.data(), static_cast<int32_t>(rom_.size())));
    }
    void TearDown() override {
        ShutDownQuorin();
        std::error_code ec;
        // The error_code form does not throw when the folder cannot be removed.
        std::filesystem::remove_all(dir_, ec);
    }

    static std::vector<uint8_t> frame() {
        std::vector<uint8_t> f(kFrameSize);
        GetFrameBufferQuorin(f.data(), 320, 240);
        return f;
    }
    static std::vector<uint8_t> state() {
        std::vector<uint8_t> s(kStateSize);
        GetStateQuorin(s.data());
        return s;
    }
    static void step(const Keys& keys, int frames = 1) {
        // Set once and held for all the frames that follow; player two presses nothing.
        UpdateInputQuorin(keys.data(), Keys{}.data());
        for (int i = 0; i < frames; ++i)
            UpdateInMicroQuorin(0);
    }
    static uint32_t frameCounter() {
        auto s = state();
        // Bytes 16 to 19 hold the counter with the highest byte first: 0, 0, 1, 2 reads as 258.
        return uint32_t(s[16]) << 24 | uint32_t(s[17]) << 16 | uint32_t(s[18]) << 8 | s[19];
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
    std::vector<uint8_t> rom_;
};

}  // namespace quorin_test
