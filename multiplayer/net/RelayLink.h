#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "multiplayer/net/ConnectionManager.h"
#include "multiplayer/net/LinkEvents.h"
#include "multiplayer/net/MessageHandlers.h"
#include "multiplayer/net/Pinger.h"

namespace multiplayer {

// The match's side of the relay link: the serializer, the connection, the two handlers and the pinger,
// what the relay said about the room and this player, the answers of the relay, the per-frame update
// and the sends. Made by the match when it wakes, on the main thread; events and the frame buffer go to
// the host.
class RelayLink final : public PingLink {
  public:
    RelayLink(RelayHost& host, const engine::Clock& clock);
    ~RelayLink() override;

    const ProtoSerializer& serializer() const { return serializer_; }
    ConnectionManager& connection() { return *connection_; }
    Pinger& pinger() { return *pinger_; }
    bool isMainThread() const { return std::this_thread::get_id() == mainThread_; }

    // Match fields (main thread).
    const std::string& accessKey() const { return accessKey_; }
    void setAccessKey(std::string value) { accessKey_ = std::move(value); }
    const std::string& multiToken() const { return multiToken_; }
    void setMultiToken(std::string value) { multiToken_ = std::move(value); }
    const std::string& playerId() const { return playerId_; }
    void setPlayerId(std::string value) { playerId_ = std::move(value); }
    int wattingSeconds() const { return wattingSeconds_; }
    // The room's status as last received; none before the first.
    std::optional<proto::msg_system::MachineStatus> cloudState() const;
    void setCloudState(std::optional<proto::msg_system::MachineStatus> state);
    int framePerUpdate() const { return framePerUpdate_.load(); }
    int fasterFrame() const { return fasterFrame_.load(); }

    // Per engine frame, main thread: the connection's event, the system queue, the host's queued
    // events, the pinger.
    void Update();
    // Takes the connection's pending event and delivers it (step 1).
    void deliverConnectionEvent();
    // Takes the whole system queue and hands each message on; a message that fails is dropped alone.
    void drainSystemQueue();
    // Emulation thread: takes the whole in-game queue and hands each message on. A message that fails to
    // decode ends the connection as lost and returns false.
    bool OstrineUpdate();
    // Routes one message by its group; false (with error) when its body fails to decode.
    bool onNetworkReceive(int group, int command, const std::optional<Bytes>& body,
                          std::string* error = nullptr);

    // Answers of the relay (system handler, main thread).
    void onLoginSuccess(const proto::msg_system::LoginResponse& response);
    void onLoginFailed(const std::string& cause);
    void onStatusChange(const proto::msg_system::MachineStatus* status);
    void onCloudPause(proto::msg_system::PauseStatusCode status, const proto::msg_system::PlayerInfo* player,
                      const proto::msg_system::MachineStatus* machineStatus);
    void onCloudResume(const proto::msg_system::PlayerInfo* player,
                       const proto::msg_system::MachineStatus* machineStatus);
    void onPlayerLeave(const proto::msg_system::PlayerInfo* player,
                       const proto::msg_system::MachineStatus* machineStatus);
    void onPlayerJoin(const proto::msg_system::PlayerInfo* player,
                      const proto::msg_system::MachineStatus* machineStatus);
    // In-game handler (emulation thread).
    void FrameUpdate(const proto::msg_ingame::FrameInfo* info);
    void doStart(int frame, const std::optional<Bytes>& state);

    // Sends. Each returns a failure, also logged, when nothing was written.
    SendResult sendLogin(const std::string& gameId, int version);
    SendResult sendReady();
    SendResult sendInput(ByteView keys);
    SendResult sendPause(proto::msg_system::PauseStatusCode status);
    SendResult sendResume();
    SendResult sendUploadState(ByteView state, int frame);
    SendResult sendPing(int64_t index, const std::optional<std::string>& payload) override;
    SendResult sendNetworkCheckResponse();

    bool pingConnected() const override;

  private:
    void keepStatus(const proto::msg_system::MachineStatus* machineStatus);
    bool isThisPlayer(const proto::msg_system::PlayerInfo* player) const;
    SendResult logged(SendResult result, const char* what);

    RelayHost& host_;
    ProtoSerializer serializer_;
    std::thread::id mainThread_;
    std::unique_ptr<ConnectionManager> connection_;
    std::unique_ptr<SystemHandler> systemHandler_;
    std::unique_ptr<IngameHandler> ingameHandler_;
    std::unique_ptr<Pinger> pinger_;

    std::string accessKey_;
    std::string multiToken_;
    std::string playerId_;
    int wattingSeconds_ = 0;
    mutable std::mutex cloudStateLock_;
    std::optional<proto::msg_system::MachineStatus> cloudState_;
    std::atomic<int> framePerUpdate_{1};
    std::atomic<int> fasterFrame_{0};
};

}  // namespace multiplayer
