#pragma once

#include <memory>
#include <string>

namespace platform::network {

// One ICMP echo request in flight: done once an answer (or a failure) is known; time is the round trip in
// milliseconds, or -1 when the ping failed.
class Ping {
  public:
    virtual ~Ping() = default;
    virtual bool isDone() const = 0;
    virtual int time() const = 0;
};

// Sends pings. Implementations decide what actually leaves the machine.
class Pinger {
  public:
    virtual ~Pinger() = default;
    virtual std::shared_ptr<Ping> start(const std::string& address) = 0;
};

}  // namespace platform::network
