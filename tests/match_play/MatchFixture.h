/*
 * Drives the whole app from its first scene through the main menu into the game scene, set up as
 * an online match. The relay's messages are then played in by calling the link's callbacks
 * directly. enterOnlineGame has to succeed first, because it fills the pointers that the match
 * helpers dereference.
 */
#pragma once

#include <string>

#include "app/DialogConfirmation.h"
#include "app/GameManager.h"
#include "app/ISceneController.h"
#include "emulation/OstrineManager.h"
#include "engine/ui/Text.h"
#include "multiplayer/DialogWaitingMult.h"
#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/net/RelayLink.h"
#include "play/OstrineMultiEventHandle.h"
#include "play/PlayGameScene.h"
#include "tests/support/ReturningPlayerApp.h"

namespace match_play_test {

namespace sy = proto::msg_system;
using multiplayer::MultiEvent;
using State = play::OstrineMultiEventHandle::StateEvent;

// The whole app on the fake clock, taken into the game scene of an online match (no relay unless a test
// connects one); the relay's answers are handed to the match as its system handler would.
class MatchApp : public testing_support::ReturningPlayerApp {
  public:
    static constexpr const char* kBackend = "http://127.0.0.1:9";

    MatchApp() : ReturningPlayerApp(true) { world().settings().set("backend.host", kBackend); }

    // The assertions return from this function alone. Called from SetUp, a failure here still
    // keeps googletest from running the test body.
    void enterOnlineGame() {
        world().loadScene(composition::SceneNames().front());
        ASSERT_TRUE(runUntilScene("MainMenu"));
        t.seconds(1);
        match = multiplayer::MultiplayerManager::Instance();
        match->setPlayerId("me");
        match->setAccessKey("123456");
        // The mode is set before the scene change, so the game scene already finds an online match
        // when it starts.
        world().container().resolve<app::GameManager>().SetModePlay(app::PlayingMode::Multiplayer_Online);
        world().container().resolve<app::ISceneController>().ChangeScene("Game");
        ASSERT_TRUE(runUntilScene("Game"));
        scene = world().findObjectOfType<play::PlayGameScene>();
        host = world().findObjectOfType<emulation::OstrineManager>();
        ASSERT_TRUE(scene && host && scene->MultiEventHandle());
        t.seconds(1);
        // What was sent on the way in is dropped, so a later sentCount covers the test's own
        // actions.
        match->takeSent();
    }
    State state() { return scene->MultiEventHandle()->currentState(); }

    sy::MachineStatus status(sy::MachineStatusCode code, const std::string& owner = "") {
        sy::MachineStatus s;
        s.set_status(code);
        if (!owner.empty())
            s.set_owner(owner);
        return s;
    }
    sy::PlayerInfo player(const std::string& id) {
        sy::PlayerInfo p;
        p.set_playerid(id);
        return p;
    }
    void paused(const std::string& owner) {
        auto s = status(sy::STATE_PAUSEED, owner);
        auto p = player(owner);
        match->link().onCloudPause(sy::STATUS_MAINMENU, &p, &s);
        t.frame();
    }
    // The player is "you", different from the local id "me", so the resume comes from the other
    // side.
    void resumed(sy::MachineStatusCode code, const std::string& owner = "") {
        auto s = status(code, owner);
        auto p = player("you");
        match->link().onCloudResume(&p, &s);
        t.frame();
    }
    std::string confirmationText() {
        auto* dialog = world().findObjectOfType<app::DialogConfirmation>();
        if (!dialog || !dialog->txtContent)
            return "";
        return dialog->txtTitle->text() + "|" + dialog->txtContent->text();
    }
    // A negative code matches every frame value. Each call takes the sent messages, so a second
    // count sees just what was sent since.
    int sentCount(int command, int code = -1) {
        int n = 0;
        for (const auto& m : match->takeSent())
            n += m.command == command && m.group == multiplayer::MultiplayerManager::kGroupState &&
                 (code < 0 || m.frame == code);
        return n;
    }

    // Null until enterOnlineGame has run; the fixture doesn't own these objects.
    multiplayer::MultiplayerManager* match = nullptr;
    play::PlayGameScene* scene = nullptr;
    emulation::OstrineManager* host = nullptr;
};

}  // namespace match_play_test
