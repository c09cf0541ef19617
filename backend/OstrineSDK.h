#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "backend/BackendRecords.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine::net {
class HttpClient;
struct HttpRequest;
struct HttpResponse;
}  // namespace engine::net
namespace platform {
class SecureStore;
}

namespace Brenwick {

// The client of the maker's backend on the app core: it builds every request, sends it through the HTTP
// client, and turns each answer into exactly one call of the caller's success or failure callback, on
// the main thread. It holds the sign-in token (in the secure store), its expiry (a preference) and an
// estimate of the backend's clock.
//
// The backend host and the lobby host are the settings "backend.host" and "backend.lobbyHost": a host
// name with an optional port, reached over https; "http://" is accepted for a loopback host only. With
// no host, or without a connection, requests fail at once and nothing leaves the machine.
class OstrineSDK : public engine::Behaviour {
  public:
    static constexpr const char* kHostSetting = "backend.host";
    static constexpr const char* kLobbyHostSetting = "backend.lobbyHost";

    template <class T>
    using OnSucceed = std::function<void(T)>;
    using OnFailed = std::function<void(int errorCode, const std::string& message)>;
    using OnSucceedSubMail = std::function<void(const std::string& value)>;
    using OnFailedSubMail = std::function<void(const std::string& errorCode, const std::string& message)>;

    enum class PlatformOS { UNKNOWN = 0, PC = 1, iOS = 2, Android = 3 };

    static constexpr int ERR_NONE = 200;
    static constexpr int ERR_EXCEPTION = 102;
    static constexpr int ERR_UNAUTHORIZE = 401;
    static constexpr int ERR_FILE_NOT_FOUND = 404;
    static constexpr int ERR_AUTH_FAILED = 140;
    static constexpr int ERR_TOKEN_INVALID = 141;
    static constexpr int ERR_TOKEN_EXPIRED = 142;

    static constexpr const char* TOKEN_STRING = "ostrine_access_token";
    static constexpr const char* TOKEN_EXPIRE = "ostrine_token_expire";
    static constexpr const char* TOKEN_REFRESH = "ostrine_refresh_token";
    static constexpr const char* GAME_DATA_ID = "ostrine_game_data_id";
    static constexpr const char* CLOUD_SAVE_LAST_TIMESTAMP = "ostrine_cloud_save_last_timestamp";
    static inline const std::string NOT_UPLOADED = "NOT_UPLOADED";

    // The region list "config.txt".
    struct Region {
        std::string country, age, upper, lower;
    };
    struct Config {
        std::string uselocalname, name, enableadvancedcontrolsetting;
    };
    struct RegionList {
        std::vector<Region> RESPONSE;
        std::optional<Config> configuration;
    };

    OstrineSDK();
    ~OstrineSDK() override;

    // Fired after every legal or country download that ends with an error or a usable answer.
    std::function<void(const std::string&)> onLegalReferenceDownloaded;
    std::function<void(const std::string&)> onCountryRegulationIndexDownloaded;
    // The save component's current save language and cheat flag, read when a cell form is built (set by
    // the owner of the save slots).
    std::function<std::string()> saveLanguage;
    std::function<bool()> cheatEnabled;
    // Whether the user is under age; the advertising identifier is posted only when this says no.
    std::function<bool()> isUnderAge;

    // Frame.
    void Setup(const std::string& gameInfoId) { gameInfoID = gameInfoId; }
    bool IsAuthenticated() const { return isAuthenticated; }
    void ClearToken();
    bool isAccessTokenValid(OnSucceed<bool> cbresult = nullptr);
    bool isAccessTokenNotExpired(OnSucceed<bool> cb = nullptr);
    void GetServerTime(OnSucceed<bool> succeed = nullptr);
    std::string GameDataID() const;
    const std::string& AccessToken() const { return accessToken; }
    const std::string& PlayerID() const { return playerID; }
    int64_t ExpireDateMs() const { return expireDate; }
    int64_t ServerTimeMs() const { return curservertime; }

    // Authentication and player.
    void AuthenticateGG(const std::string& authCode, OnSucceed<TokenResult> succeed, OnFailed failed,
                        const std::string& businessToken = "");
    void AuthenticateGameCenter(const std::string& publicKeyURL, const std::string& playerID,
                                const std::string& bundleID, const std::string& timestamp,
                                const std::string& salt, const std::string& signature,
                                const std::string& playerName, OnSucceed<TokenResult> succeed,
                                OnFailed failed, const std::string& businessToken = "");
    void AuthenticateFB(const std::string& fbToken, const std::string& userId, OnSucceed<TokenResult> succeed,
                        OnFailed failed, const std::string& businessToken = "");
    void trackingAdsId(const std::string& adsId, OnSucceed<std::string> succeed, OnFailed failed);
    void GetUserID_New(OnSucceed<std::string> succeed, OnFailed failed);
    void GetUserAge(OnSucceed<int> succeed, OnFailed failed);
    void UpdateUserAge(int userAge, OnSucceed<int> succeed, OnFailed failed);
    // mail: already escaped for a path by the caller.
    void sendSubcriberMail(const std::string& mail, OnSucceedSubMail succeed, OnFailedSubMail failed);
    void onCheckNewVersionAvaiable(const std::string& gameKey, int version, PlatformOS os,
                                   OnSucceed<ForceUpdateResponse> succeed, OnFailed failed);

    // Cloud save.
    void GetGameCellList_New(OnSucceed<std::vector<GameCellDownloadDTO>> succeed, OnFailed failed);
    void UploadSave_New(const std::string& localFilePath, const std::string& cellID,
                        const std::string& checksum, int hoursNumber, int64_t dateUpdate,
                        const std::string& language, bool cheat, PlatformOS os,
                        OnSucceed<GameCellDTO> succeed, OnFailed failed);
    void DeleteSave_New(const std::string& cellID, OnSucceed<GameCellDTO> succeed, OnFailed failed);
    bool CheckCloudSaveInterval() const { return true; }

    // Older cloud-save and controller-configuration requests (status 200 only).
    void UploadSave(const std::string& localFilePath, const std::string& cellID, int hoursPlayed,
                    PlatformOS os, OnSucceed<CloudCellUploadResult> succeed, OnFailed failed);
    void GetGameCellList(OnSucceed<std::vector<CloudCellDataResult>> succeed, OnFailed failed);
    void GetGameCellInfo(const std::string& cellId, OnSucceed<CloudCellDataResult> succeed, OnFailed failed);
    void DeleteSave(const std::string& cellID, OnSucceed<CloudGameDataResult> succeed, OnFailed failed);
    void GetControllerCongifInfo(const std::string& controllerConfigID,
                                 OnSucceed<CloudControllerConfigResult> succeed, OnFailed failed);
    void UploadControllerConfig(const std::string& localFilePath, const std::string& controllerConfigID,
                                OnSucceed<CloudControllerConfigUploadResult> succeed, OnFailed failed);
    static constexpr const char* ControllerConfigID = "5e3a9c0d7b14f2a6c8d0e1f2";

    // Lobby and invitations.
    void CreateMachineRequest(const std::string& gameId, const std::string& gameVersion,
                              OnSucceed<LoobyDataResult> succeed, OnFailed failed);
    void FindMachineRequest(const std::string& gameId, const std::string& gameVersion,
                            const std::string& room, OnSucceed<LoobyDataResult> succeed, OnFailed failed);
    void QuickJoinMachineRequest(const std::string& gameId, const std::string& gameVersion,
                                 OnSucceed<LoobyDataResult> succeed, OnFailed failed);
    std::string GenerateLinkInviteToJoinRoom(const std::string& roomid) const;
    std::string GenerateLinkInviteFriend() const;

    // Remote configuration.
    void DownloadGameConfigFromServer();
    const std::vector<std::string>& GetUnderAgeAdBlockedRegions();
    const std::string& GetGameTitle();
    void DownloadControllerMappingFromServer();
    void DownloadLegalReferenceFromServer();
    void DownloadCountryRegulationIndexFromServer();

    // The base addresses ("" when not configured).
    const std::string& BaseAuthUrl() const { return BASE_AUTHEN_URL; }
    const std::string& BaseCloudUrl() const { return BASE_CLOUD_URL; }
    const std::string& BaseConfigUrl() const { return BASE_CONFIG_URL; }
    const std::string& BaseLobbyUrl() const { return BASE_LOBBY_URL; }
    engine::net::HttpClient* Http() const { return http_.get(); }

    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    enum class Family { Wide, Strict };  // statuses 200-202, or 200 only
    struct Envelope;
    using Reply = std::function<void(const engine::net::HttpResponse&)>;

    void send(engine::net::HttpRequest request, Reply reply);
    void authHeaders(engine::net::HttpRequest& request) const;
    void gameHeader(engine::net::HttpRequest& request) const;
    // Sends the request and reads its envelope: read takes data (and the whole answer) and gives the
    // result, or none when the answer lacks what the request needs (failure 102).
    template <class T>
    void call(engine::net::HttpRequest request, Family family, int transportCode, OnSucceed<T> succeed,
              OnFailed failed, std::function<std::optional<T>(const nlohmann::json& data)> read);
    void signIn(engine::net::HttpRequest request, bool stored, OnSucceed<TokenResult> succeed,
                OnFailed failed);
    void reportAdvertisingId();
    void uploadStep(std::shared_ptr<struct UploadChain> chain);
    void postStorage(std::shared_ptr<struct UploadChain> chain, std::string actionUrl,
                     std::vector<std::pair<std::string, std::string>> fields);
    void writeCellData(std::shared_ptr<struct UploadChain> chain);
    void roomRequest(const std::string& path, std::vector<std::pair<std::string, std::string>> form,
                     OnSucceed<LoobyDataResult> succeed, OnFailed failed);
    void CreateGameDataID(OnSucceed<CloudGameDataResult> succeed, OnFailed failed);
    void GetGameData(OnSucceed<std::vector<CloudGameDataResult>> succeed, OnFailed failed);
    void CreateGameCell(OnSucceed<CloudCellDataResult> succeed, OnFailed failed);
    void ProcessUploadSave(const std::string& localFilePath, const std::string& cellID, int hoursPlayed,
                           PlatformOS os, OnSucceed<CloudCellUploadResult> succeed, OnFailed failed);
    void GetListGameCell(OnSucceed<std::vector<CloudCellDataResult>> succeed, OnFailed failed);
    void CreateControllerCfg(OnSucceed<CloudControllerConfigResult> succeed, OnFailed failed);
    void ProcessUploadControllerCfg(const std::string& localFilePath, const std::string& controllerConfigID,
                                    OnSucceed<CloudControllerConfigUploadResult> succeed, OnFailed failed);
    // Runs next once a game-data id is held, fetching one first when none is.
    void withGameData(std::function<void()> next, OnFailed failed);
    void keepGameData(const std::string& id);
    bool online() const;
    int64_t nowMs() const;
    std::string currentLanguage() const;
    bool currentCheat() const;

    engine::Routine LegalReference();
    engine::Routine CountryRegulationIndex();
    engine::Routine ControllerMapping();
    engine::Routine RegionListDownload();
    std::string address(const std::string& link) const;
    static void fire(const std::function<void(const std::string&)>& hook);
    // The file an upload posts; a missing or unreadable one fails the request at once.
    static std::optional<std::vector<uint8_t>> readUploadFile(const std::string& path,
                                                              const OnFailed& onFailed);

    std::string BASE_AUTHEN_URL, BASE_CLOUD_URL, BASE_CONFIG_URL, BASE_LOBBY_URL;
    std::string accessToken;
    bool isAuthenticated = false;
    int64_t expireDate = 0, curservertime = 0, curlocaltime = 0;
    std::string playerID, gameInfoID, gameDataID;
    std::string authCode, businessToken;
    OnSucceed<TokenResult> succeed;
    OnFailed failed;
    std::vector<std::string> adBlockedRegions;
    std::string gameTitle;

    std::unique_ptr<engine::net::HttpClient> http_;
    std::unique_ptr<platform::SecureStore> secure_;
    bool constructedClock_ = false;
};

// Dates of the backend, "dd/MM/yyyy HH:mm:ss", as milliseconds of that calendar time read as UTC.
std::optional<int64_t> ParseBackendDate(const std::string& text);
std::string FormatDate(int64_t ms, const char* pattern);

}  // namespace Brenwick
