/*
 * Runs a TCP connection on a completion thread and hands its messages and state to callers on
 * other threads. Connect and Disconnect change the shared state under control_ and post the socket
 * work, which then goes through doConnect, ConnectCallback and a repeating startRead and
 * ReceiveReadCallback. Sends are encoded by the caller, counted in pendingBytes_ and posted to the
 * link's write queue. The attempt number ties this together: it moves on whenever an attempt
 * starts, fails, is lost or is disconnected, and work that carries an older number is dropped.
 */
#include "multiplayer/net/ConnectionManager.h"

#include <asio.hpp>

#include <algorithm>
#include <deque>

#include "engine/core/Clock.h"
#include "engine/core/MainThread.h"
#include "toolkit/OstrineDebug.h"

namespace multiplayer {

namespace {
constexpr const char* kTag = "MULTIPLAYER";

// What a queued message costs: its body and its own place in the queue.
size_t queuedSize(const SocketMessage& message) {
    // Capacity is counted, not size, since that is the memory held. A message without a body still
    // costs sizeof(SocketMessage), so a flood of empty frames reaches the limit too.
    return sizeof(SocketMessage) + (message.buffer() ? message.buffer()->capacity() : 0);
}
}  // namespace

struct ConnectionManager::Io {
    asio::io_context context;
    asio::executor_work_guard<asio::io_context::executor_type> work{context.get_executor()};
};

// One attempt and, once it connects, its connection. Touched on the completion thread only.
struct ConnectionManager::Link {
    struct Pending {
        Bytes bytes;
        double queuedAt;
    };

    Link(asio::io_context& context, uint64_t attempt, std::string host, int port)
        : socket(context), resolver(context), attempt(attempt), host(std::move(host)), port(port) {}

    asio::ip::tcp::socket socket;
    asio::ip::tcp::resolver resolver;
    const uint64_t attempt;
    const std::string host;
    const int port;
    std::vector<asio::ip::tcp::endpoint> ip6Endpoints;
    std::deque<Pending> writes;
    // This link's share of pendingBytes_, the frame being written included; closeLink gives it
    // back in one step.
    size_t queuedBytes = 0;
    bool writing = false;
    bool connected = false;
    bool closed = false;
};

ConnectionManager::ConnectionManager(const engine::Clock& clock, const ProtoSerializer& serializer)
    : clock_(clock), serializer_(serializer), io_(std::make_unique<Io>()) {
    thread_ = std::thread([this] { io_->context.run(); });
}

ConnectionManager::~ConnectionManager() {
    Disconnect(false);
    // Disconnect posts nothing when there is no client, so whatever link remains is closed here.
    // An open read would keep run() from returning, and join() would then wait forever.
    asio::post(io_->context, [this] {
        if (current_)
            closeLink(current_);
        current_.reset();
    });
    io_->work.reset();
    thread_.join();
}

double ConnectionManager::now() const {
    return clock_.monotonicSeconds();
}

std::string ConnectionManager::ip() const {
    std::lock_guard lock(control_);
    return ip_;
}

int ConnectionManager::port() const {
    std::lock_guard lock(control_);
    return port_;
}

void ConnectionManager::Connect(const std::string& ip, int port) {
    startAttempt(ip, port);
}

void ConnectionManager::Reconnect() {
    std::string host;
    int port = 0;
    {
        std::lock_guard lock(control_);
        host = ip_;
        port = port_;
    }
    startAttempt(host, port);
}

void ConnectionManager::startAttempt(const std::string& ip, int port) {
    uint64_t previous = 0;
    uint64_t attempt = 0;
    Received dropped;
    {
        std::lock_guard lock(control_);
        dropped = takeQueues();
        previous = attempt_;
        // From here callbacks of the earlier attempt find a different number and can no longer
        // change the state or queue messages. With attempt_ at 3, previous is 3 and the new link
        // gets 4.
        attempt = ++attempt_;
        ip_ = ip;
        port_ = port;
        hasClient_ = true;
        attemptStartedAt_ = now();
        isIp6_ = false;
        // Set before the attempt starts, so that its own outcome is never overwritten.
        state_ = NetworkStatus::CONNECTING;
        netEvent_ = NetworkEvent::CONNECTING;
    }
    closeCurrentIf(previous);
    asio::post(io_->context, [this, attempt, ip, port] {
        if (current_)
            closeLink(current_);
        // A part of a frame left by the old connection must not be joined to the first bytes of
        // the new one. The cutter belongs to this thread, so the reset is posted rather than done
        // by the caller.
        cutter_.reset();
        current_ = std::make_shared<Link>(io_->context, attempt, ip, port);
        doConnect(current_);
    });
}

void ConnectionManager::Disconnect(bool fireEvent) {
    uint64_t attempt = 0;
    Received dropped;
    {
        std::lock_guard lock(control_);
        // Without a client no event is raised, even when fireEvent is true.
        if (!hasClient_) {
            state_ = NetworkStatus::NONE;
            return;
        }
        dropped = takeQueues();
        state_ = NetworkStatus::NONE;
        hasClient_ = false;
        attempt = attempt_++;
        if (fireEvent)
            netEvent_ = NetworkEvent::CONNECTION_LOST;
    }
    closeCurrentIf(attempt);
}

bool ConnectionManager::isCurrent(uint64_t attempt) {
    std::lock_guard lock(control_);
    return attempt == attempt_ && hasClient_;
}

void ConnectionManager::failAttempt(uint64_t attempt, const std::string& why) {
    {
        std::lock_guard lock(control_);
        // The state is tested as well, since the connection may be made between the snapshot in
        // checkTimeouts and this lock; the late timeout then leaves it alone. No queue is emptied
        // here because reading starts only after CONNECTED.
        if (attempt != attempt_ || !hasClient_ || state_ != NetworkStatus::CONNECTING)
            return;
        MyClasses::OstrineDebug::LogError(kTag, "relay connection failed: " + why);
        hasClient_ = false;
        ++attempt_;
        state_ = NetworkStatus::NONE;
        netEvent_ = NetworkEvent::CONNECTION_FAILED;
    }
    closeCurrentIf(attempt);
}

void ConnectionManager::loseConnection(uint64_t attempt, const std::string& why) {
    Received dropped;
    {
        std::lock_guard lock(control_);
        // Several callers may report the same loss, such as a failed read and a timeout; the first
        // moves attempt_ on and the others return here, so one event is raised.
        if (attempt != attempt_ || !hasClient_)
            return;
        MyClasses::OstrineDebug::LogError(kTag, "relay connection lost: " + why);
        dropped = takeQueues();
        hasClient_ = false;
        ++attempt_;
        state_ = NetworkStatus::NONE;
        netEvent_ = NetworkEvent::CONNECTION_LOST;
    }
    closeCurrentIf(attempt);
}

void ConnectionManager::closeCurrentIf(uint64_t attempt) {
    asio::post(io_->context, [this, attempt] {
        // The link may have been replaced by the time this runs; the number keeps a late close
        // from hitting its successor.
        if (current_ && current_->attempt == attempt) {
            closeLink(current_);
            current_.reset();
        }
    });
}

void ConnectionManager::closeLink(const std::shared_ptr<Link>& link) {
    if (link->closed)
        return;
    // Handlers of the cancelled operations still run later with their own reference to the link;
    // this flag makes them return without touching the state or the counters.
    link->closed = true;
    asio::error_code ignored;
    link->resolver.cancel();
    if (link->socket.is_open()) {
        link->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        link->socket.close(ignored);
    }
    // Covers the frame in flight too. Its write handler returns on closed before it subtracts, so
    // no byte is given back twice.
    pendingBytes_ -= link->queuedBytes;
    link->queuedBytes = 0;
    link->writes.clear();
    oldestUnwrittenAt_ = -1;
}

void ConnectionManager::doConnect(const std::shared_ptr<Link>& link) {
    link->resolver.async_resolve(
        link->host, std::to_string(link->port),
        [this, link](const asio::error_code& ec, const asio::ip::tcp::resolver::results_type& results) {
            if (link->closed)
                return;
            if (ec) {
                ConnectCallback(link, false, true, "cannot resolve " + link->host + ": " + ec.message());
                return;
            }
            // IPv4 is preferred, and IPv6 is kept for a name with no IPv4 address at all. A failed
            // IPv4 connect ends the attempt and does not fall back.
            std::vector<asio::ip::tcp::endpoint> ip4;
            for (const auto& entry : results) {
                if (entry.endpoint().address().is_v4())
                    ip4.push_back(entry.endpoint());
                else
                    link->ip6Endpoints.push_back(entry.endpoint());
            }
            if (ip4.empty()) {
                // Finished without an error but not connected: the name has no IPv4 address.
                ConnectCallback(link, false, false, {});
                return;
            }
            isIp6_ = false;
            asio::async_connect(link->socket, ip4,
                                [this, link](const asio::error_code& error, const asio::ip::tcp::endpoint&) {
                                    ConnectCallback(link, false, static_cast<bool>(error),
                                                    error ? error.message() : std::string());
                                });
        });
}

void ConnectionManager::connectFamily(const std::shared_ptr<Link>& link, bool ip6) {
    isIp6_ = ip6;
    if (link->ip6Endpoints.empty()) {
        ConnectCallback(link, true, false, {});
        return;
    }
    asio::async_connect(link->socket, link->ip6Endpoints,
                        [this, link](const asio::error_code& error, const asio::ip::tcp::endpoint&) {
                            ConnectCallback(link, true, static_cast<bool>(error),
                                            error ? error.message() : std::string());
                        });
}

void ConnectionManager::ConnectCallback(const std::shared_ptr<Link>& link, bool ip6, bool failed,
                                        const std::string& why) {
    if (link->closed)
        return;
    if (failed) {
        failAttempt(link->attempt, why);
        return;
    }
    // An unopened socket without an error means the family had no address: after IPv4 go on to
    // IPv6, after IPv6 give up.
    if (!link->socket.is_open()) {
        if (!ip6) {
            connectFamily(link, true);
            return;
        }
        failAttempt(link->attempt, "no address of " + link->host + " to connect to");
        return;
    }
    asio::error_code ignored;
    link->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    {
        std::lock_guard lock(control_);
        // Disconnect or a timeout may have come in while the connect was finishing. closeLink
        // takes no lock, so it can be called under control_.
        if (link->attempt != attempt_ || !hasClient_) {
            closeLink(link);
            return;
        }
        link->connected = true;
        // Set before CONNECTED can be seen; otherwise checkTimeouts could measure from an earlier
        // connection's last read and drop this one at once.
        lastReceivedAt_ = now();
        state_ = NetworkStatus::CONNECTED;
        netEvent_ = NetworkEvent::CONNECTED;
    }
    MyClasses::OstrineDebug::Log(kTag, "relay connected to " + link->host + ":" + std::to_string(link->port) +
                                     (ip6 ? " over IPv6" : ""));
    startRead(link);
    if (!link->writes.empty() && !link->writing)
        startWrite(link);
}

void ConnectionManager::startRead(const std::shared_ptr<Link>& link) {
    auto space = cutter_.freeSpace();
    if (space.empty()) {
        loseConnection(link->attempt, "receive buffer full");
        return;
    }
    link->socket.async_read_some(asio::buffer(space.data(), space.size()),
                                 [this, link](const asio::error_code& ec, size_t n) {
                                     if (ec == asio::error::eof)
                                         ReceiveReadCallback(link, 0, false, {});
                                     else
                                         ReceiveReadCallback(link, n, static_cast<bool>(ec), ec.message());
                                 });
}

void ConnectionManager::ReceiveReadCallback(const std::shared_ptr<Link>& link, size_t n, bool failed,
                                            const std::string& why) {
    if (link->closed || !isCurrent(link->attempt))
        return;
    if (failed) {
        loseConnection(link->attempt, "read failed: " + why);
        return;
    }
    if (n == 0) {
        loseConnection(link->attempt, "the relay ended the stream");
        return;
    }
    // Bytes that complete no frame count as well, so a large frame arriving slowly does not time
    // out as long as bytes keep coming.
    lastReceivedAt_ = now();
    // The room left in each queue bounds this read's frames before the next body is inflated; the
    // consumers only ever make it larger meanwhile.
    size_t room[2];
    {
        std::lock_guard lock(rcvOstrineMsgLocker_);
        // The min keeps the unsigned subtraction from wrapping below zero.
        room[0] = MAX_RECEIVED_BYTES - std::min(rcvOstrineBytes_, MAX_RECEIVED_BYTES);
    }
    {
        std::lock_guard lock(rcvMsgLocker_);
        room[1] = MAX_RECEIVED_BYTES - std::min(rcvBytes_, MAX_RECEIVED_BYTES);
    }
    std::string error;
    bool overflow = false;
    std::vector<std::pair<SocketMessage, size_t>> batch;
    const bool ok = cutter_.received(
        n,
        [&](SocketMessage&& m) {
            const size_t size = queuedSize(m);
            size_t& left = room[m.groupId() == MessageGroup::INGAME ? 0 : 1];
            // Sizes are in bytes: with 1000 left, a message of 600 is taken and leaves 400, and a
            // following one of 600 is refused, which stops the cutter.
            if (size > left) {
                overflow = true;
                return false;
            }
            left -= size;
            batch.emplace_back(std::move(m), size);
            return true;
        },
        &error);
    {
        // Queued only while this attempt is current, so that nothing of a dropped connection remains.
        std::lock_guard lock(control_);
        if (link->attempt != attempt_ || !hasClient_)
            return;
        for (auto& [message, size] : batch)
            addReeceiveMessage(std::move(message), size);
    }
    // Tested before ok, because a refused frame also makes received fail, and its general text
    // would hide the cause. Frames queued from this batch just now are dropped by loseConnection
    // unless a consumer has taken them already.
    if (overflow) {
        loseConnection(link->attempt, "more than " + std::to_string(MAX_RECEIVED_BYTES) +
                                          " bytes received and not yet taken");
        return;
    }
    if (!ok) {
        loseConnection(link->attempt, error);
        return;
    }
    startRead(link);
}

void ConnectionManager::addReeceiveMessage(SocketMessage&& message, size_t size) {
    ++receivedCount_;
    if (message.groupId() == MessageGroup::INGAME) {
        std::lock_guard lock(rcvOstrineMsgLocker_);
        rcvOstrineMsgs_.push_back(std::move(message));
        rcvOstrineBytes_ += size;
    } else {
        std::lock_guard lock(rcvMsgLocker_);
        rcvmsgs_.push_back(std::move(message));
        rcvBytes_ += size;
    }
}

SendResult ConnectionManager::sendMessage(int group, int command, const google::protobuf::Message& message) {
    std::string error;
    auto frame = SocketMessage::ToArray(group, command, message, serializer_, &error);
    if (!frame)
        return SendResult::failure("message does not encode: " + error);
    return enqueue(std::move(*frame));
}

SendResult ConnectionManager::sendMessage(int group, int command) {
    return enqueue(SocketMessage::ToArray(group, command));
}

SendResult ConnectionManager::enqueue(Bytes frame) {
    uint64_t attempt = 0;
    {
        std::lock_guard lock(control_);
        if (!hasClient_ || state_ != NetworkStatus::CONNECTED)
            return SendResult::failure("not connected to the relay");
        attempt = attempt_;
    }
    const size_t size = frame.size();
    // The size is reserved before the test, so two threads cannot both pass on the same free
    // space. The limit is 4194304: with 4194000 pending, 300 more fit, while 400 are taken back
    // and end the connection.
    if (pendingBytes_.fetch_add(size) + size > MAX_QUEUED_BYTES) {
        pendingBytes_ -= size;
        loseConnection(attempt,
                       "more than " + std::to_string(MAX_QUEUED_BYTES) + " bytes waiting to be sent");
        return SendResult::failure("send queue full");
    }
    const double queuedAt = now();
    asio::post(io_->context, [this, attempt, queuedAt, bytes = std::move(frame)]() mutable {
        const auto& link = current_;
        // The connection may have ended since the frame was posted; its reservation is then
        // returned here, as closeLink did not count it. An ok result therefore means queued, not
        // delivered.
        if (!link || link->attempt != attempt || link->closed) {
            pendingBytes_ -= bytes.size();
            return;
        }
        link->queuedBytes += bytes.size();
        link->writes.push_back({std::move(bytes), queuedAt});
        if (link->connected && !link->writing)
            startWrite(link);
    });
    return {};
}

void ConnectionManager::startWrite(const std::shared_ptr<Link>& link) {
    link->writing = true;
    oldestUnwrittenAt_ = link->writes.front().queuedAt;
    // The buffer passed to asio must stay in place until the handler runs. push_back on a deque
    // does not move existing elements, so frames can be added meanwhile.
    const Bytes& bytes = link->writes.front().bytes;
    asio::async_write(link->socket, asio::buffer(bytes), [this, link](const asio::error_code& ec, size_t) {
        if (link->closed)
            return;
        const size_t size = link->writes.front().bytes.size();
        link->writes.pop_front();
        link->queuedBytes -= size;
        pendingBytes_ -= size;
        link->writing = false;
        oldestUnwrittenAt_ = -1;
        if (ec)
            return;  // a broken connection is noticed by the read
        if (!link->writes.empty())
            startWrite(link);
    });
}

void ConnectionManager::checkTimeouts() {
    engine::assertMainThread();
    const double t = now();
    uint64_t attempt = 0;
    NetworkStatus state = NetworkStatus::NONE;
    double startedAt = 0;
    {
        // Copied out, since failAttempt and loseConnection lock control_ again. Each gets the
        // attempt number and does nothing if that attempt has since ended.
        std::lock_guard lock(control_);
        if (!hasClient_)
            return;
        attempt = attempt_;
        state = state_;
        startedAt = attemptStartedAt_;
    }
    if (state == NetworkStatus::CONNECTING) {
        if (t - startedAt >= CONNECT_TIMEOUT_SECONDS)
            failAttempt(attempt,
                        "no connection within " + std::to_string(int(CONNECT_TIMEOUT_SECONDS)) + " s");
        return;
    }
    if (state != NetworkStatus::CONNECTED)
        return;
    // The limit is inclusive: last bytes at 100 s end the connection in the first call at 130 s or
    // later.
    if (t - lastReceivedAt_.load() >= RECEIVE_TIMEOUT_SECONDS) {
        loseConnection(attempt,
                       "nothing received for " + std::to_string(int(RECEIVE_TIMEOUT_SECONDS)) + " s");
        return;
    }
    // The age runs from enqueue, waiting time included: a frame queued at 50 s and still being
    // written at 60 s ends the connection. A negative value means no write is under way.
    const double unwritten = oldestUnwrittenAt_.load();
    if (unwritten >= 0 && t - unwritten >= WRITE_TIMEOUT_SECONDS)
        loseConnection(attempt, "a frame unwritten for " + std::to_string(int(WRITE_TIMEOUT_SECONDS)) + " s");
}

std::vector<SocketMessage> ConnectionManager::getRcvMsgs() {
    std::vector<SocketMessage> taken;
    std::lock_guard lock(rcvMsgLocker_);
    // The swap keeps the lock short and leaves an empty queue; the byte count goes to zero with
    // it, which gives the reader its full room again.
    taken.swap(rcvmsgs_);
    rcvBytes_ = 0;
    return taken;
}

std::vector<SocketMessage> ConnectionManager::getRcvOstrineMsgs() {
    std::vector<SocketMessage> taken;
    std::lock_guard lock(rcvOstrineMsgLocker_);
    taken.swap(rcvOstrineMsgs_);
    rcvOstrineBytes_ = 0;
    return taken;
}

size_t ConnectionManager::receivedBytes() {
    size_t total = 0;
    {
        // The queues are locked one after the other, so the sum need not match a single moment.
        std::lock_guard lock(rcvMsgLocker_);
        total += rcvBytes_;
    }
    std::lock_guard lock(rcvOstrineMsgLocker_);
    return total + rcvOstrineBytes_;
}

ConnectionManager::Received ConnectionManager::takeQueues() {
    Received taken;
    {
        std::lock_guard lock(rcvMsgLocker_);
        taken.system.swap(rcvmsgs_);
        rcvBytes_ = 0;
    }
    std::lock_guard lock(rcvOstrineMsgLocker_);
    taken.ingame.swap(rcvOstrineMsgs_);
    rcvOstrineBytes_ = 0;
    return taken;
}

}  // namespace multiplayer
