// Loopback HTTPS with kept-alive connections: one small envelope request from call to callback, and the
// three backend requests plus the storage post of a 140 KB save upload. Frames are run only once the
// answer is in, so the time excludes waiting for a frame.
#include <benchmark/benchmark.h>

#include <fstream>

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
