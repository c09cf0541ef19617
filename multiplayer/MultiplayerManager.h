#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Behaviour.h"
#include "multiplayer/FrameInfo.h"
#include "multiplayer/MultiEvent.h"
#include "multiplayer/net/LinkEvents.h"
#include "toolkit/Delegate.h"

namespace Brenwick {
struct LoobyDataResult;
}

namespace multiplayer {

class RelayLink;
class ConnectionManager;
class Pinger;

// The one manager of an online match, kept across scene loads: the relay link (connection, serializer,
// handlers, pinger) and what the relay said about the room, the listeners of the match's events, and
// the lockstep frame buffer with the state hand-over.
//
// Threads: the registry, the match operations and the answers run on the main thread (the one the
// manager woke on); OstrineUpdate, getAvailableFrame, countBuffer and sendUploadState run on the
// emulation thread. Events raised off the main thread are queued alone and delivered in the next
// update; the frame buffer is behind one lock, since the main thread resets it.
class MultiplayerManager : public engine::Behaviour, public RelayHost {
  public:
    using Keys = FrameInfo::Keys;
    using EventCallback = MyClasses::Delegate<MultiEvent, const LinkEventData&>;

    static constexpr int kGroupInGame = 0;
    static constexpr int kGroupState = 1;
    static constexpr int kCommandReady = 1;
    static constexpr int kCommandInput = 3;
    static constexpr int kCommandUploadState = 7;
    static constexpr int kCommandPause = 3;
    static constexpr int kCommandResume = 4;
    // How many of the latest sends the journal keeps.
    static constexpr size_t kSentJournal = 64;

    // A message handed to the link, as the journal keeps it.
    struct SentMessage {
        int group = 0;
        int command = 0;
        std::vector<uint8_t> body;  // the keys of an input, the state of an upload
        bool hasBody = false;       // an upload without a state has none
        int frame = 0;              // the frame number of an upload, the status code of a pause
        bool written = false;       // the link took it (it was connected)
    };

    // An in-game message fed in locally (a test, a replay), taken by OstrineUpdate like the relay's: a
    // frame announces up to its index and queues its inputs at it; a start restarts the buffer.
    struct InGameMessage {
        enum class Kind { Frame, FrameStart };
        Kind kind = Kind::Frame;
        int frame = 0;
        std::optional<Keys> input1, input2;         // Frame
        std::optional<std::vector<uint8_t>> state;  // FrameStart: the machine state (compressed)
    };

    MultiplayerManager();
    ~MultiplayerManager() override;

    // The manager of the current world; made on first use on an object of its own that outlives scenes.
    static MultiplayerManager* Instance();

    // ---- Listeners (main thread) ----
    // Registers the callback for each event, replacing the one registered for it.
    void addListeners(const EventCallback& callback, const std::vector<MultiEvent>& events);
    // Removes every event whose callback equals this one.
    void removeListener(const EventCallback& callback);
    void removeListener(MultiEvent event);
    void removeListener(MultiEvent event, const EventCallback& callback);
    size_t listenerCount() const { return listeners_.size(); }
    // On the main thread delivers at once; on another thread queues the event alone (no data).
    void fire(MultiEvent event, LinkEventData data) override;
    void deliverQueuedEvents() override;

    // ---- The match (main thread) ----
    void onLoobyResult(const Brenwick::LoobyDataResult& result);
    void Connect(const std::string& domain, int port);
    void Reconnect();
    void Disconnect(bool fireEvent);
    // The room's status as last received; status none (0) before the first connect.
    proto::msg_system::MachineStatus cloudState() const;
    const std::string& accessKey() const;
    void setAccessKey(std::string value);
    const std::string& multiToken() const;
    void setMultiToken(std::string value);
    const std::string& playerId() const;
    void setPlayerId(std::string value);
    int framePerUpdate() const;
    int fasterFrame() const;
    RelayLink& link() { return *link_; }
    ConnectionManager& connection();
    Pinger& pinger();

    // ---- Sends; false when nothing was written (not connected) ----
    bool sendLogin(const std::string& gameId, int version);
    bool sendReady();
    bool sendInput(std::span<const uint8_t> keys);
    bool sendPause(proto::msg_system::PauseStatusCode status);
    bool sendResume();
    // Emulation thread.
    bool sendUploadState(const std::optional<std::vector<uint8_t>>& state, int frame);
    // The latest sends (at most kSentJournal), oldest first, taken out.
    std::vector<SentMessage> takeSent();

    // ---- Lockstep frame buffer ----
    void receiveInGame(InGameMessage message);
    // Emulation thread: takes the relay's in-game messages (and any fed in) and dispatches them here.
    void OstrineUpdate();
    // Nothing when the index lies beyond the last announced frame; the queued frame (taken out) when the
    // queue's head has that index; else the frame without inputs.
    std::optional<FrameInfo> getAvailableFrame(int frameIndex);
    // The last announced frame minus the index.
    int countBuffer(int frameIndex) const;
    // The last frame that may be emulated; -1 when nothing is announced.
    int maxFrame() const;
    // Nothing announced, nothing queued, no reset pending (Connect, Reconnect, Disconnect).
    void clearFrames();
    void FrameUpdate(const proto::msg_ingame::FrameInfo* info) override;
    void onCloudStart(int frame, const std::optional<Bytes>& state) override;
    void setNeedBackupState(bool value) override { needBackupState = value; }

    std::atomic<bool> needBackupState{false};
    std::atomic<bool> needResetState{false};
    std::atomic<int> resetFrame{0};
    std::optional<std::vector<uint8_t>> resetState() const;
    void setResetState(std::optional<std::vector<uint8_t>> state);
    // Seconds the waiting screens count down; from the last accepted login.
    std::atomic<int> wattingSeconds{30};

    void awake() override;
    void update() override;
    void onDestroy() override;

  private:
    void doFire(MultiEvent event, const LinkEventData& data);
    bool isMainThread() const { return std::this_thread::get_id() == mainThread_; }
    bool journal(SentMessage message, bool written);
    void announceLocally(const InGameMessage& message);
    void restartFrames(int frame, std::optional<std::vector<uint8_t>> state);

    std::unique_ptr<RelayLink> link_;
    std::thread::id mainThread_ = std::this_thread::get_id();
    std::map<MultiEvent, EventCallback> listeners_;

    std::mutex eventLock_;
    std::vector<MultiEvent> events_;

    mutable std::mutex sentMutex_;
    std::deque<SentMessage> sent_;

    std::mutex inboxMutex_;
    std::vector<InGameMessage> inbox_;

    mutable std::mutex bufferLock_;
    int maxFrame_ = -1;
    std::deque<FrameInfo> frameDatas_;  // each with the index it takes effect at, oldest first

    mutable std::mutex resetMutex_;
    std::optional<std::vector<uint8_t>> resetState_;
};

}  // namespace multiplayer
