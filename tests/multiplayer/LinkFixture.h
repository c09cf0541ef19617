#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Clock.h"
#include "multiplayer/net/RelayLink.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestWorld.h"
#include "tests/support/relay/TestRelay.h"

namespace multiplayer_testing {

using multiplayer::Bytes;
using multiplayer::LinkEvent;
using multiplayer::LinkEventData;

// The match side for the link tests: records events, queues those raised off the main thread and keeps
// a small lockstep frame buffer.
class RecordingHost final : public multiplayer::RelayHost {
  public:
    struct Fired {
        LinkEvent event;
        LinkEventData data;
    };

    multiplayer::RelayLink* link = nullptr;
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<Fired> fired;
    std::mutex lock;  // guards what the emulation thread writes
    std::vector<LinkEvent> queued;
    int maxFrame = -1;
    std::vector<std::pair<int, proto::msg_ingame::FrameInfo>> frames;
    std::vector<std::pair<int, std::optional<Bytes>>> starts;
    bool needBackupState = false;

    void fire(LinkEvent event, LinkEventData data) override {
        if (std::this_thread::get_id() == mainThread) {
            fired.push_back({event, std::move(data)});
            return;
        }
        std::lock_guard guard(lock);
        queued.push_back(event);
    }
    void deliverQueuedEvents() override {
        std::lock_guard guard(lock);
        for (auto e : queued)
            fired.push_back({e, {}});
        queued.clear();
    }
    void FrameUpdate(const proto::msg_ingame::FrameInfo* info) override {
        std::lock_guard guard(lock);
        maxFrame += 1;
        if (info)
            frames.emplace_back(maxFrame, *info);
        maxFrame += link ? link->fasterFrame() : 0;
    }
    void onCloudStart(int frame, const std::optional<Bytes>& state) override {
        std::lock_guard guard(lock);
        frames.clear();
        maxFrame = frame + (link ? link->fasterFrame() : 0);
        starts.emplace_back(frame, state);
    }
    void setNeedBackupState(bool value) override { needBackupState = value; }

    int count(LinkEvent event) const {
        int n = 0;
        for (const auto& f : fired)
            n += f.event == event;
        return n;
    }
    const Fired* last(LinkEvent event) const {
        for (auto it = fired.rbegin(); it != fired.rend(); ++it) {
            if (it->event == event)
                return &*it;
        }
        return nullptr;
    }
};

// One app side: a fake clock, the host and the link.
struct Player {
    engine::ManualClock clock;
    RecordingHost host;
    multiplayer::RelayLink link{host, clock};
    Player() { host.link = &link; }
};

// Runs step (by default nothing) until the condition holds; fails after a generous real-time bound.
inline bool await(const std::function<bool()>& condition, const std::function<void()>& step = {}) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (step)
            step();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return condition();
}

// Collects the log lines written while it lives. The link runs without a world; its lines go to the output
// of the world made here for them.
struct LogCapture {
    testing_support::TestWorld world;
    testing_support::LogCapture log;
    bool contains(const std::string& part) const { return log.contains(part); }
    std::vector<std::string> lines() const { return log.texts(); }
};

}  // namespace multiplayer_testing
