#include "backend/OstrineSDK.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "app/GameConfigs.h"
#include "backend/IIndexLinks.h"
#include "backend/RemoteFetch.h"
#include "consent/IndexNumber.h"
#include "consent/LegalIndexRules.h"
#include "engine/core/Container.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "engine/net/WebAddress.h"
#include "platform/advertising/AdvertisingId.h"
#include "platform/securestore/SecureStore.h"
#include "platform/truststore/TrustStore.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/OstrineDebug.h"

namespace Brenwick {

using app::GameConfigs;
using engine::net::HttpRequest;
using engine::net::HttpResponse;
using nlohmann::json;

namespace {

constexpr const char* kInvalidAnswer = "Invalid answer from the backend";

bool writeSetting(const std::string& name, const std::string& text) {
    return engine::files::writeAtomic(GameConfigs::SETTING_PATH() + "/" + name, text);
}

// "https://host/word/" from a host setting; "" when none is set or it is not acceptable. The setting is
// read as the HTTP client will read the address, so the host checked is the host connected to.
std::string baseAddress(const std::string& setting, const char* word) {
    if (setting.empty())
        return "";
    std::string text = setting;
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    bool plain = text.rfind("http://", 0) == 0;
    if (!plain && text.rfind("https://", 0) != 0)
        text = "https://" + text;
    auto address = engine::net::parseWebAddress(text);
    if (!address || address->hasUserInfo || address->hasQueryOrFragment || address->path != "/") {
        MyClasses::OstrineDebug::LogError(
            "API", "the backend host setting is not a host: " + engine::Log::printable(setting, 200));
        return "";
    }
    if (plain && !engine::net::isLoopbackHost(address->host)) {
        MyClasses::OstrineDebug::LogError("API", "plain http is refused for the backend host " + address->host);
        return "";
    }
    return address->scheme + "://" + address->authority() + "/" + word + "/";
}

// https anywhere; http only to a loopback host when the backend itself is set to plain http on loopback.
bool acceptableUploadAddress(const std::string& url, const std::string& cloudBase) {
    auto address = engine::net::parseWebAddress(url);
    if (!address)
        return false;
    if (address->scheme == "https")
        return true;
    return cloudBase.rfind("http://", 0) == 0 && engine::net::isFetchableAddress(url);
}

std::string boolText(bool b) {
    return b ? "True" : "False";
}

std::string percentEncode(const std::string& s) {
    return engine::net::percentEncode(s);
}

// A country index as the consent rules read it: "countries", rows with text "id" and "type" and an
// integer "age".
bool validCountryIndex(const json& index) {
    if (!index.is_object() || !index.contains("countries") || !index["countries"].is_array())
        return false;
    for (const auto& row : index["countries"]) {
        if (!row.is_object() || !row.contains("id") || !row["id"].is_string() || !row.contains("type") ||
            !row["type"].is_string())
            return false;
        try {
            consent::IndexNumber(row, "age");
        } catch (const std::exception&) {
            return false;
        }
    }
    return true;
}

// A downloaded document, depth-limited; none when it does not read.
std::optional<json> parseJson(const std::string& text) {
    json j = engine::json::parseUntrusted(text);
    if (j.is_discarded())
        return std::nullopt;
    return j;
}

}  // namespace

// ---- dates -----------------------------------------------------------------------------------------

std::optional<int64_t> ParseBackendDate(const std::string& text) {
    // Exactly "dd/MM/yyyy HH:mm:ss".
    if (text.size() != 19)
        return std::nullopt;
    const char* pattern = "dd/dd/dddd dd:dd:dd";
    for (size_t i = 0; i < 19; ++i) {
        if (pattern[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != pattern[i])
            return std::nullopt;
    }
    auto num = [&](size_t at, size_t n) { return std::stoi(text.substr(at, n)); };
    std::tm tm{};
    tm.tm_mday = num(0, 2);
    tm.tm_mon = num(3, 2) - 1;
    tm.tm_year = num(6, 4) - 1900;
    tm.tm_hour = num(11, 2);
    tm.tm_min = num(14, 2);
    tm.tm_sec = num(17, 2);
    if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_hour > 23 || tm.tm_min > 59 ||
        tm.tm_sec > 59)
        return std::nullopt;
    std::tm check = tm;
    time_t t = timegm(&check);
    if (check.tm_mday != tm.tm_mday || check.tm_mon != tm.tm_mon)  // 31/02 and the like
        return std::nullopt;
    return static_cast<int64_t>(t) * 1000;
}

std::string FormatDate(int64_t ms, const char* pattern) {
    time_t t = static_cast<time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char out[64];
    std::strftime(out, sizeof out, pattern, &tm);
    return out;
}

// ---- frame -----------------------------------------------------------------------------------------

struct OstrineSDK::Envelope {
    int status = 0;
    int code = 0;
    std::string message;
    json data;
    json whole;
};

namespace {

// The envelope of an answer: a JSON object with an integer "status"; none for anything else.
std::optional<json> envelopeOf(const std::string& body) {
    auto j = parseJson(body);
    if (!j || !j->is_object() || !j->contains("status") || !(*j)["status"].is_number_integer())
        return std::nullopt;
    return j;
}

bool successStatus(int status, bool wide) {
    return wide ? (status >= 200 && status <= 202) : status == 200;
}

// The backend's code and message of a failure envelope; a missing code stays 0 and a missing message "".
template <class Json>
std::pair<int, std::string> failureOf(const Json& envelope) {
    int code = envelope.contains("code") && envelope["code"].is_number_integer()
                   ? envelope["code"].template get<int>()
                   : 0;
    std::string message = envelope.contains("message") && envelope["message"].is_string()
                              ? envelope["message"].template get<std::string>()
                              : "";
    return {code, message};
}

}  // namespace

OstrineSDK::OstrineSDK() = default;

std::optional<std::vector<uint8_t>> OstrineSDK::readUploadFile(const std::string& path,
                                                               const OnFailed& onFailed) {
    auto bytes = engine::files::readBytes(path);
    if (!bytes && onFailed)
        onFailed(ERR_FILE_NOT_FOUND, "File not found");
    return bytes;
}
OstrineSDK::~OstrineSDK() {
    RemoteFetch::ClearClient(http_.get());
}

void OstrineSDK::awake() {
    auto& w = world();
    expireDate = curservertime = curlocaltime = nowMs();
    BASE_AUTHEN_URL = baseAddress(w.settings().get(kHostSetting, ""), "kelvo");
    BASE_CLOUD_URL = baseAddress(w.settings().get(kHostSetting, ""), "api");
    BASE_CONFIG_URL = baseAddress(w.settings().get(kHostSetting, ""), "OstrineStandalone");
    BASE_LOBBY_URL = baseAddress(w.settings().get(kLobbyHostSetting, ""), "lobby");

    auto options = engine::net::HttpClient::Options::fromSettings(w.settings());
    options.extraTrustPem = platform::TrustStore::AddedCertificates(w.settings());
    http_ = std::make_unique<engine::net::HttpClient>(options);
    http_->attach(w);
    RemoteFetch::SetClient(http_.get());

    // The tokens live in the secure store; older runs kept them in the preferences.
    secure_ = std::make_unique<platform::SecureStore>(
        platform::SecureStore::DefaultFile(w.application().persistentDataPath()));
    // A token leaves the preferences only once the store holds it on disk; until a write succeeds it
    // stays there (and is used from memory in this run).
    for (const char* key : {TOKEN_STRING, TOKEN_REFRESH}) {
        if (!w.prefs().hasKey(key))
            continue;
        if (secure_->get(key) || secure_->set(key, w.prefs().getString(key)))
            w.prefs().deleteKey(key);
        else
            MyClasses::OstrineDebug::LogError("API",
                                        "the secure store cannot be written; the token stays where it was");
    }
    accessToken = secure_->get(TOKEN_STRING).value_or("");
    gameDataID.clear();
}

void OstrineSDK::start() {
    if (online())
        GetServerTime();
}

void OstrineSDK::onDestroy() {
    RemoteFetch::ClearClient(http_.get());
    http_.reset();
}

bool OstrineSDK::online() const {
    return world().application().internetReachability() != engine::NetworkReachability::NotReachable;
}

int64_t OstrineSDK::nowMs() const {
    return world().clock().utcNowMs();
}

std::string OstrineSDK::currentLanguage() const {
    return saveLanguage ? saveLanguage() : "";
}

bool OstrineSDK::currentCheat() const {
    return cheatEnabled ? cheatEnabled() : false;
}

std::string OstrineSDK::GameDataID() const {
    return world().prefs().getString(GAME_DATA_ID, "");
}

void OstrineSDK::ClearToken() {
    accessToken.clear();
    isAuthenticated = false;
    if (secure_)
        secure_->erase(TOKEN_STRING);
    world().prefs().deleteKey(TOKEN_STRING);
}

void OstrineSDK::send(HttpRequest request, Reply reply) {
    HttpResponse refused;
    if (request.url.empty())
        refused.error = "no server configured";
    else if (!online())
        refused.error = "no connection";
    else if (!http_)
        refused.error = "no HTTP client";
    if (!refused.error.empty()) {
        reply(refused);
        return;
    }
    http_->send(std::move(request), [reply = std::move(reply)](HttpResponse r) { reply(r); });
}

void OstrineSDK::authHeaders(HttpRequest& request) const {
    request.headers.emplace_back("X-Authorization", "Bearer " + accessToken);
    gameHeader(request);
}

void OstrineSDK::gameHeader(HttpRequest& request) const {
    request.headers.emplace_back("X-Game", GameConfigs::gameKey());
}

template <class T>
void OstrineSDK::call(HttpRequest request, Family family, int transportCode, OnSucceed<T> onSucceed,
                      OnFailed onFailed, std::function<std::optional<T>(const json& data)> read) {
    bool wide = family == Family::Wide;
    send(std::move(request), [=](const HttpResponse& r) {
        if (r.failed()) {
            if (onFailed)
                onFailed(transportCode, r.errorText());
            return;
        }
        auto envelope = envelopeOf(r.body);
        if (!envelope) {
            if (onFailed)
                onFailed(ERR_EXCEPTION, kInvalidAnswer);
            return;
        }
        int status = (*envelope)["status"].get<int>();
        if (!successStatus(status, wide)) {
            auto [code, message] = failureOf(*envelope);
            if (onFailed)
                onFailed(code, message);
            return;
        }
        json data = envelope->contains("data") ? (*envelope)["data"] : json();
        std::optional<T> value = read(data);
        if (!value) {
            if (onFailed)
                onFailed(ERR_EXCEPTION, kInvalidAnswer);
            return;
        }
        if (onSucceed)
            onSucceed(std::move(*value));
    });
}

// ---- token and clock -------------------------------------------------------------------------------

bool OstrineSDK::isAccessTokenValid(OnSucceed<bool> cbresult) {
    if (!cbresult)
        return !accessToken.empty() && isAccessTokenNotExpired();
    if (accessToken.empty() || !online()) {
        cbresult(false);
        return true;
    }
    isAccessTokenNotExpired(std::move(cbresult));
    return true;
}

bool OstrineSDK::isAccessTokenNotExpired(OnSucceed<bool> cb) {
    expireDate = ParseBackendDate(world().prefs().getString(TOKEN_EXPIRE, "")).value_or(nowMs());
    if (cb && online())
        GetServerTime(std::move(cb));
    int64_t estimate = curservertime + (nowMs() - curlocaltime);
    return expireDate >= estimate;
}

void OstrineSDK::GetServerTime(OnSucceed<bool> onSucceed) {
    auto request =
        HttpRequest::postForm(BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "common/time", {{"T", "PD"}});
    auto answer = [this, onSucceed](OstrineSDK&, const HttpResponse& r) {
        curlocaltime = nowMs();
        std::optional<int64_t> server;
        if (!r.failed()) {
            auto envelope = envelopeOf(r.body);
            TokenResult data;
            if (envelope && successStatus((*envelope)["status"].get<int>(), true) &&
                envelope->contains("data") && FromJson((*envelope)["data"], data)) {
                try {
                    size_t used = 0;
                    int64_t ms = std::stoll(data.time, &used);
                    if (used == data.time.size())
                        server = ms;
                } catch (const std::exception&) {
                }
            }
        }
        curservertime = server.value_or(curlocaltime);  // a failed refresh drops the offset
        if (onSucceed)
            onSucceed(isAccessTokenNotExpired());
    };
    send(std::move(request), engine::bindRef(this, std::move(answer)));
}

// ---- authentication and player ---------------------------------------------------------------------

void OstrineSDK::AuthenticateGG(const std::string& code, OnSucceed<TokenResult> onSucceed, OnFailed onFailed,
                                const std::string& business) {
    succeed = std::move(onSucceed);
    failed = std::move(onFailed);
    authCode = code;
    businessToken = business;
    signIn(HttpRequest::postForm(BASE_AUTHEN_URL.empty() ? "" : BASE_AUTHEN_URL + "api/auth/google",
                                 {{"gameKey", GameConfigs::gameKey()}, {"authCode", code}}),
           true, nullptr, nullptr);
}

void OstrineSDK::AuthenticateGameCenter(const std::string& publicKeyURL, const std::string& player,
                                        const std::string& bundleID, const std::string& timestamp,
                                        const std::string& salt, const std::string& signature,
                                        const std::string& playerName, OnSucceed<TokenResult> onSucceed,
                                        OnFailed onFailed, const std::string& business) {
    succeed = std::move(onSucceed);
    failed = std::move(onFailed);
    businessToken = business;
    signIn(HttpRequest::postForm(BASE_AUTHEN_URL.empty() ? "" : BASE_AUTHEN_URL + "api/auth/apple",
                                 {{"publicKeyURL", publicKeyURL},
                                  {"playerID", player},
                                  {"bundleID", bundleID},
                                  {"timestamp", timestamp},
                                  {"salt", salt},
                                  {"signature", signature},
                                  {"playerName", playerName},
                                  {"gameKey", GameConfigs::gameKey()}}),
           true, nullptr, nullptr);
}

void OstrineSDK::AuthenticateFB(const std::string& fbToken, const std::string& userId,
                                OnSucceed<TokenResult> onSucceed, OnFailed onFailed,
                                const std::string& business) {
    signIn(
        HttpRequest::postForm(BASE_AUTHEN_URL.empty() ? "" : BASE_AUTHEN_URL + "api/auth/facebook",
                              {{"facebookToken", fbToken}, {"userId", userId}, {"businessToken", business}}),
        false, std::move(onSucceed), std::move(onFailed));
}

// stored: the callbacks are the component's fields as they stand when the answer arrives.
void OstrineSDK::signIn(HttpRequest request, bool stored, OnSucceed<TokenResult> ownSucceed,
                        OnFailed ownFailed) {
    auto fail = [this, stored, ownFailed](int code, const std::string& message) {
        const OnFailed& f = stored ? failed : ownFailed;
        if (f)
            f(code, message);
    };
    send(std::move(request), [=, this](const HttpResponse& r) {
        if (r.failed())
            return fail(ERR_UNAUTHORIZE, r.errorText());
        auto envelope = envelopeOf(r.body);
        TokenResult data;
        if (!envelope)
            return fail(ERR_EXCEPTION, kInvalidAnswer);
        if (!successStatus((*envelope)["status"].get<int>(), true)) {
            auto [code, message] = failureOf(*envelope);
            return fail(code, message);
        }
        if (!envelope->contains("data") || !FromJson((*envelope)["data"], data) || data.accessToken.empty())
            return fail(ERR_EXCEPTION, kInvalidAnswer);
        GetServerTime([=, this](bool) {
            auto expiry = ParseBackendDate(data.expireDate);
            if (!expiry)
                return fail(ERR_EXCEPTION, kInvalidAnswer);
            expireDate = *expiry;
            if (expireDate <= curservertime) {
                expireDate = nowMs();
                return fail(ERR_TOKEN_EXPIRED, "Token expired");
            }
            isAuthenticated = true;
            secure_->set(TOKEN_STRING, data.accessToken);
            secure_->set(TOKEN_REFRESH, data.refreshToken);
            world().prefs().setString(TOKEN_EXPIRE, data.expireDate);
            accessToken = data.accessToken;
            if (stored)
                reportAdvertisingId();
            const OnSucceed<TokenResult>& s = stored ? succeed : ownSucceed;
            if (s)
                s(data);
        });
    });
}

void OstrineSDK::reportAdvertisingId() {
    // Posted only with the user's consent to data collection, tracking allowed and an adult user.
    if (!GameConfigs::ConsentAccepted() || !isUnderAge || isUnderAge())
        return;
    platform::AdvertisingId::Request(world().settings(),
                                     [this](const std::string& id, bool tracking, const std::string& error) {
                                         if (tracking && error.empty() && !id.empty())
                                             trackingAdsId(id, nullptr, nullptr);
                                     });
}

void OstrineSDK::trackingAdsId(const std::string& adsId, OnSucceed<std::string> onSucceed,
                               OnFailed onFailed) {
    auto request =
        HttpRequest::postForm(BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "games/players/advertising",
                              {{"advertisingId", adsId}});
    authHeaders(request);
    call<std::string>(std::move(request), Family::Wide, ERR_UNAUTHORIZE, std::move(onSucceed),
                      std::move(onFailed), [](const json& data) -> std::optional<std::string> {
                          return data.is_string() ? data.get<std::string>() : data.dump();
                      });
}

void OstrineSDK::GetUserID_New(OnSucceed<std::string> onSucceed, OnFailed onFailed) {
    auto request = HttpRequest::get(BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "games/players/me");
    authHeaders(request);
    call<std::string>(
        std::move(request), Family::Wide, ERR_EXCEPTION,
        [this, onSucceed](std::string id) {
            playerID = id;
            if (onSucceed)
                onSucceed(id);
        },
        std::move(onFailed),
        [](const json& data) -> std::optional<std::string> {
            if (!data.is_object() || !data.contains("playerId") || !data["playerId"].is_string())
                return std::nullopt;
            return data["playerId"].get<std::string>();
        });
}

namespace {
std::optional<int> intData(const json& data) {
    if (data.is_number_integer())
        return data.get<int>();
    if (data.is_string()) {
        try {
            size_t used = 0;
            int v = std::stoi(data.get<std::string>(), &used);
            if (used == data.get<std::string>().size())
                return v;
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}
}  // namespace

void OstrineSDK::GetUserAge(OnSucceed<int> onSucceed, OnFailed onFailed) {
    auto request = HttpRequest::get(BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "games/players/me/age");
    authHeaders(request);
    call<int>(std::move(request), Family::Wide, ERR_EXCEPTION, std::move(onSucceed), std::move(onFailed),
              intData);
}

void OstrineSDK::UpdateUserAge(int userAge, OnSucceed<int> onSucceed, OnFailed onFailed) {
    auto request =
        HttpRequest::postForm(BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "games/players/me/age",
                              {{"age", std::to_string(userAge)}});
    request.headers.emplace_back("X-HTTP-Method-Override", "PUT");
    authHeaders(request);
    call<int>(std::move(request), Family::Wide, ERR_EXCEPTION, std::move(onSucceed), std::move(onFailed),
              intData);
}

void OstrineSDK::sendSubcriberMail(const std::string& mail, OnSucceedSubMail onSucceed,
                                   OnFailedSubMail onFailed) {
    auto request = HttpRequest::get(
        BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "common/mailchimp/subscribed/" + mail);
    gameHeader(request);
    // The record travels as JSON text in data.
    call<std::string>(
        std::move(request), Family::Wide, ERR_EXCEPTION,
        [onSucceed, onFailed](std::string text) {
            auto record = parseJson(text);
            MailChimpResultOK ok;
            if (!record || !FromJson(*record, ok)) {
                if (onFailed)
                    onFailed(std::to_string(ERR_EXCEPTION), kInvalidAnswer);
                return;
            }
            if (ok.status == "subscribed") {
                if (onSucceed)
                    onSucceed(ok.status);
                return;
            }
            MailChimpResult other;
            FromJson(*record, other);
            if (onFailed)
                onFailed(other.title, other.detail);
        },
        [onFailed](int code, const std::string& message) {
            if (onFailed)
                onFailed(std::to_string(code), message);
        },
        [](const json& data) -> std::optional<std::string> {
            if (!data.is_string())
                return std::nullopt;
            return data.get<std::string>();
        });
}

void OstrineSDK::onCheckNewVersionAvaiable(const std::string& /*gameKey*/, int version, PlatformOS os,
                                           OnSucceed<ForceUpdateResponse> onSucceed, OnFailed onFailed) {
    auto request = HttpRequest::get(BASE_CLOUD_URL.empty() ? ""
                                                           : BASE_CLOUD_URL + "common/update/force/" +
                                                                 std::to_string(static_cast<int>(os)) + "/" +
                                                                 std::to_string(version));
    gameHeader(request);
    call<ForceUpdateResponse>(std::move(request), Family::Wide, ERR_EXCEPTION, std::move(onSucceed),
                              std::move(onFailed),
                              [](const json& data) -> std::optional<ForceUpdateResponse> {
                                  ForceUpdateResponse r;
                                  if (!FromJson(data, r))
                                      return std::nullopt;
                                  return r;
                              });
}

// ---- cloud save ------------------------------------------------------------------------------------

void OstrineSDK::GetGameCellList_New(OnSucceed<std::vector<GameCellDownloadDTO>> onSucceed,
                                     OnFailed onFailed) {
    auto request =
        HttpRequest::get(BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "games/cloud/download/cells/data");
    authHeaders(request);
    call<std::vector<GameCellDownloadDTO>>(
        std::move(request), Family::Wide, ERR_EXCEPTION, std::move(onSucceed), std::move(onFailed),
        [](const json& data) { return ListFromJson<GameCellDownloadDTO>(data); });
}

struct UploadChain {
    std::string localFilePath, cellID, checksum;
    int hoursNumber = 0;
    int64_t dateUpdate = 0;
    std::string language;
    bool cheat = false;
    OstrineSDK::PlatformOS os = OstrineSDK::PlatformOS::UNKNOWN;
    OstrineSDK::OnSucceed<GameCellDTO> succeed;
    OstrineSDK::OnFailed failed;

    void fail(int code, const std::string& message) const {
        if (failed)
            failed(code, message);
    }
};

namespace {
std::optional<GameCellDTO> cellData(const json& data) {
    GameCellDTO cell;
    if (!FromJson(data, cell))
        return std::nullopt;
    return cell;
}
}  // namespace

void OstrineSDK::UploadSave_New(const std::string& localFilePath, const std::string& cellID,
                                const std::string& checksum, int hoursNumber, int64_t dateUpdate,
                                const std::string& language, bool cheat, PlatformOS os,
                                OnSucceed<GameCellDTO> onSucceed, OnFailed onFailed) {
    auto chain = std::make_shared<UploadChain>(UploadChain{localFilePath, cellID, checksum, hoursNumber,
                                                           dateUpdate, language, cheat, os,
                                                           std::move(onSucceed), std::move(onFailed)});
    if (!isAuthenticated) {
        chain->fail(ERR_UNAUTHORIZE, "Unauthorized");
        return;
    }
    uploadStep(chain);
}

void OstrineSDK::uploadStep(std::shared_ptr<UploadChain> chain) {
    if (chain->cellID.empty()) {
        auto request =
            HttpRequest::postForm(BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "games/cloud/cells",
                                  {{"platform", std::to_string(static_cast<int>(chain->os))},
                                   {"lang", currentLanguage()},
                                   {"cheat", boolText(currentCheat())},
                                   {"category", std::to_string(GameConfigs::indexGame())}});
        authHeaders(request);
        call<GameCellDTO>(
            std::move(request), Family::Wide, ERR_EXCEPTION,
            [this, chain](GameCellDTO cell) {
                chain->cellID = cell.gameCellId;
                uploadStep(chain);
            },
            [chain](int code, const std::string& message) { chain->fail(code, message); },
            [](const json& data) -> std::optional<GameCellDTO> {
                auto cell = cellData(data);
                if (!cell || cell->gameCellId.empty())  // without an id the chain cannot go on
                    return std::nullopt;
                return cell;
            });
        return;
    }
    auto request =
        HttpRequest::get(BASE_CLOUD_URL.empty() ? ""
                                                : BASE_CLOUD_URL + "games/cloud/upload/header/cells/" +
                                                      percentEncode(chain->cellID));
    authHeaders(request);
    // Read with an order-keeping reader: the storage expects the form's fields in the order given.
    send(std::move(request), [this, chain](const HttpResponse& r) {
        if (r.failed())
            return chain->fail(ERR_EXCEPTION, r.errorText());
        auto envelope = engine::json::depthWithin(r.body)
                            ? nlohmann::ordered_json::parse(r.body, nullptr, false)
                            : nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
        if (envelope.is_discarded() || !envelope.is_object() || !envelope.contains("status") ||
            !envelope["status"].is_number_integer())
            return chain->fail(ERR_EXCEPTION, kInvalidAnswer);
        int status = envelope["status"].get<int>();
        if (!successStatus(status, true)) {
            auto [code, message] = failureOf(envelope);
            return chain->fail(code, message);
        }
        if (!envelope.contains("data") || !envelope["data"].is_object())
            return chain->fail(ERR_EXCEPTION, kInvalidAnswer);
        std::string actionUrl;
        std::vector<std::pair<std::string, std::string>> fields;
        for (const auto& [key, value] : envelope["data"].items()) {
            std::string text = value.is_string() ? value.get<std::string>() : value.dump();
            if (key == "actionUrl")
                actionUrl = text;
            else
                fields.emplace_back(key, text);
        }
        postStorage(chain, std::move(actionUrl), std::move(fields));
    });
}

void OstrineSDK::postStorage(std::shared_ptr<UploadChain> chain, std::string actionUrl,
                             std::vector<std::pair<std::string, std::string>> fields) {
    // The file is read from disk; a path is never handed to the HTTP client as an address.
    auto bytes = engine::files::readBytes(chain->localFilePath);
    if (!bytes)
        return chain->fail(ERR_FILE_NOT_FOUND, "File not found");
    if (actionUrl.empty())
        return chain->fail(ERR_EXCEPTION, "no storage address");
    if (!acceptableUploadAddress(actionUrl, BASE_CLOUD_URL))
        return chain->fail(ERR_EXCEPTION, "the storage address is not https");
    std::vector<engine::net::MultipartPart> parts;
    for (auto& [name, value] : fields)
        parts.push_back({name, value, "", ""});
    parts.push_back({"Content-Type", "text/plain", "", ""});
    parts.push_back(
        {"file", std::string(bytes->begin(), bytes->end()), chain->cellID, "application/octet-stream"});
    send(HttpRequest::postMultipart(std::move(actionUrl), std::move(parts)),
         [this, chain](const HttpResponse& r) {
             if (r.failed())
                 return chain->fail(ERR_EXCEPTION, r.errorText());
             writeCellData(chain);  // the storage's answer body is not read
         });
}

void OstrineSDK::writeCellData(std::shared_ptr<UploadChain> chain) {
    auto request = HttpRequest::postForm(
        BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "games/cloud/cells/" + percentEncode(chain->cellID),
        {{"id", chain->cellID},
         {"checksum", chain->checksum},
         {"hoursNumber", std::to_string(chain->hoursNumber)},
         {"updateDate", std::to_string(chain->dateUpdate)},
         {"platform", std::to_string(static_cast<int>(chain->os))},
         {"lang", currentLanguage()},
         {"cheat", boolText(currentCheat())},
         {"category", std::to_string(GameConfigs::indexGame())}});
    request.headers.emplace_back("X-HTTP-Method-Override", "PUT");
    authHeaders(request);
    call<GameCellDTO>(
        std::move(request), Family::Wide, ERR_EXCEPTION,
        [this, chain](GameCellDTO cell) {
            if (!chain->succeed)
                return;
            int64_t local = nowMs() + world().clock().localOffsetSeconds(nowMs()) * 1000;
            world().prefs().setString(CLOUD_SAVE_LAST_TIMESTAMP, FormatDate(local, "%m/%d/%Y %H:%M:%S"));
            chain->succeed(std::move(cell));
        },
        [chain](int code, const std::string& message) { chain->fail(code, message); }, cellData);
}

void OstrineSDK::DeleteSave_New(const std::string& cellID, OnSucceed<GameCellDTO> onSucceed,
                                OnFailed onFailed) {
    auto request = HttpRequest::postForm(
        BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "games/cloud/cells/" + percentEncode(cellID),
        {{"gameCellId", cellID}});
    request.headers.emplace_back("X-HTTP-Method-Override", "DELETE");
    authHeaders(request);
    call<GameCellDTO>(std::move(request), Family::Wide, ERR_EXCEPTION, std::move(onSucceed),
                      std::move(onFailed), cellData);
}

// ---- older cloud save ------------------------------------------------------------------------------

namespace {

template <class T>
std::optional<T> recordData(const json& data) {
    T r;
    if (!FromJson(data, r))
        return std::nullopt;
    return r;
}

// A list under "datas", or a single record taken as a list of one.
template <class T>
std::optional<std::vector<T>> datasList(const json& data) {
    if (data.is_object() && data.contains("datas"))
        return ListFromJson<T>(data["datas"]);
    if (data.is_array())
        return ListFromJson<T>(data);
    if (auto one = recordData<T>(data))
        return std::vector<T>{*one};
    return std::nullopt;
}

const char* platformName(OstrineSDK::PlatformOS os) {
    switch (os) {
        case OstrineSDK::PlatformOS::PC:
            return "PC";
        case OstrineSDK::PlatformOS::iOS:
            return "iOS";
        case OstrineSDK::PlatformOS::Android:
            return "Android";
        default:
            return "UNKNOWN";
    }
}

}  // namespace

void OstrineSDK::keepGameData(const std::string& id) {
    gameDataID = id;
    world().prefs().setString(GAME_DATA_ID, id);
}

void OstrineSDK::CreateGameDataID(OnSucceed<CloudGameDataResult> onSucceed, OnFailed onFailed) {
    auto request = HttpRequest::postForm(BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "createGameData",
                                         {{"gameInfoId", gameInfoID}});
    authHeaders(request);
    call<CloudGameDataResult>(std::move(request), Family::Strict, ERR_EXCEPTION, std::move(onSucceed),
                              std::move(onFailed), recordData<CloudGameDataResult>);
}

void OstrineSDK::GetGameData(OnSucceed<std::vector<CloudGameDataResult>> onSucceed, OnFailed onFailed) {
    auto request = HttpRequest::postForm(BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "gameDataInfo",
                                         {{"gameInfoId", gameInfoID}});
    authHeaders(request);
    call<std::vector<CloudGameDataResult>>(std::move(request), Family::Strict, ERR_EXCEPTION,
                                           std::move(onSucceed), std::move(onFailed),
                                           datasList<CloudGameDataResult>);
}

void OstrineSDK::CreateGameCell(OnSucceed<CloudCellDataResult> onSucceed, OnFailed onFailed) {
    auto request = HttpRequest::postForm(BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "createGameCell",
                                         {{"gameDataId", gameDataID}});
    authHeaders(request);
    call<CloudCellDataResult>(std::move(request), Family::Strict, ERR_EXCEPTION, std::move(onSucceed),
                              std::move(onFailed), recordData<CloudCellDataResult>);
}

void OstrineSDK::ProcessUploadSave(const std::string& localFilePath, const std::string& cellID,
                                   int hoursPlayed, PlatformOS os, OnSucceed<CloudCellUploadResult> onSucceed,
                                   OnFailed onFailed) {
    auto bytes = readUploadFile(localFilePath, onFailed);
    if (!bytes)
        return;
    auto request =
        HttpRequest::postMultipart(BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "saveGameCell",
                                   {{"file", std::string(bytes->begin(), bytes->end()), "save", "text/plain"},
                                    {"gameCellId", cellID, "", ""},
                                    {"hoursNumber", std::to_string(hoursPlayed), "", ""},
                                    {"platformOs", platformName(os), "", ""}});
    authHeaders(request);
    call<CloudCellUploadResult>(std::move(request), Family::Strict, ERR_EXCEPTION, std::move(onSucceed),
                                std::move(onFailed), recordData<CloudCellUploadResult>);
}

void OstrineSDK::GetListGameCell(OnSucceed<std::vector<CloudCellDataResult>> onSucceed, OnFailed onFailed) {
    auto request = HttpRequest::get(
        BASE_CLOUD_URL.empty()
            ? ""
            : BASE_CLOUD_URL + "getGameCellByGameData?gameDataId=" + percentEncode(gameDataID));
    authHeaders(request);
    call<std::vector<CloudCellDataResult>>(
        std::move(request), Family::Strict, ERR_EXCEPTION, std::move(onSucceed), std::move(onFailed),
        [](const json& data) -> std::optional<std::vector<CloudCellDataResult>> {
            if (!data.is_object() || !data.contains("datas"))
                return std::nullopt;
            return ListFromJson<CloudCellDataResult>(data["datas"]);
        });
}

void OstrineSDK::GetGameCellInfo(const std::string& cellId, OnSucceed<CloudCellDataResult> onSucceed,
                                 OnFailed onFailed) {
    auto request = HttpRequest::get(
        BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "getGameCell?gameCellId=" + percentEncode(cellId));
    authHeaders(request);
    call<CloudCellDataResult>(std::move(request), Family::Strict, ERR_EXCEPTION, std::move(onSucceed),
                              std::move(onFailed), recordData<CloudCellDataResult>);
}

void OstrineSDK::DeleteSave(const std::string& cellID, OnSucceed<CloudGameDataResult> onSucceed,
                            OnFailed onFailed) {
    auto request = HttpRequest::postForm(BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "deleteGameCell",
                                         {{"gameCellId", cellID}});
    authHeaders(request);
    call<CloudGameDataResult>(std::move(request), Family::Strict, ERR_EXCEPTION, std::move(onSucceed),
                              std::move(onFailed), recordData<CloudGameDataResult>);
}

void OstrineSDK::GetControllerCongifInfo(const std::string& controllerConfigID,
                                         OnSucceed<CloudControllerConfigResult> onSucceed,
                                         OnFailed onFailed) {
    auto request = HttpRequest::get(
        BASE_CLOUD_URL.empty()
            ? ""
            : BASE_CLOUD_URL + "getControllerConfig?controllerConfigId=" + percentEncode(controllerConfigID));
    authHeaders(request);
    call<CloudControllerConfigResult>(std::move(request), Family::Strict, ERR_EXCEPTION, std::move(onSucceed),
                                      std::move(onFailed), recordData<CloudControllerConfigResult>);
}

void OstrineSDK::CreateControllerCfg(OnSucceed<CloudControllerConfigResult> onSucceed, OnFailed onFailed) {
    auto request =
        HttpRequest::postForm(BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "createControllerConfig",
                              {{"gameDataId", gameDataID}});
    authHeaders(request);
    call<CloudControllerConfigResult>(std::move(request), Family::Strict, ERR_EXCEPTION, std::move(onSucceed),
                                      std::move(onFailed), recordData<CloudControllerConfigResult>);
}

void OstrineSDK::ProcessUploadControllerCfg(const std::string& localFilePath,
                                            const std::string& controllerConfigID,
                                            OnSucceed<CloudControllerConfigUploadResult> onSucceed,
                                            OnFailed onFailed) {
    auto bytes = readUploadFile(localFilePath, onFailed);
    if (!bytes)
        return;
    auto request =
        HttpRequest::postMultipart(BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "updateControllerConfig",
                                   {{"file", std::string(bytes->begin(), bytes->end()), "save", "text/plain"},
                                    {"controllerConfigId", controllerConfigID, "", ""}});
    authHeaders(request);
    call<CloudControllerConfigUploadResult>(std::move(request), Family::Strict, ERR_EXCEPTION,
                                            std::move(onSucceed), std::move(onFailed),
                                            recordData<CloudControllerConfigUploadResult>);
}

void OstrineSDK::withGameData(std::function<void()> next, OnFailed onFailed) {
    if (!gameDataID.empty())
        return next();
    CreateGameDataID(
        [this, next](CloudGameDataResult data) {
            keepGameData(data._id);
            next();
        },
        std::move(onFailed));
}

void OstrineSDK::UploadSave(const std::string& localFilePath, const std::string& cellID, int hoursPlayed,
                            PlatformOS os, OnSucceed<CloudCellUploadResult> onSucceed, OnFailed onFailed) {
    if (!isAuthenticated) {
        if (onFailed)
            onFailed(ERR_UNAUTHORIZE, "Unauthorized");
        return;
    }
    int64_t local = nowMs() + world().clock().localOffsetSeconds(nowMs()) * 1000;
    world().prefs().setString(CLOUD_SAVE_LAST_TIMESTAMP, FormatDate(local, "%m/%d/%Y %H:%M:%S"));
    withGameData(
        [=, this] {
            if (!cellID.empty())
                return ProcessUploadSave(localFilePath, cellID, hoursPlayed, os, onSucceed, onFailed);
            CreateGameCell(
                [=, this](CloudCellDataResult cell) {
                    ProcessUploadSave(localFilePath, cell._id, hoursPlayed, os, onSucceed, onFailed);
                },
                onFailed);
        },
        onFailed);
}

void OstrineSDK::GetGameCellList(OnSucceed<std::vector<CloudCellDataResult>> onSucceed, OnFailed onFailed) {
    if (!gameDataID.empty())
        return GetListGameCell(std::move(onSucceed), std::move(onFailed));
    GetGameData(
        [=, this](std::vector<CloudGameDataResult> data) {
            if (data.empty()) {
                if (onFailed)
                    onFailed(ERR_EXCEPTION, "Exception");
                return;
            }
            keepGameData(data.front()._id);
            GetListGameCell(onSucceed, onFailed);
        },
        onFailed);
}

void OstrineSDK::UploadControllerConfig(const std::string& localFilePath,
                                        const std::string& controllerConfigID,
                                        OnSucceed<CloudControllerConfigUploadResult> onSucceed,
                                        OnFailed onFailed) {
    if (!isAuthenticated) {
        if (onFailed)
            onFailed(ERR_UNAUTHORIZE, "Unauthorized");
        return;
    }
    withGameData(
        [=, this] {
            if (!controllerConfigID.empty())
                return ProcessUploadControllerCfg(localFilePath, controllerConfigID, onSucceed, onFailed);
            CreateControllerCfg(
                [=, this](CloudControllerConfigResult config) {
                    ProcessUploadControllerCfg(localFilePath, config._id, onSucceed, onFailed);
                },
                onFailed);
        },
        onFailed);
}

// ---- lobby -----------------------------------------------------------------------------------------

void OstrineSDK::roomRequest(const std::string& path, std::vector<std::pair<std::string, std::string>> form,
                             OnSucceed<LoobyDataResult> onSucceed, OnFailed onFailed) {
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
std::string inviteText(const std::string& key) {
    std::string text = MyClasses::MyLocalizationManager::LoadKey(key);
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 3, "{0}") == 0) {
            out += GameConfigs::gameAlias();
            i += 3;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string lowerText(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

std::string OstrineSDK::GenerateLinkInviteToJoinRoom(const std::string& roomid) const {
    return inviteText("_MULTIPLAYER_INVITE_JOIN_ROOM") + BASE_CLOUD_URL + "invite/" +
           lowerText(GameConfigs::GameCode()) + "?goto=multiplayer&room=" + percentEncode(roomid);
}

std::string OstrineSDK::GenerateLinkInviteFriend() const {
    return inviteText("_INVITE_FRIENDS") + BASE_CLOUD_URL + "invite/" + lowerText(GameConfigs::GameCode()) +
           "?goto=invite";
}

// ---- remote configuration --------------------------------------------------------------------------

std::string OstrineSDK::address(const std::string& link) const {
    // A device without a connection sends nothing.
    if (!online())
        return "";
    return link;
}

void OstrineSDK::fire(const std::function<void(const std::string&)>& hook) {
    if (hook)
        hook("");
}

void OstrineSDK::DownloadGameConfigFromServer() {
    startRoutine(RegionListDownload());
}

const std::vector<std::string>& OstrineSDK::GetUnderAgeAdBlockedRegions() {
    if (adBlockedRegions.empty())
        DownloadGameConfigFromServer();
    return adBlockedRegions;
}

const std::string& OstrineSDK::GetGameTitle() {
    if (gameTitle.empty())
        DownloadGameConfigFromServer();
    return gameTitle;
}

void OstrineSDK::DownloadLegalReferenceFromServer() {
    startRoutine(LegalReference());
}

void OstrineSDK::DownloadCountryRegulationIndexFromServer() {
    startRoutine(CountryRegulationIndex());
}

void OstrineSDK::DownloadControllerMappingFromServer() {
    startRoutine(ControllerMapping());
}

engine::Routine OstrineSDK::RegionListDownload() {
    auto pending = RemoteFetch::Start(address(BASE_CONFIG_URL.empty() ? "" : BASE_CONFIG_URL + "config.txt"));
    co_await engine::waitUntil([p = pending.get()] { return p->done; });
    const auto& result = pending->result;
    if (!result.ok) {
        MyClasses::OstrineDebug::LogError("API", "region list: " + result.error);
        co_return;
    }
    auto list = parseJson(result.body);
    if (!list || !list->is_object()) {
        MyClasses::OstrineDebug::LogError("API", "region list: not a JSON object");
        co_return;
    }
    std::vector<std::string> countries;
    if (list->contains("RESPONSE") && (*list)["RESPONSE"].is_array())
        for (const auto& row : (*list)["RESPONSE"])
            if (row.is_object() && row.contains("country") && row["country"].is_string())
                countries.push_back(row["country"].get<std::string>());
    adBlockedRegions = std::move(countries);
    if (list->contains("configuration") && (*list)["configuration"].is_object()) {
        const auto& config = (*list)["configuration"];
        std::string useLocal =
            config.value("uselocalname", json("")).is_string() ? config.value("uselocalname", "") : "";
        if (useLocal == "1")
            gameTitle = world().application().info().productName;
        else if (config.contains("name") && config["name"].is_string())
            gameTitle = config["name"].get<std::string>();
    }
}

engine::Routine OstrineSDK::LegalReference() {
    auto* links = world().container().tryResolve<IIndexLinks>();
    auto pending = RemoteFetch::Start(address(links ? links->LinkLegalFeedIndex() : ""));
    co_await engine::waitUntil([p = pending.get()] { return p->done; });
    const auto& result = pending->result;
    if (!result.ok) {
        MyClasses::OstrineDebug::LogError("API", "legal index: " + result.error);
        GameConfigs::countProcessInit() += 1;
        fire(onLegalReferenceDownloaded);
        co_return;
    }
    if (result.body.empty())
        co_return;
    // Only an index that reads as one replaces the stored file; anything else counts as a failed download.
    std::optional<std::pair<int, int>> versions;
    if (auto legal = parseJson(result.body); legal && legal->is_object()) {
        try {
            versions = std::make_pair(consent::IndexNumber(*legal, "L"), consent::IndexNumber(*legal, "C"));
        } catch (const std::exception&) {
        }
    }
    if (!versions) {
        MyClasses::OstrineDebug::LogError("API",
                                    "legal index: the answer is not a legal index; the stored one stays");
    } else {
        writeSetting("legal.txt", result.body);
        try {
            consent::ApplyDownloadedLegalIndex(result.body);
        } catch (const std::exception& e) {
            MyClasses::OstrineDebug::LogError("API", "legal index not applied: " + std::string(e.what()));
        }
    }
    GameConfigs::countProcessInit() += 1;
    fire(onLegalReferenceDownloaded);
}

engine::Routine OstrineSDK::CountryRegulationIndex() {
    auto* links = world().container().tryResolve<IIndexLinks>();
    auto pending = RemoteFetch::Start(address(links ? links->LinkCountryRegulationIndex() : ""));
    co_await engine::waitUntil([p = pending.get()] { return p->done; });
    const auto& result = pending->result;
    bool usable = false;
    if (result.ok && !result.body.empty()) {
        auto index = parseJson(result.body);
        usable = index && validCountryIndex(*index);
        if (!usable)
            MyClasses::OstrineDebug::LogError(
                "API", "country index: the answer is not a country index; the stored one stays");
    }
    if (result.ok && result.body.empty())
        co_return;
    if (!usable) {
        if (!result.ok)
            MyClasses::OstrineDebug::LogError("API", "country index: " + result.error);
        GameConfigs::countProcessInit() += 1;
        GameConfigs::isDownloadedCountryIndex() = true;
        fire(onCountryRegulationIndexDownloaded);
        co_return;
    }
    writeSetting("country_regulation.txt", result.body);
    try {
        GameConfigs::UpdateCountryIndex();
    } catch (const std::exception& e) {
        MyClasses::OstrineDebug::LogError("API", "country index not applied: " + std::string(e.what()));
    }
    GameConfigs::isDownloadedCountryIndex() = true;
    GameConfigs::countProcessInit() += 1;
    fire(onCountryRegulationIndexDownloaded);
}

engine::Routine OstrineSDK::ControllerMapping() {
    auto pending = RemoteFetch::Start(
        address(BASE_CONFIG_URL.empty() ? "" : BASE_CONFIG_URL + "controller_mapping.txt"));
    co_await engine::waitUntil([p = pending.get()] { return p->done; });
    const auto& result = pending->result;
    if (!result.ok) {
        MyClasses::OstrineDebug::LogError("API", "controller presets: " + result.error);
        co_return;
    }
    if (result.body.empty())
        co_return;
    auto presets = parseJson(result.body);
    if (!presets || !presets->is_object() || !presets->contains("Android")) {
        MyClasses::OstrineDebug::LogError("API",
                                    "controller presets: the answer holds no presets; the stored ones stay");
        co_return;
    }
    writeSetting("updated_controller_mapping.txt", result.body);
}

}  // namespace Brenwick
