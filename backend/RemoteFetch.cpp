/*
 * Sends GET requests for text files and hands back one FetchResult through a callback. Get tests
 * the address, then prefers a set transport over the client; Start wraps Get for routines that
 * poll. The transport and client are static, so all callers share them.
 */
#include "backend/RemoteFetch.h"

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/WebAddress.h"

namespace Brenwick {

// rfind from position 0 is a prefix test, and it is case-sensitive.
bool RemoteFetch::IsWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

void RemoteFetch::SetTransport(Transport transport) {
    transport_ = std::move(transport);
}

void RemoteFetch::SetClient(engine::net::HttpClient* client) {
    client_ = client;
}

void RemoteFetch::ClearClient(engine::net::HttpClient* client) {
    // Leaves a client set later by someone else in place.
    if (client_ == client)
        client_ = nullptr;
}

void RemoteFetch::Get(const std::string& url, Done done) {
    if (url.empty()) {
        done({false, {}, "no server configured"});
        return;
    }
    if (!IsWebAddress(url)) {
        done({false, {}, "not a web address: " + url});
        return;
    }
    // A transport is asked before the loopback rule below, so it also receives plain http
    // addresses of other hosts.
    if (transport_) {
        transport_(url, std::move(done));
        return;
    }
    if (!client_) {
        done({false, {}, "no HTTP client for " + url});
        return;
    }
    // The rule of the backend's own addresses: plain http only to a loopback host.
    if (!engine::net::isFetchableAddress(url)) {
        done({false, {}, "plain http is refused for " + engine::Log::printable(url, 200)});
        return;
    }
    client_->send(engine::net::HttpRequest::get(url), [done = std::move(done)](engine::net::HttpResponse r) {
        if (r.failed())
            done({false, {}, r.errorText()});
        else
            done({true, std::move(r.body), {}});
    });
}

// The callback co-owns pending, so a late answer still has a place to go after the caller has
// dropped its copy. A request refused at once comes back already done.
std::shared_ptr<RemoteFetch::Pending> RemoteFetch::Start(const std::string& url) {
    auto pending = std::make_shared<Pending>();
    Get(url, [pending](FetchResult result) {
        pending->result = std::move(result);
        pending->done = true;
    });
    return pending;
}

}  // namespace Brenwick
