#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine::net {
class HttpClient;
}

namespace Brenwick {

// The answer of one GET of a text file from the maker's servers: ok with the body, or an error.
struct FetchResult {
    bool ok = false;
    std::string body;
    std::string error;
};

// How the app fetches its remote text files: through the HTTP client of the backend client (SetClient),
// or through a transport a test puts in its place. Without either, every request fails at once; an
// address that is empty (no server configured) or that is not an http or https address never leaves
// the machine, and the client fetches plain http only from a loopback host, as for the backend's own
// addresses.
class RemoteFetch {
  public:
    using Done = std::function<void(FetchResult)>;
    using Transport = std::function<void(const std::string& url, Done done)>;

    // A request whose answer a routine polls: done turns true when the result is in.
    struct Pending {
        bool done = false;
        FetchResult result;
    };

    static void Get(const std::string& url, Done done);
    static std::shared_ptr<Pending> Start(const std::string& url);
    // Replaces the transport (nullptr: back to the one that fails every request).
    static void SetTransport(Transport transport);
    static bool IsWebAddress(const std::string& url);
    // The client that sends the requests when no transport is set (nullptr: none).
    static void SetClient(engine::net::HttpClient* client);
    // Forgets the client when it is this one.
    static void ClearClient(engine::net::HttpClient* client);

  private:
    static inline Transport transport_;
    static inline engine::net::HttpClient* client_ = nullptr;
};

}  // namespace Brenwick
