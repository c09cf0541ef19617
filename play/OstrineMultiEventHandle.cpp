/*
 * Match events arrive through two callbacks, one for the link and login, one for the players'
 * pauses and departures, and become calls on the play scene. The scene's own menu and application
 * moments come in the other way through SendRequest and go out as relay messages. Both directions
 * share currentState_, which names the situation last entered. It is set before dialogs are closed
 * or opened, so that repeated events and the calls those dialogs make back into this class find
 * the new state.
 */
#include "play/OstrineMultiEventHandle.h"

#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "engine/core/World.h"
#include "engine/graphics/TextLayout.h"

namespace play {

namespace sy = proto::msg_system;
using multiplayer::MultiEvent;

OstrineMultiEventHandle::OstrineMultiEventHandle(multiplayer::MultiplayerManager* manager)
    : multiplayerManager(manager) {
    auto& world = engine::World::current();
    playgamescene = world.findObjectOfType<PlayGameScene>();
    gameManager = world.container().tryResolve<app::GameManager>();
}

multiplayer::MultiplayerManager::EventCallback OstrineMultiEventHandle::connectionCallback() {
    return {this, &OstrineMultiEventHandle::OnMultiConnectionEvent};
}

multiplayer::MultiplayerManager::EventCallback OstrineMultiEventHandle::interruptionCallback() {
    return {this, &OstrineMultiEventHandle::OnMultiInterruptionEvent};
}

namespace {
// A dialog may outlive the handler: its callbacks reach the handler through the scene, if both remain.
std::function<void(const std::string&)> throughScene(
    PlayGameScene* scene, void (OstrineMultiEventHandle::*operation)(const std::string&)) {
    // The handler itself is not captured, because UnregisterMultiplayer destroys it while a dialog
    // may still hold this function. It is asked for again at the moment of the call.
    engine::Ref<PlayGameScene> ref(scene);
    return [ref, operation](const std::string& data) {
        if (auto* play = ref.get())
            if (auto* handler = play->MultiEventHandle())
                (handler->*operation)(data);
    };
}
}  // namespace

PlayGameScene* OstrineMultiEventHandle::scene() {
    // The scene may not have been found at construction, so an empty reference is looked up again
    // here. The result can still be null.
    if (!playgamescene)
        playgamescene = engine::World::current().findObjectOfType<PlayGameScene>();
    return playgamescene.get();
}

void OstrineMultiEventHandle::showConfirmation(const std::string& title, const std::string& message,
                                               bool backToMenu) {
    auto* manager = gameManager.get();
    if (!manager)
        return;
    // Stays empty when backToMenu is false, so confirming that message starts no action of this
    // class.
    app::GameManager::TextAction action;
    if (backToMenu)
        action = throughScene(scene(), &OstrineMultiEventHandle::OnBacktoMainMenu);
    manager->CreateConfirmationDialog("", title, message, std::move(action), engine::TextAnchor::UpperCenter);
}

void OstrineMultiEventHandle::OnMultiConnectionEvent(MultiEvent event,
                                                     const multiplayer::LinkEventData& data) {
    auto* play = scene();
    auto* match = multiplayerManager.get();
    switch (event) {
        case MultiEvent::CONNECTION_SUCCESS:
            if (match)
                match->sendLogin(app::GameConfigs::GameCode(), app::GameConfigs::GameClientVersion());
            break;
        case MultiEvent::CONNECTION_FAILED:
        case MultiEvent::CONNECTION_LOST:
            // A failed attempt after a retry arrives in this state as well and opens no further
            // dialog. STATE_READY is what puts the state back to PLAYING.
            if (currentState_ == StateEvent::RETRY_FROM_DISCONECT_MENU)
                break;
            currentState_ = StateEvent::RETRY_FROM_DISCONECT_MENU;
            if (!play)
                break;
            play->CloseAllDialog();
            play->ShowWaitingDialogWithRetry("",
                                             throughScene(play, &OstrineMultiEventHandle::OnBacktoMainMenu),
                                             throughScene(play, &OstrineMultiEventHandle::OnRetryConnection));
            break;
        case MultiEvent::LOGIN_FAILED: {
            // get_if gives null when the event carries another kind of data. That case and an
            // empty text both fall back to kServerException.
            const auto* cause = std::get_if<std::string>(&data);
            const std::string message = cause && !cause->empty() ? *cause : kServerException;
            if (play)
                play->CloseAllDialog();
            showConfirmation("Connection", message, true);
            break;
        }
        case MultiEvent::STATUS_CHANGED: {
            const auto* status = std::get_if<sy::MachineStatus>(&data);
            // Other machine states are ignored here; pauses and resumes are handled by
            // OnMultiInterruptionEvent.
            if (!status || status->status() != sy::STATE_READY)
                break;
            currentState_ = StateEvent::PLAYING;
            if (match)
                match->sendReady();
            if (play)
                play->CloseWaitingDialog("");
            break;
        }
        default:
            break;
    }
}

void OstrineMultiEventHandle::OnMultiInterruptionEvent(MultiEvent event, const multiplayer::LinkEventData&) {
    auto* play = scene();
    auto* match = multiplayerManager.get();
    if (!match)
        return;
    switch (event) {
        case MultiEvent::PLAYER_LEAVE:
            if (currentState_ == StateEvent::WAITTING_OTHER_PLAYER_DISCONECT_MENU)
                break;
            // The state changes before the dialogs close. If closing the pause menu raises Resume,
            // SendRequest no longer finds PAUSE_MENU and sends no resume to the relay.
            currentState_ = StateEvent::WAITTING_OTHER_PLAYER_DISCONECT_MENU;
            if (!play)
                break;
            play->CloseAllDialog();
            play->ShowWaitingDialogWithCode(match->accessKey(),
                                            throughScene(play, &OstrineMultiEventHandle::OnBacktoMainMenu),
                                            false, true, match->wattingSeconds.load());
            break;
        case MultiEvent::PLAYER_RESUMED:
            // One player's resume need not set the match running. If the status is something else,
            // onPauseOrResume decides again from the status and its owner which dialog belongs on
            // screen.
            if (match->cloudState().status() == sy::STATE_RUNNING) {
                currentState_ = StateEvent::PLAYING;
                if (play)
                    play->CloseWaitingDialog("");
                break;
            }
            onPauseOrResume();
            break;
        case MultiEvent::PLAYER_PAUSED:
            onPauseOrResume();
            break;
        default:
            break;
    }
}

// Needs a live multiplayerManager, which OnMultiInterruptionEvent has checked before calling. The
// status is copied once, so the owner and the code that are compared belong together.
void OstrineMultiEventHandle::onPauseOrResume() {
    auto* play = scene();
    auto* match = multiplayerManager.get();
    const auto state = match->cloudState();
    // An empty owner is nobody's: a status without one is never taken as this player's.
    const bool mine = !state.owner().empty() && state.owner() == match->playerId();
    if (state.status() == sy::STATE_PAUSEED && !mine) {
        if (currentState_ == StateEvent::WAITING_MENU)
            return;
        currentState_ = StateEvent::WAITING_MENU;
        if (!play)
            return;
        play->CloseAllDialog();
        play->ShowWaitingDialog("", throughScene(play, &OstrineMultiEventHandle::OnBacktoMainMenu), true,
                                match->wattingSeconds.load());
    } else if (state.status() == sy::STATE_PAUSEED) {
        if (currentState_ == StateEvent::PAUSE_MENU)
            return;
        // When the player opened the menu, SendRequest had set this state already and the
        // confirmation ends above. Otherwise it is set before OnSettingButtonClicked, whose
        // ON_ENTER_PAUSE_MENU then finds PAUSE_MENU and sends no second pause.
        currentState_ = StateEvent::PAUSE_MENU;
        if (!play)
            return;
        play->CloseAllDialog();
        play->OnSettingButtonClicked();
    } else {
        showConfirmation(
            "Error",
            "Error with cloudState:" + sy::MachineStatusCode_Name(state.status()) + " owner:" + state.owner(),
            false);
    }
}

void OstrineMultiEventHandle::SendRequest(MenuEvent event) {
    auto* match = multiplayerManager.get();
    if (!match)
        return;
    switch (event) {
        case MenuEvent::ON_ENTER_PAUSE_MENU:
            if (currentState_ == StateEvent::PAUSE_MENU)
                break;
            currentState_ = StateEvent::PAUSE_MENU;
            match->sendPause(sy::STATUS_MAINMENU);
            break;
        case MenuEvent::ON_EXIT_PAUSE_MENU:
            // Sends the resume but leaves the state alone: it returns to PLAYING when the relay
            // reports the match running.
            if (currentState_ == StateEvent::PAUSE_MENU)
                match->sendResume();
            break;
        case MenuEvent::ON_ENTER_BACKGROUND:
            match->sendPause(sy::STATUS_INTERRUPT);
            break;
        case MenuEvent::ON_ENTER_FOREGROUND:
            match->sendResume();
            break;
        case MenuEvent::ON_BACK_TO_MAINMENU:
            match->Disconnect(false);
            break;
    }
}

// Used as the quit action of the dialogs. The link is dropped first, then the scene turns off the
// pause menu's ads and opens the main menu.
void OstrineMultiEventHandle::OnBacktoMainMenu(const std::string& /*customdata*/) {
    if (auto* match = multiplayerManager.get())
        match->Disconnect(false);
    if (auto* play = scene())
        play->OnQuitMultiplayer("");
}

void OstrineMultiEventHandle::OnRetryConnection(const std::string& /*customdata*/) {
    // currentState_ stays at the retry state meanwhile. A successful connection leads to the
    // login, and the STATE_READY after it closes the waiting dialog.
    if (auto* match = multiplayerManager.get())
        match->Reconnect();
}

}  // namespace play
