#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "multiplayer/FrameInfo.h"
#include "multiplayer/MultiEvent.h"
#include "toolkit/Delegate.h"

namespace multiplayer {

// The one manager of an online match, kept across scene loads. What the play session uses of it: the
// in-game messages it sends (ready, inputs, state uploads), the lockstep frames the relay announces and
// the frame starts it delivers, the flags by which it asks the emulation thread for a state upload or a
// reset, and the listeners of its connection and player events.
//
// Threads: sends and the listeners are main-thread calls, OstrineUpdate, getAvailableFrame and
// countBuffer run on the emulation thread; the received messages, the frame queue and the flags are
// shared and guarded here.
class MultiplayerManager : public engine::Behaviour {
  public:
    using Keys = FrameInfo::Keys;
    using EventCallback = MyClasses::Delegate<MultiEvent, const std::string&>;

    // Groups and commands of the messages this side sends.
    static constexpr int kGroupInGame = 0;
    static constexpr int kGroupState = 1;
    static constexpr int kCommandReady = 1;
    static constexpr int kCommandInput = 3;
    static constexpr int kCommandUploadState = 7;

    // A message on its way to the relay.
    struct SentMessage {
        int group = 0;
        int command = 0;
        std::vector<uint8_t> body;  // the keys of an input, the state of an upload
        bool hasBody = false;       // an upload without a state has none
        int frame = 0;              // the frame number of an upload
    };

    // An in-game message from the relay, waiting for OstrineUpdate.
    struct InGameMessage {
        enum class Kind { Frame, FrameStart };
        Kind kind = Kind::Frame;
        int frame = 0;
        std::optional<Keys> input1, input2;         // Frame
        std::optional<std::vector<uint8_t>> state;  // FrameStart: the machine state (compressed)
    };

    // The manager of the current world; made on first use on an object of its own that outlives scenes.
    static MultiplayerManager* Instance();

    void sendReady();
    void sendInput(std::span<const uint8_t> keys);
    void sendUploadState(const std::optional<std::vector<uint8_t>>& state, int frame);
    // What was sent, oldest first, and taken out (the link writes it on; tests read it).
    std::vector<SentMessage> takeSent();
    size_t sentCount() const;

    // Requests of the play scene's match handler: pause (code 1 for the pause menu, 2 for the background),
    // resume, and leaving the match without an event.
    void sendPauseRequest(int code);
    void sendResumeRequest();
    void disconnect();
    // The requests made, oldest first ("pause 1", "resume", "disconnect"), taken out.
    std::vector<std::string> takeRequests();

    // From the link's thread: an in-game message received.
    void receiveInGame(InGameMessage message);
    // Dispatches the received in-game messages on the calling thread (the emulation thread): a frame is
    // announced and queued; a frame start with a frame number above 0 asks for a reset to it.
    void OstrineUpdate();
    // Nothing when the index lies beyond the last announced frame; the queued frame (taken out) when the
    // queue's head has that index; else a frame without inputs.
    std::optional<FrameInfo> getAvailableFrame(int frameIndex);
    // The last announced frame minus the index.
    int countBuffer(int frameIndex) const;
    // Drops the announced frames (on connect and disconnect).
    void clearFrames();

    std::atomic<bool> needBackupState{false};
    std::atomic<bool> needResetState{false};
    std::atomic<int> resetFrame{0};
    std::optional<std::vector<uint8_t>> resetState() const;
    void setResetState(std::optional<std::vector<uint8_t>> state);
    std::atomic<int> wattingSeconds{30};

    // Listeners of the connection and player events (main thread).
    void addListeners(const EventCallback& callback, const std::vector<MultiEvent>& events);
    void removeListener(const EventCallback& callback);
    size_t listenerCount() const { return listeners_.size(); }
    // Tells the listener of that event, if any.
    void raise(MultiEvent event, const std::string& data = {});

    void awake() override;
    void onDestroy() override;

  private:
    void send(SentMessage message);

    mutable std::mutex sentMutex_;
    std::vector<SentMessage> sent_;
    std::vector<std::string> requests_;

    std::mutex inboxMutex_;
    std::vector<InGameMessage> inbox_;

    mutable std::mutex framesMutex_;
    std::deque<FrameInfo> frames_;
    int lastAnnounced_ = -1;

    mutable std::mutex resetMutex_;
    std::optional<std::vector<uint8_t>> resetState_;

    struct Listener {
        MultiEvent event;
        EventCallback callback;
    };
    std::vector<Listener> listeners_;
};

}  // namespace multiplayer
