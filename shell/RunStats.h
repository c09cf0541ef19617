#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shell {

// What `--stats` prints when a run ends: how many frames ran, how far apart they began and how long each
// took to make (real time, in milliseconds), the sound card's underruns and, where asked for, how long
// input events waited for the frame that handed them to the core.
class RunStats {
  public:
    void frame(double workSeconds);
    void interval(double seconds);
    void inputWait(double seconds);
    // No sound card (the headless front) leaves the count out.
    void setUnderruns(std::optional<uint64_t> count) { underruns_ = count; }
    void setInputWaitsAsked(bool asked) { inputWaitsAsked_ = asked; }
    // The frames the emulator core ran, where a front can tell.
    void setCoreFrames(std::optional<uint64_t> count) { coreFrames_ = count; }

    long frames() const { return static_cast<long>(work_.size()); }
    // One line per figure, each starting "stats: ".
    std::string report() const;

    // The nearest-rank percentile (0 < p <= 100) of the values; nothing for none.
    static std::optional<double> percentile(std::vector<double> values, double p);

  private:
    std::vector<double> work_, intervals_, inputWaits_;
    std::optional<uint64_t> underruns_, coreFrames_;
    bool inputWaitsAsked_ = false;
};

// Times frames in real time for stats (nothing when there are none): hold what frame() gives for the
// frame's length.
class FrameTimer {
  public:
    explicit FrameTimer(RunStats* stats) : stats_(stats) {}

    class Frame {
      public:
        Frame(Frame&&) = delete;
        ~Frame();

      private:
        friend class FrameTimer;
        explicit Frame(FrameTimer& timer);
        FrameTimer& timer_;
        double start_;
    };
    Frame frame() { return Frame(*this); }

  private:
    RunStats* stats_;
    std::optional<double> lastStart_;
};

// The debug setting that has the window front measure input waits (costly per event, so off by default).
inline constexpr const char* kInputWaitSetting = "debug.inputLatency";

}  // namespace shell
