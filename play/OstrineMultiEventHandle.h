#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "multiplayer/MultiEvent.h"
#include "multiplayer/MultiplayerManager.h"
#include "play/PlayGameScene.h"

namespace app {
class GameManager;
}

namespace play {

// The play scene's handler of an online match: it turns the match's connection and player events into
// the play scene's dialogs (retry after a lost link, the "Connection" message after a refused login, the
// count-down while the other player pauses, the room code after a departure, the pause menu when the
// relay confirms this player's own pause), and the play scene's menu moments into requests to the relay.
// Main thread only.
class OstrineMultiEventHandle {
  public:
    enum class StateEvent {
        PLAYING = 0,
        PAUSE_MENU = 1,
        WAITING_MENU = 2,
        WAITTING_OTHER_PLAYER_DISCONECT_MENU = 3,
        RETRY_FROM_DISCONECT_MENU = 4,
    };
    static constexpr const char* kServerException = "Exception in server-side";

    explicit OstrineMultiEventHandle(multiplayer::MultiplayerManager* manager);

    void OnMultiConnectionEvent(multiplayer::MultiEvent event, const multiplayer::LinkEventData& data);
    void OnMultiInterruptionEvent(multiplayer::MultiEvent event, const multiplayer::LinkEventData& data);
    void SendRequest(MenuEvent event);
    void OnBacktoMainMenu(const std::string& customdata);
    void OnRetryConnection(const std::string& customdata);

    StateEvent currentState() const { return currentState_; }
    multiplayer::MultiplayerManager::EventCallback connectionCallback();
    multiplayer::MultiplayerManager::EventCallback interruptionCallback();

  private:
    PlayGameScene* scene();
    void onPauseOrResume();
    void showConfirmation(const std::string& title, const std::string& message, bool backToMenu);

    engine::Ref<PlayGameScene> playgamescene;
    engine::Ref<multiplayer::MultiplayerManager> multiplayerManager;
    engine::Ref<app::GameManager> gameManager;
    StateEvent currentState_ = StateEvent::PLAYING;
};

}  // namespace play
