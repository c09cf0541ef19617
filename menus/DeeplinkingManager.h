#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "multiplayer/net/LinkEvents.h"

namespace app {
class GameManager;
class ISceneController;
}  // namespace app

namespace Brenwick {
class OstrineSDK;
struct LoobyDataResult;
}  // namespace Brenwick

namespace menus {

// Reads the links the phone opens the app with: the backend's invitation links (web links) and the
// app's own "vantor://" links. A join link keeps its room, brings the app to the main menu (asking first
// when a game is being played), asks the lobby for the room, connects to the relay and, once the room is
// ready, starts the game online. On an object of its own that survives scene loads; main thread only.
class DeeplinkingManager : public engine::Behaviour {
  public:
    static constexpr const char* kObjectName = "DeeplinkingManager";
    static constexpr const char* kScheme = "vantor://";
    static constexpr const char* kJoinEvent = "StartJoinOnlineMultiplayer";

    enum class Deeplink { NONE = 0, INVITE = 1, JOIN_MULTIPLAYER = 2 };

    // The manager of the current world, made on first use.
    static DeeplinkingManager* Instance();

    void OnUniversalLinkCallBack(const std::string& message);
    void OnDeepLinkCallBack(const std::string& message);
    void ProcessDeeplinkRequest();
    void StartJoinOnlineMultiplayerRequest();
    void OnMultiEvent(multiplayer::MultiEvent event, const multiplayer::LinkEventData& data);

    Deeplink DeepLinkRequest() const { return deepLinkRequest; }
    const std::string& value() const { return roomId; }

    void inject(engine::Container& container) override;
    void awake() override;
    void onDestroy() override;

  private:
    void readQuery(const std::string& query);
    std::string activeSceneName() const;
    void showConnectionMessage(const std::string& key);
    void onLobbyAnswer(const Brenwick::LoobyDataResult& result);
    void stopListeningForJoin();
    void leaveForMainMenu();

    engine::Ref<app::GameManager> gameManager;
    engine::Ref<Brenwick::OstrineSDK> Sdk;
    app::ISceneController* sceneController = nullptr;
    Deeplink deepLinkRequest = Deeplink::NONE;
    std::string roomId;
};

}  // namespace menus
