/*
 * Watches the platform's reachability and answers connection checks by pinging resolvers. awake()
 * reads the resolver lists from the settings, and start() begins the watch, which runs once a
 * second and reports only changes. CheckConnection() runs apart from the watch: it starts a
 * PingCheck() routine that gives its answer through the callback.
 */
#include "app/NetworkManager.h"

#include "app/AppServices.h"
#include "engine/core/World.h"
#include "platform/network/LocalPinger.h"
#include "toolkit/MyUtilities.h"

namespace app {

namespace {

// Documentation addresses: nothing answers them unless a setting says so.
constexpr const char* kDefaultGlobalDns = "192.0.2.1,192.0.2.2,192.0.2.3,192.0.2.4";
constexpr const char* kDefaultLocalDns = "198.51.100.1,198.51.100.2,198.51.100.3";

// Trims each entry and drops empty ones, so "a, ,b" gives two addresses, "a" and "b".
std::vector<std::string> addressList(const std::string& text) {
    std::vector<std::string> list;
    for (const auto& field : MyClasses::MyUtilities::Split(text, ','))
        if (auto item = MyClasses::MyUtilities::Trim(field); !item.empty())
            list.push_back(item);
    return list;
}

}  // namespace

void NetworkManager::awake() {
    RunInstance<NetworkManager>::set(this);
    const auto& settings = world().settings();
    globalDns_ = addressList(settings.get(kGlobalDnsSetting, kDefaultGlobalDns));
    localDns_ = addressList(settings.get(kLocalDnsSetting, kDefaultLocalDns));
}

void NetworkManager::start() {
    // Starting from false makes the first pass report a connection if there is one, while a start
    // without a network reports nothing.
    mIsConnecting = false;
    startRoutine("WatchReachability", WatchReachability());
}

bool NetworkManager::IsConnect() const {
    return world().application().internetReachability() != engine::NetworkReachability::NotReachable;
}

platform::network::Pinger& NetworkManager::pinger() {
    // Made on first use, so a pinger set before then is used instead of the default.
    if (!pinger_)
        pinger_ = std::make_shared<platform::network::LocalPinger>(world().settings(), world().clock());
    return *pinger_;
}

void NetworkManager::ReportChange(bool connected) {
    // Without a bound report service the change is simply not reported.
    if (auto* analytics = world().container().tryResolve<IConnectivityReport>())
        analytics->OnInternetConnectChanged(connected);
}

engine::Routine NetworkManager::WatchReachability() {
    while (true) {
        if (IsConnect()) {
            if (!mIsConnecting)
                ReportChange(true);
            // Holds the state of the last pass; comparing with it is what limits reports to
            // changes.
            mIsConnecting = true;
        } else {
            if (mIsConnecting)
                ReportChange(false);
            mIsConnecting = false;
        }
        co_await engine::waitRealSeconds(1);
    }
}

void NetworkManager::CheckConnection(std::function<void(bool)> action, float timeout) {
    if (!action)
        return;
    // The routine gets a copy of the action, because the action is still needed here to give an
    // answer when the routine does not start.
    if (!startRoutine(PingCheck(action, timeout)))
        action(false);
}

engine::Routine NetworkManager::PingCheck(std::function<void(bool)> action, float timeout) {
    if (IsConnect()) {
        action(false);
        co_return;
    }
    std::vector<std::shared_ptr<platform::network::Ping>> pings;
    // All pings are started before the wait, so they run side by side and the timeout covers them
    // together, not each in turn.
    for (const auto& address : localDns_)
        pings.push_back(pinger().start(address));
    for (const auto& address : globalDns_)
        pings.push_back(pinger().start(address));
    const double deadline = world().time().time + timeout;
    while (world().time().time < deadline) {
        for (const auto& ping : pings)
            if (ping && ping->isDone() && ping->time() >= 0) {
                action(true);
                co_return;
            }
        co_await engine::nextFrame();
    }
    action(false);
}

void NetworkManager::OnConnectionRetry(const std::string&) {
    if (onRetryCallback)
        CheckConnection(onRetryCallback, 0);
}

}  // namespace app
