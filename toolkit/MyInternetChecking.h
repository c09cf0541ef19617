#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "platform/network/Pinger.h"

namespace MyClasses {

// The toolkit's connectivity checker: at a chosen frequency it pings one DNS resolver at a time and keeps
// whether the internet answered; on request it pings all of them at once and reports the first answer.
//
// The resolvers are settings with no built-in value: "toolkit.dns.global" (public resolvers reachable from
// anywhere) and "toolkit.dns.local" (the resolvers of internet providers of one country), each a
// comma-separated list of addresses. Nothing is pinged unless a setting names an address; a check with no
// address to ping fails. The pinger is the platform's (LocalPinger unless one is set).
class MyInternetChecking : public engine::Behaviour {
  public:
    // The period between checks, in seconds.
    enum class EFrequency { Never = 0, Always = 1, Regularly = 3, Occasionally = 9 };

    static constexpr const char* kGlobalDnsSetting = "toolkit.dns.global";
    static constexpr const char* kLocalDnsSetting = "toolkit.dns.local";
    static constexpr double kPingTimeout = 1.0;   // seconds of engine time, periodic check
    static constexpr double kCheckTimeout = 5.0;  // seconds of engine time, immediate check
    static constexpr float kFailureWaitFactor = 0.33f;

    // The checker, on its own object "MyInternetChecking" kept across scene loads; made on first use and
    // again once the previous one has been destroyed.
    static MyInternetChecking* Instance();

    EFrequency Frequency() const { return mFrequency; }
    // The frequency is not Never, the last periodic check succeeded and the device reaches a network.
    bool IsConnecting() const;
    // A callback, when given, replaces the pending one and hears the next periodic result once.
    void SetFrequency(EFrequency frequency, std::function<void(bool)> firstResultCallback = nullptr);
    // Pings every resolver at once; calls back exactly once. Without a callback nothing happens.
    void CheckConnection(std::function<void(bool)> callback);

    void SetPinger(std::shared_ptr<platform::network::Pinger> pinger) { mPinger = std::move(pinger); }
    const std::vector<std::string>& GlobalDns() const { return GLOBAL_DNS; }
    const std::vector<std::string>& LocalDns() const { return LOCAL_DNS; }

    void awake() override;
    void start() override;

  private:
    engine::Routine _PeriodicCheck();
    engine::Routine _ImmediateCheck(std::function<void(bool)> callback);
    bool networkReachable() const;
    platform::network::Pinger& pinger();
    void callPending(bool result);

    std::vector<std::string> GLOBAL_DNS;
    std::vector<std::string> LOCAL_DNS;
    EFrequency mFrequency = EFrequency::Never;
    size_t mGlobalIndex = 0;
    size_t mLocalIndex = 0;
    bool mIsGlobalCheck = true;
    bool mIsConnecting = false;
    std::function<void(bool)> mPingCallback;
    std::shared_ptr<platform::network::Pinger> mPinger;
};

}  // namespace MyClasses
