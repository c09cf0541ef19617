#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
class Settings;
class World;
}  // namespace engine

namespace engine::net {

enum class HttpMethod { Get, Post };

// One part of a multipart form: a text field, or a file part when fileName is set.
struct MultipartPart {
    std::string name;
    std::string value;  // the text, or the file's bytes
    std::string fileName;
    std::string contentType;  // file parts only; "application/octet-stream" when empty
};

struct HttpRequest {
    enum class Body { None, Form, Multipart, Raw };

    // The most an answer's body may hold, after any decompression; a larger one fails the request.
    static constexpr size_t kDocumentLimit = 4 * 1024 * 1024;

    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    Body body = Body::None;
    std::vector<std::pair<std::string, std::string>> form;  // Body::Form, in order
    std::vector<MultipartPart> parts;                       // Body::Multipart, in order
    std::string raw;                                        // Body::Raw
    std::string rawContentType;
    size_t maxBodyBytes = kDocumentLimit;

    static HttpRequest get(std::string url);
    static HttpRequest postForm(std::string url, std::vector<std::pair<std::string, std::string>> fields);
    static HttpRequest postMultipart(std::string url, std::vector<MultipartPart> parts);
    static HttpRequest postRaw(std::string url, std::string body, std::string contentType);
};

struct HttpResponse {
    long status = 0;  // the HTTP status; 0 when no answer came
    std::string body;
    std::string error;  // why no answer came; empty when one did

    // No answer, or an answer with an HTTP error status.
    bool failed() const { return !error.empty() || status >= 400; }
    // The text form of a failure: the transport's reason, or "HTTP <status>".
    std::string errorText() const;
};

// An HTTP client: requests are sent by one worker thread that drives every transfer at once (connections
// are kept alive between requests), and each answer is handed to its callback on the thread that calls
// deliver(), normally the main thread once a frame (attach()). Only http and https addresses are
// fetched; peers and host names are verified. A request with headers of its own (credentials, the
// game's key) is never redirected: a redirect answer fails it, so its headers reach no other host. One
// without follows redirects to https addresses only. Every body is capped as it arrives (maxBodyBytes,
// counted after decompression, so a small compressed body cannot grow without bound).
class HttpClient {
  public:
    using Done = std::function<void(HttpResponse)>;

    struct Options {
        double connectTimeoutSeconds = 10;
        double timeoutSeconds = 30;
        // PEM text of certificates trusted in addition to the system's.
        std::string extraTrustPem;

        // From the settings "http.connectTimeout" and "http.timeout" (seconds).
        static Options fromSettings(const Settings& settings);
    };

    HttpClient();
    explicit HttpClient(Options options);
    ~HttpClient();  // cancels what is in flight (no callback runs) and joins the worker
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues the request; done runs later from deliver(), exactly once, unless the client is destroyed
    // first. Returns the request's number.
    uint64_t send(HttpRequest request, Done done);

    // Runs the callbacks of every request finished since the last call; how many ran.
    size_t deliver();
    // Delivers at the start of every frame of the world until detach() or destruction. The world must
    // outlive the attachment. A world on virtual time (its clock does not follow real time) does not run
    // ahead of the network: each frame first waits for the requests in flight, so an answer arrives in
    // the frame after its request whatever the machine's speed, as the emulation's lockstep does.
    void attach(World& world);
    void detach();

    // Requests sent and not yet delivered.
    size_t pending() const;
    // Blocks until every request sent so far is finished and waiting for deliver(), or the time is up.
    bool waitFinished(double seconds);

  private:
    struct Transfer;
    void run();
    void startTransfer(std::unique_ptr<Transfer> transfer);
    void finishTransfers();

    struct Trust;

    Options options_;
    std::unique_ptr<Trust> trust_;  // the parsed extra certificates
    void* multi_ = nullptr;
    std::thread worker_;

    mutable std::mutex mutex_;
    std::condition_variable finishedCv_;
    bool stop_ = false;
    uint64_t lastId_ = 0;
    size_t unfinished_ = 0;  // queued or running
    size_t undelivered_ = 0;
    std::vector<std::unique_ptr<Transfer>> queued_;
    std::vector<std::pair<Done, HttpResponse>> finished_;

    std::vector<std::unique_ptr<Transfer>> running_;  // worker thread only
    World* world_ = nullptr;
    uint64_t hook_ = 0;  // World::HookId of the delivery
};

// Percent-encodes every byte but the unreserved ones (letters, digits, "-", ".", "_", "~").
std::string percentEncode(const std::string& text);

}  // namespace engine::net
