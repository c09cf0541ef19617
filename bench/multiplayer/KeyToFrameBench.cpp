#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/net/RelayLink.h"
#include "tests/support/TestWorld.h"
#include "tests/support/relay/TestRelay.h"

namespace {

namespace sy = proto::msg_system;
using Clock = std::chrono::steady_clock;

// The other player: a link that only logs in, says ready and drains what it gets.
struct Quiet final : multiplayer::RelayHost {
    void fire(multiplayer::LinkEvent, multiplayer::LinkEventData) override {}
    void FrameUpdate(const proto::msg_ingame::FrameInfo*) override {}
    void onCloudStart(int, const std::optional<multiplayer::Bytes>&) override {}
    void setNeedBackupState(bool) override {}
};

template <class Condition, class Step>
bool spin(Condition done, Step step, double seconds = 10) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    // Slowly enough that the world's fake clock does not outrun the connection's time-outs.
    while (Clock::now() < deadline) {
        step();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
}

// A key change of this player, from the send to the lockstep frame that carries it back as input1
// (received and dispatched on the emulation side), on loopback: the relay forwarding at once (interval
// 0) or pacing its frame updates (interval 1/60 s). Reports the median and the 99th percentile.
void keyToFrame(benchmark::State& state, double interval) {
    testing_support::RelayOptions options;
    options.updateIntervalSeconds = interval;
    testing_support::TestRelay relay(options);
    testing_support::TestWorld t;
    auto* match = multiplayer::MultiplayerManager::Instance();
    match->setMultiToken(relay.issueToken("B"));
    match->Connect("127.0.0.1", relay.port());
    const auto update = [&] {
        t.frame();
        match->OstrineUpdate();
    };
    if (!spin([&] { return match->connection().state() == multiplayer::NetworkStatus::CONNECTED; }, update)) {
        state.SkipWithError("no connection");
        return;
    }
    if (!match->sendLogin("game", 1) || !spin([&] { return !match->playerId().empty(); }, update)) {
        state.SkipWithError("no login");
        return;
    }
    engine::ManualClock otherClock;
    Quiet quiet;
    multiplayer::RelayLink other(quiet, otherClock);
    other.setMultiToken(relay.issueToken("B"));
    other.connection().Connect("127.0.0.1", relay.port());
    const auto both = [&] {
        update();
        other.Update();
        other.OstrineUpdate();
    };
    spin([&] { return other.pingConnected(); }, both);
    other.sendLogin("game", 1);
    if (!spin([&] { return match->cloudState().status() == sy::STATE_READY; }, both)) {
        state.SkipWithError("the room is not ready");
        return;
    }
    match->sendReady();
    other.sendReady();
    if (!spin([&] { return match->maxFrame() >= 0; }, both)) {
        state.SkipWithError("no start");
        return;
    }

    int next = 0;
    std::vector<double> millis;
    multiplayer::FrameInfo::Keys keys{};
    uint32_t seed = 12345;
    for (auto _ : state) {
        // Paced, a key change comes at any moment of the relay's period.
        if (interval > 0) {
            seed = seed * 1664525u + 1013904223u;
            std::this_thread::sleep_for(
                std::chrono::duration<double>(interval * (seed >> 8) / double(1u << 24)));
        }
        keys[0] ^= 1;
        keys[12] = static_cast<uint8_t>(millis.size());
        const auto sent = Clock::now();
        match->sendInput(keys);
        bool carried = false;
        while (!carried && Clock::now() - sent < std::chrono::seconds(2)) {
            match->OstrineUpdate();
            while (auto frame = match->getAvailableFrame(next)) {
                ++next;
                if (frame->input1 && *frame->input1 == keys)
                    carried = true;
            }
        }
        millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        if (!carried) {
            state.SkipWithError("a key change did not come back");
            return;
        }
        other.Update();
        other.OstrineUpdate();
        t.frame();
    }
    std::sort(millis.begin(), millis.end());
    auto at = [&](double q) {
        return millis[std::min(millis.size() - 1, static_cast<size_t>(q * millis.size()))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = millis.back();
    match->Disconnect(false);
}

void BM_KeyToLockstepFrameRelayAtOnce(benchmark::State& state) {
    keyToFrame(state, 0);
}
BENCHMARK(BM_KeyToLockstepFrameRelayAtOnce)->Iterations(1000)->Unit(benchmark::kMillisecond);

void BM_KeyToLockstepFrameRelayAt60Hz(benchmark::State& state) {
    keyToFrame(state, 1.0 / 60);
}
BENCHMARK(BM_KeyToLockstepFrameRelayAt60Hz)->Iterations(120)->Unit(benchmark::kMillisecond);

}  // namespace
