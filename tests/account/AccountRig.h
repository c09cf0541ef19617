#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "account/AccountManager.h"
#include "account/ServicesManager.h"
#include "app/DialogConfirmation.h"
#include "app/DialogLoading.h"
#include "app/GameConfigs.h"
#include "backend/IIndexLinks.h"
#include "backend/OstrineSDK.h"
#include "emulation/OstrineManager.h"
#include "engine/core/Application.h"
#include "engine/core/Container.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Text.h"
#include "platform/gameservice/GameService.h"
#include "saves/GameSave.h"
#include "tests/app/dialogs/DialogFixture.h"
#include "tests/emulation_host/RecordingEmulator.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/MyUtilities.h"
#include "tools/test-backend/TestBackend.h"

namespace account_test {

// Holds the test backend so that it outlives the world (whose HTTP client closes its connections first).
struct BackendHolder {
    explicit BackendHolder(testbackend::TestBackend::Options options) : backend(options) {}
    testbackend::TestBackend backend;
};

struct FakeLinks : Brenwick::IIndexLinks {
    std::string LinkLegalFeedIndex() const override { return ""; }
    std::string LinkCountryRegulationIndex() const override { return ""; }
    std::string LinkCheckNews() const override { return news; }
    std::string news;
};

// A core that writes a small state file when asked to save.
class WritingEmulator : public emulation_host_test::RecordingEmulator {
  public:
    bool SaveGame(const std::string& path) override {
        ++saves;
        return saveResult &&
               engine::files::writeAtomic(path, "state " + std::to_string(saves) + " " + content);
    }
    int saves = 0;
    std::string content;
};

// A scene with the game manager and its dialogs, the backend client pointed at a test backend on loopback,
// and the account and services managers of the app core over them; the game service plays a scripted
// player "ada" whose sign-ins succeed.
class AccountRig : public BackendHolder, public DialogFixture {
  public:
    explicit AccountRig(testbackend::TestBackend::Options options = {}) : BackendHolder(options) {
        engine::Log::setEcho(false);
        app::GameConfigs::ResetToInitialValues();
        app::GameConfigs::gameKey() = "test-game-key";
        app::GameConfigs::GameCode() = "VL";
        world().prefs().open(t.storage() / "prefs.db");
        EXPECT_TRUE(backend.start());
        backend.setClockMs(t.clock().utcNowMs());
        const std::string certificate = (t.storage() / "backend.pem").string();
        std::ofstream(certificate) << backend.certificate().certificatePem;
        for (const auto& line : backend.appSettings(certificate))
            world().settings().parseAssignment(line);
        online(true);
        addGameManager();
        // After the game manager loaded the shipped configuration: the test backend's key.
        app::GameConfigs::gameKey() = "test-game-key";
        world().container().bind<app::GameManager>(*manager);
        world().container().bind<Brenwick::IIndexLinks>(links);
        world().runState<emulation::EmulatorFactory>().create = [this] {
            auto made = std::make_unique<WritingEmulator>();
            core = made.get();
            return made;
        };
        auto& script = service().script();
        script.playerId = "ada";
        script.playerName = "Ada";
        script.delayFrames = 1;
    }

    // Makes the backend client and the two managers, then runs their start.
    void make() {
        {
            engine::World::BuildScope scope(world(), true);
            sdk = &engine::SceneObject::create("OstrineSDK").addComponent<Brenwick::OstrineSDK>();
        }
        world().container().bind<Brenwick::OstrineSDK>(*sdk);
        {
            engine::World::BuildScope scope(world(), true);
            accounts = &controller->object().addComponent<account::AccountManager>();
            services = &controller->object().addComponent<account::ServicesManager>();
        }
        world().container().bind<account::AccountManager>(*accounts);
        load();
        t.frame();
    }

    platform::gameservice::GameService& service() { return platform::gameservice::GameService::of(world()); }
    saves::GameSave& saves() { return accounts->GameSaveManager(); }

    void online(bool on) {
        world().application().setInternetReachability(
            on ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
               : engine::NetworkReachability::NotReachable);
    }

    // Runs frames until the condition holds, letting the HTTP client finish between frames.
    template <class F>
    bool until(F condition, int frames = 120) {
        for (int i = 0; i < frames; ++i) {
            if (condition())
                return true;
            if (sdk && sdk->Http())
                sdk->Http()->waitFinished(20);
            t.frame();
        }
        return condition();
    }
    void settle(int frames = 10) {
        until([] { return false; }, frames);
    }

    // The emulation host, started and past its first-step delay.
    void playing() {
        hostObject = &engine::SceneObject::create("Host");
        hostObject->addComponent<emulation::OstrineManager>();
        t.frame();
        t.seconds(0.3);
    }

    static std::string text(const char* key) { return MyClasses::MyLocalizationManager::LoadKey(key); }

    // The title of the top dialog, or "" when none is open.
    std::string topTitle() {
        auto* top = scene->TopDialog();
        if (auto* confirmation = dynamic_cast<app::DialogConfirmation*>(top))
            return confirmation->txtTitle ? confirmation->txtTitle->text() : "";
        if (auto* loading = dynamic_cast<app::DialogLoading*>(top))
            return loading->txtTitle ? loading->txtTitle->text() : "";
        return top ? top->object().name() : "";
    }
    // Presses the top confirmation's button.
    void confirm() {
        if (auto* confirmation = dynamic_cast<app::DialogConfirmation*>(scene->TopDialog()))
            confirmation->OnButtonClicked();
        t.frame();
    }
    bool anyLoadingDialog() {
        for (const auto& dialog : scene->DialogStack())
            if (dynamic_cast<app::DialogLoading*>(dialog.get()))
                return true;
        return false;
    }

    // The backend's player, signed in through the game service and the backend (the success dialog
    // confirmed), with the mirror's first sync ended.
    void signIn() {
        service().Authenticate(false, nullptr);
        settle(3);
        services->SignInTessaroServer();
        ASSERT_TRUE(
            until([&] { return accounts->IsAuthenticated() && accounts->ListCloudSaveInfo().has_value(); }));
        confirm();
        ASSERT_TRUE(until([&] { return !accounts->IsSaveSyncing(); }));
        settle();
    }

    void slotFile(int slot, const std::string& bytes) {
        engine::files::writeAtomic(saves().GetSlotPath(slot), bytes);
    }
    std::string slotText(int slot) {
        return engine::files::readText(saves().GetSlotPath(slot)).value_or("<none>");
    }
    static std::string md5Of(const std::string& bytes, const std::filesystem::path& scratch) {
        engine::files::writeAtomic(scratch, bytes);
        return MyClasses::MyUtilities::HashMD5Hex(scratch).value_or("");
    }

    FakeLinks links;
    Brenwick::OstrineSDK* sdk = nullptr;
    account::AccountManager* accounts = nullptr;
    account::ServicesManager* services = nullptr;
    WritingEmulator* core = nullptr;
    engine::SceneObject* hostObject = nullptr;
};

}  // namespace account_test
