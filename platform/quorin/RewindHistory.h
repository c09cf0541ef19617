#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace quorin {

// The last seconds of play, one machine state a frame. The newest state is kept whole; each older one
// as the LZ4-compressed difference (XOR) to the state after it, so consecutive frames that differ in a
// few places cost a few hundred bytes. Bounded by a frame count and by a byte budget; the oldest
// frames go first. Playback walks backwards through the history; continuing from the point it
// reached drops everything after it.
class RewindHistory {
  public:
    static constexpr size_t kByteBudget = 24u << 20;

    explicit RewindHistory(size_t stateSize);

    // Keeps up to `frames` states (0 switches the history off). Clears what was kept.
    void configure(size_t frames);
    bool enabled() const { return capacity_ > 0; }
    void clear();

    void record(std::span<const uint8_t> state);

    // Moves the playback up to `frames` states back in time (starting at the newest state when no playback
    // runs). False when there is nothing older to show.
    bool stepBack(int frames);
    bool playing() const { return playing_; }
    std::span<const uint8_t> playbackState() const { return playback_; }
    // Makes the state the playback reached the newest one and ends the playback; empty when none runs.
    std::span<const uint8_t> continueFromPlayback();
    void stopPlayback() { playing_ = false; }

    size_t frames() const { return hasNewest_ ? deltas_.size() + 1 : 0; }
    size_t memoryBytes() const;

  private:
    void trim();
    bool applyDelta(const std::vector<uint8_t>& delta, std::vector<uint8_t>& state);

    size_t stateSize_;
    size_t capacity_ = 0;
    bool hasNewest_ = false;
    std::vector<uint8_t> newest_;
    std::deque<std::vector<uint8_t>> deltas_;  // oldest first; deltas_[i] turns state i+1 into state i
    size_t deltaBytes_ = 0;
    bool playing_ = false;
    size_t position_ = 0;  // deltas still to apply going back
    std::vector<uint8_t> playback_;
    std::vector<uint8_t> scratch_;
    std::vector<uint8_t> packed_;
};

}  // namespace quorin
