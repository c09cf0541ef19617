#pragma once

#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "backend/OstrineSDK.h"
#include "engine/net/HttpClient.h"

// What the backend client's parts share: the answer envelope, the call that reads one, and the small
// helpers of the requests (inside the backend only).
namespace Brenwick::sdk {

using nlohmann::json;

inline constexpr const char* kInvalidAnswer = "Invalid answer from the backend";

bool writeSetting(const std::string& name, const std::string& text);

// "https://host/word/" from a host setting; "" when none is set or it is not acceptable. The setting is
// read as the HTTP client will read the address, so the host checked is the host connected to.
std::string baseAddress(const std::string& setting, const char* word);

// https anywhere; http only to a loopback host when the backend itself is set to plain http on loopback.
bool acceptableUploadAddress(const std::string& url, const std::string& cloudBase);

std::string boolText(bool b);

std::string percentEncode(const std::string& s);

// A country index as the consent rules read it: "countries", rows with text "id" and "type" and an
// integer "age".
bool validCountryIndex(const json& index);

// A downloaded document, depth-limited; none when it does not read.
std::optional<json> parseJson(const std::string& text);

// The envelope of an answer: a JSON object with an integer "status"; none for anything else.
std::optional<json> envelopeOf(const std::string& body);

bool successStatus(int status, bool wide);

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

}  // namespace Brenwick::sdk

namespace Brenwick {

using engine::net::HttpRequest;
using engine::net::HttpResponse;
using sdk::json;
using namespace sdk;

struct OstrineSDK::Envelope {
    int status = 0;
    int code = 0;
    std::string message;
    json data;
    json whole;
};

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

}  // namespace Brenwick
