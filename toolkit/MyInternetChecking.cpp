/*
 * Tracks whether the internet answers, using pings to configured addresses. Waking reads the two
 * address lists and starting launches an endless routine that pings one address per round, stores
 * the result and hands it to the pending callback. IsConnecting combines that stored result with
 * the current network state. CheckConnection runs a separate routine that pings both lists at once
 * and leaves the stored result untouched.
 */
#include "toolkit/MyInternetChecking.h"

#include "engine/core/World.h"
#include "platform/network/LocalPinger.h"
#include "toolkit/MyUtilities.h"
#include "toolkit/WorldSingleton.h"

using engine::SceneObject;

namespace MyClasses {

namespace {

std::vector<std::string> addressList(const std::string& text) {
    std::vector<std::string> addresses;
    // Blank fields are dropped: "a, ,b" gives two addresses.
    for (const auto& field : MyUtilities::Split(text, ','))
        if (auto address = MyUtilities::Trim(field); !address.empty())
            addresses.push_back(address);
    return addresses;
}

}  // namespace

MyInternetChecking* MyInternetChecking::Instance() {
    return WorldSingleton<MyInternetChecking>::get("MyInternetChecking");
}

void MyInternetChecking::awake() {
    engine::dontDestroyOnLoad(object());
    const auto& settings = world().settings();
    GLOBAL_DNS = addressList(settings.get(kGlobalDnsSetting, ""));
    LOCAL_DNS = addressList(settings.get(kLocalDnsSetting, ""));
}

void MyInternetChecking::start() {
    startRoutine("_PeriodicCheck", _PeriodicCheck());
}

bool MyInternetChecking::networkReachable() const {
    return world().application().internetReachability() != engine::NetworkReachability::NotReachable;
}

bool MyInternetChecking::IsConnecting() const {
    // Reachability is asked again here, so a lost network shows at once instead of after the next
    // round.
    return mFrequency != EFrequency::Never && mIsConnecting && networkReachable();
}

platform::network::Pinger& MyInternetChecking::pinger() {
    // Made on first use, so a pinger set earlier is used instead.
    if (!mPinger)
        mPinger = std::make_shared<platform::network::LocalPinger>(world().settings(), world().clock());
    return *mPinger;
}

void MyInternetChecking::SetFrequency(EFrequency frequency, std::function<void(bool)> firstResultCallback) {
    mFrequency = frequency;
    // Passing no callback changes the frequency but keeps a callback that is still waiting.
    if (firstResultCallback)
        mPingCallback = std::move(firstResultCallback);
}

void MyInternetChecking::callPending(bool result) {
    // The member is emptied before the call, so the callback may register a successor through
    // SetFrequency without it being wiped.
    if (auto callback = std::exchange(mPingCallback, nullptr))
        callback(result);
}

engine::Routine MyInternetChecking::_PeriodicCheck() {
    for (;;) {
        // Looks again every frame, so a new frequency starts the checks without restarting the
        // routine.
        if (mFrequency == EFrequency::Never) {
            co_await engine::nextFrame();
            continue;
        }
        // The enum value is the number of seconds: Regularly waits 3 s after a success and 0.33 *
        // 3 = 0.99 s after a failure.
        const float period = static_cast<float>(mFrequency);
        if (!networkReachable()) {
            mIsConnecting = false;
            callPending(false);
            co_await engine::waitRealSeconds(kFailureWaitFactor * period);
            continue;
        }

        const bool global = mIsGlobalCheck;
        const auto& list = global ? GLOBAL_DNS : LOCAL_DNS;
        // A reference, so the move to the next address below is remembered for this list's next
        // turn.
        size_t& index = global ? mGlobalIndex : mLocalIndex;
        bool success = false;
        if (!list.empty()) {
            index %= list.size();
            auto ping = pinger().start(list[index]);
            const double deadline = world().time().time + kPingTimeout;
            while (!ping->isDone() && world().time().time < deadline)
                co_await engine::nextFrame();
            // A negative time marks a ping that ended without an answer, so being done is not
            // enough.
            success = ping->isDone() && ping->time() >= 0;
        }
        mIsConnecting = success;
        if (!success) {
            // A failure advances this list and switches to the other. With global G0, G1 and local
            // L0, failures try G0, L0, G1, L0. An empty list fails without a ping and just passes
            // the turn; a success keeps both list and address.
            if (!list.empty())
                index = (index + 1) % list.size();
            mIsGlobalCheck = !mIsGlobalCheck;
        }
        callPending(success);
        co_await engine::waitRealSeconds(success ? period : kFailureWaitFactor * period);
    }
}

void MyInternetChecking::CheckConnection(std::function<void(bool)> callback) {
    if (!callback)
        return;
    startRoutine(_ImmediateCheck(std::move(callback)));
}

// The callback is taken by value so that it lives in the routine, which outlasts the call that
// started it.
engine::Routine MyInternetChecking::_ImmediateCheck(std::function<void(bool)> callback) {
    if (!networkReachable()) {
        callback(false);
        co_return;
    }
    std::vector<std::shared_ptr<platform::network::Ping>> pings;
    for (const auto* list : {&LOCAL_DNS, &GLOBAL_DNS})
        for (const auto& address : *list)
            pings.push_back(pinger().start(address));
    const double deadline = world().time().time + kCheckTimeout;
    if (!pings.empty()) {
        for (;;) {
            // One answer settles the check. Failed pings are passed over, so if none answers,
            // false is reported once the deadline is reached.
            for (const auto& ping : pings)
                if (ping->isDone() && ping->time() >= 0) {
                    callback(true);
                    co_return;
                }
            co_await engine::nextFrame();
            if (world().time().time >= deadline)
                break;
        }
    }
    callback(false);
}

}  // namespace MyClasses
