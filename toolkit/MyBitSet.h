#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace MyClasses {

// Single flags and small unsigned fields packed into one unsigned integer of T's width. Bit 0 is the
// least significant. Bad arguments raise std::runtime_error with a fixed message that starts with the
// class's name in square brackets; every check runs before the value changes.
template <class T, class NumBitType, const char* Name>
class MyBitSetOf {
  public:
    static constexpr NumBitType NUM_BIT = static_cast<NumBitType>(std::numeric_limits<T>::digits);

    T Value() const { return mValue; }
    void Value(T value) { mValue = value; }
    void Reset() { mValue = 0; }

    void SetValueOfBit(uint8_t index, bool flag) {
        checkIndex(index);
        const T bit = static_cast<T>(T{1} << index);
        mValue = flag ? static_cast<T>(mValue | bit) : static_cast<T>(mValue & static_cast<T>(~bit));
    }

    bool GetValueOfBit(uint8_t index) const {
        checkIndex(index);
        return ((mValue >> index) & 1u) != 0;
    }

    // Stores value in bits from..to (both included). The width to - from + 1 is taken modulo 256, so a to
    // index below the from index gives a large width.
    void SetValueOfBits(uint8_t fromIndex, uint8_t toIndex, T value) {
        const uint8_t n = static_cast<uint8_t>(toIndex - fromIndex + 1);
        if (n <= 1)
            fail("Number of bits less than or equals 1");
        if (n >= width())
            fail("Number of bits greater than or equals " + std::to_string(width()));
        if (value > _GetMaxValue(n))
            fail("Value out of range.");
        // Here fromIndex <= toIndex; a field that runs past the top bit is refused before any bit changes.
        checkIndex(toIndex);
        for (unsigned i = fromIndex; i <= toIndex; ++i)
            SetValueOfBit(static_cast<uint8_t>(i), false);
        mValue = static_cast<T>(mValue | static_cast<T>(value << fromIndex));
    }

    // Bits from..to (both included) shifted down to bit 0.
    T GetValueOfBits(uint8_t fromIndex, uint8_t toIndex) const {
        if (fromIndex >= toIndex)
            fail("fromIndex greater than or equals toIndex");
        checkIndex(toIndex);
        const unsigned n = static_cast<unsigned>(toIndex - fromIndex + 1);
        return static_cast<T>((static_cast<uint64_t>(mValue) >> fromIndex) & ((uint64_t{1} << n) - 1));
    }

  private:
    static unsigned width() { return static_cast<unsigned>(std::numeric_limits<T>::digits); }

    // 2^n - 1 for n from 1 to the width, 0 otherwise.
    static T _GetMaxValue(unsigned n) {
        if (n < 1 || n > width())
            return 0;
        return static_cast<T>((uint64_t{1} << n) - 1);
    }

    static void checkIndex(unsigned index) {
        if (index >= width())
            fail("Index out of range.");
    }

    [[noreturn]] static void fail(const std::string& message) {
        throw std::runtime_error("[" + std::string(Name) + "] " + message);
    }

    T mValue = 0;
};

inline constexpr char kMyBitSet8Name[] = "MyBitSet8";
inline constexpr char kMyBitSet16Name[] = "MyBitSet16";
inline constexpr char kMyBitSet32Name[] = "MyBitSet32";

class MyBitSet8 : public MyBitSetOf<uint8_t, int32_t, kMyBitSet8Name> {};
class MyBitSet16 : public MyBitSetOf<uint16_t, uint8_t, kMyBitSet16Name> {};
class MyBitSet32 : public MyBitSetOf<uint32_t, uint8_t, kMyBitSet32Name> {};

}  // namespace MyClasses
