#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace testbackend {

// A self-signed certificate and its key, both PEM, for the address 127.0.0.1 (and the name localhost).
struct Certificate {
    std::string certificatePem;
    std::string keyPem;
};
Certificate makeLoopbackCertificate();

// One part of a recorded multipart body.
struct RecordedPart {
    std::string name;
    std::string fileName;  // empty for a text field
    std::string contentType;
    std::string content;
};

// One request as the backend saw it.
struct RecordedRequest {
    std::string method;
    std::string path;                                          // without the query
    std::string query;                                         // the raw text after "?"
    std::vector<std::pair<std::string, std::string>> headers;  // in arrival order, names as sent
    std::vector<std::pair<std::string, std::string>> fields;   // form or multipart text fields, in order
    std::vector<RecordedPart> parts;                           // every multipart part, in order
    std::string body;
    int remotePort = 0;  // the client's side of the connection

    std::optional<std::string> header(const std::string& name) const;  // name case-insensitive
    std::optional<std::string> field(const std::string& name) const;
    std::vector<std::string> fieldNames() const;
};

// What a fault does to the answer of the path it is set on.
enum class FaultKind {
    Http500,        // HTTP 500 with an HTML page
    Empty200,       // HTTP 200 with an empty body
    Delay,          // the normal answer after the configured delay
    BadJson,        // HTTP 200 with a body that is not JSON
    CaptivePortal,  // HTTP 200 with the HTML page of a network sign-in
    Drop,           // the connection closes in the middle of the answer
    Lobby201,       // a room answer with the envelope status 201
    NoActionUrl,    // a presigned form without "actionUrl"
    NotUploaded,    // a cell record with the status "NOT_UPLOADED"
    WrongDownload,  // a cell download with other bytes than were stored
    ExpiredSignIn,  // a sign-in answer whose expiry is already past on the server clock
    NoCellId,       // a created cell's record without "gameCellId"
    NotFound,       // HTTP 404 with a text page
};
std::optional<FaultKind> parseFaultKind(const std::string& text);

// The maker's backend as the app sees it, on a loopback port: sign-in by single-use authorisation codes,
// tokens that expire on a server clock the test sets, players, cloud cells with presigned storage posts
// and downloads, the lobby (answering with a configured relay), the update and newsletter checks, and
// the configuration files, and the older cells with their files. Answers are envelopes whose keys come in the
// order status, code, message, data. Every request is recorded; faults can be set per path.
class TestBackend {
  public:
    struct Options {
        bool https = true;
        int port = 0;  // 0: any free port
        std::string gameKey = "test-game-key";
        int64_t tokenLifetimeMs = 3600 * 1000;
        double delaySeconds = 2.0;  // of the Delay fault
        std::string relayHost = "127.0.0.1";
        int relayPort = 9933;
        // Login tokens the relay issued (test-relay prints them), handed out one per room request in this
        // order; when given and all used, a room request fails. None given: made-up tokens.
        std::vector<std::string> relayTokens;
    };

    TestBackend();
    explicit TestBackend(Options options);
    ~TestBackend();
    TestBackend(const TestBackend&) = delete;
    TestBackend& operator=(const TestBackend&) = delete;

    // Starts serving; false when the port cannot be bound.
    bool start();
    void stop();
    int port() const { return port_; }
    bool https() const { return options_.https; }
    const Certificate& certificate() const { return certificate_; }

    // "https://127.0.0.1:PORT" (or http).
    std::string origin() const;
    // The settings that point the app at this backend ("key=value"); certificateFile is the file the
    // certificate was written to (https only).
    std::vector<std::string> appSettings(const std::string& certificateFile = "") const;

    // The server clock, milliseconds since 1970 UTC; the machine's clock until set.
    void setClockMs(int64_t utcMs);
    int64_t clockMs() const;

    // Faults: the next count answers (0: all) of requests whose path ends with pathSuffix.
    void addFault(const std::string& pathSuffix, FaultKind kind, int count = 0);
    void clearFaults();
    // Changes the envelope of every answer to requests whose path ends with pathSuffix before it is
    // sent (for answers the backend would not give by itself).
    using Rewrite = std::function<void(nlohmann::ordered_json& envelope)>;
    void rewriteAnswers(const std::string& pathSuffix, Rewrite rewrite);

    // Content of the plain files served under "/OstrineStandalone/" and "/links/" (legal-index,
    // country-index, news).
    void setFile(const std::string& path, std::string content);

    // A token for a new player, as a sign-in would hand out (for tests that start signed in).
    std::string issueToken(const std::string& playerId);
    // The stored bytes of a cell, when its file was posted.
    std::optional<std::string> storedFile(const std::string& cellId) const;
    size_t cellCount(const std::string& playerId) const;
    // Another device's upload: the file (and the checksum it sent) into the player's cell of that id, or
    // into a new cell when there is none; answers the cell's id.
    std::string putCellFile(const std::string& playerId, const std::string& cellId, std::string bytes,
                            const std::string& checksum, const std::string& category = "0");
    // The player's cells in creation order.
    std::vector<std::string> cellIds(const std::string& playerId) const;

    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsTo(const std::string& pathSuffix) const;
    void clearRequests();

    struct State;

  private:
    void handle(const std::string& method, RecordedRequest& request, void* response);
    Options options_;
    Certificate certificate_;
    std::unique_ptr<State> state_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace testbackend
