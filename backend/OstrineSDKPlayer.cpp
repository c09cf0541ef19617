/*
 * Signs the player in and handles the player's id, age, advertising id, mail subscription and the
 * update check. The sign-in methods build a request for their provider and meet in signIn, which
 * checks the answer and its expiry before it stores tokens and marks the session as authenticated.
 * Google and Game Center keep their callbacks in the component's fields, while Facebook passes its
 * own along with the request. The other calls are separate requests with a parser for their
 * answer.
 */
#include "backend/OstrineSDKCall.h"

#include <nlohmann/json.hpp>

#include "app/GameConfigs.h"
#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "platform/advertising/AdvertisingId.h"

#include "platform/securestore/SecureStore.h"

namespace Brenwick {

using app::GameConfigs;

// ---- authentication and player ---------------------------------------------------------------------

void OstrineSDK::AuthenticateGG(const std::string& code, OnSucceed<TokenResult> onSucceed, OnFailed onFailed,
                                const std::string& business) {
    // The fields must be set before signIn, which is told by true to take its callbacks from them.
    // That is why the two callback arguments below are null.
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
    // Uses the same callback fields as AuthenticateGG, so starting one of the two replaces the
    // callbacks left by the other.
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
    // Passing false makes signIn use the callbacks given here. The component's succeed and failed
    // fields stay untouched.
    signIn(
        HttpRequest::postForm(BASE_AUTHEN_URL.empty() ? "" : BASE_AUTHEN_URL + "api/auth/facebook",
                              {{"facebookToken", fbToken}, {"userId", userId}, {"businessToken", business}}),
        false, std::move(onSucceed), std::move(onFailed));
}

// stored: the callbacks are the component's fields as they stand when the answer arrives.
void OstrineSDK::signIn(HttpRequest request, bool stored, OnSucceed<TokenResult> ownSucceed,
                        OnFailed ownFailed) {
    // One exit for the failures below. It copies ownFailed but reaches failed through this, and
    // does nothing if the chosen callback is empty.
    auto fail = [this, stored, ownFailed](int code, const std::string& message) {
        const OnFailed& f = stored ? failed : ownFailed;
        if (f)
            f(code, message);
    };
    send(std::move(request), [=, this](const HttpResponse& r) {
        if (r.failed())
            return fail(ERR_UNAUTHORIZE, r.errorText());
        // status is read below without a check of its own, so this relies on envelopeOf returning
        // nothing for a body that lacks it.
        auto envelope = envelopeOf(r.body);
        TokenResult data;
        if (!envelope)
            return fail(ERR_EXCEPTION, kInvalidAnswer);
        if (!successStatus((*envelope)["status"].get<int>(), true)) {
            auto [code, message] = failureOf(*envelope);
            return fail(code, message);
        }
        // data must exist, convert to a TokenResult and hold a non-empty access token. A missing
        // refresh token is not tested for here.
        if (!envelope->contains("data") || !FromJson((*envelope)["data"], data) || data.accessToken.empty())
            return fail(ERR_EXCEPTION, kInvalidAnswer);
        // The expiry is compared with curservertime, not the device clock, so the server time is
        // requested first and the rest of the sign-in waits for it.
        GetServerTime([=, this](bool) {
            auto expiry = ParseBackendDate(data.expireDate);
            if (!expiry)
                return fail(ERR_EXCEPTION, kInvalidAnswer);
            expireDate = *expiry;
            // An expiry equal to the server time already counts as expired: with curservertime at
            // 1000, 1000 is refused and 1001 passes. On refusal expireDate is set to the present,
            // and no token is stored.
            if (expireDate <= curservertime) {
                expireDate = nowMs();
                return fail(ERR_TOKEN_EXPIRED, "Token expired");
            }
            // Session state changes after the checks have passed, so a refused sign-in does not
            // overwrite the tokens kept earlier. The tokens go to the secure store and the expiry,
            // as the text received, to the preferences. All of it is in place before the success
            // callback, which may start requests of its own.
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

// Called after a Google or Game Center sign-in. isUnderAge is a hook that may be unset, and an
// unset hook blocks the report just as an under-age answer does.
void OstrineSDK::reportAdvertisingId() {
    // Posted only with the user's consent to data collection, tracking allowed and an adult user.
    if (!GameConfigs::ConsentAccepted() || !isUnderAge || isUnderAge())
        return;
    platform::AdvertisingId::Request(world().settings(),
                                     [this](const std::string& id, bool tracking, const std::string& error) {
                                         // The id is posted if tracking is allowed, there was no
                                         // error and the id is not empty. The null callbacks mean
                                         // the outcome is not reported to anyone.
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
                          // Accepts data of any kind: a string is returned as it is, anything else
                          // as its JSON text, so true becomes "true".
                          return data.is_string() ? data.get<std::string>() : data.dump();
                      });
}

// Fetches the signed-in player's id and keeps it in playerID, even when the caller gave no success
// callback.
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
            // The id must be a JSON string; a number under playerId is refused, not converted.
            if (!data.is_object() || !data.contains("playerId") || !data["playerId"].is_string())
                return std::nullopt;
            return data["playerId"].get<std::string>();
        });
}

namespace {
// Reads a whole number sent either as a JSON integer or as text. Fractions, booleans and other
// kinds give nullopt.
std::optional<int> intData(const json& data) {
    if (data.is_number_integer())
        return data.get<int>();
    if (data.is_string()) {
        try {
            size_t used = 0;
            int v = std::stoi(data.get<std::string>(), &used);
            // stoi stops at the first character it cannot use, so the count must cover the full
            // text: "12" gives 12, but "12a" uses two of three characters and is refused. Empty or
            // out-of-range text makes stoi throw, which ends in nullopt as well.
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

// Writes to the address GetUserAge reads from. The override header asks the server to handle the
// POST as a PUT, and the answer must again be an integer.
void OstrineSDK::UpdateUserAge(int userAge, OnSucceed<int> onSucceed, OnFailed onFailed) {
    auto request =
        HttpRequest::postForm(BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "games/players/me/age",
                              {{"age", std::to_string(userAge)}});
    request.headers.emplace_back("X-HTTP-Method-Override", "PUT");
    authHeaders(request);
    call<int>(std::move(request), Family::Wide, ERR_EXCEPTION, std::move(onSucceed), std::move(onFailed),
              intData);
}

// Subscribes a mail address. It uses gameHeader in place of authHeaders, and its failure callback
// takes two texts, so numeric error codes are converted with to_string.
void OstrineSDK::sendSubcriberMail(const std::string& mail, OnSucceedSubMail onSucceed,
                                   OnFailedSubMail onFailed) {
    auto request = HttpRequest::get(
        BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "common/mailchimp/subscribed/" + mail);
    gameHeader(request);
    // The record travels as JSON text in data.
    call<std::string>(
        std::move(request), Family::Wide, ERR_EXCEPTION,
        [onSucceed, onFailed](std::string text) {
            // The parser at the end passes on just the string, so its content needs a second parse
            // here. Text that is not a valid record goes to onFailed as an invalid answer.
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
            // A readable record with any other status counts as a failure. It is read again as
            // MailChimpResult, whose title and detail take the place of code and message.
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

// Asks whether this version must be updated. The platform's number and the version form the end of
// the path, so version 42 ends it with /42. The first argument is not used; gameHeader is applied
// instead of authHeaders.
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

}  // namespace Brenwick
