#pragma once

#include <string>

#include "multiplayer/DialogWaitingMult.h"
#include "multiplayer/MultiEvent.h"
#include "multiplayer/MultiplayerManager.h"
#include "play/PlayGameScene.h"

namespace play {

// The play scene's handler of an online match: it turns the match's connection and player events into
// the play scene's dialogs, and the play scene's menu moments into requests to the relay.
class OstrineMultiEventHandle {
  public:
    enum class State { PLAYING, PAUSE_MENU, WAITING };

    explicit OstrineMultiEventHandle(multiplayer::MultiplayerManager* manager);

    void OnMultiConnectionEvent(multiplayer::MultiEvent event, const std::string& data);
    void OnMultiInterruptionEvent(multiplayer::MultiEvent event, const std::string& data);
    void SendRequest(MenuEvent event);

    State state() const { return state_; }
    multiplayer::MultiplayerManager::EventCallback connectionCallback();
    multiplayer::MultiplayerManager::EventCallback interruptionCallback();

  private:
    multiplayer::MultiplayerManager* manager_;
    State state_ = State::PLAYING;
    bool connectionLost_ = false;
};

}  // namespace play
