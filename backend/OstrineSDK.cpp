/*
 * Keeps the backend client's session: its base addresses, HTTP client, access token and an
 * estimate of the backend's clock. awake has to run before the requests, because it builds the
 * addresses, the client and the secure store they rely on. Requests go through send, which either
 * replies at once with an error or passes them to the HTTP client. GetServerTime stores the
 * server's time beside the local time of the same moment, and isAccessTokenNotExpired carries that
 * pair forward to judge the stored expiry.
 */
#include "backend/OstrineSDK.h"
#include "backend/OstrineSDKCall.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "app/GameConfigs.h"
#include "backend/RemoteFetch.h"
#include "engine/core/Files.h"
#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "platform/securestore/SecureStore.h"
#include "platform/truststore/TrustStore.h"
#include "toolkit/OstrineDebug.h"

namespace Brenwick {

using app::GameConfigs;

// ---- dates -----------------------------------------------------------------------------------------

std::optional<int64_t> ParseBackendDate(const std::string& text) {
    // Exactly "dd/MM/yyyy HH:mm:ss".
    if (text.size() != 19)
        return std::nullopt;
    // A 'd' stands for one digit and any other character must match itself, so the std::stoi calls
    // below only ever see digits.
    const char* pattern = "dd/dd/dddd dd:dd:dd";
    for (size_t i = 0; i < 19; ++i) {
        if (pattern[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != pattern[i])
            return std::nullopt;
    }
    auto num = [&](size_t at, size_t n) { return std::stoi(text.substr(at, n)); };
    std::tm tm{};
    tm.tm_mday = num(0, 2);
    // std::tm counts months from 0 and years from 1900, so "05/03/2024" gives tm_mon 2 and tm_year
    // 124.
    tm.tm_mon = num(3, 2) - 1;
    tm.tm_year = num(6, 4) - 1900;
    tm.tm_hour = num(11, 2);
    tm.tm_min = num(14, 2);
    tm.tm_sec = num(17, 2);
    if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_hour > 23 || tm.tm_min > 59 ||
        tm.tm_sec > 59)
        return std::nullopt;
    // timegm normalises the copy it is given: 31/02/2023 turns into 3 March, which no longer
    // matches the day and month kept in tm.
    std::tm check = tm;
    time_t t = timegm(&check);
    if (check.tm_mday != tm.tm_mday || check.tm_mon != tm.tm_mon)  // 31/02 and the like
        return std::nullopt;
    return static_cast<int64_t>(t) * 1000;
}

std::string FormatDate(int64_t ms, const char* pattern) {
    // Whole seconds only: 1999 ms formats as second 1.
    time_t t = static_cast<time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char out[64];
    std::strftime(out, sizeof out, pattern, &tm);
    return out;
}

// ---- frame -----------------------------------------------------------------------------------------

OstrineSDK::OstrineSDK() = default;

// When this returns none, onFailed has already been called if there is one, so the caller only has
// to stop.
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
    // All three start at the same instant, so the clock estimate equals local time until the first
    // server answer arrives.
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
        // A token already in the store wins: set is then skipped and the copy in the preferences
        // is deleted without being read.
        if (secure_->get(key) || secure_->set(key, w.prefs().getString(key)))
            w.prefs().deleteKey(key);
        else
            MyClasses::OstrineDebug::LogError(
                "API", "the secure store cannot be written; the token stays where it was");
    }
    accessToken = secure_->get(TOKEN_STRING).value_or("");
    gameDataID.clear();
}

void OstrineSDK::start() {
    if (online())
        GetServerTime();
}

void OstrineSDK::onDestroy() {
    // RemoteFetch was handed a plain pointer to this client in awake, so it is withdrawn before
    // reset frees the object.
    RemoteFetch::ClearClient(http_.get());
    http_.reset();
}

bool OstrineSDK::online() const {
    return world().application().internetReachability() != engine::NetworkReachability::NotReachable;
}

int64_t OstrineSDK::nowMs() const {
    return world().clock().utcNowMs();
}

// With no hook set, the language reads as "" and, in currentCheat, the flag as false.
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
    // The store does not exist before awake. The preference is deleted as well, since a token that
    // could not be moved may still be there and the next awake would bring it back.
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
    // A refusal calls reply before send returns, whereas an accepted request replies through the
    // HTTP client, so callers cannot count on the callback running later.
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

// ---- token and clock -------------------------------------------------------------------------------

bool OstrineSDK::isAccessTokenValid(OnSucceed<bool> cbresult) {
    // Without a callback the return value is the verdict, taken from the current clock estimate.
    // With one, the return value is just true and the verdict goes to the callback.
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
    // cb gets its own verdict once GetServerTime has its reply; the value returned below does not
    // wait for that.
    if (cb && online())
        GetServerTime(std::move(cb));
    // The server time is advanced by the local time elapsed since it was read. With server 10000
    // read at local 9000 and local now 12000, the estimate is 13000, and an expiry of exactly
    // 13000 still counts as valid.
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
            // envelopeOf has already made sure that "status" is an integer, so get<int> finds the
            // type it needs.
            if (envelope && successStatus((*envelope)["status"].get<int>(), true) &&
                envelope->contains("data") && FromJson((*envelope)["data"], data)) {
                // std::stoll throws on empty, non-numeric or too large text. The check of used
                // also turns down trailing characters, so "123abc" is not taken as 123.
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
        // Called without a callback, so it only compares times; passing one on would start another
        // server-time request.
        if (onSucceed)
            onSucceed(isAccessTokenNotExpired());
    };
    send(std::move(request), engine::bindRef(this, std::move(answer)));
}

}  // namespace Brenwick
