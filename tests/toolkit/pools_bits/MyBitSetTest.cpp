/*
 * Exercises the 8, 16 and 32 bit sets: fields written and read back at both ends of the word, then
 * a table of calls with the exact error text each must give. The table's entries are closures
 * built by on(), which runs one action on a fresh set through errorOf() and reports both the text
 * and whether the value survived.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "toolkit/MyBitSet.h"

using MyClasses::MyBitSet16;
using MyClasses::MyBitSet32;
using MyClasses::MyBitSet8;

namespace {

// Turns a thrown runtime_error into its text and gives an empty string when nothing was thrown.
// Other exception types pass through and fail the test.
template <class Set>
std::string errorOf(const std::function<void(Set&)>& action, Set& set) {
    try {
        action(set);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(MyBitSet, FieldsStoreAndReadBack) {
    MyBitSet16 set;
    // Bits 2 to 4 inclusive hold the 5, so the word becomes 5 << 2 = 20.
    set.SetValueOfBits(2, 4, 5);
    EXPECT_EQ(set.Value(), 20);
    EXPECT_EQ(set.GetValueOfBits(2, 4), 5);

    set.Value(0xFFFF);
    set.SetValueOfBits(2, 4, 7);
    // Writing 1 over 7 works only if the field is cleared first; merely or-ing the bits in would
    // leave 7.
    set.SetValueOfBits(2, 4, 1);
    EXPECT_EQ(set.GetValueOfBits(2, 4), 1);
    EXPECT_EQ(set.Value(), 0xFFFF & ~(0b110 << 2)) << "bits outside the field unchanged";

    set.SetValueOfBit(15, false);
    EXPECT_FALSE(set.GetValueOfBit(15));
    EXPECT_TRUE(set.GetValueOfBit(14));
    set.Reset();
    EXPECT_EQ(set.Value(), 0);
}

TEST(MyBitSet, LargestValueOfEveryWidthAndTheWholeWordRead) {
    MyBitSet32 set32;
    // Widths stop at 2 and 31 because writing a field of one bit or of the whole word is an error.
    // For n = 2 the value 3 goes to bits 0..1 and then to bits 30..31.
    for (uint8_t n = 2; n <= 31; ++n) {
        set32.Reset();
        uint32_t max = (uint32_t{1} << n) - 1;
        set32.SetValueOfBits(0, static_cast<uint8_t>(n - 1), max);
        EXPECT_EQ(set32.GetValueOfBits(0, static_cast<uint8_t>(n - 1)), max) << int(n);
        set32.Reset();
        set32.SetValueOfBits(static_cast<uint8_t>(32 - n), 31, max);
        EXPECT_EQ(set32.GetValueOfBits(static_cast<uint8_t>(32 - n), 31), max) << int(n);
    }
    set32.Value(0xDEADBEEF);
    // Reading the whole word as a field is allowed, although writing it that way is not.
    EXPECT_EQ(set32.GetValueOfBits(0, 31), 0xDEADBEEFu);
    MyBitSet8 set8;
    set8.Value(0xA5);
    EXPECT_EQ(set8.GetValueOfBits(0, 7), 0xA5);
    EXPECT_EQ(set8.GetValueOfBits(4, 7), 0xA);
    EXPECT_EQ(MyBitSet8::NUM_BIT, 8);
    EXPECT_EQ(MyBitSet32::NUM_BIT, 32);
}

// One row of the table: the text that run() must return, empty for success, and whether the set
// must keep its value. Rows that leave out the last member expect no change.
struct ErrorCase {
    const char* name;
    std::function<std::string()> run;
    std::string message;
    bool unchanged = true;
};

// The closure writes its second result through the pointer, so the flag must outlive it and holds
// the outcome of the latest run only. Callers name Set explicitly, since it cannot be deduced from
// a lambda.
template <class Set>
std::function<std::string()> on(std::function<void(Set&)> action, bool* unchanged) {
    return [action, unchanged] {
        Set set;
        // A non-zero start value makes a wrongly accepted write of 0 visible in the low bits.
        set.Value(static_cast<decltype(set.Value())>(0x55));
        auto before = set.Value();
        std::string error = errorOf<Set>(action, set);
        *unchanged = set.Value() == before;
        return error;
    };
}

TEST(MyBitSet, ErrorsCarryTheirFixedTextsAndChangeNothing) {
    bool unchanged = false;
    // Width is judged before position: bits 6..8 of an 8 bit set pass as three bits and fail on
    // the index, while 5..3 gives 3 - 5 + 1 = -1, which wraps to a huge width. The last row puts
    // 15 into bits 8..11, turning 0x55 into 0xF55, so there the value must change.
    const ErrorCase cases[] = {
        {"one-bit field", on<MyBitSet16>([](auto& s) { s.SetValueOfBits(3, 3, 0); }, &unchanged),
         "[MyBitSet16] Number of bits less than or equals 1"},
        {"to below from wraps wide", on<MyBitSet16>([](auto& s) { s.SetValueOfBits(5, 3, 0); }, &unchanged),
         "[MyBitSet16] Number of bits greater than or equals 16"},
        {"all 8 bits", on<MyBitSet8>([](auto& s) { s.SetValueOfBits(0, 7, 0); }, &unchanged),
         "[MyBitSet8] Number of bits greater than or equals 8"},
        {"all 16 bits", on<MyBitSet16>([](auto& s) { s.SetValueOfBits(0, 15, 0); }, &unchanged),
         "[MyBitSet16] Number of bits greater than or equals 16"},
        {"all 32 bits", on<MyBitSet32>([](auto& s) { s.SetValueOfBits(0, 31, 0); }, &unchanged),
         "[MyBitSet32] Number of bits greater than or equals 32"},
        {"16 in 4 bits", on<MyBitSet16>([](auto& s) { s.SetValueOfBits(0, 3, 16); }, &unchanged),
         "[MyBitSet16] Value out of range."},
        {"field past the top bit", on<MyBitSet8>([](auto& s) { s.SetValueOfBits(6, 8, 0); }, &unchanged),
         "[MyBitSet8] Index out of range."},
        {"field far past the top", on<MyBitSet32>([](auto& s) { s.SetValueOfBits(250, 255, 0); }, &unchanged),
         "[MyBitSet32] Index out of range."},
        {"single bit read as a field", on<MyBitSet16>([](auto& s) { s.GetValueOfBits(4, 4); }, &unchanged),
         "[MyBitSet16] fromIndex greater than or equals toIndex"},
        {"field read past the top", on<MyBitSet8>([](auto& s) { s.GetValueOfBits(2, 8); }, &unchanged),
         "[MyBitSet8] Index out of range."},
        {"read bit 8 of 8", on<MyBitSet8>([](auto& s) { s.GetValueOfBit(8); }, &unchanged),
         "[MyBitSet8] Index out of range."},
        {"set bit 32 of 32", on<MyBitSet32>([](auto& s) { s.SetValueOfBit(32, true); }, &unchanged),
         "[MyBitSet32] Index out of range."},
        {"set bit 255 of 16", on<MyBitSet16>([](auto& s) { s.SetValueOfBit(255, true); }, &unchanged),
         "[MyBitSet16] Index out of range."},
        {"15 in 4 bits is fine", on<MyBitSet16>([](auto& s) { s.SetValueOfBits(8, 11, 15); }, &unchanged), "",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // run() has to come before the check of unchanged, because it is what sets the flag.
        EXPECT_EQ(c.run(), c.message);
        EXPECT_EQ(unchanged, c.unchanged);
    }
}

}  // namespace
