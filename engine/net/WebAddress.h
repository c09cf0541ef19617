#pragma once

#include <optional>
#include <string>

namespace engine::net {

// An address as the HTTP client's transport reads it (curl's own parser, so the host checked is the host
// connected to).
struct WebAddress {
    std::string scheme;  // lower case
    std::string host;    // an IPv6 address in brackets
    std::string port;    // empty when the address names none
    std::string path;    // "/" when the address names none
    bool hasUserInfo = false;
    bool hasQueryOrFragment = false;

    // "host" or "host:port".
    std::string authority() const { return port.empty() ? host : host + ":" + port; }
};

// None when the text is not an absolute address with a scheme and a host.
std::optional<WebAddress> parseWebAddress(const std::string& url);

// 127.0.0.1, localhost or [::1].
bool isLoopbackHost(const std::string& host);

// Whether the app may fetch the address: https to any host; plain http only to a loopback host and
// without user information; nothing else.
bool isFetchableAddress(const std::string& url);

}  // namespace engine::net
