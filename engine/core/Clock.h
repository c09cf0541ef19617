#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

// Wall and monotonic clocks. The world reads every clock through this interface so that tests and the
// headless host can run on virtual time.
class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds since 1970-01-01 UTC.
    virtual int64_t utcNowMs() const = 0;
    // Offset of local time from UTC, in seconds, at the given UTC instant (time zones change over time).
    virtual int64_t localOffsetSeconds(int64_t utcMs) const = 0;
    // Seconds since an arbitrary start, never going back.
    virtual double monotonicSeconds() const = 0;
    // Whether the clock moves with real time (a window run) or only when told to (virtual time).
    virtual bool followsRealTime() const { return false; }

    int64_t localNowMs() const;
};

class SystemClock final : public Clock {
  public:
    int64_t utcNowMs() const override;
    int64_t localOffsetSeconds(int64_t utcMs) const override;
    double monotonicSeconds() const override;
    bool followsRealTime() const override { return true; }
};

// A clock that moves only when told to: the tests' clock and the headless host's virtual time.
// Thread-safe reads, so the emulation thread may look at it too.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(int64_t startUtcMs = 1767225600000 /* 2026-01-01 00:00 UTC */,
                         int64_t offsetSeconds = 0)
        : utcMs_(startUtcMs), offsetSeconds_(offsetSeconds) {}

    int64_t utcNowMs() const override { return utcMs_.load(); }
    int64_t localOffsetSeconds(int64_t utcMs) const override {
        return utcMs >= changeAtUtcMs_.load() ? offsetAfterChange_.load() : offsetSeconds_.load();
    }
    double monotonicSeconds() const override { return static_cast<double>(micros_.load()) / 1e6; }
    bool followsRealTime() const override { return false; }

    void advance(double seconds);
    void setUtcMs(int64_t utcMs) { utcMs_ = utcMs; }
    void setLocalOffsetSeconds(int64_t offset) { offsetSeconds_ = offset; }
    // From the instant atUtcMs on, the zone's offset is offsetAfter (a daylight-saving change, say).
    void setLocalOffsetChange(int64_t atUtcMs, int64_t offsetAfter) {
        offsetAfterChange_ = offsetAfter;
        changeAtUtcMs_ = atUtcMs;
    }

  private:
    std::atomic<int64_t> utcMs_;
    std::atomic<int64_t> offsetSeconds_;
    std::atomic<int64_t> changeAtUtcMs_{INT64_MAX};
    std::atomic<int64_t> offsetAfterChange_{0};
    std::atomic<int64_t> micros_{0};
};

}  // namespace engine
