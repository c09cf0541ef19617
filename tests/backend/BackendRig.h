/*
 * Builds the fixture the backend tests run on, and a counter for the outcome of one request.
 * Construction starts the backend, writes its certificate to disk, feeds its settings into the
 * world and then creates the client, so a test that must change settings or preferences first asks
 * for no start and calls make itself. Requests are asynchronous: a test calls the client, then
 * runs frames through until or settle before it looks at the results.
 */
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "app/GameConfigs.h"
#include "backend/OstrineSDK.h"
#include "engagement/web/WebviewManager.h"
#include "engine/core/Container.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "tests/support/TestWorld.h"
#include "tools/test-backend/TestBackend.h"

// A world with the backend client pointed at a test backend on loopback, both clocks starting together.
struct BackendRig {
    // With trust false the settings get an empty certificate path. With start false sdk stays null
    // until make is called.
    explicit BackendRig(testbackend::TestBackend::Options options = {}, bool trust = true, bool start = true)
        : backend(options) {
        engine::Log::setEcho(false);
        app::GameConfigs::ResetToInitialValues();
        app::GameConfigs::gameKey() = "test-game-key";
        app::GameConfigs::GameCode() = "VL";
        app::GameConfigs::gameAlias() = "Vela";
        world().prefs().open(t.storage() / "prefs.db");
        EXPECT_TRUE(backend.start());
        backend.setClockMs(t.clock().utcNowMs());
        std::string certificate = (t.storage() / "backend.pem").string();
        // The temporary stream closes at the end of this statement, so the certificate is fully on
        // disk before the settings that name it are applied.
        std::ofstream(certificate) << backend.certificate().certificatePem;
        for (const auto& line : backend.appSettings(trust ? certificate : ""))
            world().settings().parseAssignment(line);
        online(true);
        if (start)
            make();
    }

    void make() {
        auto& links =
            engine::SceneObject::create("WebviewManager").addComponent<engagement::WebviewManager>();
        world().container().bind<Brenwick::IIndexLinks>(links);
        engine::World::BuildScope scope(world(), true);
        sdk = &engine::SceneObject::create("OstrineSDK").addComponent<Brenwick::OstrineSDK>();
    }

    engine::World& world() { return t.world(); }
    void online(bool on) {
        world().application().setInternetReachability(
            on ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
               : engine::NetworkReachability::NotReachable);
    }

    // Runs frames until the condition holds, letting the HTTP client finish between frames.
    template <class F>
    bool until(F condition, int frames = 40) {
        for (int i = 0; i < frames; ++i) {
            if (condition())
                return true;
            if (sdk && sdk->Http())
                sdk->Http()->waitFinished(20);
            t.frame();
        }
        // The last frame may have met the condition, so it is checked once more: 40 frames give up
        // to 41 checks.
        return condition();
    }
    void settle() {
        // The condition never holds, so all 6 frames run. Tests use this to let late requests or a
        // second callback show up.
        until([] { return false; }, 6);
    }

    // Signs in with a fresh authorisation code; true on success.
    bool signIn(const std::string& code = "code-1") {
        bool done = false, ok = false;
        sdk->AuthenticateGG(
            code,
            [&](Brenwick::TokenResult) {
                done = true;
                ok = true;
            },
            [&](int, const std::string&) { done = true; });
        until([&] { return done; });
        return ok;
    }

    testbackend::TestBackend backend;  // outlives the world, whose client closes its connections first
    testing_support::TestWorld t;
    Brenwick::OstrineSDK* sdk = nullptr;
};

// The outcome of one request: which callback ran, how often, and with what.
struct Outcome {
    int successes = 0;
    int failures = 0;
    int code = 0;
    std::string message;

    auto failed() {
        // The callback keeps a pointer to this Outcome, so the object must stay in place until the
        // request has answered.
        return [this](int c, const std::string& m) {
            ++failures;
            code = c;
            message = m;
        };
    }
    template <class T>
    auto succeeded() {
        return [this](T) { ++successes; };
    }
    int calls() const { return successes + failures; }
};
