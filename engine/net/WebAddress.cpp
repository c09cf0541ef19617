/*
 * Splits a web address into its parts with libcurl's URL parser and decides from them whether it
 * may be fetched. isFetchableAddress() builds on the other two functions, and a text that does not
 * parse is refused.
 */
#include "engine/net/WebAddress.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace engine::net {

namespace {

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// Gives nothing for a component the address does not have. libcurl allocates the text, so it is
// copied and then freed with curl_free.
std::optional<std::string> part(CURLU* url, CURLUPart which) {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, 0) != CURLUE_OK || !text)
        return std::nullopt;
    std::string out = text;
    curl_free(text);
    return out;
}

}  // namespace

std::optional<WebAddress> parseWebAddress(const std::string& url) {
    std::unique_ptr<CURLU, UrlDeleter> handle(curl_url());
    if (!handle || url.find_first_of(" \t\r\n") != std::string::npos)
        return std::nullopt;
    // The flag lets schemes libcurl cannot fetch parse too; choosing among schemes is left to the
    // caller. No default scheme is supplied, so "example.com/x" fails.
    if (curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    WebAddress a;
    auto scheme = part(handle.get(), CURLUPART_SCHEME);
    auto host = part(handle.get(), CURLUPART_HOST);
    if (!scheme || !host || host->empty())
        return std::nullopt;
    a.scheme = *scheme;
    std::transform(a.scheme.begin(), a.scheme.end(), a.scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    a.host = *host;
    a.port = part(handle.get(), CURLUPART_PORT).value_or("");
    a.path = part(handle.get(), CURLUPART_PATH).value_or("/");
    a.hasUserInfo = part(handle.get(), CURLUPART_USER).has_value() ||
                    part(handle.get(), CURLUPART_PASSWORD).has_value() ||
                    part(handle.get(), CURLUPART_OPTIONS).has_value();
    a.hasQueryOrFragment =
        part(handle.get(), CURLUPART_QUERY).has_value() || part(handle.get(), CURLUPART_FRAGMENT).has_value();
    return a;
}

bool isLoopbackHost(const std::string& host) {
    std::string h = host;
    std::transform(h.begin(), h.end(), h.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return h == "127.0.0.1" || h == "localhost" || h == "[::1]";
}

bool isFetchableAddress(const std::string& url) {
    auto a = parseWebAddress(url);
    if (!a)
        return false;
    if (a->scheme == "https")
        return true;
    return a->scheme == "http" && !a->hasUserInfo && isLoopbackHost(a->host);
}

}  // namespace engine::net
