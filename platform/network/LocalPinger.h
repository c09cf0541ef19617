#pragma once

#include <string>

#include "platform/network/Pinger.h"

namespace engine {
class Clock;
class Settings;
}  // namespace engine

namespace platform::network {

// The pinger of this machine: sends no packet. An address answers only when the setting
// "network.ping.<address>" names its round trip in milliseconds, and then once that much monotonic time
// has passed; "fail" makes the ping end as failed at once; any other address never answers.
class LocalPinger final : public Pinger {
  public:
    LocalPinger(const engine::Settings& settings, const engine::Clock& clock)
        : settings_(settings), clock_(clock) {}

    std::shared_ptr<Ping> start(const std::string& address) override;

    static std::string settingFor(const std::string& address) { return "network.ping." + address; }

  private:
    const engine::Settings& settings_;
    const engine::Clock& clock_;
};

}  // namespace platform::network
