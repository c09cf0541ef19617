/*
 * Checks the picture the core draws and how the keys change it. Many tests take the state at the
 * start, run some frames, put that state back and run again with other keys, so that the keys are
 * the only difference between the runs. Results are compared as whole pictures or as player 1's x
 * in work memory.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/quorin/RomImage.h"
#include "tests/platform/quorin/CoreFixture.h"

namespace quorin_test {
namespace {

using quorin::rom::Colour;

// A palette entry is three bytes, so colour c starts c * 3 bytes after kPalette.
std::array<uint8_t, 3> paletteColour(const std::vector<uint8_t>& rom, Colour c) {
    const uint8_t* p = rom.data() + quorin::rom::kPalette + c * 3;
    return {p[0], p[1], p[2]};
}

// Row 0 is the bottom one, as the buffer stores it. Pixel (319, 0) starts at byte 957 and (0, 239)
// at byte 229440.
std::array<uint8_t, 3> pixel(const std::vector<uint8_t>& frame, int x, int rowFromBottom) {
    const uint8_t* p = frame.data() + (rowFromBottom * 320 + x) * 3;
    return {p[0], p[1], p[2]};
}

using FrameTest = CoreTest;

TEST_F(FrameTest, RowsRunFromTheBottomUp) {
    step(Keys{}, 2);
    auto f = frame();
    // The floor band lies at the bottom of the picture, the score band at the top.
    EXPECT_EQ(pixel(f, 0, 0), paletteColour(rom_, quorin::rom::kColourFloor));
    EXPECT_EQ(pixel(f, 319, 0), paletteColour(rom_, quorin::rom::kColourFloor));
    EXPECT_EQ(pixel(f, 0, 239), paletteColour(rom_, quorin::rom::kColourHudBand));
    uint8_t first[3];
    GetFirstPixelQuorin(first);
    EXPECT_EQ(0, std::memcmp(first, f.data(), 3));
}

TEST_F(FrameTest, OnlyTheFullSizeIsWritten) {
    // The fill value makes any write show. A smaller size, a height one too large and a null
    // buffer must each leave it untouched.
    std::vector<uint8_t> buffer(kFrameSize, 0xAA);
    GetFrameBufferQuorin(buffer.data(), 160, 120);
    GetFrameBufferQuorin(buffer.data(), 320, 241);
    GetFrameBufferQuorin(nullptr, 320, 240);
    EXPECT_EQ(buffer, std::vector<uint8_t>(kFrameSize, 0xAA));
}

// One run of the table below: changes says whether the picture must differ from the idle one.
struct Drive {
    const char* what;
    Keys keys;
    bool sixButton;
    bool changes;
};

TEST_F(FrameTest, ButtonsVisiblyDriveThePicture) {
    using namespace quorin;
    const Drive cases[] = {
        {"right", held({kButtonRight}), false, true},
        {"left", held({kButtonLeft}), false, true},
        {"up", held({kButtonUp}), false, true},
        {"down", held({kButtonDown}), false, true},
        {"A", held({kButtonA}), false, true},
        {"B halo", held({kButtonB}), false, true},
        {"C colour", held({kButtonC}), false, true},
        {"start holds", held({kButtonStart}), false, true},
        {"X on six buttons", held({kButtonX}), true, true},
        {"Y on six buttons", held({kButtonY}), true, true},
        {"Z on six buttons", held({kButtonZ}), true, true},
        {"mode on six buttons", held({kButtonMode}), true, true},
        {"X on three buttons", held({kButtonX}), false, false},
        {"mode on three buttons", held({kButtonMode}), false, false},
        {"rewind key", held({kButtonRewind}), false, false},
    };
    auto start = state();
    for (const Drive& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before both runs, so the idle picture and the driven one come from the same kind of
        // pad.
        EnableSixButtonControllQuorin(c.sixButton);
        SetStateQuorin(start.data());
        step(Keys{}, 8);
        auto idle = frame();
        SetStateQuorin(start.data());
        step(c.keys, 8);
        EXPECT_EQ(frame() != idle, c.changes);
    }
}

TEST_F(FrameTest, DirectionsMoveAndADashes) {
    using namespace quorin;
    auto start = state();
    int x0 = GetValueAtQuorin(kPlayer1X, 1, 0);
    step(held({kButtonRight}), 10);
    int walked = GetValueAtQuorin(kPlayer1X, 1, 0) - x0;
    // Back to the start, so the dash is measured from the same x0 and over the same 10 frames as
    // the walk.
    SetStateQuorin(start.data());
    step(held({kButtonRight, kButtonA}), 10);
    int dashed = GetValueAtQuorin(kPlayer1X, 1, 0) - x0;
    EXPECT_GT(walked, 0);
    EXPECT_GT(dashed, walked);
}

TEST_F(FrameTest, APressShorterThanAFrameIsHeldForTheNextFrameOnly) {
    auto start = state();
    int x0 = GetValueAtQuorin(kPlayer1X, 1, 0);
    // The run to compare with: the key is down for exactly one frame and then up for three.
    step(held({quorin::kButtonRight}), 1);
    int oneFrame = GetValueAtQuorin(kPlayer1X, 1, 0) - x0;
    step(Keys{}, 3);
    int afterRelease = GetValueAtQuorin(kPlayer1X, 1, 0) - x0;

    SetStateQuorin(start.data());
    Keys right = held({quorin::kButtonRight});
    // Press and release both arrive before a frame runs. The core has to remember the press, or
    // the player would not move at all.
    UpdateInputP1Quorin(right.data());
    UpdateInputP1Quorin(Keys{}.data());  // released before the frame ran
    UpdateInMicroQuorin(0);
    EXPECT_GT(oneFrame, 0);
    EXPECT_EQ(GetValueAtQuorin(kPlayer1X, 1, 0) - x0, oneFrame);
    // Three more frames, as in the first run. Ending at the same x shows that the remembered press
    // was used once and then dropped.
    for (int i = 0; i < 3; ++i)
        UpdateInMicroQuorin(0);
    EXPECT_EQ(GetValueAtQuorin(kPlayer1X, 1, 0) - x0, afterRelease);
}

TEST_F(FrameTest, PlayerTwoHasItsOwnKeys) {
    auto start = state();
    step(Keys{}, 5);
    auto alone = frame();
    SetStateQuorin(start.data());
    Keys left = held({quorin::kButtonLeft});
    UpdateInputQuorin(Keys{}.data(), left.data());
    for (int i = 0; i < 5; ++i)
        UpdateInMicroQuorin(0);
    // A different picture alone could also come from player 1 moving, which the next check rules
    // out.
    EXPECT_NE(frame(), alone);
    EXPECT_EQ(GetValueAtQuorin(kPlayer1X, 1, 0), 40);  // player 1 did not move
}

}  // namespace
}  // namespace quorin_test
