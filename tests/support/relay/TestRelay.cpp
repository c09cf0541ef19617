/*
 * Plays the game server for two-player tests: it listens on a TCP port, logs connections into
 * rooms by token, starts a game when both players are ready and sends their keys out as frame
 * updates. One thread runs the io_context, whose handlers take the mutex before they touch shared
 * state; the public methods either lock it themselves or post their work to that thread. Bytes
 * read pass through the connection's cutter to handle(), and answers pass through sendBytes() into
 * one write at a time. Closing a connection takes it out of its room and stops the game there.
 */
#include "tests/support/relay/TestRelay.h"

#include <zlib.h>

#include <asio.hpp>

#include <algorithm>
#include <chrono>
#include <deque>
#include <stdexcept>

#include "multiplayer/net/FrameCutter.h"
#include "multiplayer/net/SocketMessage.h"

namespace testing_support {

namespace sy = proto::msg_system;
namespace ig = proto::msg_ingame;
using multiplayer::ByteView;
using multiplayer::FrameCutter;
using multiplayer::SocketMessage;

// Compresses the data with a single deflate call and throws std::runtime_error when zlib reports a
// failure.
Bytes gzipCompress(ByteView data) {
    z_stream z{};
    // Window bits of 15 + 16 make zlib write the gzip header and trailer instead of its own
    // format.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // Z_FINISH can end in one call only if the output has room for the worst case, hence
    // deflateBound. The buffer is cut to the bytes really written afterwards.
    Bytes out(deflateBound(&z, static_cast<uLong>(data.size())) + 32);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    // Freed before the result is checked, so the failing path releases zlib's memory too.
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    return out;
}

// A gzip body that inflates to 200 MiB of zeros while being far smaller itself. It is built at the
// first call and the same bytes are returned from then on.
const Bytes& gzipBomb() {
    static const Bytes bomb = [] {
        z_stream z{};
        if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("deflateInit2 failed");
        // The same 1 MiB of zeros is fed in 200 times and the output collected in 64 KiB pieces,
        // so the inflated size is never held in memory.
        Bytes zeros(1 << 20, 0), out, chunk(1 << 16);
        for (int i = 0; i < 200; ++i) {
            z.next_in = zeros.data();
            z.avail_in = static_cast<uInt>(zeros.size());
            // A completely filled chunk may mean that more output is waiting, so deflate is called
            // again until it leaves room.
            do {
                z.next_out = chunk.data();
                z.avail_out = static_cast<uInt>(chunk.size());
                // The stream is finished in the last round alone; the earlier rounds let zlib keep
                // output back for better compression.
                deflate(&z, i == 199 ? Z_FINISH : Z_NO_FLUSH);
                out.insert(out.end(), chunk.data(), chunk.data() + chunk.size() - z.avail_out);
            } while (z.avail_out == 0);
        }
        deflateEnd(&z);
        return out;
    }();
    return bomb;
}

namespace {

// One client's socket with its read and write state and its place in a room. Pending handlers hold
// it by shared_ptr, so it outlives its removal from the connections map until the last of them has
// run.
struct Connection {
    Connection(asio::io_context& io, int id) : socket(io), id(id) {}
    asio::ip::tcp::socket socket;
    const int id;
    FrameCutter cutter;
    Bytes outgoing;      // frames waiting for the write in flight to end
    Bytes inFlight;      // the bytes being written
    // Counts towards the queue limit together with outgoing, although these bytes still sit in
    // their timers' handlers.
    size_t delayed = 0;  // bytes held back by the send delay
    bool writing = false;
    bool open = true;
    std::string room;
    std::string playerId;
    bool ready = false;
    Bytes keys;
    // Set by an input message and cleared once the keys have gone out in an update, so unchanged
    // keys are not sent again.
    bool keysChanged = false;
};

// Rooms stay in the map for the relay's whole life, so a saved state survives both players
// leaving, and references to a room stay valid while others are added.
struct Room {
    std::string code;
    std::vector<int> players;  // connection ids, in joining order: input1 then input2
    sy::MachineStatus status;
    std::optional<sy::UploadGameState> saved;
    std::vector<std::string> paused;  // the players pausing, in the order they paused
    bool running = false;
    std::unique_ptr<asio::steady_timer> timer;
    asio::steady_timer::time_point nextTick{};  // of the paced frame updates, kept from drifting
};

// What a token entitles its bearer to: entering this room as this player.
struct Grant {
    std::string room;
    std::string playerId;
};

}  // namespace

struct TestRelay::Impl {
    Impl(const multiplayer::ProtoSerializer& serializer, RelayOptions options)
        : serializer(serializer), options(options), acceptor(io) {}

    const multiplayer::ProtoSerializer& serializer;
    // The relay's own copy. The setters change it under the mutex although it is declared above
    // it.
    RelayOptions options;
    asio::io_context io;
    // Keeps io.run() from returning while no handler is pending; the destructor releases it.
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    asio::ip::tcp::acceptor acceptor;
    asio::steady_timer checkTimer{io};
    bool stopped = false;  // no timer is set again once the relay stops
    std::thread thread;

    mutable std::mutex mutex;  // guards everything below
    std::map<int, std::shared_ptr<Connection>> connections;
    int nextConnection = 0;
    int nextPlayer = 0;
    int nextToken = 0;
    std::map<std::string, Grant> tokens;
    std::map<std::string, Room> rooms;
    std::deque<Frame> received;
    size_t receivedBodyBytes = 0;
    std::deque<std::string> lines;
    uint64_t firstLine = 0;  // the number of lines[0]

    // Appends to the bounded log. Each line dropped from the front raises firstLine, so a line's
    // number stays the same for logSince().
    void note(std::string line) {
        lines.push_back(std::move(line));
        while (lines.size() > options.journalLines) {
            lines.pop_front();
            ++firstLine;
        }
    }

    // Keeps the newest frames within two limits, their count and the sum of their body sizes. A
    // single body above the byte limit pushes out everything, itself included.
    void journal(Frame frame) {
        receivedBodyBytes += frame.body ? frame.body->size() : 0;
        received.push_back(std::move(frame));
        while (!received.empty() &&
               (received.size() > options.journalFrames || receivedBodyBytes > options.journalBodyBytes)) {
            receivedBodyBytes -= received.front().body ? received.front().body->size() : 0;
            received.pop_front();
        }
    }

    Room& room(const std::string& code) {
        Room& r = rooms[code];
        // An empty code shows that the lookup has just created the room, which then gets its
        // starting status.
        if (r.code.empty()) {
            r.code = code;
            r.status.set_status(sy::STATE_INIT);
        }
        return r;
    }

    // Tokens are numbered from token-1 and stay usable until a login succeeds with them.
    std::string issue(const std::string& roomCode, const std::string& playerId) {
        std::string token = "token-" + std::to_string(++nextToken);
        tokens[token] = {roomCode, playerId};
        return token;
    }

    std::shared_ptr<Connection> find(int id) {
        auto it = connections.find(id);
        return it == connections.end() ? nullptr : it->second;
    }

    // Sending --------------------------------------------------------------------------------------

    Bytes frameOf(int group, int command, const google::protobuf::Message* message) {
        // A message without a body is the bare frame from ToArray and is not compressed even with
        // gzip on.
        if (!message)
            return SocketMessage::ToArray(group, command);
        Bytes body;
        std::string error;
        if (!serializer.Serialize(*message, body, &error))
            throw std::runtime_error("test relay cannot encode: " + error);
        // The low five bits hold the command and the next two the group: group 1, command 8 gives
        // 8 + 32 = 40. A command of 32 or more would spill into the group.
        uint8_t header = static_cast<uint8_t>(command + (group & 3) * 32);
        if (options.gzip) {
            body = gzipCompress(body);
            header |= SocketMessage::COMPRESS_MASK_FLAG;
        }
        Bytes frame;
        // The length prefix counts the header byte too, so a body of 10 bytes is announced as 11.
        SocketMessage::writeRawVarint32(frame, static_cast<uint32_t>(body.size() + 1));
        frame.push_back(header);
        frame.insert(frame.end(), body.begin(), body.end());
        return frame;
    }

    void send(const std::shared_ptr<Connection>& c, int group, int command,
              const google::protobuf::Message* message = nullptr) {
        sendBytes(c, frameOf(group, command, message));
    }

    // Entry point for everything sent; needs the mutex and runs on the relay's thread. It ignores
    // a null or closed connection, so callers can pass the result of find() unchecked. It may
    // close the connection, which changes the room's players and the connections map under the
    // caller.
    void sendBytes(const std::shared_ptr<Connection>& c, Bytes bytes) {
        if (!c || !c->open)
            return;
        // The write in flight is not counted. Waiting bytes pile up when the peer stops reading,
        // and the connection is closed instead of letting them grow.
        if (c->outgoing.size() + c->delayed + bytes.size() > options.maxQueuedBytes) {
            close(c, "does not read: more than " + std::to_string(options.maxQueuedBytes) +
                         " bytes waiting to be written");
            return;
        }
        if (options.sendDelaySeconds > 0) {
            c->delayed += bytes.size();
            auto timer = std::make_shared<asio::steady_timer>(
                io, std::chrono::duration_cast<asio::steady_timer::duration>(
                        std::chrono::duration<double>(options.sendDelaySeconds)));
            // The handler owns its timer, since destroying a timer cancels its wait. The
            // connection may have closed meanwhile, which enqueue() checks.
            timer->async_wait([this, c, timer, bytes = std::move(bytes)](const asio::error_code&) mutable {
                std::lock_guard lock(mutex);
                c->delayed -= bytes.size();
                enqueue(c, bytes);
            });
            return;
        }
        enqueue(c, bytes);
    }

    void enqueue(const std::shared_ptr<Connection>& c, const Bytes& bytes) {
        if (!c->open)
            return;
        c->outgoing.insert(c->outgoing.end(), bytes.begin(), bytes.end());
        // With a write already running the bytes just wait in outgoing; its completion handler
        // starts the next write.
        if (!c->writing)
            startWrite(c);
    }

    // Writes all that waits in one go; what is sent meanwhile waits for the next.
    void startWrite(const std::shared_ptr<Connection>& c) {
        c->writing = true;
        c->inFlight.clear();
        // async_write needs its buffer unchanged until it completes, so the waiting bytes move to
        // inFlight and new ones gather in outgoing.
        c->inFlight.swap(c->outgoing);
        asio::async_write(c->socket, asio::buffer(c->inFlight),
                          [this, c](const asio::error_code& ec, size_t) {
                              std::lock_guard lock(mutex);
                              c->writing = false;
                              if (ec || !c->open)
                                  return;
                              if (!c->outgoing.empty())
                                  startWrite(c);
                          });
    }

    void broadcast(Room& r, int group, int command, const google::protobuf::Message* message = nullptr) {
        // A send can close a player that does not read, which takes it out of the room.
        const std::vector<int> players = r.players;
        for (int id : players)
            send(find(id), group, command, message);
    }

    // Connections ----------------------------------------------------------------------------------

    void accept() {
        // An error, such as the acceptor being closed, ends the chain of accepts; otherwise each
        // accept starts the next one.
        acceptor.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
            if (ec)
                return;
            {
                std::lock_guard lock(mutex);
                // Ids count up from 0 and are not reused, so a test can address connections in the
                // order they arrived.
                auto c = std::make_shared<Connection>(io, nextConnection++);
                c->socket = std::move(socket);
                asio::error_code ignored;
                // Small frames go out at once instead of being held back to be joined with later
                // ones.
                c->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
                connections[c->id] = c;
                note("connection " + std::to_string(c->id) + " accepted");
                read(c);
            }
            accept();
        });
    }

    void read(const std::shared_ptr<Connection>& c) {
        auto space = c->cutter.freeSpace();
        c->socket.async_read_some(
            asio::buffer(space.data(), space.size()), [this, c](const asio::error_code& ec, size_t n) {
                std::lock_guard lock(mutex);
                // The connection may have been closed while this read was pending; its cleanup has
                // then been done already.
                if (!c->open)
                    return;
                if (ec) {
                    close(c, ec == asio::error::eof ? "ended the stream" : ec.message());
                    return;
                }
                // Each frame is handled as it is cut, so a read holds one inflated body at a time.
                std::string error;
                const bool ok = c->cutter.received(
                    n,
                    [this, &c](SocketMessage&& m) {
                        handle(c, m);
                        // Handling a message can close the connection, and the result tells the
                        // cutter whether to go on with the frames left in its buffer.
                        return c->open;
                    },
                    &error);
                if (!ok) {
                    close(c, "bad stream: " + error);
                    return;
                }
                read(c);
            });
    }

    // Runs once per connection, as the open flag stops a second call. The reference passed in must
    // not be the map's own element, because the erase below would destroy it while it is still
    // used.
    void close(const std::shared_ptr<Connection>& c, const std::string& why) {
        if (!c->open)
            return;
        c->open = false;
        asio::error_code ignored;
        c->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        c->socket.close(ignored);
        note("connection " + std::to_string(c->id) + " closed: " + why);
        // Drops what waits, but leaves inFlight alone, since a write may still be using it.
        c->outgoing = {};
        connections.erase(c->id);
        leave(c);
    }

    // Takes the player out of the room and tells the one who stays. Does nothing for a connection
    // that never logged in. The saved state is kept, so the next start can continue from it.
    void leave(const std::shared_ptr<Connection>& c) {
        auto it = rooms.find(c->room);
        if (it == rooms.end())
            return;
        Room& r = it->second;
        std::erase(r.players, c->id);
        std::erase(r.paused, c->playerId);
        // Cleared before the broadcast, so the connection no longer counts as a member while
        // others are told.
        c->room.clear();
        stop(r);
        r.status.set_status(r.players.empty() ? sy::STATE_INIT : sy::STATE_WAITTING_PLAYER);
        r.status.clear_owner();
        sy::PlayerLeaveResponse left;
        left.mutable_player()->set_playerid(c->playerId);
        *left.mutable_machinestatus() = r.status;
        // The player who stays has to report ready again before a new game starts with whoever
        // joins.
        for (int id : r.players) {
            if (auto other = find(id))
                other->ready = false;
        }
        broadcast(r, 1, 5, &left);
    }

    // Sends the check to logged-in players at a fixed interval and sets itself again each time. An
    // answer is only noted in the log, and a missing one has no effect.
    void scheduleNetworkCheck() {
        checkTimer.expires_after(std::chrono::duration_cast<asio::steady_timer::duration>(
            std::chrono::duration<double>(options.networkCheckSeconds)));
        checkTimer.async_wait([this](const asio::error_code& ec) {
            if (ec)
                return;
            std::lock_guard lock(mutex);
            // Cancelling does not reach a handler that is already queued; without this test it
            // would set the timer again and keep the thread from ending.
            if (stopped)
                return;
            // A send may close a connection that does not read, which takes it out of the map.
            std::vector<std::shared_ptr<Connection>> players;
            for (const auto& [id, c] : connections) {
                if (!c->room.empty())
                    players.push_back(c);
            }
            for (const auto& c : players)
                send(c, 1, 8);
            scheduleNetworkCheck();
        });
    }

    // Rooms ----------------------------------------------------------------------------------------

    void stop(Room& r) {
        r.running = false;
        if (r.timer)
            r.timer->cancel();
    }

    // Begins a game for the players in the room, with old keys and pauses forgotten.
    void start(Room& r) {
        r.status.set_status(sy::STATE_RUNNING);
        r.status.clear_owner();
        r.running = true;
        r.paused.clear();
        for (int id : r.players) {
            if (auto c = find(id)) {
                c->keysChanged = false;
                c->keys.clear();
            }
        }
        // A saved state makes the start message carry its frame, and its data if there is any. An
        // upload of frame 0 without data counts as nothing saved.
        if (r.saved && (r.saved->frame() != 0 || r.saved->has_state())) {
            ig::MessageFrameStart start;
            start.set_frame(r.saved->frame());
            if (r.saved->has_state())
                start.set_state(r.saved->state());
            broadcast(r, 0, 2, &start);
            note("room " + r.code + " started at frame " + std::to_string(r.saved->frame()));
        } else {
            broadcast(r, 0, 2);
            note("room " + r.code + " started");
        }
        // Without an interval there is no timer, and updates come from input messages and tick()
        // instead.
        if (options.updateIntervalSeconds > 0)
            schedule(r.code);
    }

    // Sets the room's one timer for the next update. Setting the expiry cancels a wait still
    // pending, so a restarted game does not end up with two chains.
    void schedule(const std::string& code) {
        Room& r = rooms[code];
        if (!r.timer)
            r.timer = std::make_unique<asio::steady_timer>(io);
        // Each update at a whole number of intervals after the first, unless the relay fell behind.
        const auto interval = std::chrono::duration_cast<asio::steady_timer::duration>(
            std::chrono::duration<double>(options.updateIntervalSeconds));
        const auto now = asio::steady_timer::clock_type::now();
        // With an interval of 100 ms and a tick due at 10.00 s but handled at 10.03 s, the next is
        // due at 10.10 s. Handled at 10.25 s instead, it is due at 10.35 s, so missed ticks are
        // skipped and not sent in a burst.
        r.nextTick = r.nextTick + interval < now ? now + interval : r.nextTick + interval;
        r.timer->expires_at(r.nextTick);
        r.timer->async_wait([this, code](const asio::error_code& ec) {
            if (ec)
                return;
            std::lock_guard lock(mutex);
            auto it = rooms.find(code);
            if (it == rooms.end() || !it->second.running)
                return;
            frameUpdate(it->second);
            // If the update closed a player and stopped the game, the timer is still set once
            // more, and its handler then finds running false.
            schedule(code);
        });
    }

    // Sends both players the keys that changed since the last update. Several inputs between two
    // updates leave just the newest keys of each player.
    void frameUpdate(Room& r) {
        if (!r.paused.empty())
            return;  // the keys changed meanwhile go out with the first update after the resume
        ig::FrameInfo info;
        bool changed = false;
        // The slot is the joining order: keys of the first player go out as input1, those of the
        // second as input2, and an unchanged side is left unset.
        for (size_t slot = 0; slot < r.players.size() && slot < 2; ++slot) {
            auto c = find(r.players[slot]);
            if (!c || !c->keysChanged)
                continue;
            c->keysChanged = false;
            changed = true;
            if (slot == 0)
                info.set_input1(c->keys.data(), c->keys.size());
            else
                info.set_input2(c->keys.data(), c->keys.size());
        }
        // Without changed keys the update is a frame without a body, which still tells the clients
        // that time moves on.
        broadcast(r, 0, 0, changed ? &info : nullptr);
    }

    void setStatus(Room& r, sy::MachineStatusCode code, const std::string& owner) {
        r.status.set_status(code);
        if (owner.empty())
            r.status.clear_owner();
        else
            r.status.set_owner(owner);
    }

    // Messages -------------------------------------------------------------------------------------

    template <class T>
    bool decode(const std::shared_ptr<Connection>& c, const SocketMessage& m, T& into) {
        std::string error;
        // A message without a body is decoded as an empty one, for which protobuf leaves the
        // fields at their defaults.
        ByteView body = m.buffer() ? ByteView(m.buffer()->data(), m.buffer()->size()) : ByteView();
        if (serializer.Deserialize(body, into, &error))
            return true;
        // A bad body is noted and the connection stays open.
        note("connection " + std::to_string(c->id) + " sent a bad body: " + error);
        return false;
    }

    // Records the message before looking at it, so the journal also holds bad and unexpected ones,
    // then acts by group and command. Messages that need a room are ignored before a login.
    void handle(const std::shared_ptr<Connection>& c, const SocketMessage& m) {
        journal({c->id, m.groupId(), m.command(), m.buffer()});
        Room* r = nullptr;
        if (auto it = rooms.find(c->room); it != rooms.end())
            r = &it->second;
        // Group and command make one number as in the header byte: a ping, group 1 and command 1,
        // is 33.
        const int key = m.groupId() * 32 + m.command();
        switch (key) {
            case 32 + 0:
                login(c, m);
                break;
            case 0 + 1:  // ready
                c->ready = true;
                // The game starts with the second ready; a ready during a running game changes
                // nothing but the flag.
                if (r && r->players.size() == 2 && !r->running) {
                    bool all = true;
                    for (int id : r->players)
                        all = all && find(id) && find(id)->ready;
                    if (all)
                        start(*r);
                }
                break;
            case 0 + 3: {  // input
                ig::MessageInput input;
                if (!decode(c, m, input))
                    break;
                // The newest input replaces the one before, and the update that sends it may come
                // later.
                c->keys.assign(input.input().begin(), input.input().end());
                c->keysChanged = true;
                // Without a paced timer each input causes an update at once, unless someone is
                // pausing.
                if (r && r->running && options.updateIntervalSeconds <= 0)
                    frameUpdate(*r);
                break;
            }
            case 32 + 1: {  // ping
                sy::PingRequest ping;
                if (!decode(c, m, ping))
                    break;
                sy::PingResponse pong;
                pong.set_index(ping.index());
                pong.set_payload(ping.payload());
                send(c, 1, 1, &pong);
                break;
            }
            case 32 + 3: {  // pause
                sy::MessagePauseRequest pause;
                if (!decode(c, m, pause) || !r)
                    break;
                // Pausing again moves the player to the end of the list instead of adding a second
                // entry.
                std::erase(r->paused, c->playerId);
                r->paused.push_back(c->playerId);
                setStatus(*r, sy::STATE_PAUSEED, c->playerId);
                sy::MessagePauseResponse answer;
                // A request that names no pause status is answered as a pause in the main menu;
                // otherwise the status is echoed.
                answer.set_status(pause.status() == sy::PAUSE_STATUS_NONE ? sy::STATUS_MAINMENU
                                                                          : pause.status());
                answer.mutable_player()->set_playerid(c->playerId);
                *answer.mutable_machinestatus() = r->status;
                broadcast(*r, 1, 3, &answer);
                break;
            }
            case 32 + 4: {  // resume
                if (!r)
                    break;
                std::erase(r->paused, c->playerId);
                // The game goes on when nobody pauses any more. If A and then B paused and B
                // resumes, the status stays paused with A as owner, and updates are still held
                // back.
                if (!r->paused.empty())
                    setStatus(*r, sy::STATE_PAUSEED, r->paused.back());
                else
                    setStatus(*r, r->running ? sy::STATE_RUNNING : sy::STATE_READY, "");
                sy::MessageResumeResponse answer;
                answer.mutable_player()->set_playerid(c->playerId);
                *answer.mutable_machinestatus() = r->status;
                broadcast(*r, 1, 4, &answer);
                break;
            }
            case 32 + 7: {  // state upload
                sy::UploadGameState upload;
                if (!decode(c, m, upload) || !r)
                    break;
                // Replaces the state kept before; the next start() of the room sends this one.
                r->saved = upload;
                note("room " + r->code + " keeps a state of frame " + std::to_string(upload.frame()));
                break;
            }
            case 32 + 8:
                note("connection " + std::to_string(c->id) + " answered the network check");
                break;
            default:
                note("connection " + std::to_string(c->id) + " sent unexpected " +
                     std::to_string(m.groupId()) + "/" + std::to_string(m.command()));
                break;
        }
    }

    // Checks the token and the room, then seats the player. A refusal is sent as an answer and
    // leaves the connection open, so the client can try again.
    void login(const std::shared_ptr<Connection>& c, const SocketMessage& m) {
        sy::LoginRequest request;
        sy::LoginResponse response;
        if (!decode(c, m, request)) {
            response.set_result(false);
            response.set_cause("bad login request");
            send(c, 1, 0, &response);
            return;
        }
        auto grant = tokens.find(request.accesscode());
        if (grant == tokens.end()) {
            response.set_result(false);
            response.set_cause("unknown token");
            note("connection " + std::to_string(c->id) + " refused: unknown token");
            send(c, 1, 0, &response);
            return;
        }
        Room& r = room(grant->second.room);
        // Tested before the token is used up, so a player turned away from a full room can use the
        // same token later.
        if (r.players.size() >= 2) {
            response.set_result(false);
            response.set_cause("room full");
            send(c, 1, 0, &response);
            return;
        }
        // Copied first, because erasing the token destroys the grant it is read from.
        const std::string playerId = grant->second.playerId;
        tokens.erase(grant);
        c->room = r.code;
        c->playerId = playerId;
        c->ready = false;
        r.players.push_back(c->id);
        // Set before the answers are built, as each of them carries the room's status.
        setStatus(r, r.players.size() == 2 ? sy::STATE_READY : sy::STATE_WAITTING_PLAYER, "");
        response.set_result(true);
        response.set_playerid(playerId);
        response.set_accesscode(r.code);
        response.set_wattingseconds(options.wattingSeconds);
        response.set_servertime(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count());
        *response.mutable_machinestatus() = r.status;
        // A fresh token for the same room and player, with which the client can come back after
        // losing its connection.
        response.set_reconnecttoken(issue(r.code, playerId));
        response.set_frameperupdate(options.framesPerUpdate);
        note("connection " + std::to_string(c->id) + " logged in as " + playerId + " to room " + r.code);
        send(c, 1, 0, &response);
        // The first player learns who joined. The size is tested again after the send above, which
        // can close the new connection and take it out of the room.
        if (r.players.size() == 2) {
            sy::PlayerJoinResponse joined;
            joined.mutable_player()->set_playerid(playerId);
            *joined.mutable_machinestatus() = r.status;
            send(find(r.players[0]), 1, 6, &joined);
        }
        sy::MessageMachineStatusChanged changed;
        *changed.mutable_status() = r.status;
        broadcast(r, 1, 2, &changed);
    }
};

// Opens the port and starts the relay's thread last, so the setup before it needs no lock. Asio
// throws when the address cannot be parsed or bound.
TestRelay::TestRelay(RelayOptions options, uint16_t port, const std::string& address)
    : impl_(std::make_unique<Impl>(serializer_, options)) {
    asio::ip::tcp::endpoint endpoint(asio::ip::make_address(address), port);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    // With port 0 the system picks a free port, so the real number is read back from the socket.
    port_ = impl_->acceptor.local_endpoint().port();
    impl_->accept();
    if (options.networkCheckSeconds > 0)
        impl_->scheduleNetworkCheck();
    impl_->thread = std::thread([this] { impl_->io.run(); });
}

// Closes the sockets on the relay's own thread, where their handlers run, and waits for the thread
// before Impl is destroyed. Players get no leave message, as close() is not used here.
TestRelay::~TestRelay() {
    asio::post(impl_->io, [this] {
        std::lock_guard lock(impl_->mutex);
        asio::error_code ignored;
        impl_->acceptor.close(ignored);
        impl_->stopped = true;
        impl_->checkTimer.cancel();
        for (auto& [id, c] : impl_->connections) {
            c->open = false;
            c->socket.close(ignored);
        }
        for (auto& [code, r] : impl_->rooms)
            impl_->stop(r);
    });
    // Lets run() return once the remaining handlers are done. Sends held by the delay are among
    // them and find their connection closed.
    impl_->work.reset();
    impl_->thread.join();
}

// Creates the room if needed and makes a new player id with each call, so two calls for one room
// give the tokens of its two players.
std::string TestRelay::issueToken(const std::string& room) {
    std::lock_guard lock(impl_->mutex);
    impl_->room(room);
    return impl_->issue(room, "player-" + std::to_string(++impl_->nextPlayer));
}

bool TestRelay::isOpen(int connection) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->connections.find(connection);
    return it != impl_->connections.end() && it->second->open;
}

int TestRelay::accepted() const {
    std::lock_guard lock(impl_->mutex);
    // Ids start at 0, so the next id is also the number of connections accepted so far, closed
    // ones included.
    return impl_->nextConnection;
}

std::vector<TestRelay::Frame> TestRelay::received() const {
    std::lock_guard lock(impl_->mutex);
    return {impl_->received.begin(), impl_->received.end()};
}

std::vector<TestRelay::Frame> TestRelay::receivedFrom(int connection, int group, int command) const {
    std::vector<Frame> out;
    // received() takes the mutex, which is not recursive, so it must not be held here. Frames
    // already pushed out of the journal are not found.
    for (auto& f : received()) {
        if (f.connection == connection && f.group == group && f.command == command)
            out.push_back(f);
    }
    return out;
}

std::vector<std::string> TestRelay::log() const {
    std::lock_guard lock(impl_->mutex);
    return {impl_->lines.begin(), impl_->lines.end()};
}

// Returns the lines written since the last call and moves next past them. Start with 0 and pass
// the same variable again.
std::vector<std::string> TestRelay::logSince(uint64_t& next) const {
    std::lock_guard lock(impl_->mutex);
    const auto& lines = impl_->lines;
    const uint64_t from = std::max(next, impl_->firstLine) - impl_->firstLine;
    next = impl_->firstLine + lines.size();
    if (from >= lines.size())
        return {};
    return {lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end()};
}

TestRelay::Footprint TestRelay::footprint() const {
    std::lock_guard lock(impl_->mutex);
    Footprint f;
    f.connections = impl_->connections.size();
    // Counts the same bytes as the queue limit in sendBytes(), so the write in flight is left out
    // here too.
    for (const auto& [id, c] : impl_->connections)
        f.queuedBytes += c->outgoing.size() + c->delayed;
    f.journalFrames = impl_->received.size();
    f.journalBodyBytes = impl_->receivedBodyBytes;
    f.journalLines = impl_->lines.size();
    return f;
}

// Returns before anything is sent: the bytes are posted to the relay's thread, and an id that is
// unknown by then is ignored.
void TestRelay::sendRaw(int connection, Bytes bytes) {
    asio::post(impl_->io, [this, connection, bytes = std::move(bytes)]() mutable {
        std::lock_guard lock(impl_->mutex);
        impl_->sendBytes(impl_->find(connection), std::move(bytes));
    });
}

void TestRelay::sendFrame(int connection, int group, int command) {
    sendRaw(connection, SocketMessage::ToArray(group, command));
}

void TestRelay::sendFrame(int connection, int group, int command, const google::protobuf::Message& message) {
    // frameOf() reads the gzip option, hence the lock. Holding it over sendRaw() does not block,
    // since post() queues the work and does not run it here. An encoding error is thrown to the
    // calling test.
    std::lock_guard lock(impl_->mutex);
    sendRaw(connection, impl_->frameOf(group, command, &message));
}

void TestRelay::sendNetworkCheck(int connection) {
    sendRaw(connection, SocketMessage::ToArray(1, 8));
}

// Closes the connection as if it had failed on the relay's side, so the other player in the room
// is told.
void TestRelay::dropConnection(int connection) {
    asio::post(impl_->io, [this, connection] {
        std::lock_guard lock(impl_->mutex);
        if (auto c = impl_->find(connection))
            impl_->close(c, "dropped by the test");
    });
}

// Sends one update by hand, for tests without a paced timer. It has no effect while the room is
// not running or a player is pausing.
void TestRelay::tick(const std::string& room) {
    asio::post(impl_->io, [this, room] {
        std::lock_guard lock(impl_->mutex);
        auto it = impl_->rooms.find(room);
        if (it != impl_->rooms.end() && it->second.running)
            impl_->frameUpdate(it->second);
    });
}

// Applies to later sends; those already waiting keep the delay they were given.
void TestRelay::setSendDelay(double seconds) {
    std::lock_guard lock(impl_->mutex);
    impl_->options.sendDelaySeconds = seconds;
}

void TestRelay::setGzip(bool gzip) {
    std::lock_guard lock(impl_->mutex);
    impl_->options.gzip = gzip;
}

}  // namespace testing_support
