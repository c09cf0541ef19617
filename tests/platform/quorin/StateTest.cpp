/*
 * Checks that a saved state holds the whole machine. It must restore picture and state, and lead
 * to the same frames when the same keys follow. Two runs of 600 frames are reduced to checksums, a
 * final state and a piece of work memory, and then compared. States that are damaged or belong to
 * another game must change nothing. The compression calls are tested apart, on made-up data of the
 * size of a state.
 */
#include <gtest/gtest.h>

#include "platform/quorin/Checksum.h"
#include "platform/quorin/RomImage.h"
#include "tests/platform/quorin/CoreFixture.h"

namespace quorin_test {
namespace {

using StateTest = CoreTest;

// What one run leaves for comparison: a checksum for each frame in place of its picture, the state
// at the end, and 256 bytes of work memory.
struct Playthrough {
    std::vector<uint32_t> frameSums;
    std::vector<uint8_t> finalState;
    std::vector<uint8_t> work;
};

Playthrough play(int frames) {
    Playthrough run;
    for (int f = 0; f < frames; ++f) {
        // Player 2 follows the same script 17 frames ahead, so the two players do not simply
        // mirror each other.
        Keys p1 = scriptedKeys(f), p2 = scriptedKeys(f + 17);
        // Keys are sent on every third frame for player 1 and every fifth for player 2. The frames
        // between get no new input, so what the core does without it must repeat as well.
        if (f % 3 == 0)
            UpdateInputP1Quorin(p1.data());
        if (f % 5 == 0)
            UpdateInputP2Quorin(p2.data());
        UpdateInMicroQuorin(0);
        std::vector<uint8_t> fr(kFrameSize);
        GetFrameBufferQuorin(fr.data(), 320, 240);
        run.frameSums.push_back(quorin::crc32Of(fr));
    }
    run.finalState.resize(kStateSize);
    GetStateQuorin(run.finalState.data());
    for (uint32_t a = kWork; a < kWork + 0x100; ++a)
        run.work.push_back(GetByteAtQuorin(a));
    return run;
}

TEST_F(StateTest, StateIsExactlyItsSizeAndRoundTrips) {
    step(scriptedKeys(3), 30);
    auto saved = state();
    ASSERT_EQ(saved.size(), kStateSize);
    auto savedFrame = frame();
    step(scriptedKeys(90), 45);
    ASSERT_NE(state(), saved);
    SetStateQuorin(saved.data());
    EXPECT_EQ(state(), saved);
    EXPECT_EQ(frame(), savedFrame) << "the picture comes with the state";
}

TEST_F(StateTest, SameStateAndInputsGiveTheSameSixHundredFrames) {
    step(Keys{}, 3);
    auto start = state();
    // Clears the keys of both players before each run, so neither begins with keys left from
    // earlier. The temporaries live until the call returns.
    UpdateInputQuorin(Keys{}.data(), Keys{}.data());
    Playthrough first = play(600);
    SetStateQuorin(start.data());
    UpdateInputQuorin(Keys{}.data(), Keys{}.data());
    Playthrough second = play(600);
    EXPECT_EQ(first.frameSums, second.frameSums);
    EXPECT_EQ(first.finalState, second.finalState);
    EXPECT_EQ(first.work, second.work);
    // The script really played: the picture moved.
    EXPECT_NE(first.frameSums.front(), first.frameSums.back());

    // A fresh boot of the same image is the same machine.
    InitQuorin();
    ASSERT_TRUE(StartGameQuorin(rom_.data(), static_cast<int32_t>(rom_.size())));
    // The start state was taken after three empty frames, so the fresh boot needs the same three
    // before it can match.
    step(Keys{}, 3);
    EXPECT_EQ(state(), start);
}

TEST_F(StateTest, ForeignOrDamagedStatesAreIgnored) {
    step(scriptedKeys(1), 10);
    auto before = state();
    auto damaged = before;
    damaged[0] ^= 0xFF;  // not a state
    SetStateQuorin(damaged.data());
    EXPECT_EQ(state(), before);

    auto otherRom =
        quorin::encodeRomImage({"OTHER", "EN", 0x1234}, std::span(rom_).subspan(quorin::rom::kHeaderSize));
    InitQuorin();
    ASSERT_TRUE(StartGameQuorin(otherRom.data(), static_cast<int32_t>(otherRom.size())));
    auto other = state();
    // The state itself is intact and the cartridge body is the same. It is refused for the game it
    // belongs to.
    SetStateQuorin(before.data());  // a state of another game
    EXPECT_EQ(state(), other);
    SetStateQuorin(nullptr);
    EXPECT_EQ(state(), other);
}

TEST(Lz4, CompressesStatesAndRefusesWhatDoesNotUnpackWhole) {
    std::vector<uint8_t> source(kStateSize);
    // Eight bytes in every 251 carry a value and the rest are zero. Such long runs pack well,
    // hence the limit of a quarter of the size below.
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i % 251 < 8 ? i : 0);
    std::vector<uint8_t> packed(kStateSize), unpacked(kStateSize);
    // Compressing returns the packed size, or 0 on failure. Unpacking is told the size to expect
    // and returns a negative number on failure.
    int32_t n = LZ4Compress(source.data(), packed.data(), kStateSize, kStateSize);
    ASSERT_GT(n, 0);
    EXPECT_LT(n, static_cast<int32_t>(kStateSize) / 4);
    EXPECT_EQ(LZ4DeCompress(packed.data(), unpacked.data(), n, kStateSize), static_cast<int32_t>(kStateSize));
    EXPECT_EQ(unpacked, source);

    // Too small an output, a cut input, garbage, or a shorter result are errors, never an overrun.
    EXPECT_EQ(LZ4Compress(source.data(), packed.data(), kStateSize, 8), 0);
    EXPECT_LT(LZ4DeCompress(packed.data(), unpacked.data(), n - 10, kStateSize), 0);
    std::vector<uint8_t> garbage(64, 0xF7);
    EXPECT_LT(LZ4DeCompress(garbage.data(), unpacked.data(), 64, kStateSize), 0);
    std::vector<uint8_t> small(100, 1), smallPacked(200);
    int32_t m = LZ4Compress(small.data(), smallPacked.data(), 100, 200);
    // The packed data is valid but holds only 100 bytes. Anything short of the expected size
    // counts as a failure.
    EXPECT_LT(LZ4DeCompress(smallPacked.data(), unpacked.data(), m, kStateSize), 0);
    EXPECT_LT(LZ4DeCompress(nullptr, unpacked.data(), 10, kStateSize), 0);
    EXPECT_EQ(LZ4Compress(nullptr, packed.data(), 10, 100), 0);
}

}  // namespace
}  // namespace quorin_test
