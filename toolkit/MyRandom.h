#pragma once

#include <cstdint>

namespace MyClasses {

// A seedable generator of pseudo-random numbers with a fixed sequence per seed. Its 32-bit steps wrap
// around as two's complement numbers do, so every seed and every pair of bounds is defined. Its state is run
// state of the current world (Run below): every world starts before any seed. Main thread only.
class MyRandom {
  public:
    static void SetSeed(int32_t seed);
    // begin + (a draw mod (end - begin)); the bounds equal gives begin.
    static int32_t Range(int32_t begin, int32_t end);
    // A draw between the bounds; equal bounds give that bound.
    static float Range(float begin, float end);
    // 0 to 0.9999 in steps of 0.0001.
    static float Value01();

    // Back to the state before any seed (every step then yields 1).
    static void Reset();

  private:
    struct Run {
        int64_t mEvenFactor = 0;
        int64_t mOddFactor = 0;
        int64_t mFirstValue = 0;
        int64_t mCurValue = 0;
        int64_t mCount = 0;
    };
    static Run& run();
    static void _NextValue(Run& state);
};

}  // namespace MyClasses
