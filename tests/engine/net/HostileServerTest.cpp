// The HTTP client against servers that do not play fair, each a small loopback server of the test's own:
// bodies without end (plain, chunked, a gzip bomb), an announced length past the cap, and redirects that
// would carry a request's headers to another host.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Settings.h"
#include "engine/net/HttpClient.h"
#include "tools/test-backend/TestBackend.h"

using engine::net::HttpClient;
using engine::net::HttpRequest;
using engine::net::HttpResponse;

namespace {

// Answers every connection on a loopback port with the head it is given, then with the bytes that
// body(n) returns for n = 0, 1, 2, ... until it returns none or the client goes away.
class RawServer {
  public:
    using Body = std::function<std::string(size_t n)>;

    RawServer(std::string head, Body body) : head_(std::move(head)), body_(std::move(body)) {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        ::listen(listen_, 8);
        thread_ = std::thread([this] { serve(); });
    }
    ~RawServer() {
        stop_ = true;
        shutdown(listen_, SHUT_RDWR);
        close(listen_);
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/x"; }
    size_t bytesSent() const { return sent_; }

  private:
    void serve() {
        while (!stop_) {
            int c = accept(listen_, nullptr, nullptr);
            if (c < 0)
                return;
            char request[4096];
            (void)!read(c, request, sizeof request);  // one small request; its content does not matter
            if (head_.empty()) {                      // holds the connection without a word until the end
                while (!stop_)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                close(c);
                return;
            }
            bool open = send(c, head_);
            for (size_t n = 0; open && !stop_; ++n) {
                std::string piece = body_(n);
                if (piece.empty())
                    break;
                open = send(c, piece);
            }
            close(c);
        }
    }
    bool send(int c, const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::send(c, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
            sent_ += static_cast<size_t>(n);
        }
        return true;
    }

    std::string head_;
    Body body_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> sent_{0};
    std::thread thread_;
};

std::string gzipOf(size_t zeros) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string in(1 << 20, '\0'), out;
    char buffer[1 << 16];
    for (size_t left = zeros; left > 0;) {
        size_t n = std::min(left, in.size());
        left -= n;
        z.next_in = reinterpret_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(n);
        int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

HttpResponse fetch(HttpClient& client, HttpRequest request) {
    std::optional<HttpResponse> got;
    client.send(std::move(request), [&](HttpResponse r) { got = std::move(r); });
    EXPECT_TRUE(client.waitFinished(30));
    client.deliver();
    return got.value_or(HttpResponse{});
}

TEST(HostileServer, BodiesPastTheCapFailWithTheirError) {
    const std::string chunk(64 * 1024, 'x');
    char size[32];
    snprintf(size, sizeof size, "%zx\r\n", chunk.size());
    const std::string chunked = size + chunk + "\r\n";
    const std::string bomb = gzipOf(64u << 20);  // 64 MB of zeros in about 64 KB
    struct Case {
        const char* name;
        std::string head;
        RawServer::Body body;
        size_t cap;
        bool fails;
    };
    const Case cases[] = {
        {"endless body", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", [&](size_t) { return chunk; },
         HttpRequest::kDocumentLimit, true},
        {"endless chunked body", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
         [&](size_t) { return chunked; }, HttpRequest::kDocumentLimit, true},
        {"gzip bomb",
         "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(bomb.size()) +
             "\r\n\r\n",
         [&](size_t n) { return n == 0 ? bomb : std::string(); }, HttpRequest::kDocumentLimit, true},
        {"announced length past the cap", "HTTP/1.1 200 OK\r\nContent-Length: 1099511627776\r\n\r\n",
         [&](size_t) { return chunk; }, HttpRequest::kDocumentLimit, true},
        {"a small cap of its own", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n",
         [&](size_t n) { return n < 2 ? chunk : std::string(); }, 100 * 1024, true},
        {"a body within the cap", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n",
         [&](size_t n) { return n < 2 ? chunk : std::string(); }, HttpRequest::kDocumentLimit, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawServer server(c.head, c.body);
        HttpClient client;
        auto request = HttpRequest::get(server.url());
        request.maxBodyBytes = c.cap;
        HttpResponse r = fetch(client, request);
        EXPECT_EQ(r.failed(), c.fails);
        if (c.fails) {
            EXPECT_EQ(r.error, "the answer is larger than the " + std::to_string(c.cap) + " bytes allowed");
            EXPECT_EQ(r.status, 0);
            EXPECT_TRUE(r.body.empty());
        } else {
            EXPECT_EQ(r.body.size(), 2 * chunk.size());
        }
    }
}

// A redirect to another host: a request with headers of its own (the player's token) is not followed,
// so the other host sees nothing; a plain download follows it and carries no headers there.
TEST(HostileServer, ARedirectNeverCarriesARequestsHeadersToAnotherHost) {
    testbackend::TestBackend from, other;
    ASSERT_TRUE(from.start());
    ASSERT_TRUE(other.start());
    HttpClient::Options options;
    options.extraTrustPem = from.certificate().certificatePem + other.certificate().certificatePem;
    HttpClient client(options);
    std::string target = "https://localhost:" + std::to_string(other.port()) + "/links/news";
    std::string redirect = from.origin() + "/redirect?to=" + engine::net::percentEncode(target);

    auto withToken = HttpRequest::get(redirect);
    withToken.headers = {{"X-Authorization", "Bearer secret-token"}};
    HttpResponse refused = fetch(client, withToken);
    EXPECT_TRUE(refused.failed());
    EXPECT_NE(refused.error.find("redirected"), std::string::npos);
    EXPECT_TRUE(other.requests().empty());

    HttpResponse followed = fetch(client, HttpRequest::get(redirect));
    EXPECT_EQ(followed.body, "news-1");
    auto arrived = other.requests();
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_FALSE(arrived[0].header("X-Authorization"));
}

TEST(HostileServer, TimeOutsAreAtLeastAMillisecondAndFinite) {
    engine::Settings s;
    for (const char* bad : {"inf", "nan", "-1", "0", "1e999"}) {
        SCOPED_TRACE(bad);
        s.set("http.timeout", bad);
        s.set("http.connectTimeout", bad);
        auto o = HttpClient::Options::fromSettings(s);
        EXPECT_EQ(o.timeoutSeconds, 30);
        EXPECT_EQ(o.connectTimeoutSeconds, 10);
    }
    // 0.1 ms would round to 0, which the transport reads as no time-out at all: it is 1 ms.
    RawServer silent("", [](size_t) { return std::string(); });  // holds the request, answers nothing
    HttpClient::Options tiny;
    tiny.timeoutSeconds = 0.0001;
    HttpClient client(tiny);
    HttpResponse r = fetch(client, HttpRequest::get(silent.url()));
    EXPECT_TRUE(r.failed());
    // curl words a time-out "... timed out after 1 milliseconds" or "Timeout was reached".
    EXPECT_TRUE(r.error.find("timed out") != std::string::npos ||
                r.error.find("Timeout") != std::string::npos)
        << r.error;
}

}  // namespace
