#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/RunInstance.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "platform/network/Pinger.h"

namespace app {

// Connectivity of the app core: the platform's reachability (IsConnect), a watch that reports every change
// of it to analytics once a second of real time, and a slower check that pings DNS resolvers
// (CheckConnection).
//
// The resolvers are settings: "network.dns.local" (three addresses) and "network.dns.global" (four), each a
// comma-separated list; the pinger is the platform's (LocalPinger unless one is set).
class NetworkManager : public engine::Behaviour {
  public:
    static NetworkManager* Instance() { return RunInstance<NetworkManager>::get(); }

    bool IsConnect() const;
    // Calls action exactly once: false at once when the network is reachable (nothing is pinged), true as
    // soon as a resolver answers before timeout seconds of game time have passed, false at the deadline.
    // A null action does nothing.
    void CheckConnection(std::function<void(bool)> action, float timeout);
    // The retry button of a no-internet dialog: re-checks with the stored retry callback, time-out 0.
    void OnConnectionRetry(const std::string& data);

    std::function<void(bool)> onRetryCallback;

    const std::vector<std::string>& GLOBAL_DNS() const { return globalDns_; }
    const std::vector<std::string>& LOCAL_DNS() const { return localDns_; }
    void setPinger(std::shared_ptr<platform::network::Pinger> pinger) { pinger_ = std::move(pinger); }

    static constexpr const char* kGlobalDnsSetting = "network.dns.global";
    static constexpr const char* kLocalDnsSetting = "network.dns.local";

    void awake() override;
    void start() override;

  private:
    engine::Routine WatchReachability();
    engine::Routine PingCheck(std::function<void(bool)> action, float timeout);
    void ReportChange(bool connected);
    platform::network::Pinger& pinger();

    bool mIsConnecting = false;
    std::vector<std::string> globalDns_;
    std::vector<std::string> localDns_;
    std::shared_ptr<platform::network::Pinger> pinger_;
};

}  // namespace app
