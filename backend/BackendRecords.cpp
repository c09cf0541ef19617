#include "backend/BackendRecords.h"

#include <nlohmann/json.hpp>

namespace Brenwick {

namespace {

using nlohmann::json;

// A text member: a JSON string as it stands, a number or bool in its JSON spelling.
void text(const json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return;
    if (it->is_string())
        out = it->get<std::string>();
    else if (it->is_number() || it->is_boolean())
        out = it->dump();
}

template <class Int>
void integer(const json& j, const char* key, Int& out) {
    auto it = j.find(key);
    if (it == j.end())
        return;
    if (it->is_number_integer()) {
        out = it->get<Int>();
    } else if (it->is_string()) {
        try {
            size_t used = 0;
            long long v = std::stoll(it->get<std::string>(), &used);
            if (used == it->get<std::string>().size())
                out = static_cast<Int>(v);
        } catch (const std::exception&) {
        }
    }
}

void boolean(const json& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it != j.end() && it->is_boolean())
        out = it->get<bool>();
}

}  // namespace

bool FromJson(const json& j, TokenResult& r) {
    if (!j.is_object())
        return false;
    text(j, "accessToken", r.accessToken);
    text(j, "refreshToken", r.refreshToken);
    text(j, "expireDate", r.expireDate);
    text(j, "time", r.time);
    return true;
}

bool FromJson(const json& j, Me& r) {
    if (!j.is_object())
        return false;
    text(j, "username", r.username);
    return true;
}

bool FromJson(const json& j, GameCellDownloadDTO& r) {
    if (!j.is_object())
        return false;
    text(j, "gameCellId", r.gameCellId);
    text(j, "dateUpdate", r.dateUpdate);
    text(j, "checksum", r.checksum);
    text(j, "url", r.url);
    text(j, "lang", r.lang);
    text(j, "cheat", r.cheat);
    text(j, "category", r.category);
    return true;
}

bool FromJson(const json& j, GameCellDTO& r) {
    if (!j.is_object())
        return false;
    text(j, "checksum", r.checksum);
    text(j, "dateCreate", r.dateCreate);
    text(j, "dateUpdate", r.dateUpdate);
    text(j, "gameCellId", r.gameCellId);
    integer(j, "hoursNumber", r.hoursNumber);
    text(j, "platformOS", r.platformOS);
    text(j, "status", r.status);
    text(j, "lang", r.lang);
    text(j, "cheat", r.cheat);
    text(j, "category", r.category);
    return true;
}

bool FromJson(const json& j, CloudGameDataResult& r) {
    if (!j.is_object())
        return false;
    text(j, "_id", r._id);
    text(j, "gameId", r.gameId);
    text(j, "userId", r.userId);
    text(j, "status", r.status);
    return true;
}

bool FromJson(const json& j, CloudCellDataResult& r) {
    if (!j.is_object())
        return false;
    text(j, "_id", r._id);
    text(j, "gameDataId", r.gameDataId);
    text(j, "datePlayUpdate", r.datePlayUpdate);
    text(j, "fileUrl", r.fileUrl);
    text(j, "checkSum", r.checkSum);
    integer(j, "hoursNumber", r.hoursNumber);
    text(j, "platformOS", r.platformOS);
    text(j, "status", r.status);
    boolean(j, "flagSaveAmazonS3", r.flagSaveAmazonS3);
    return true;
}

bool FromJson(const json& j, CloudCellUploadResult& r) {
    if (!j.is_object())
        return false;
    text(j, "datePlayUpdate", r.datePlayUpdate);
    text(j, "fileUrl", r.fileUrl);
    text(j, "cellName", r.cellName);
    text(j, "id", r.id);
    return true;
}

bool FromJson(const json& j, CloudControllerConfigResult& r) {
    if (!j.is_object())
        return false;
    text(j, "_id", r._id);
    text(j, "gameDataId", r.gameDataId);
    text(j, "userId", r.userId);
    text(j, "status", r.status);
    text(j, "fileUrl", r.fileUrl);
    return true;
}

bool FromJson(const json& j, CloudControllerConfigUploadResult& r) {
    if (!j.is_object())
        return false;
    text(j, "_id", r._id);
    text(j, "gameDataId", r.gameDataId);
    text(j, "userId", r.userId);
    text(j, "fileUrl", r.fileUrl);
    text(j, "status", r.status);
    return true;
}

bool FromJson(const json& j, LoobyDataResult& r) {
    if (!j.is_object())
        return false;
    text(j, "domain", r.domain);
    integer(j, "port", r.port);
    text(j, "token", r.token);
    integer(j, "expiredTime", r.expiredTime);
    return true;
}

bool FromJson(const json& j, ForceUpdateResponse& r) {
    if (!j.is_object())
        return false;
    boolean(j, "supported", r.supported);
    text(j, "downloadUrl", r.downloadUrl);
    integer(j, "version", r.version);
    return true;
}

bool FromJson(const json& j, MailChimpResultOK& r) {
    if (!j.is_object())
        return false;
    for (auto [key, field] :
         std::initializer_list<std::pair<const char*, std::string*>>{{"id", &r.id},
                                                                     {"email_address", &r.email_address},
                                                                     {"unique_email_id", &r.unique_email_id},
                                                                     {"email_type", &r.email_type},
                                                                     {"status", &r.status},
                                                                     {"merge_fields", &r.merge_fields},
                                                                     {"source", &r.source},
                                                                     {"tags_count", &r.tags_count},
                                                                     {"tags", &r.tags},
                                                                     {"list_id", &r.list_id},
                                                                     {"_links", &r._links}})
        text(j, key, *field);
    return true;
}

bool FromJson(const json& j, MailChimpResult& r) {
    if (!j.is_object())
        return false;
    text(j, "type", r.type);
    text(j, "title", r.title);
    text(j, "status", r.status);
    text(j, "detail", r.detail);
    text(j, "instance", r.instance);
    return true;
}

template <class T>
std::optional<std::vector<T>> ListFromJson(const json& j) {
    if (!j.is_array())
        return std::nullopt;
    std::vector<T> out;
    for (const auto& item : j) {
        T record;
        if (!FromJson(item, record))
            return std::nullopt;
        out.push_back(std::move(record));
    }
    return out;
}

template std::optional<std::vector<GameCellDownloadDTO>> ListFromJson(const json&);
template std::optional<std::vector<CloudGameDataResult>> ListFromJson(const json&);
template std::optional<std::vector<CloudCellDataResult>> ListFromJson(const json&);

}  // namespace Brenwick
