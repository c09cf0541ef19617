/*
 * Drives the core's memory, score and cartridge access through its global functions. Values
 * written at known addresses are read back as longs, shorts, single bytes and decimal digits, also
 * at the edges of work memory and outside it. The other fixture tests let frames run between
 * accesses, to show that the game acts on what was written and that a cartridge patch changes its
 * behaviour. The last test works on a core with no game started.
 */
#include <gtest/gtest.h>

#include "platform/quorin/RomImage.h"
#include "tests/platform/quorin/CoreFixture.h"

namespace quorin_test {
namespace {

using MemoryTest = CoreTest;

// One probe of memory. The expected value is signed because the read returns a signed 32-bit
// number, so four bytes of 0xFF come back as -1.
struct Access {
    const char* what;
    uint32_t address;
    bool isShort;
    bool isDecimal;
    int32_t expected;
};

TEST_F(MemoryTest, ValuesReadBigEndianAndAsDecimalDigits) {
    OnPauseQuorin();  // the program does not touch the probed bytes, but keep the machine still anyway
    // The last argument of a write picks the width: 0 stores four bytes, 1 stores two.
    WriteValueAtQuorin(0xFF8000, 0x12345678, 0);
    WriteValueAtQuorin(0xFF8010, 0x00009876, 0);
    WriteValueAtQuorin(0xFF8020, 0xFFFFFFFF, 0);
    WriteValueAtQuorin(0xFF8030, 0xABCD, 1);
    WriteByteAtQuorin(0xFFFFFF, 0x1234);          // only the low 8 bits
    WriteValueAtQuorin(0xFFFFFE, 0xCAFEF00D, 0);  // the half beyond memory is dropped
    // The long at 0xFF8000 lies in memory as 12 34 56 78, so a short at the odd address 0xFF8001
    // takes 34 56. As decimal, each hex digit counts as a decimal one: 0x00009876 reads as 9876. A
    // long that runs over the end gets zeros for the missing half.
    const Access cases[] = {
        {"long", 0xFF8000, false, false, 0x12345678},
        {"short", 0xFF8000, true, false, 0x1234},
        {"short at +2", 0xFF8002, true, false, 0x5678},
        {"odd address", 0xFF8001, true, false, 0x3456},
        {"long as decimal", 0xFF8000, false, true, 12345678},
        {"short as decimal", 0xFF8012, true, true, 9876},
        {"long with leading zeros as decimal", 0xFF8010, false, true, 9876},
        {"all bits", 0xFF8020, false, false, -1},
        {"short written", 0xFF8030, true, false, 0xABCD},
        {"short write leaves the next bytes", 0xFF8032, true, false, 0},
        {"last bytes of work memory", 0xFFFFFE, true, false, 0xCAFE},
        {"long across the end", 0xFFFFFE, false, false, static_cast<int32_t>(0xCAFE0000)},
        {"below work memory", 0xFEFFFC, false, false, 0},
        {"beyond 24 bits", 0x1000000, false, false, 0},
        {"far beyond", 0xFFFFFFF0, false, false, 0},
        {"cartridge header", 0x000000, false, false, 0x51524F4D},  // "QROM"
        {"beyond the cartridge", 0x100000, false, false, 0},
    };
    for (const Access& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetValueAtQuorin(c.address, c.isShort, c.isDecimal), c.expected);
    }
    EXPECT_EQ(GetByteAtQuorin(0xFF8003), 0x78);

    // Writes outside memory, and to the cartridge, are ignored; nothing wraps round the 24 bits.
    uint8_t firstWorkByte = GetByteAtQuorin(0xFF0000);
    WriteValueAtQuorin(0x000000, 0, 0);
    WriteByteAtQuorin(0x500000, 7);
    // Cut to 24 bits this address would be 0xFF0000, which is why that byte is remembered first
    // and compared last.
    WriteByteAtQuorin(0x1FF0000, 7);
    EXPECT_EQ(GetValueAtQuorin(0, 0, 0), 0x51524F4D);
    EXPECT_EQ(GetByteAtQuorin(0x500000), 0);
    EXPECT_EQ(GetByteAtQuorin(0x1FF0000), 0);
    EXPECT_EQ(GetByteAtQuorin(0xFF0000), firstWorkByte);
}

TEST_F(MemoryTest, TheScoreIsBinaryCodedDecimalAtTheShippedAddress) {
    EXPECT_EQ(GetValueAtQuorin(kScore, 0, 1), 0);
    // Put the gem under player 1: the next frame takes it.
    for (int gem = 1; gem <= 3; ++gem) {
        // The position is read again for each gem, so that it lands on the player wherever the
        // last frame left him.
        WriteValueAtQuorin(kGemX, static_cast<uint32_t>(GetValueAtQuorin(kPlayer1X, 1, 0)) + 4, 1);
        WriteValueAtQuorin(kGemY, static_cast<uint32_t>(GetValueAtQuorin(kPlayer1Y, 1, 0)) + 4, 1);
        step(Keys{});
        EXPECT_EQ(GetValueAtQuorin(kScore, 0, 1), gem * 100);
    }
    // Three gems of 100 are stored as the digits 0x300, so a plain binary read gives 768, not 300.
    EXPECT_EQ(GetValueAtQuorin(kScore, 0, 0), 0x300);
    // Pins the address as a number, 0xFFBEF2. The reads above use the constant itself and would
    // follow it if it moved.
    EXPECT_EQ(kScore, 16760562u);
}

TEST_F(MemoryTest, RomBytesReadAndPatchedByOffset) {
    EXPECT_EQ(GetRomAtQuorin(0), 'Q');
    EXPECT_EQ(GetRomAtQuorin(static_cast<uint32_t>(rom_.size()) - 1), rom_.back());
    EXPECT_EQ(GetRomAtQuorin(static_cast<uint32_t>(rom_.size())), 0);
    WriteRomAtQuorin(static_cast<uint32_t>(rom_.size()) + 5, 1);  // ignored

    // A patch takes effect at once: a faster walk.
    auto start = state();
    step(held({quorin::kButtonRight}), 5);
    int normal = GetValueAtQuorin(kPlayer1X, 1, 0);
    // Both walks start from the same state, so the patched speed is the only difference between
    // them.
    SetStateQuorin(start.data());
    WriteRomAtQuorin(quorin::rom::kPlayerSpeed, 6);
    EXPECT_EQ(GetRomAtQuorin(quorin::rom::kPlayerSpeed), 6);
    step(held({quorin::kButtonRight}), 5);
    EXPECT_GT(GetValueAtQuorin(kPlayer1X, 1, 0), normal);
}

TEST(MemoryIdle, AnIdleCoreReadsZero) {
    InitQuorin();
    WriteValueAtQuorin(0xFF0000, 0x1234, 0);
    EXPECT_EQ(GetValueAtQuorin(0xFF0000, 0, 0), 0);
    EXPECT_EQ(GetRomAtQuorin(0), 0);
    ShutDownQuorin();
}

}  // namespace
}  // namespace quorin_test
