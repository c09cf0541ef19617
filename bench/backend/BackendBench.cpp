// Loopback HTTPS with kept-alive connections: one small envelope request from call to callback, the same
// request sent by the curl command-line tool (many in one invocation, so it keeps its connection too),
// and the three backend requests plus the storage post of a 140 KB save upload; and a 1 MB download
// through the HTTP client's capped write path. Frames are run only once the answer is in, so the time
// excludes waiting for a frame.
#include <benchmark/benchmark.h>

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "app/GameConfigs.h"
#include "backend/OstrineSDK.h"
#include "engagement/web/WebviewManager.h"
#include "engine/core/Container.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "tests/support/TestWorld.h"
#include "tools/test-backend/TestBackend.h"

namespace {

struct Rig {
    Rig() {
        engine::Log::setEcho(false);
        app::GameConfigs::ResetToInitialValues();
        app::GameConfigs::gameKey() = "test-game-key";
        t.world().prefs().open(t.storage() / "prefs.db");
        backend.start();
        backend.setClockMs(t.clock().utcNowMs());
        std::string certificate = (t.storage() / "backend.pem").string();
        std::ofstream(certificate) << backend.certificate().certificatePem;
        for (const auto& line : backend.appSettings(certificate))
            t.world().settings().parseAssignment(line);
        t.world().application().setInternetReachability(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        auto& links =
            engine::SceneObject::create("WebviewManager").addComponent<engagement::WebviewManager>();
        t.world().container().bind<engagement::WebviewManager>(links);
        engine::World::BuildScope scope(t.world(), true);
        sdk = &engine::SceneObject::create("OstrineSDK").addComponent<Brenwick::OstrineSDK>();
    }
    template <class F>
    void until(F done) {
        while (!done()) {
            sdk->Http()->waitFinished(10);
            sdk->Http()->deliver();
        }
    }
    testbackend::TestBackend backend;
    testing_support::TestWorld t;
    Brenwick::OstrineSDK* sdk = nullptr;
};

void BM_EnvelopeRequest(benchmark::State& state) {
    Rig rig;
    bool signedIn = false;
    rig.sdk->AuthenticateGG(
        "bench", [&](Brenwick::TokenResult) { signedIn = true; }, nullptr);
    rig.until([&] { return signedIn; });
    for (auto _ : state) {
        bool done = false;
        rig.sdk->GetUserID_New([&](std::string) { done = true; }, nullptr);
        rig.until([&] { return done; });
    }
}
BENCHMARK(BM_EnvelopeRequest)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same request (address, headers) by curl(1), 200 to an invocation over one kept-alive connection;
// the time is per request.
void BM_EnvelopeRequestByCurlTool(benchmark::State& state) {
    constexpr int kPerRun = 200;
    Rig rig;
    std::string token = rig.backend.issueToken("bench-player");
    auto config = rig.t.storage() / "curl.conf";
    {
        std::ofstream out(config);
        out << "silent\nheader = \"X-Authorization: Bearer " << token << "\"\n"
            << "header = \"X-Game: test-game-key\"\n"
            << "cacert = \"" << (rig.t.storage() / "backend.pem").string() << "\"\ncompressed\n";
        for (int i = 0; i < kPerRun; ++i)
            out << "url = \"" << rig.sdk->BaseCloudUrl() << "games/players/me\"\noutput = \"/dev/null\"\n";
    }
    std::string command = "curl --config '" + config.string() + "'";
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("curl failed");
            break;
        }
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count() / kPerRun);
    }
}
BENCHMARK(BM_EnvelopeRequestByCurlTool)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// 1 MB of bytes from a loopback server of its own (plain http, no compression), through the client's
// write path with its cap.
void BM_Download1MB(benchmark::State& state) {
    httplib::Server server;
    const std::string body(1 << 20, 'D');
    server.Get("/mb", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/octet-stream");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::yield();
    engine::net::HttpClient client;
    std::string url = "http://127.0.0.1:" + std::to_string(port) + "/mb";
    for (auto _ : state) {
        size_t got = 0;
        client.send(engine::net::HttpRequest::get(url),
                    [&](engine::net::HttpResponse r) { got = r.body.size(); });
        client.waitFinished(30);
        client.deliver();
        if (got != body.size()) {
            state.SkipWithError("short download");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
    server.stop();
    serving.join();
}
BENCHMARK(BM_Download1MB)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_UploadSave(benchmark::State& state) {
    Rig rig;
    bool signedIn = false;
    rig.sdk->AuthenticateGG(
        "bench", [&](Brenwick::TokenResult) { signedIn = true; }, nullptr);
    rig.until([&] { return signedIn; });
    auto save = rig.t.storage() / "slot.sav";
    engine::files::writeAtomic(save, std::string(140 * 1024, 'S'));
    std::string cell;
    rig.sdk->UploadSave_New(
        save.string(), "", "c", 0, 0, "en", false, Brenwick::OstrineSDK::PlatformOS::Android,
        [&](Brenwick::GameCellDTO c) { cell = c.gameCellId; }, nullptr);
    rig.until([&] { return !cell.empty(); });
    for (auto _ : state) {
        bool done = false;
        rig.sdk->UploadSave_New(
            save.string(), cell, "c", 0, 0, "en", false, Brenwick::OstrineSDK::PlatformOS::Android,
            [&](Brenwick::GameCellDTO) { done = true; }, nullptr);
        rig.until([&] { return done; });
    }
}
BENCHMARK(BM_UploadSave)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
