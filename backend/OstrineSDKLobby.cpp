/*
 * Makes lobby room requests and builds invitation texts. The room methods differ just in path and
 * form fields and share one helper that posts to the lobby address and parses the answer. The
 * invitation methods send nothing: they join a localized text with a link under the cloud address.
 */
#include "backend/OstrineSDKCall.h"

#include <nlohmann/json.hpp>

#include "app/GameConfigs.h"
#include "engine/net/HttpClient.h"
#include "toolkit/MyLocalizationManager.h"

namespace Brenwick {

using app::GameConfigs;

// ---- lobby -----------------------------------------------------------------------------------------

void OstrineSDK::roomRequest(const std::string& path, std::vector<std::pair<std::string, std::string>> form,
                             OnSucceed<LoobyDataResult> onSucceed, OnFailed onFailed) {
    // Common path of the room calls. The caller gives the path without a leading slash, as it is
    // appended directly to the base address.
    auto request =
        HttpRequest::postForm(BASE_LOBBY_URL.empty() ? "" : BASE_LOBBY_URL + path, std::move(form));
    authHeaders(request);
    call<LoobyDataResult>(std::move(request), Family::Strict, ERR_EXCEPTION, std::move(onSucceed),
                          std::move(onFailed), [](const json& data) -> std::optional<LoobyDataResult> {
                              LoobyDataResult r;
                              if (!FromJson(data, r))
                                  return std::nullopt;
                              return r;
                          });
}

void OstrineSDK::CreateMachineRequest(const std::string& gameId, const std::string& gameVersion,
                                      OnSucceed<LoobyDataResult> onSucceed, OnFailed onFailed) {
    roomRequest("room/create", {{"gameId", gameId}, {"gameVersion", gameVersion}}, std::move(onSucceed),
                std::move(onFailed));
}

// The one room call that names a room; creating and quick joining send just the game id and
// version.
void OstrineSDK::FindMachineRequest(const std::string& gameId, const std::string& gameVersion,
                                    const std::string& room, OnSucceed<LoobyDataResult> onSucceed,
                                    OnFailed onFailed) {
    roomRequest("room/find", {{"gameId", gameId}, {"gameVersion", gameVersion}, {"room", room}},
                std::move(onSucceed), std::move(onFailed));
}

void OstrineSDK::QuickJoinMachineRequest(const std::string& gameId, const std::string& gameVersion,
                                         OnSucceed<LoobyDataResult> onSucceed, OnFailed onFailed) {
    roomRequest("room/quick_join", {{"gameId", gameId}, {"gameVersion", gameVersion}}, std::move(onSucceed),
                std::move(onFailed));
}

namespace {
// Loads the text for key and puts the game's alias in place of each {0}. With the alias Foo, "Play
// {0}!" becomes "Play Foo!". Inserted text is not scanned again.
std::string inviteText(const std::string& key) {
    std::string text = MyClasses::MyLocalizationManager::LoadKey(key);
    std::string out;
    for (size_t i = 0; i < text.size();) {
        // compare shortens the range at the end of the text, so fewer than three remaining
        // characters simply fail to match.
        if (text.compare(i, 3, "{0}") == 0) {
            out += GameConfigs::gameAlias();
            i += 3;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// The cast to unsigned char is needed because tolower is undefined for negative values other than
// EOF.
std::string lowerText(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

// The room id is percent-encoded as a query value, so its characters cannot break up the link.
std::string OstrineSDK::GenerateLinkInviteToJoinRoom(const std::string& roomid) const {
    return inviteText("_MULTIPLAYER_INVITE_JOIN_ROOM") + BASE_CLOUD_URL + "invite/" +
           lowerText(GameConfigs::GameCode()) + "?goto=multiplayer&room=" + percentEncode(roomid);
}

std::string OstrineSDK::GenerateLinkInviteFriend() const {
    return inviteText("_INVITE_FRIENDS") + BASE_CLOUD_URL + "invite/" + lowerText(GameConfigs::GameCode()) +
           "?goto=invite";
}

}  // namespace Brenwick
