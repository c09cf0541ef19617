#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "multiplayer/protocol/ProtoSerializer.h"

namespace testing_support {

using multiplayer::Bytes;

// A gzip stream of the given bytes.
Bytes gzipCompress(multiplayer::ByteView data);
// About 200 KB of one gzip stream that inflates to 200 MB of zeros (made once).
const Bytes& gzipBomb();

struct RelayOptions {
    // Frames announced by each frame update.
    int framesPerUpdate = 1;
    // Seconds between frame updates while a room runs; 0: one frame update at once for each input.
    double updateIntervalSeconds = 0;
    // Compress every body sent (header bit 7).
    bool gzip = false;
    // Seconds by which every frame sent is held back.
    double sendDelaySeconds = 0;
    // Seconds between the network checks sent to every player in a room; 0: none.
    double networkCheckSeconds = 0;
    int wattingSeconds = 30;
    // A connection with more than this many bytes waiting to be written (held back included) does not
    // read what it is sent: it is closed.
    size_t maxQueuedBytes = 4 * 1024 * 1024;
    // The journal keeps the latest frames received (at most so many, and so many bytes of their bodies)
    // and the latest log lines.
    size_t journalFrames = 4096;
    size_t journalBodyBytes = 4 * 1024 * 1024;
    size_t journalLines = 4096;
};

// A relay on loopback that plays the relay's side of the link: logins with the tokens it issued, rooms
// with their status, ready and start, frame updates carrying each player's changed keys, pings, pause
// and resume, leave and rejoin with the uploaded state, network checks. It logs every frame a connection
// sent and can send raw bytes or drop a connection, for tests. Runs on a thread of its own.
//
// A room stays paused while any of its players pauses: its status is STATE_PAUSEED owned by the player
// who paused last and still does (so a resume while the other player pauses answers that player's
// pause), and no frame update goes out until the last one resumes.
//
// What it holds stays bounded whatever its clients do: a closed connection is forgotten, the journal of
// frames and log lines keeps only the latest, and a client that does not read what it is sent is closed.
class TestRelay {
  public:
    struct Frame {
        int connection;
        int group;
        int command;
        std::optional<Bytes> body;
    };
    // What the relay holds now (diagnostics).
    struct Footprint {
        size_t connections = 0;
        size_t queuedBytes = 0;  // waiting to be written, held back included
        size_t journalFrames = 0;
        size_t journalBodyBytes = 0;
        size_t journalLines = 0;
    };

    explicit TestRelay(RelayOptions options = {}, uint16_t port = 0,
                       const std::string& address = "127.0.0.1");
    ~TestRelay();
    TestRelay(const TestRelay&) = delete;
    TestRelay& operator=(const TestRelay&) = delete;

    uint16_t port() const { return port_; }
    const multiplayer::ProtoSerializer& serializer() const { return serializer_; }

    // A login token for a new player of the room (made on first use).
    std::string issueToken(const std::string& room);
    // Whether a connection is open, and how many were accepted so far (numbered from 0).
    bool isOpen(int connection) const;
    int accepted() const;
    // The frames received from all connections, in arrival order (the journal's latest).
    std::vector<Frame> received() const;
    std::vector<Frame> receivedFrom(int connection, int group, int command) const;
    // Lines describing what happened (the journal's latest).
    std::vector<std::string> log() const;
    // The lines from number next on (the first line is number 0), or from the oldest kept when those
    // are gone; next moves past the last line returned.
    std::vector<std::string> logSince(uint64_t& next) const;
    Footprint footprint() const;

    void sendRaw(int connection, Bytes bytes);
    void sendFrame(int connection, int group, int command);
    void sendFrame(int connection, int group, int command, const google::protobuf::Message& message);
    void sendNetworkCheck(int connection);
    void dropConnection(int connection);
    // Sends one frame update to the room's players now.
    void tick(const std::string& room);
    void setSendDelay(double seconds);
    void setGzip(bool gzip);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    multiplayer::ProtoSerializer serializer_;
    uint16_t port_ = 0;
};

}  // namespace testing_support
