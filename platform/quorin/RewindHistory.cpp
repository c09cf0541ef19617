/*
 * Keeps past machine states as a chain of compressed XOR differences that ends in one whole state.
 * record extends the chain and trim cuts its old end; stepBack undoes differences on a separate
 * playback copy, and continueFromPlayback cuts the chain where that copy stands. XOR is its own
 * inverse, so xorInto both makes and applies a difference. Recording and playback share the
 * scratch buffer and nothing here locks, so calls must not overlap.
 */
#include "platform/quorin/RewindHistory.h"

#include <lz4.h>

#include <algorithm>
#include <cstring>

namespace quorin {

namespace {
// Differences between frames are mostly long runs of zeros, which compress as well when fast.
constexpr int kAcceleration = 4;

// Works in 8-byte steps, with memcpy so that the pointers need no alignment; a tail is done
// bytewise (140620 bytes leave 4). out may be the same buffer as a, since each step reads before
// it writes.
void xorInto(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t size) {
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        x ^= y;
        std::memcpy(out + i, &x, 8);
    }
    for (; i < size; ++i)
        out[i] = static_cast<uint8_t>(a[i] ^ b[i]);
}
}  // namespace

RewindHistory::RewindHistory(size_t stateSize)
    : stateSize_(stateSize),
      scratch_(stateSize),
      packed_(static_cast<size_t>(LZ4_compressBound(static_cast<int>(stateSize)))) {}

void RewindHistory::configure(size_t frames) {
    // The capacity has to be set first, because clear() looks at it to decide whether to free the
    // buffers.
    capacity_ = frames;
    clear();
}

void RewindHistory::clear() {
    hasNewest_ = false;
    deltas_.clear();
    deltaBytes_ = 0;
    playing_ = false;
    position_ = 0;
    if (!enabled()) {
        // Swapping with an empty vector releases the memory, which clear() on the vector would
        // not.
        std::vector<uint8_t>().swap(newest_);
        std::vector<uint8_t>().swap(playback_);
    }
}

void RewindHistory::record(std::span<const uint8_t> state) {
    if (!enabled() || state.size() != stateSize_)
        return;
    // Recording ends a playback without cutting the chain. To go on from the point reached,
    // continueFromPlayback must come first.
    playing_ = false;
    if (!hasNewest_) {
        newest_.assign(state.begin(), state.end());
        hasNewest_ = true;
        return;
    }
    xorInto(scratch_.data(), newest_.data(), state.data(), stateSize_);
    int n = LZ4_compress_fast(reinterpret_cast<const char*>(scratch_.data()),
                              reinterpret_cast<char*>(packed_.data()), static_cast<int>(stateSize_),
                              static_cast<int>(packed_.size()), kAcceleration);
    if (n <= 0) {
        // Cannot happen with a bound-sized buffer; start a fresh history rather than keep a broken chain.
        clear();
        newest_.assign(state.begin(), state.end());
        hasNewest_ = true;
        return;
    }
    deltas_.emplace_back(packed_.begin(), packed_.begin() + n);
    deltaBytes_ += static_cast<size_t>(n);
    // Only now may the old state be overwritten: the difference above was taken against it.
    std::copy(state.begin(), state.end(), newest_.begin());
    trim();
}

void RewindHistory::trim() {
    // The + 1 counts the whole newest state, so a capacity of 3 keeps two differences. Dropping
    // the oldest is harmless to the rest, which are applied from the newest end.
    while (!deltas_.empty() && (deltas_.size() + 1 > capacity_ || deltaBytes_ > kByteBudget)) {
        deltaBytes_ -= deltas_.front().size();
        deltas_.pop_front();
    }
}

bool RewindHistory::applyDelta(const std::vector<uint8_t>& delta, std::vector<uint8_t>& state) {
    int n = LZ4_decompress_safe(reinterpret_cast<const char*>(delta.data()),
                                reinterpret_cast<char*>(scratch_.data()), static_cast<int>(delta.size()),
                                static_cast<int>(stateSize_));
    // Checked before the XOR, so a bad difference leaves the state as it was.
    if (n != static_cast<int>(stateSize_))
        return false;
    xorInto(state.data(), state.data(), scratch_.data(), stateSize_);
    return true;
}

// A count below 1 still moves one state. With three differences, stepBack(2) applies deltas 2 and
// 1 and leaves position 1; stepBack(5) then applies the last one and returns true, and the next
// call returns false.
bool RewindHistory::stepBack(int frames) {
    if (!hasNewest_)
        return false;
    if (!playing_) {
        playback_ = newest_;
        position_ = deltas_.size();
        playing_ = true;
    }
    if (position_ == 0)
        return false;
    for (int i = 0; i < std::max(frames, 1) && position_ > 0; ++i) {
        if (!applyDelta(deltas_[position_ - 1], playback_))
            return false;
        --position_;
    }
    return true;
}

std::span<const uint8_t> RewindHistory::continueFromPlayback() {
    if (!playing_)
        return {};
    // Stopped at position 1 of 3, two differences go and delta 0 stays, which leads from the state
    // reached to the one before it.
    while (deltas_.size() > position_) {
        deltaBytes_ -= deltas_.back().size();
        deltas_.pop_back();
    }
    newest_ = playback_;
    playing_ = false;
    return newest_;
}

size_t RewindHistory::memoryBytes() const {
    size_t bytes = deltaBytes_ + deltas_.size() * sizeof(std::vector<uint8_t>);
    return bytes + newest_.capacity() + playback_.capacity() + scratch_.capacity() + packed_.capacity();
}

}  // namespace quorin
