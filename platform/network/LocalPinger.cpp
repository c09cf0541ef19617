/*
 * Answers pings from the settings instead of the network. start turns the address's setting into a
 * ScriptedPing, which runs no timer: it compares the clock with its start time whenever it is
 * asked.
 */
#include "platform/network/LocalPinger.h"

#include <charconv>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace platform::network {

namespace {

// Holds the clock by reference, so the clock must outlive every shared pointer to the ping.
class ScriptedPing final : public Ping {
  public:
    // answerMs < 0: never answers; failed: done at once with no round trip.
    ScriptedPing(const engine::Clock& clock, int answerMs, bool failed)
        : clock_(clock), start_(clock.monotonicSeconds()), answerMs_(answerMs), failed_(failed) {}

    bool isDone() const override {
        if (failed_)
            return true;
        // The small tolerance, in milliseconds, absorbs rounding: for an answer of 50, an elapsed
        // 49.9999999 counts as reached.
        return answerMs_ >= 0 && (clock_.monotonicSeconds() - start_) * 1000.0 + 1e-6 >= answerMs_;
    }
    int time() const override { return !failed_ && isDone() ? answerMs_ : -1; }

  private:
    const engine::Clock& clock_;
    double start_;
    int answerMs_;
    bool failed_;
};

}  // namespace

std::shared_ptr<Ping> LocalPinger::start(const std::string& address) {
    auto scripted = settings_.get(settingFor(address));
    if (!scripted)
        return std::make_shared<ScriptedPing>(clock_, -1, false);
    if (*scripted == "fail")
        return std::make_shared<ScriptedPing>(clock_, -1, true);
    int ms = -1;
    auto [end, ec] = std::from_chars(scripted->data(), scripted->data() + scripted->size(), ms);
    // The whole text must be the number: "50" is taken, while "50ms" leaves characters over and
    // "-5" is negative, so both are refused.
    if (ec != std::errc() || end != scripted->data() + scripted->size() || ms < 0) {
        engine::Log::warning("setting " + settingFor(address) + "=" + *scripted +
                             " is not a round trip in milliseconds or \"fail\"; that address never answers");
        ms = -1;
    }
    return std::make_shared<ScriptedPing>(clock_, ms, false);
}

}  // namespace platform::network
