#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "multiplayer/net/ConnectionManager.h"

namespace engine {
class Clock;
}

namespace multiplayer {

// What the pinger needs of its owner.
class PingLink {
  public:
    virtual ~PingLink() = default;
    virtual bool pingConnected() const = 0;
    virtual SendResult sendPing(int64_t index, const std::optional<std::string>& payload) = 0;
};

// Sends one ping at a time while the relay connection is up and turns the answer time into a signal
// level of 0 to 3. Ping times are measured on the monotonic clock; the index a ping carries is its send
// time in milliseconds since 0001-01-01 UTC. Main thread only.
class Pinger {
  public:
    static constexpr int64_t TIME_OUT_MILLIS = 3000;
    static constexpr int64_t TIME_IDLE_MILLIS = 3000;
    // Milliseconds from 0001-01-01 to 1970-01-01 UTC.
    static constexpr int64_t EPOCH_OFFSET_MILLIS = 62135596800000;

    Pinger(PingLink& link, const engine::Clock& clock) : link_(link), clock_(clock) {}

    int number() const { return link_.pingConnected() ? number_ : 0; }
    void Update();
    void onPong(const proto::msg_system::PingResponse& answer);
    static int calculateNumber(int64_t pingMillis);

    bool isSending() const { return isSending_; }
    int64_t lastSent() const { return lastSent_; }

  private:
    int64_t nowMillis() const;

    PingLink& link_;
    const engine::Clock& clock_;
    int number_ = 0;
    bool isSending_ = false;
    int64_t lastSent_ = 0;
    int64_t lastSentAt_ = 0;
    std::optional<int64_t> lastReceivedAt_;
};

}  // namespace multiplayer
