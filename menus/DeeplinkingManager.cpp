/*
 * Turns an incoming link into an online game in stages, each started by the one before. The two
 * link callbacks clear the pending request, check the address and let readQuery fill
 * deepLinkRequest and roomId; ProcessDeeplinkRequest then picks a route by the active scene. The
 * join itself runs through callbacks: the lobby's answer gives the relay, the relay's events lead
 * to the login, and a ready status starts the game. The join hangs on two registrations, one on
 * the event bus and one on the match, and each has to be dropped when its stage ends.
 */
#include "menus/DeeplinkingManager.h"

#include "app/AppServices.h"
#include "app/EventManager.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "app/ISceneController.h"
#include "app/RunInstance.h"
#include "backend/BackendRecords.h"
#include "backend/OstrineSDK.h"
#include "engine/core/Container.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/graphics/TextLayout.h"
#include "menus/MainMenuScene.h"
#include "multiplayer/MultiplayerManager.h"
#include "toolkit/MyLocalizationManager.h"

namespace menus {

namespace {

namespace sy = proto::msg_system;
using multiplayer::MultiEvent;

constexpr const char* kGoto = "goto=";

// Gives 0 to 15 for a digit of either case and -1 for anything else, which percentDecoded takes as
// "not an escape".
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The invitation links carry the room percent-encoded; a '%' not followed by two hex digits stays.
std::string percentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: "%41" has size 3 and passes at i = 0, while a
        // final "%4" is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            int high = hexValue(text[i + 1]);
            int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // "%2F" gives 2 * 16 + 15 = 47, the character '/'. The loop's own ++i passes the
                // '%', so only the two digits are skipped here.
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::string localized(const std::string& key) {
    return MyClasses::MyLocalizationManager::LoadKey(key);
}

// Adding and removing both build the callback here, so that the two calls name the same object and
// method.
multiplayer::MultiplayerManager::EventCallback joinListener(DeeplinkingManager* manager) {
    return {manager, &DeeplinkingManager::OnMultiEvent};
}

app::EventManager::EventListener joinRequest(DeeplinkingManager* manager) {
    return {manager, &DeeplinkingManager::StartJoinOnlineMultiplayerRequest};
}

}  // namespace

// Returns null when there is no current world, so callers have to check. The new component enters
// RunInstance in awake(), which is how later calls find it instead of making a second one.
DeeplinkingManager* DeeplinkingManager::Instance() {
    if (auto* manager = app::RunInstance<DeeplinkingManager>::get())
        return manager;
    if (!engine::World::hasCurrent())
        return nullptr;
    auto& object = engine::SceneObject::create(kObjectName);
    return &object.addComponent<DeeplinkingManager>();
}

// A service the container lacks leaves gameManager and Sdk as they were, but sets sceneController
// to null.
void DeeplinkingManager::inject(engine::Container& container) {
    if (auto* manager = container.tryResolve<app::GameManager>())
        gameManager = manager;
    if (auto* sdk = container.tryResolve<Brenwick::OstrineSDK>())
        Sdk = sdk;
    sceneController = container.tryResolve<app::ISceneController>();
}

void DeeplinkingManager::awake() {
    world().dontDestroyOnLoad(object());
    app::RunInstance<DeeplinkingManager>::set(this);
    // Fetches the services again if even one of the three is still unset.
    if (!gameManager || !Sdk || !sceneController)
        inject(world().container());
    onMessage("OnUniversalLinkCallBack", [this](const std::string& link) { OnUniversalLinkCallBack(link); });
    onMessage("OnDeepLinkCallBack", [this](const std::string& link) { OnDeepLinkCallBack(link); });
}

// Both registrations hold a plain pointer to this manager, so they must go before it does;
// otherwise a later event would call a destroyed object.
void DeeplinkingManager::onDestroy() {
    stopListeningForJoin();
    if (auto* match = multiplayer::MultiplayerManager::Instance())
        match->removeListener(joinListener(this));
    app::RunInstance<DeeplinkingManager>::clear(this);
}

void DeeplinkingManager::OnUniversalLinkCallBack(const std::string& message) {
    // Clearing first means that a link which is turned down below cannot run an earlier link's
    // request again.
    deepLinkRequest = Deeplink::NONE;
    // Only the backend's own invitation address counts: another host's link with "goto=" asks for nothing.
    const std::string invite = Sdk && !Sdk->BaseCloudUrl().empty() ? Sdk->BaseCloudUrl() + "invite/" : "";
    if (invite.empty() || !message.starts_with(invite)) {
        engine::Log::warning("[Links] a web link that is not the backend's invitation is ignored");
    } else if (auto at = message.find(kGoto); at != std::string::npos && at != 0) {
        // Hands over what follows "goto=", for instance "multiplayer&room=AB%20C".
        readQuery(message.substr(at + std::char_traits<char>::length(kGoto)));
    }
    ProcessDeeplinkRequest();
}

void DeeplinkingManager::OnDeepLinkCallBack(const std::string& message) {
    deepLinkRequest = Deeplink::NONE;
    const std::string prefix = std::string(kScheme) + world().application().info().identifier;
    // The extra 1 is the separator after the identifier. It is skipped without being looked at,
    // and at least one character must follow it.
    if (message.starts_with(prefix) && message.size() > prefix.size() + 1) {
        std::string rest = message.substr(prefix.size() + 1);
        // Drops "goto" and the character after it, five in all. With nothing beyond them the query
        // is empty, and readQuery turns that into NONE.
        if (rest.starts_with("goto"))
            readQuery(rest.size() > 5 ? rest.substr(5) : std::string());
    } else {
        engine::Log::warning("[Links] a link that is not this app's is ignored");
    }
    ProcessDeeplinkRequest();
}

// Accepts only the target "multiplayer" directly followed by the room parameter. From
// "multiplayer&room=AB%20C&x=1" the target is the first 11 characters, p is "room=AB%20C&x=1", the
// cut leaves "AB%20C" and roomId becomes "AB C". A refused query sets NONE and leaves the old
// roomId in place, so roomId means something only together with JOIN_MULTIPLAYER.
void DeeplinkingManager::readQuery(const std::string& query) {
    auto amp = query.find('&');
    const std::string target = amp != std::string::npos && amp != 0 ? query.substr(0, amp) : query;
    if (target != "multiplayer") {
        deepLinkRequest = Deeplink::NONE;
        return;
    }
    deepLinkRequest = Deeplink::JOIN_MULTIPLAYER;
    // A bare "multiplayer" has no room. Without this exit substr(12) on 11 characters would throw.
    if (query.size() <= target.size()) {
        deepLinkRequest = Deeplink::NONE;
        return;
    }
    const std::string p = query.substr(target.size() + 1);
    // The five characters are "room" and its separator; a shorter p would make substr(5) throw.
    if (!p.starts_with("room") || p.size() < 5) {
        deepLinkRequest = Deeplink::NONE;
        return;
    }
    std::string room = p.substr(5);
    if (auto cut = room.find('&'); cut != std::string::npos && cut != 0)
        room = room.substr(0, cut);
    // Decoding comes after the cut, so an encoded "%26" in the room becomes '&' without ending it.
    roomId = percentDecoded(room);
}

std::string DeeplinkingManager::activeSceneName() const {
    auto* scene = world().activeScene();
    return scene ? scene->name() : std::string();
}

// In the main menu the join starts at once. From "Loading" and "Game" the app has to change scene
// first, and in any other scene, or with none active, only the listener is left and the join waits
// for kJoinEvent.
void DeeplinkingManager::ProcessDeeplinkRequest() {
    if (deepLinkRequest != Deeplink::JOIN_MULTIPLAYER)
        return;
    const std::string scene = activeSceneName();
    engine::Log::info("[Links] a link to join the room " + engine::Log::printable(roomId, 40) + " (in " +
                      scene + ")");
    if (scene == "MainMenu") {
        StartJoinOnlineMultiplayerRequest();
        return;
    }
    // Registered before any scene change, so that the event cannot come while nobody listens.
    app::EventManager::StartListening(kJoinEvent, joinRequest(this));
    if (scene == "Loading") {
        leaveForMainMenu();
    } else if (scene == "Game") {
        // A game is being played: the player decides whether it ends for the join.
        auto* play = world().findObjectOfType<app::IPlayGameScene>();
        // The player may answer much later, so the two callbacks hold a ref and check it instead
        // of capturing this.
        engine::Ref<DeeplinkingManager> self(this);
        if (!play) {
            leaveForMainMenu();
            return;
        }
        play->AskToLeaveGame(
            [self] {
                if (auto* manager = self.get())
                    manager->leaveForMainMenu();
            },
            [self] {
                if (auto* manager = self.get()) {
                    // Without this a later kJoinEvent would start the join the player has just
                    // refused.
                    manager->stopListeningForJoin();
                    manager->deepLinkRequest = Deeplink::NONE;
                }
            });
    }
}

// An online match is disconnected before the scene goes. Without a scene controller the app stays
// where it is, with the join listener still registered.
void DeeplinkingManager::leaveForMainMenu() {
    auto* manager = gameManager.get();
    if (manager && manager->ModePlay() == app::PlayingMode::Multiplayer_Online)
        if (auto* match = multiplayer::MultiplayerManager::Instance())
            match->Disconnect(false);
    if (sceneController)
        sceneController->ChangeScene("MainMenu", "");
}

void DeeplinkingManager::stopListeningForJoin() {
    app::EventManager::StopListening(kJoinEvent, joinRequest(this));
}

// Runs either directly from the main menu or as the kJoinEvent listener. It unregisters itself
// first, so one link leads to one lobby request however often the event is triggered.
void DeeplinkingManager::StartJoinOnlineMultiplayerRequest() {
    stopListeningForJoin();
    auto* sdk = Sdk.get();
    if (!sdk) {
        showConnectionMessage("_MESSAGE_MULTI_SERVER_ERROR");
        return;
    }
    engine::Log::info("[Links] asking the lobby for the room " + engine::Log::printable(roomId, 40));
    // The answer arrives through callbacks, by which time the manager may be gone; both check the
    // ref before using it.
    engine::Ref<DeeplinkingManager> self(this);
    sdk->FindMachineRequest(
        app::GameConfigs::GameCode(), std::to_string(app::GameConfigs::GameClientVersion()), roomId,
        [self](Brenwick::LoobyDataResult result) {
            if (auto* manager = self.get())
                manager->onLobbyAnswer(result);
        },
        [self](int code, const std::string& message) {
            engine::Log::warning("[Links] the lobby did not give the room (" + std::to_string(code) +
                                 "): " + engine::Log::printable(message, 200));
            // An error that brings no text of its own falls back to the general server message.
            if (auto* manager = self.get())
                manager->showConnectionMessage(message.empty() ? "_MESSAGE_MULTI_SERVER_ERROR" : message);
        });
}

void DeeplinkingManager::onLobbyAnswer(const Brenwick::LoobyDataResult& result) {
    engine::Log::info("[Links] the room is on the relay " + engine::Log::printable(result.domain, 80) + ":" +
                      std::to_string(result.port));
    auto* match = multiplayer::MultiplayerManager::Instance();
    if (!match)
        return;
    // The listeners go in before the result is handed over, so that events raised during that call
    // are received too.
    match->addListeners(joinListener(this), {MultiEvent::CONNECTING, MultiEvent::CONNECTION_SUCCESS,
                                             MultiEvent::CONNECTION_FAILED, MultiEvent::CONNECTION_LOST,
                                             MultiEvent::LOGIN_FAILED, MultiEvent::STATUS_CHANGED});
    match->onLoobyResult(result);
}

void DeeplinkingManager::showConnectionMessage(const std::string& key) {
    if (auto* manager = gameManager.get())
        manager->CreateConfirmationDialog("", "Connection", localized(key), nullptr,
                                          engine::TextAnchor::UpperCenter);
}

// Carries the join from the relay connection to the start of the game. Failures show a message and
// end the listening; CONNECTING lands in the default case and changes nothing.
void DeeplinkingManager::OnMultiEvent(MultiEvent event, const multiplayer::LinkEventData& data) {
    auto* match = multiplayer::MultiplayerManager::Instance();
    if (!match)
        return;
    auto stop = [&](const std::string& key) {
        showConnectionMessage(key);
        match->removeListener(joinListener(this));
    };
    switch (event) {
        case MultiEvent::CONNECTION_SUCCESS:
            // Logs in with the same game code and client version that the lobby was asked with.
            match->sendLogin(app::GameConfigs::GameCode(), app::GameConfigs::GameClientVersion());
            break;
        case MultiEvent::CONNECTION_FAILED:
            stop("_MESSAGE_CONNECTION_FAILED");
            break;
        case MultiEvent::CONNECTION_LOST:
            stop("_MESSAGE_CONNECTION_LOST");
            break;
        case MultiEvent::LOGIN_FAILED: {
            // The event data is a variant: get_if gives null when it holds no string, and the
            // general message is used instead.
            const auto* cause = std::get_if<std::string>(&data);
            stop(cause && !cause->empty() ? *cause : "_MESSAGE_MULTI_SERVER_ERROR");
            break;
        }
        case MultiEvent::STATUS_CHANGED: {
            const auto* status = std::get_if<sy::MachineStatus>(&data);
            // Other states are passed over with the listener kept, since the ready state may still
            // come.
            if (!status || status->status() != sy::STATE_READY)
                break;
            if (auto* manager = gameManager.get())
                manager->SetModePlay(app::PlayingMode::Multiplayer_Online);
            // The join is over here. If the listener stayed, a later status change or a lost
            // connection in the game would be handled as part of the join.
            match->removeListener(joinListener(this));
            // The cast gives null both when there is no menu scene and when it is of another type.
            auto* menu = gameManager ? dynamic_cast<MainMenuScene*>(gameManager->MainMenuScene()) : nullptr;
            if (menu)
                menu->StartOstrine("");
            else
                engine::Log::warning("[Links] the room is ready but no main menu starts the game");
            break;
        }
        default:
            break;
    }
}

}  // namespace menus
