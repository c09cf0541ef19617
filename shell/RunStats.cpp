/*
 * Collects a run's frame figures and turns them into the lines of the --stats report. A FrameTimer
 * hands out one Frame object per frame: its constructor notes the gap since the last frame began,
 * its destructor the work done. The samples are kept whole and put in order only when the report
 * asks for percentiles.
 */
#include "shell/RunStats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace shell {

namespace {

std::string milliseconds(std::optional<double> seconds) {
    if (!seconds)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", *seconds * 1000.0);
    return text;
}

std::string spread(const std::vector<double>& values, bool withMedian) {
    std::string line;
    if (withMedian)
        line += " p50 " + milliseconds(RunStats::percentile(values, 50));
    // With few samples p99 equals the maximum: for 10 values the rank is ceil(9.9) = 10, the
    // largest.
    line += " p99 " + milliseconds(RunStats::percentile(values, 99));
    return line + " max " + milliseconds(RunStats::percentile(values, 100));
}

}  // namespace

void RunStats::frame(double workSeconds) {
    work_.push_back(workSeconds);
}

void RunStats::interval(double seconds) {
    intervals_.push_back(seconds);
}

void RunStats::inputWait(double seconds) {
    inputWaits_.push_back(seconds);
}

// Takes its own copy, because nth_element reorders the values.
std::optional<double> RunStats::percentile(std::vector<double> values, double p) {
    if (values.empty())
        return std::nullopt;
    auto rank = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(values.size())));
    // Ranks count from 1 and indexes from 0: p50 of 10 values is rank 5, index 4. The lower bound
    // keeps a rank of 0 from wrapping round when 1 is taken off.
    size_t index = std::clamp<size_t>(rank, 1, values.size()) - 1;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
    return values[index];
}

namespace {

double wallSeconds() {
    // The steady clock's zero point means nothing by itself; only differences between two readings
    // are used.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

FrameTimer::Frame::Frame(FrameTimer& timer) : timer_(timer), start_(timer.stats_ ? wallSeconds() : 0) {
    if (!timer_.stats_)
        return;
    // Measured from start to start, so it includes any waiting between frames. The first frame has
    // none before it: n frames give n - 1 intervals.
    if (timer_.lastStart_)
        timer_.stats_->interval(start_ - *timer_.lastStart_);
    timer_.lastStart_ = start_;
}

FrameTimer::Frame::~Frame() {
    if (timer_.stats_)
        timer_.stats_->frame(wallSeconds() - start_);
}

std::string RunStats::report() const {
    std::string text = "stats: frames " + std::to_string(frames()) + "\n";
    if (coreFrames_)
        text += "stats: core frames " + std::to_string(*coreFrames_) + "\n";
    text += "stats: frame interval (ms)" + spread(intervals_, true) + "\n";
    text += "stats: work per frame (ms)" + spread(work_, false) + "\n";
    text += "stats: sound underruns " +
            (underruns_ ? std::to_string(*underruns_) : std::string("- (no sound card)")) + "\n";
    // Shown whenever it was asked for, even with no events, when the figures print as "-".
    if (inputWaitsAsked_)
        text += "stats: input to core frame (ms, " + std::to_string(inputWaits_.size()) + " events)" +
                spread(inputWaits_, true) + "\n";
    return text;
}

}  // namespace shell
