#include "play/OstrineMultiEventHandle.h"

#include "engine/core/World.h"

namespace play {

namespace {
PlayGameScene* playScene() {
    return engine::World::current().findObjectOfType<PlayGameScene>();
}
}  // namespace

OstrineMultiEventHandle::OstrineMultiEventHandle(multiplayer::MultiplayerManager* manager)
    : manager_(manager) {}

multiplayer::MultiplayerManager::EventCallback OstrineMultiEventHandle::connectionCallback() {
    return {this, &OstrineMultiEventHandle::OnMultiConnectionEvent};
}

multiplayer::MultiplayerManager::EventCallback OstrineMultiEventHandle::interruptionCallback() {
    return {this, &OstrineMultiEventHandle::OnMultiInterruptionEvent};
}

void OstrineMultiEventHandle::OnMultiConnectionEvent(multiplayer::MultiEvent event,
                                                     const std::string& /*data*/) {
    using multiplayer::MultiEvent;
    auto* scene = playScene();
    switch (event) {
        case MultiEvent::CONNECTION_SUCCESS:
            connectionLost_ = false;
            break;
        case MultiEvent::CONNECTION_FAILED:
        case MultiEvent::CONNECTION_LOST:
            if (connectionLost_ || !scene)
                break;
            connectionLost_ = true;
            scene->CloseAllDialog("");
            scene->ShowWaitingDialog(
                multiplayer::DialogWaitingMult::DataOf(multiplayer::DIALOGWAITINSTATE::INTERRUPT), nullptr,
                false, 0);
            break;
        case MultiEvent::STATUS_CHANGED:
            if (manager_)
                manager_->sendReady();
            if (scene && scene->dialogWaitingMult)
                scene->dialogWaitingMult->OnCloseClicked(
                    std::string(app::BaseGameDialog::BUTTON_ACTION_CLOSE));
            break;
        default:
            break;
    }
}

void OstrineMultiEventHandle::OnMultiInterruptionEvent(multiplayer::MultiEvent event,
                                                       const std::string& data) {
    using multiplayer::MultiEvent;
    auto* scene = playScene();
    if (!scene)
        return;
    int seconds = manager_ ? manager_->wattingSeconds.load() : 0;
    switch (event) {
        case MultiEvent::PLAYER_LEAVE:
            state_ = State::WAITING;
            scene->ShowWaitingDialog(data, nullptr, true, seconds);
            break;
        case MultiEvent::PLAYER_RESUMED:
            state_ = State::PLAYING;
            if (scene->dialogWaitingMult)
                scene->dialogWaitingMult->OnCloseClicked(
                    std::string(app::BaseGameDialog::BUTTON_ACTION_CLOSE));
            break;
        case MultiEvent::PLAYER_PAUSED:
            if (data == "self") {
                scene->OnSettingButtonClicked();
            } else {
                state_ = State::WAITING;
                scene->ShowWaitingDialog(
                    multiplayer::DialogWaitingMult::DataOf(multiplayer::DIALOGWAITINSTATE::PAUSE), nullptr,
                    true, seconds);
            }
            break;
        default:
            break;
    }
}

void OstrineMultiEventHandle::SendRequest(MenuEvent event) {
    if (!manager_)
        return;
    switch (event) {
        case MenuEvent::ON_ENTER_PAUSE_MENU:
            if (state_ != State::PAUSE_MENU) {
                manager_->sendPauseRequest(1);
                state_ = State::PAUSE_MENU;
            }
            break;
        case MenuEvent::ON_EXIT_PAUSE_MENU:
            if (state_ == State::PAUSE_MENU) {
                manager_->sendResumeRequest();
                state_ = State::PLAYING;
            }
            break;
        case MenuEvent::ON_ENTER_BACKGROUND:
            manager_->sendPauseRequest(2);
            break;
        case MenuEvent::ON_ENTER_FOREGROUND:
            manager_->sendResumeRequest();
            break;
        case MenuEvent::ON_BACK_TO_MAINMENU:
            manager_->disconnect();
            break;
    }
}

}  // namespace play
