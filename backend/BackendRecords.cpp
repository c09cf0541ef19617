/*
 * Fills the backend's record structs from parsed JSON. Each FromJson lists its record's keys with
 * pointers to the matching members, and read walks that list, choosing a reader by each member's
 * C++ type. Reading is lenient per member and strict about shape: an unusable value leaves the
 * member as it was, while a non-object makes the call return false. ListFromJson builds on this
 * for arrays and gives up on the whole list if one element is not an object.
 */
#include "backend/BackendRecords.h"

#include <cstdint>
#include <initializer_list>
#include <variant>

#include <nlohmann/json.hpp>

namespace Brenwick {

namespace {

using nlohmann::json;

// A text member: a JSON string as it stands, a number or bool in its JSON spelling.
void text(const json& j, const char* key, std::string& out) {
    // A missing key and an explicit null are treated alike: out keeps its value. Arrays and
    // objects fall through below with the same result.
    auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return;
    if (it->is_string())
        out = it->get<std::string>();
    else if (it->is_number() || it->is_boolean())
        out = it->dump();
}

// Reads a whole number, given either as a JSON integer or as a string holding one. Other kinds,
// including null and fractions such as 1.5, leave out unchanged.
template <class Int>
void integer(const json& j, const char* key, Int& out) {
    auto it = j.find(key);
    if (it == j.end())
        return;
    if (it->is_number_integer()) {
        out = it->get<Int>();
    } else if (it->is_string()) {
        // stoll throws on text without a leading number and on values beyond long long; both count
        // as unusable, and the member keeps its value.
        try {
            size_t used = 0;
            long long v = std::stoll(it->get<std::string>(), &used);
            // stoll stops at the first character it can't use, so the whole string must have been
            // consumed: "42" is taken, while "42px" stops after 2 of 4 characters and is ignored.
            if (used == it->get<std::string>().size())
                out = static_cast<Int>(v);
        } catch (const std::exception&) {
        }
    }
}

// Accepts a real JSON bool and nothing else: 1 or "true" leaves the flag as it was.
void boolean(const json& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it != j.end() && it->is_boolean())
        out = it->get<bool>();
}

// The member overloads give the readers one shared name, so that the generic lambda in read can
// pick the right one from the type of the field.
void member(const json& j, const char* key, std::string& out) {
    text(j, key, out);
}
void member(const json& j, const char* key, bool& out) {
    boolean(j, key, out);
}
void member(const json& j, const char* key, int& out) {
    integer(j, key, out);
}
void member(const json& j, const char* key, int64_t& out) {
    integer(j, key, out);
}

// One member of a record under its JSON key, read by the member's type: text, a whole number or a flag.
template <class R>
struct Member {
    // Held as a bare pointer, so the text must outlive the read; the tables below use string
    // literals.
    const char* key;
    // A record member of a type outside these four does not compile in a table; supporting one
    // takes a new alternative here and a matching member overload.
    std::variant<std::string R::*, int R::*, int64_t R::*, bool R::*> field;
};

// A record from a JSON object, member by member (what is missing or of another kind keeps its default);
// false for anything but an object.
template <class R>
bool read(const json& j, R& r, std::initializer_list<Member<R>> members) {
    // Checked before any member is touched, so a false result leaves r unchanged.
    if (!j.is_object())
        return false;
    for (const Member<R>& m : members)
        std::visit([&](auto pointer) { member(j, m.key, r.*pointer); }, m.field);
    // True says that j was an object, not that any key was found: {} also gives true and changes
    // nothing.
    return true;
}

}  // namespace

// Members without a usable value keep what the caller passed in, so reusing a filled record would
// mix old and new values. R is deduced from r, which lets the nested braces stand without a type.
bool FromJson(const json& j, TokenResult& r) {
    return read(j, r,
                {{"accessToken", &TokenResult::accessToken},
                 {"refreshToken", &TokenResult::refreshToken},
                 {"expireDate", &TokenResult::expireDate},
                 {"time", &TokenResult::time}});
}

bool FromJson(const json& j, Me& r) {
    return read(j, r, {{"username", &Me::username}});
}

bool FromJson(const json& j, GameCellDownloadDTO& r) {
    return read(j, r,
                {{"gameCellId", &GameCellDownloadDTO::gameCellId},
                 {"dateUpdate", &GameCellDownloadDTO::dateUpdate},
                 {"checksum", &GameCellDownloadDTO::checksum},
                 {"url", &GameCellDownloadDTO::url},
                 {"lang", &GameCellDownloadDTO::lang},
                 {"cheat", &GameCellDownloadDTO::cheat},
                 {"category", &GameCellDownloadDTO::category}});
}

// The order of the rows has no effect on the result, as each key is looked up by name.
bool FromJson(const json& j, GameCellDTO& r) {
    return read(j, r,
                {{"checksum", &GameCellDTO::checksum},
                 {"dateCreate", &GameCellDTO::dateCreate},
                 {"dateUpdate", &GameCellDTO::dateUpdate},
                 {"gameCellId", &GameCellDTO::gameCellId},
                 {"hoursNumber", &GameCellDTO::hoursNumber},
                 {"platformOS", &GameCellDTO::platformOS},
                 {"status", &GameCellDTO::status},
                 {"lang", &GameCellDTO::lang},
                 {"cheat", &GameCellDTO::cheat},
                 {"category", &GameCellDTO::category}});
}

bool FromJson(const json& j, CloudGameDataResult& r) {
    return read(j, r,
                {{"_id", &CloudGameDataResult::_id},
                 {"gameId", &CloudGameDataResult::gameId},
                 {"userId", &CloudGameDataResult::userId},
                 {"status", &CloudGameDataResult::status}});
}

// Keys match by exact case: this record reads "checkSum", while the game cell records above read
// "checksum".
bool FromJson(const json& j, CloudCellDataResult& r) {
    return read(j, r,
                {{"_id", &CloudCellDataResult::_id},
                 {"gameDataId", &CloudCellDataResult::gameDataId},
                 {"datePlayUpdate", &CloudCellDataResult::datePlayUpdate},
                 {"fileUrl", &CloudCellDataResult::fileUrl},
                 {"checkSum", &CloudCellDataResult::checkSum},
                 {"hoursNumber", &CloudCellDataResult::hoursNumber},
                 {"platformOS", &CloudCellDataResult::platformOS},
                 {"status", &CloudCellDataResult::status},
                 {"flagSaveAmazonS3", &CloudCellDataResult::flagSaveAmazonS3}});
}

// The identifier comes under "id" here, not "_id" as in the other cloud records.
bool FromJson(const json& j, CloudCellUploadResult& r) {
    return read(j, r,
                {{"datePlayUpdate", &CloudCellUploadResult::datePlayUpdate},
                 {"fileUrl", &CloudCellUploadResult::fileUrl},
                 {"cellName", &CloudCellUploadResult::cellName},
                 {"id", &CloudCellUploadResult::id}});
}

bool FromJson(const json& j, CloudControllerConfigResult& r) {
    return read(j, r,
                {{"_id", &CloudControllerConfigResult::_id},
                 {"gameDataId", &CloudControllerConfigResult::gameDataId},
                 {"userId", &CloudControllerConfigResult::userId},
                 {"status", &CloudControllerConfigResult::status},
                 {"fileUrl", &CloudControllerConfigResult::fileUrl}});
}

bool FromJson(const json& j, CloudControllerConfigUploadResult& r) {
    return read(j, r,
                {{"_id", &CloudControllerConfigUploadResult::_id},
                 {"gameDataId", &CloudControllerConfigUploadResult::gameDataId},
                 {"userId", &CloudControllerConfigUploadResult::userId},
                 {"fileUrl", &CloudControllerConfigUploadResult::fileUrl},
                 {"status", &CloudControllerConfigUploadResult::status}});
}

bool FromJson(const json& j, LoobyDataResult& r) {
    return read(j, r,
                {{"domain", &LoobyDataResult::domain},
                 {"port", &LoobyDataResult::port},
                 {"token", &LoobyDataResult::token},
                 {"expiredTime", &LoobyDataResult::expiredTime}});
}

bool FromJson(const json& j, ForceUpdateResponse& r) {
    return read(j, r,
                {{"supported", &ForceUpdateResponse::supported},
                 {"downloadUrl", &ForceUpdateResponse::downloadUrl},
                 {"version", &ForceUpdateResponse::version}});
}

// These rows accept the same four kinds as every table, so an array or object under a key such as
// "tags" or "_links" leaves its member at its previous value.
bool FromJson(const json& j, MailChimpResultOK& r) {
    using R = MailChimpResultOK;
    return read(j, r,
                {{"id", &R::id},
                 {"email_address", &R::email_address},
                 {"unique_email_id", &R::unique_email_id},
                 {"email_type", &R::email_type},
                 {"status", &R::status},
                 {"merge_fields", &R::merge_fields},
                 {"source", &R::source},
                 {"tags_count", &R::tags_count},
                 {"tags", &R::tags},
                 {"list_id", &R::list_id},
                 {"_links", &R::_links}});
}

// An object meant for MailChimpResultOK would also give true here, with the shared "status" key
// read, so the return value does not tell the two replies apart.
bool FromJson(const json& j, MailChimpResult& r) {
    return read(j, r,
                {{"type", &MailChimpResult::type},
                 {"title", &MailChimpResult::title},
                 {"status", &MailChimpResult::status},
                 {"detail", &MailChimpResult::detail},
                 {"instance", &MailChimpResult::instance}});
}

// Reads an array of records, all or nothing. An empty array gives an empty list, which differs
// from nullopt: [{}] gives one record with nothing read into it, and [{}, 5] gives nullopt because
// 5 is not an object.
template <class T>
std::optional<std::vector<T>> ListFromJson(const json& j) {
    if (!j.is_array())
        return std::nullopt;
    std::vector<T> out;
    for (const auto& item : j) {
        // A new record per element, so a key missing from one item can't pick up the value of the
        // item before.
        T record;
        if (!FromJson(item, record))
            return std::nullopt;
        out.push_back(std::move(record));
    }
    return out;
}

// The template's body is in this source file, so other sources can link just the instantiations
// listed here; a list of another record type needs its own line.
template std::optional<std::vector<GameCellDownloadDTO>> ListFromJson(const json&);
template std::optional<std::vector<CloudGameDataResult>> ListFromJson(const json&);
template std::optional<std::vector<CloudCellDataResult>> ListFromJson(const json&);

}  // namespace Brenwick
