#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "multiplayer/net/FrameCutter.h"
#include "multiplayer/net/SocketMessage.h"

namespace engine {
class Clock;
}

namespace multiplayer {

enum class NetworkStatus { NONE = 0, CONNECTING = 1, CONNECTED = 2 };
enum class NetworkEvent {
    NONE = 0,
    CONNECTING = 1,
    CONNECTED = 2,
    CONNECTION_FAILED = 3,
    CONNECTION_LOST = 4
};

// The outcome of a send: ok, or why nothing was written.
struct SendResult {
    bool ok = true;
    std::string error;
    explicit operator bool() const { return ok; }
    static SendResult failure(std::string why) { return {false, std::move(why)}; }
};

// The TCP client of the relay: at most one connection, one read outstanding, frames cut into two receive
// queues (group 0: in-game, else system), a write queue that sends each frame whole and in order.
// Socket work runs on one completion thread of its own. The state and a single pending event are polled
// by the owner on the main thread; checkTimeouts() there ends attempts and connections that stall, on
// the given clock.
//
// Both directions are bounded: frames waiting to be sent hold at most MAX_QUEUED_BYTES, and each receive
// queue at most MAX_RECEIVED_BYTES of messages not yet taken (their bodies and their own size). A peer
// that makes either overflow, such as a relay sending in-game frames while no game takes them, ends the
// connection as lost.
class ConnectionManager {
  public:
    static constexpr double CONNECT_TIMEOUT_SECONDS = 10;
    static constexpr double RECEIVE_TIMEOUT_SECONDS = 30;
    static constexpr double WRITE_TIMEOUT_SECONDS = 10;
    static constexpr size_t MAX_QUEUED_BYTES = 4 * 1024 * 1024;
    static constexpr size_t MAX_RECEIVED_BYTES = 4 * 1024 * 1024;

    ConnectionManager(const engine::Clock& clock, const ProtoSerializer& serializer);
    ~ConnectionManager();
    ConnectionManager(const ConnectionManager&) = delete;
    ConnectionManager& operator=(const ConnectionManager&) = delete;

    NetworkStatus state() const { return state_.load(); }
    NetworkEvent netEvent() const { return netEvent_.load(); }
    // Takes the pending event and leaves NONE, in one step.
    NetworkEvent takeNetEvent() { return netEvent_.exchange(NetworkEvent::NONE); }
    void setNetEvent(NetworkEvent event) { netEvent_.store(event); }

    bool isIp6() const { return isIp6_.load(); }
    std::string ip() const;
    int port() const;

    void Connect(const std::string& ip, int port);
    void Reconnect();
    void Disconnect(bool fireEvent);

    SendResult sendMessage(int group, int command, const google::protobuf::Message& message);
    SendResult sendMessage(int group, int command);

    std::vector<SocketMessage> getRcvMsgs();
    std::vector<SocketMessage> getRcvOstrineMsgs();

    // Ends an attempt that has not connected within CONNECT_TIMEOUT_SECONDS (CONNECTION_FAILED), and a
    // connection that received nothing for RECEIVE_TIMEOUT_SECONDS or could not write a frame for
    // WRITE_TIMEOUT_SECONDS (CONNECTION_LOST). Main thread, once per frame.
    void checkTimeouts();

    // How many frames have been queued since the manager was made (diagnostics).
    uint64_t receivedCount() const { return receivedCount_.load(); }
    // Bytes handed to sends and not yet written (diagnostics).
    size_t pendingBytes() const { return pendingBytes_.load(); }
    // What the receive queues hold, as counted against MAX_RECEIVED_BYTES (diagnostics).
    size_t receivedBytes();

  private:
    struct Link;

    void startAttempt(const std::string& ip, int port);
    SendResult enqueue(Bytes frame);
    // Completion thread.
    void doConnect(const std::shared_ptr<Link>& link);
    void connectFamily(const std::shared_ptr<Link>& link, bool ip6);
    void ConnectCallback(const std::shared_ptr<Link>& link, bool ip6, bool failed, const std::string& why);
    void startRead(const std::shared_ptr<Link>& link);
    void ReceiveReadCallback(const std::shared_ptr<Link>& link, size_t n, bool failed,
                             const std::string& why);
    void startWrite(const std::shared_ptr<Link>& link);
    void closeLink(const std::shared_ptr<Link>& link);
    void closeCurrentIf(uint64_t attempt);
    void addReeceiveMessage(SocketMessage&& message, size_t size);
    // Any thread: ends the given attempt (no effect when it is no longer the current one).
    void failAttempt(uint64_t attempt, const std::string& why);
    void loseConnection(uint64_t attempt, const std::string& why);
    bool isCurrent(uint64_t attempt);
    struct Received {
        std::vector<SocketMessage> system, ingame;
    };
    // Empties both queues. Called under control_ before the state tells that a connection is gone, so
    // that no consumer takes a message of it afterwards; the caller frees what it returns outside the
    // locks.
    Received takeQueues();
    double now() const;

    const engine::Clock& clock_;
    const ProtoSerializer& serializer_;

    struct Io;
    std::unique_ptr<Io> io_;

    std::atomic<NetworkStatus> state_{NetworkStatus::NONE};
    std::atomic<NetworkEvent> netEvent_{NetworkEvent::NONE};
    std::atomic<bool> isIp6_{false};

    // Guards the attempt number, the client flag, the host and port and the attempt's start time. Taken
    // before a queue's lock where both are held.
    mutable std::mutex control_;
    uint64_t attempt_ = 0;
    bool hasClient_ = false;
    std::string ip_;
    int port_ = 0;
    double attemptStartedAt_ = 0;

    std::atomic<double> lastReceivedAt_{0};
    std::atomic<double> oldestUnwrittenAt_{-1};
    std::atomic<size_t> pendingBytes_{0};
    std::atomic<uint64_t> receivedCount_{0};

    std::mutex rcvMsgLocker_;
    std::vector<SocketMessage> rcvmsgs_;
    size_t rcvBytes_ = 0;
    std::mutex rcvOstrineMsgLocker_;
    std::vector<SocketMessage> rcvOstrineMsgs_;
    size_t rcvOstrineBytes_ = 0;

    // Completion thread only.
    FrameCutter cutter_;
    std::shared_ptr<Link> current_;

    std::thread thread_;
};

}  // namespace multiplayer
