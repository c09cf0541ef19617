/*
 * Produces a repeatable number sequence from two factors, the previous value and a step counter,
 * all held in the world's run state. SetSeed derives the factors and takes the first step; every
 * draw then advances the same state, so the order and number of calls decide later results.
 */
#include "toolkit/MyRandom.h"

#include <cmath>
#include <limits>

#include "engine/core/World.h"

namespace MyClasses {

namespace {

constexpr int64_t kModulus = 2'147'483'647;  // 2^31 - 1

int32_t wrap32(uint32_t bits) {
    return static_cast<int32_t>(bits);
}
int64_t wrap64(uint64_t bits) {
    return static_cast<int64_t>(bits);
}

// Converting NaN or an out-of-range float to an integer is undefined in C++, hence the explicit
// cases. The upper literal rounds to 2^31 as a float, so >= also catches that value.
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

MyRandom::Run& MyRandom::run() {
    return engine::World::current().runState<Run>();
}

void MyRandom::SetSeed(int32_t seed) {
    auto& state = run();
    uint32_t magnitude = seed < 0 ? 0u - static_cast<uint32_t>(seed) : static_cast<uint32_t>(seed);
    // Seed 5 gives s = 6 and the factors 14 and 10; from a fresh state the first value is 14 and
    // the next 14 + 10 * 14 + 1 = 155.
    uint32_t s = magnitude + 1;
    state.mEvenFactor = wrap32(2 * s + 2);
    state.mOddFactor = wrap32(3 * s) / 2 + 1;
    _NextValue(state);
    state.mFirstValue = state.mCurValue;
}

void MyRandom::_NextValue(Run& state) {
    int64_t c = state.mCount;
    state.mCount = wrap64(static_cast<uint64_t>(c) + 1);
    uint64_t sum = static_cast<uint64_t>(state.mEvenFactor) +
                   static_cast<uint64_t>(state.mOddFactor) * static_cast<uint64_t>(state.mCurValue) +
                   static_cast<uint64_t>(c);
    state.mCurValue = wrap64(sum) % kModulus;
    // Coming back to the first value would close a cycle, so the counter is mixed in and
    // restarted.
    if (state.mCurValue == state.mFirstValue) {
        state.mCurValue =
            wrap64(static_cast<uint64_t>(state.mFirstValue) + static_cast<uint64_t>(state.mCount)) % kModulus;
        state.mCount = 0;
    }
}

int32_t MyRandom::Range(int32_t begin, int32_t end) {
    auto& state = run();
    // A span of 1 for equal bounds avoids a division by zero and makes the offset 0.
    int32_t span = begin == end ? 1 : wrap32(static_cast<uint32_t>(end) - static_cast<uint32_t>(begin));
    _NextValue(state);
    int64_t offset = state.mCurValue % span;
    return wrap32(static_cast<uint32_t>(begin) + static_cast<uint32_t>(offset));
}

float MyRandom::Value01() {
    auto& state = run();
    _NextValue(state);
    return static_cast<float>(state.mCurValue % 10'000) / 10'000.0f;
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
    run() = Run{};
}

}  // namespace MyClasses
