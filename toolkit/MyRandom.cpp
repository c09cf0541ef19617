#include "toolkit/MyRandom.h"

#include <cmath>
#include <limits>

namespace MyClasses {

namespace {

constexpr int64_t kModulus = 2'147'483'647;  // 2^31 - 1

int32_t wrap32(uint32_t bits) {
    return static_cast<int32_t>(bits);
}
int64_t wrap64(uint64_t bits) {
    return static_cast<int64_t>(bits);
}

int32_t truncateToInt(float value) {
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace

void MyRandom::SetSeed(int32_t seed) {
    uint32_t magnitude = seed < 0 ? 0u - static_cast<uint32_t>(seed) : static_cast<uint32_t>(seed);
    uint32_t s = magnitude + 1;
    mEvenFactor = wrap32(2 * s + 2);
    mOddFactor = wrap32(3 * s) / 2 + 1;
    _NextValue();
    mFirstValue = mCurValue;
}

void MyRandom::_NextValue() {
    int64_t c = mCount;
    mCount = wrap64(static_cast<uint64_t>(c) + 1);
    uint64_t sum = static_cast<uint64_t>(mEvenFactor) +
                   static_cast<uint64_t>(mOddFactor) * static_cast<uint64_t>(mCurValue) +
                   static_cast<uint64_t>(c);
    mCurValue = wrap64(sum) % kModulus;
    if (mCurValue == mFirstValue) {
        mCurValue = wrap64(static_cast<uint64_t>(mFirstValue) + static_cast<uint64_t>(mCount)) % kModulus;
        mCount = 0;
    }
}

int32_t MyRandom::Range(int32_t begin, int32_t end) {
    int32_t span = begin == end ? 1 : wrap32(static_cast<uint32_t>(end) - static_cast<uint32_t>(begin));
    _NextValue();
    int64_t offset = mCurValue % span;
    return wrap32(static_cast<uint32_t>(begin) + static_cast<uint32_t>(offset));
}

float MyRandom::Value01() {
    _NextValue();
    return static_cast<float>(mCurValue % 10'000) / 10'000.0f;
}

float MyRandom::Range(float begin, float end) {
    float span = end - begin;
    if (span <= 1) {
        float draw = Value01();
        // An empty range has one value; the draw still advances the sequence.
        if (span == 0)
            return begin;
        return std::fmod(draw, span) + begin;
    }
    int32_t whole = Range(truncateToInt(begin), truncateToInt(end - 1));
    return static_cast<float>(whole) + Value01();
}

void MyRandom::Reset() {
    mEvenFactor = mOddFactor = mFirstValue = mCurValue = mCount = 0;
}

}  // namespace MyClasses
