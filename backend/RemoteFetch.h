#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Brenwick {

// The answer of one GET of a text file from the maker's servers: ok with the body, or an error.
struct FetchResult {
    bool ok = false;
    std::string body;
    std::string error;
};

// How the backend client sends its GET requests. Until the HTTP client is configured, every request
// fails at once: an address that is empty (no server configured) or that is not an http or https
// address never leaves the machine.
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

  private:
    static inline Transport transport_;
};

}  // namespace Brenwick
