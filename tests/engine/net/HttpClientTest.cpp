/*
 * Drives the HTTP client against servers started in the same process on loopback. In the fixture
 * tests fetch queues a request, blocks in waitFinished until the transfer has ended, then calls
 * deliver, which runs the callback on the calling thread. The backend records what it received, so
 * a test can compare both ends of an exchange. Later tests cover encoding, settings, two hundred
 * transfers at once, destruction during transfers, and the backend's own compression rule.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <random>
#include <thread>

#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "tests/support/TestWorld.h"
#include "tools/test-backend/TestBackend.h"

using engine::net::HttpClient;
using engine::net::HttpRequest;
using engine::net::HttpResponse;
using engine::net::MultipartPart;
using testbackend::FaultKind;
using testbackend::TestBackend;

namespace {

// A client trusting the backend's certificate, and the answers it delivered.
class HttpClientTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(backend.start()); }

    HttpClient::Options trusted(double timeout = 5) {
        HttpClient::Options o;
        o.timeoutSeconds = timeout;
        o.extraTrustPem = backend.certificate().certificatePem;
        return o;
    }

    // Sends one request and delivers its answer.
    HttpResponse fetch(HttpClient& client, HttpRequest request) {
        // The callback writes into this local by reference, which works because deliver runs it
        // before fetch returns. If no answer comes, the expectation fails and value_or returns an
        // empty response, so the caller goes on instead of throwing.
        std::optional<HttpResponse> got;
        client.send(std::move(request), [&](HttpResponse r) { got = std::move(r); });
        EXPECT_TRUE(client.waitFinished(20));
        client.deliver();
        EXPECT_TRUE(got.has_value());
        return got.value_or(HttpResponse{});
    }

    std::string url(const std::string& path) { return backend.origin() + path; }

    TestBackend backend;
};

TEST_F(HttpClientTest, SendsEachBodyFormWithItsHeadersAndFieldsInOrder) {
    HttpClient client(trusted());

    auto get = HttpRequest::get(url("/probe/get?x=1"));
    get.headers = {{"X-One", "1"}, {"X-Two", "two words"}};
    EXPECT_EQ(fetch(client, get).status, 200);

    fetch(client, HttpRequest::postForm(url("/probe/form"), {{"z", "a b&c=d/é"}, {"a", ""}, {"m", "3"}}));

    // An empty file name makes a plain field, and a file part without a content type must arrive
    // as application/octet-stream. The explicit length keeps the leading zero byte, at which a
    // string built from the bare literal would end.
    std::vector<MultipartPart> parts = {{"first", "1", "", ""},
                                        {"file", std::string("\0\x01bin", 5), "cell-9", ""},
                                        {"typed", "text", "save", "text/plain"}};
    fetch(client, HttpRequest::postMultipart(url("/probe/multipart"), parts));
    fetch(client, HttpRequest::postRaw(url("/probe/raw"), "{\"k\":1}", "application/json"));

    auto r = backend.requests();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].method, "GET");
    EXPECT_EQ(r[0].query, "x=1");
    EXPECT_EQ(r[0].header("X-Two"), "two words");
    EXPECT_FALSE(r[0].header("Content-Type"));
    EXPECT_FALSE(r[0].header("Expect"));

    EXPECT_EQ(r[1].method, "POST");
    EXPECT_EQ(r[1].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(r[1].fieldNames(), (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_EQ(r[1].field("z"), "a b&c=d/é");
    EXPECT_EQ(r[1].body.substr(0, 2), "z=");

    ASSERT_EQ(r[2].parts.size(), 3u);
    EXPECT_EQ(r[2].header("Content-Type").value_or("").rfind("multipart/form-data; boundary=", 0), 0u);
    EXPECT_EQ(r[2].parts[0].name, "first");
    EXPECT_TRUE(r[2].parts[0].fileName.empty());
    EXPECT_EQ(r[2].parts[1].fileName, "cell-9");
    EXPECT_EQ(r[2].parts[1].contentType, "application/octet-stream");
    EXPECT_EQ(r[2].parts[1].content, std::string("\0\x01bin", 5));
    EXPECT_EQ(r[2].parts[2].contentType, "text/plain");

    EXPECT_EQ(r[3].body, "{\"k\":1}");
    EXPECT_EQ(r[3].header("Content-Type"), "application/json");
}

TEST_F(HttpClientTest, SequentialRequestsKeepTheirConnection) {
    HttpClient client(trusted());
    // Each fetch ends before the next begins, so the connection is free for reuse; the server sees
    // a reused connection as the same remote port.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(fetch(client, HttpRequest::get(url("/links/news"))).status, 200);
    auto r = backend.requests();
    ASSERT_EQ(r.size(), 5u);
    for (const auto& request : r)
        EXPECT_EQ(request.remotePort, r.front().remotePort);
}

TEST_F(HttpClientTest, AnswersWaitForTheNextFrameOfTheAttachedWorld) {
    // Declared before the client, so the client is destroyed first, while the world it is attached
    // to still exists.
    testing_support::TestWorld t;
    HttpClient client(trusted());
    client.attach(t.world());
    int calls = 0;
    std::thread::id thread;
    client.send(HttpRequest::get(url("/links/news")), [&](HttpResponse r) {
        ++calls;
        thread = std::this_thread::get_id();
        EXPECT_EQ(r.body, "news-1");
    });
    // Waiting covers the transfer, not the callback: the answer stays counted as pending until a
    // frame of the world delivers it.
    ASSERT_TRUE(client.waitFinished(20));
    EXPECT_EQ(calls, 0);  // finished, not yet delivered
    EXPECT_EQ(client.pending(), 1u);
    t.frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(thread, std::this_thread::get_id());
    t.frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(client.pending(), 0u);
}

TEST_F(HttpClientTest, Outcomes) {
    // One expected result. A status of 0 means no HTTP answer came, while an HTTP 500 counts as
    // failed yet keeps its status. For example, a delay of 4 s against a time-out of 1.5 s gives
    // failed and 0, but 0.2 s against 5 s gives 200.
    struct Case {
        const char* name;
        std::optional<FaultKind> fault;
        double delay;
        double timeout;
        bool failed;
        long status;
    };
    const Case cases[] = {
        {"plain answer", std::nullopt, 0, 5, false, 200},
        {"HTTP 500", FaultKind::Http500, 0, 5, true, 500},
        {"empty 200", FaultKind::Empty200, 0, 5, false, 200},
        {"dropped connection", FaultKind::Drop, 0, 5, true, 0},
        {"slow within the time-out", FaultKind::Delay, 0.2, 5, false, 200},
        {"slow past the time-out", FaultKind::Delay, 4, 1.5, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestBackend::Options o;
        o.delaySeconds = c.delay;
        TestBackend server(o);
        ASSERT_TRUE(server.start());
        if (c.fault)
            server.addFault("/links/news", *c.fault);
        HttpClient::Options co;
        co.timeoutSeconds = c.timeout;
        co.extraTrustPem = server.certificate().certificatePem;
        HttpClient client(co);
        HttpResponse r = fetch(client, HttpRequest::get(server.origin() + "/links/news"));
        EXPECT_EQ(r.failed(), c.failed);
        EXPECT_EQ(r.status, c.status);
        if (c.failed) {
            EXPECT_FALSE(r.errorText().empty());
        }
        if (c.status == 500) {
            EXPECT_EQ(r.errorText(), "HTTP 500");
        }
    }
}

TEST_F(HttpClientTest, RefusedPortAndUnsupportedAddressesFail) {
    HttpClient client(trusted());
    int port;
    {
        // Started just to obtain a port number, then destroyed at the end of the block, so the
        // first address below points at a port this backend no longer serves.
        TestBackend closed;
        ASSERT_TRUE(closed.start());
        port = closed.port();
    }
    for (const std::string& address :
         {"https://127.0.0.1:" + std::to_string(port) + "/x", std::string("file:///etc/hostname"),
          std::string("ftp://127.0.0.1/x"), std::string("not a url")}) {
        SCOPED_TRACE(address);
        HttpResponse r = fetch(client, HttpRequest::get(address));
        EXPECT_TRUE(r.failed());
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.body.empty());
    }
}

TEST_F(HttpClientTest, CertificatesAreVerified) {
    HttpClient untrusted;
    HttpResponse r = fetch(untrusted, HttpRequest::get(url("/links/news")));
    EXPECT_TRUE(r.failed());
    HttpClient trustedClient(trusted());
    EXPECT_EQ(fetch(trustedClient, HttpRequest::get(url("/links/news"))).body, "news-1");
    // A trust text that holds no certificate must not switch verification off: the request fails
    // just as it does with default options.
    HttpClient::Options garbage;
    garbage.extraTrustPem = "not a certificate";
    HttpClient garbageClient(garbage);
    EXPECT_TRUE(fetch(garbageClient, HttpRequest::get(url("/links/news"))).failed());
}

TEST_F(HttpClientTest, RedirectsAreFollowedToHttpsOnly) {
    TestBackend::Options o;
    o.https = false;
    TestBackend plain(o);
    ASSERT_TRUE(plain.start());
    HttpClient client(trusted());

    std::string toHttps = engine::net::percentEncode(url("/links/news"));
    EXPECT_EQ(fetch(client, HttpRequest::get(url("/redirect?to=" + toHttps))).body, "news-1");

    std::string toHttp = engine::net::percentEncode(plain.origin() + "/links/news");
    HttpResponse r = fetch(client, HttpRequest::get(url("/redirect?to=" + toHttp)));
    EXPECT_TRUE(r.failed());
    // The empty request list shows that the redirect was not followed at all; a failed answer
    // alone could also come from a request that did reach the plain server.
    EXPECT_TRUE(plain.requests().empty());
}

TEST(PercentEncode, KeepsOnlyUnreservedBytes) {
    EXPECT_EQ(engine::net::percentEncode("aZ09-._~"), "aZ09-._~");
    // The slash and the percent sign are encoded too, so a whole address fits inside one query
    // value, as the redirect test needs.
    EXPECT_EQ(engine::net::percentEncode("a b/c?d&e=f#%"), "a%20b%2Fc%3Fd%26e%3Df%23%25");
    EXPECT_EQ(engine::net::percentEncode("é"), "%C3%A9");
}

TEST(HttpClientSettings, TimeoutsComeFromSettings) {
    engine::Settings s;
    auto o = HttpClient::Options::fromSettings(s);
    EXPECT_EQ(o.connectTimeoutSeconds, 10);
    EXPECT_EQ(o.timeoutSeconds, 30);
    s.set("http.connectTimeout", "2.5");
    s.set("http.timeout", "nonsense");
    o = HttpClient::Options::fromSettings(s);
    EXPECT_EQ(o.connectTimeoutSeconds, 2.5);
    EXPECT_EQ(o.timeoutSeconds, 30);
}

// A server that holds every request until all have arrived, then answers them in a shuffled order.
TEST(HttpClientConcurrency, TwoHundredRequestsInFlightEachCallbackOnceOnTheCallingThread) {
    constexpr int kCount = 200;
    httplib::Server server;
    // Every handler blocks its pool thread until its turn comes, so the pool needs at least kCount
    // threads; with fewer, arrived could not reach 200 and the wait below would run out.
    server.new_task_queue = [] { return new httplib::ThreadPool(kCount + 8); };
    std::mutex m;
    std::condition_variable cv;
    int arrived = 0;
    // Number of the request allowed to answer, or -1 for none. Like arrived, it is guarded by m.
    int turn = -1;
    server.Get("/n", [&](const httplib::Request& req, httplib::Response& res) {
        int n = std::stoi(req.get_param_value("i"));
        std::unique_lock lock(m);
        ++arrived;
        cv.notify_all();
        // Waiting releases the mutex, which lets the other handlers register. Afterwards the
        // handler sets turn back to -1, and that tells the test loop it may name the next request.
        cv.wait(lock, [&] { return turn == n; });
        res.set_content(std::to_string(n), "text/plain");
        turn = -1;
        cv.notify_all();
    });
    int listening = -1;
    server.set_socket_options([&](int fd) {
        int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // Kept so that listen can be called on the bound socket with a longer queue before the
        // serving thread starts.
        listening = fd;
    });
    int port = server.bind_to_any_port("127.0.0.1");
    ::listen(listening, 512);  // room for every connection at once
    std::thread serving([&] { server.listen_after_bind(); });

    std::map<int, int> calls;
    std::thread::id main = std::this_thread::get_id();
    bool offThread = false;
    {
        HttpClient client;
        for (int i = 0; i < kCount; ++i)
            client.send(
                HttpRequest::get("http://127.0.0.1:" + std::to_string(port) + "/n?i=" + std::to_string(i)),
                [&, i](HttpResponse r) {
                    offThread |= std::this_thread::get_id() != main;
                    EXPECT_EQ(r.body, std::to_string(i));
                    ++calls[i];
                });
        std::vector<int> order(kCount);
        for (int i = 0; i < kCount; ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        {
            std::unique_lock lock(m);
            // Passes once all 200 requests are held at the same moment, so a client that capped
            // its parallel transfers lower would time out here.
            ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(60), [&] { return arrived == kCount; }));
        }
        for (int n : order) {
            std::unique_lock lock(m);
            turn = n;
            // The waiting handlers share one condition variable but wait for different numbers, so
            // all are woken and the matching one goes on.
            cv.notify_all();
            cv.wait(lock, [&] { return turn == -1; });
            // Unlocked first, so callbacks do not run under the mutex the handlers need. An answer
            // may still be on its way at this point; the deliver after waitFinished picks up the
            // rest.
            lock.unlock();
            client.deliver();  // answers arrive while others are still held
        }
        ASSERT_TRUE(client.waitFinished(60));
        // The second call must find nothing new; a callback run twice would show as a count of 2
        // in calls.
        client.deliver();
        client.deliver();
    }
    server.stop();
    serving.join();
    EXPECT_FALSE(offThread);
    ASSERT_EQ(calls.size(), static_cast<size_t>(kCount));
    for (const auto& [i, count] : calls)
        EXPECT_EQ(count, 1) << i;
}

TEST(HttpClientShutdown, DestroyingTheClientCancelsTransfersWithoutCallbacks) {
    TestBackend::Options o;
    o.https = false;
    o.delaySeconds = 1;
    TestBackend server(o);
    ASSERT_TRUE(server.start());
    server.addFault("/links/news", FaultKind::Delay);
    int calls = 0;
    {
        // Destroyed right after the sends, while the server holds its answers back for a second.
        // The counter is declared outside the block so it can be read once the client is gone.
        HttpClient client;
        for (int i = 0; i < 5; ++i)
            client.send(HttpRequest::get(server.origin() + "/links/news"), [&](HttpResponse) { ++calls; });
    }
    EXPECT_EQ(calls, 0);
}

}  // namespace

namespace {

// The test backend compresses only answers above 1 KB, so a loopback figure measures the client.
TEST(TestBackendEncoding, OnlyAnswersAboveAKilobyteAreCompressed) {
    TestBackend backend;
    ASSERT_TRUE(backend.start());
    backend.setFile("/links/large", std::string(4096, 'L'));
    httplib::SSLClient client("127.0.0.1", backend.port());
    client.enable_server_certificate_verification(false);
    client.set_decompress(false);
    for (auto [path, compressed] : {std::pair{"/links/news", false}, std::pair{"/links/large", true}}) {
        SCOPED_TRACE(path);
        // Both requests offer gzip, so a difference in encoding comes from the answers themselves:
        // news is short, large has 4096 bytes.
        auto res = client.Get(path, {{"Accept-Encoding", "gzip"}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->get_header_value("Content-Encoding") == "gzip", compressed);
    }
}

}  // namespace
