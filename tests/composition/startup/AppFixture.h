#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameConfigs.h"
#include "backend/RemoteFetch.h"
#include "composition/AppSetup.h"
#include "consent/AgeGatePolicy.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"
#include "toolkit/MyLocalizationManager.h"

// Answers the app's GET requests when a test says so: each request waits until answer() is called for
// an address that contains the given part.
class ScriptedServer {
  public:
    struct Request {
        std::string url;
        Brenwick::RemoteFetch::Done done;
    };

    ScriptedServer() {
        Brenwick::RemoteFetch::SetTransport([this](const std::string& url, Brenwick::RemoteFetch::Done done) {
            requests.push_back({url, std::move(done)});
        });
    }
    ~ScriptedServer() { Brenwick::RemoteFetch::SetTransport(nullptr); }

    // Answers every waiting request for a matching address; how many there were.
    int answer(const std::string& urlPart, Brenwick::FetchResult result) {
        int count = 0;
        auto waiting = std::move(requests);
        requests.clear();
        for (auto& r : waiting) {
            if (r.url.find(urlPart) != std::string::npos) {
                r.done(result);
                ++count;
            } else {
                requests.push_back(std::move(r));
            }
        }
        return count;
    }
    int waitingFor(const std::string& urlPart) const {
        int count = 0;
        for (const auto& r : requests)
            count += r.url.find(urlPart) != std::string::npos;
        return count;
    }

    std::vector<Request> requests;
};

// The whole app in a test world: its scenes, the app core and the shipped resources, started from the
// logo scene on the fake clock.
class AppFixture : public testing::Test {
  protected:
    AppFixture() {
        engine::Log::setEcho(false);
        world().prefs().open(t.storage() / "prefs.db");
        composition::registerApp(world());
    }

    engine::World& world() { return t.world(); }

    // A device with a connection, whose downloads go to addresses the scripted server sees.
    void goOnline() {
        world().application().setInternetReachability(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        world().settings().set("links.legalIndex", "http://content.test/legal-index");
        world().settings().set("links.countryIndex", "http://content.test/country-index");
        world().settings().set("links.legals", "http://content.test/legals");
    }

    // A returning user: consent given, the legal texts unchanged, not the first launch.
    void storeConsent() {
        world().prefs().setInt(app::GameConfigs::KEY_CONSENT_ACCEPTED, 1);
        world().prefs().setInt(app::GameConfigs::KEY_FIRST_LAUNCH, 0);
    }

    void boot() { world().loadScene(composition::SceneNames().front()); }

    std::string activeScene() {
        auto* scene = world().activeScene();
        return scene ? scene->name() : "";
    }

    // Runs until the scene is active (at most maxSeconds); false when it never became active.
    bool runUntilScene(const std::string& name, double maxSeconds = 30) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60) && activeScene() != name; ++i)
            t.frame();
        return activeScene() == name;
    }
    // Runs until the condition holds (at most maxSeconds); the seconds it took, or -1.
    template <class F>
    double runUntil(F condition, double maxSeconds = 30) {
        double start = world().time().time;
        for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
            if (condition())
                return world().time().time - start;
            t.frame();
        }
        return condition() ? world().time().time - start : -1;
    }

    testing_support::TestWorld t;
};
