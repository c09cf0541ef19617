#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Brenwick {

// The records that the backend's answers carry. A record is filled key by key from a JSON object: keys
// the record lacks are ignored, fields the JSON lacks keep their defaults.

struct TokenResult {
    std::string accessToken;
    std::string refreshToken;
    std::string expireDate;  // "dd/MM/yyyy HH:mm:ss"
    std::string time;        // milliseconds since 1970 UTC, decimal (server-time answer)
};

struct Me {
    std::string username;
};

struct GameCellDownloadDTO {
    std::string gameCellId;
    std::string dateUpdate;
    std::string checksum;
    std::string url;
    std::string lang;
    std::string cheat;
    std::string category;
};

struct GameCellDTO {
    std::string checksum;
    std::string dateCreate;
    std::string dateUpdate;
    std::string gameCellId;
    int hoursNumber = 0;
    std::string platformOS;
    std::string status;
    std::string lang;
    std::string cheat;
    std::string category;
};

struct CloudGameDataResult {
    std::string _id, gameId, userId, status;
};

struct CloudCellDataResult {
    std::string _id, gameDataId, datePlayUpdate, fileUrl, checkSum;
    int hoursNumber = 0;
    std::string platformOS, status;
    bool flagSaveAmazonS3 = false;
};

struct CloudCellUploadResult {
    std::string datePlayUpdate, fileUrl, cellName, id;
};

struct CloudControllerConfigResult {
    std::string _id, gameDataId, userId, status, fileUrl;
};

struct CloudControllerConfigUploadResult {
    std::string _id, gameDataId, userId, fileUrl, status;
};

struct LoobyDataResult {
    std::string domain;
    int port = 0;
    std::string token;
    int64_t expiredTime = 0;
};

struct ForceUpdateResponse {
    bool supported = false;
    std::string downloadUrl;
    int version = 0;
};

// The newsletter provider's answers, read from the text in the envelope's data.
struct MailChimpResultOK {
    std::string id, email_address, unique_email_id, email_type, status, merge_fields, source, tags_count,
        tags, list_id, _links;
};
struct MailChimpResult {
    std::string type, title, status, detail, instance;
};

// Filling records from JSON; false when j is not an object.
bool FromJson(const nlohmann::json& j, TokenResult& r);
bool FromJson(const nlohmann::json& j, Me& r);
bool FromJson(const nlohmann::json& j, GameCellDownloadDTO& r);
bool FromJson(const nlohmann::json& j, GameCellDTO& r);
bool FromJson(const nlohmann::json& j, CloudGameDataResult& r);
bool FromJson(const nlohmann::json& j, CloudCellDataResult& r);
bool FromJson(const nlohmann::json& j, CloudCellUploadResult& r);
bool FromJson(const nlohmann::json& j, CloudControllerConfigResult& r);
bool FromJson(const nlohmann::json& j, CloudControllerConfigUploadResult& r);
bool FromJson(const nlohmann::json& j, LoobyDataResult& r);
bool FromJson(const nlohmann::json& j, ForceUpdateResponse& r);
bool FromJson(const nlohmann::json& j, MailChimpResultOK& r);
bool FromJson(const nlohmann::json& j, MailChimpResult& r);

// A list of records from a JSON array; none when j is not an array of objects.
template <class T>
std::optional<std::vector<T>> ListFromJson(const nlohmann::json& j);

}  // namespace Brenwick
