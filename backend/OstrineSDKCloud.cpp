/*
 * Stores saves and controller configs in the cloud through two sets of HTTP endpoints. The newer
 * one, under games/cloud, uploads in steps: create a cell if there is no id, ask for the storage
 * form, post the file to that storage, then write the cell's record. An UploadChain shared by the
 * callbacks carries the data between those steps. The older one sends the file straight to the
 * service, but first needs a game data id, kept in gameDataID and in the preferences. In both, a
 * small parser turns the answer's data into a typed record, or into nullopt if it does not fit.
 */
#include "backend/OstrineSDKCall.h"

#include <nlohmann/json.hpp>

#include "app/GameConfigs.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "engine/net/HttpClient.h"

namespace Brenwick {

using app::GameConfigs;

// ---- cloud save ------------------------------------------------------------------------------------

void OstrineSDK::GetGameCellList_New(OnSucceed<std::vector<GameCellDownloadDTO>> onSucceed,
                                     OnFailed onFailed) {
    // An empty base address gives an empty request address, not a bare relative path. The other
    // cloud requests build theirs by the same rule.
    auto request =
        HttpRequest::get(BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "games/cloud/download/cells/data");
    authHeaders(request);
    // The answer is a list here, so ListFromJson does the parsing in place of a single-record
    // reader.
    call<std::vector<GameCellDownloadDTO>>(
        std::move(request), Family::Wide, ERR_EXCEPTION, std::move(onSucceed), std::move(onFailed),
        [](const json& data) { return ListFromJson<GameCellDownloadDTO>(data); });
}

// State of one upload, held by shared_ptr and captured by the callback of each step, so it lives
// until the last of them is released. Once it is built, the steps change just cellID, and that
// only when the upload started without one.
struct UploadChain {
    std::string localFilePath, cellID, checksum;
    int hoursNumber = 0;
    int64_t dateUpdate = 0;
    std::string language;
    bool cheat = false;
    OstrineSDK::PlatformOS os = OstrineSDK::PlatformOS::UNKNOWN;
    OstrineSDK::OnSucceed<GameCellDTO> succeed;
    OstrineSDK::OnFailed failed;

    // Steps report failure through here because the caller may pass no callback, and calling an
    // empty std::function throws.
    void fail(int code, const std::string& message) const {
        if (failed)
            failed(code, message);
    }
};

namespace {
// Shared parser for answers that hold one cell. A record that FromJson rejects becomes nullopt, so
// a half-filled cell is never passed on as a result.
std::optional<GameCellDTO> cellData(const json& data) {
    GameCellDTO cell;
    if (!FromJson(data, cell))
        return std::nullopt;
    return cell;
}
}  // namespace

// Entry to the newer upload. The arguments are copied into the chain because the callbacks may run
// after the caller's strings are gone.
void OstrineSDK::UploadSave_New(const std::string& localFilePath, const std::string& cellID,
                                const std::string& checksum, int hoursNumber, int64_t dateUpdate,
                                const std::string& language, bool cheat, PlatformOS os,
                                OnSucceed<GameCellDTO> onSucceed, OnFailed onFailed) {
    // The values are matched to UploadChain's fields by position. Swapping two strings here or in
    // the struct would still compile but mix up path, id and checksum.
    auto chain = std::make_shared<UploadChain>(UploadChain{localFilePath, cellID, checksum, hoursNumber,
                                                           dateUpdate, language, cheat, os,
                                                           std::move(onSucceed), std::move(onFailed)});
    // The callbacks have already been moved into the chain, so the refusal has to go through
    // chain->fail. No request is sent in this case.
    if (!isAuthenticated) {
        chain->fail(ERR_UNAUTHORIZE, "Unauthorized");
        return;
    }
    uploadStep(chain);
}

// Runs twice for a new save and once for an existing one. With an empty cellID it creates a cell,
// stores the id and calls itself again; with an id it goes on to fetch the storage form. The
// parser below refuses an answer without an id, which keeps this from creating cells in a loop.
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
                // The id must be in the chain before the second call, which would otherwise take
                // the creation branch again.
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
    // Asks for the storage address and the form fields that must go with the file. The id is
    // percent-encoded because it becomes part of the path.
    auto request =
        HttpRequest::get(BASE_CLOUD_URL.empty() ? ""
                                                : BASE_CLOUD_URL + "games/cloud/upload/header/cells/" +
                                                      percentEncode(chain->cellID));
    authHeaders(request);
    // Read with an order-keeping reader: the storage expects the form's fields in the order given.
    send(std::move(request), [this, chain](const HttpResponse& r) {
        if (r.failed())
            return chain->fail(ERR_EXCEPTION, r.errorText());
        // A body nested too deeply is not parsed at all but replaced by a discarded value.
        // Malformed text gives the same value, since the last argument of parse turns exceptions
        // off, so one check below covers both cases.
        auto envelope = engine::json::depthWithin(r.body)
                            ? nlohmann::ordered_json::parse(r.body, nullptr, false)
                            : nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
        // The order of these tests matters: contains is meaningful once the value is known to be
        // an object, and operator[] on a missing key would add a null entry.
        if (envelope.is_discarded() || !envelope.is_object() || !envelope.contains("status") ||
            !envelope["status"].is_number_integer())
            return chain->fail(ERR_EXCEPTION, kInvalidAnswer);
        int status = envelope["status"].get<int>();
        // A well-formed answer can still report a refusal. Its own code and message are then
        // passed on in place of the general exception code.
        if (!successStatus(status, true)) {
            auto [code, message] = failureOf(envelope);
            return chain->fail(code, message);
        }
        if (!envelope.contains("data") || !envelope["data"].is_object())
            return chain->fail(ERR_EXCEPTION, kInvalidAnswer);
        std::string actionUrl;
        std::vector<std::pair<std::string, std::string>> fields;
        // Splits data into the address and the form fields. For example
        // {"key":"a","actionUrl":"u","size":5} gives the address u and the fields key=a, size=5,
        // in that order. A plain nlohmann::json would walk the keys sorted by name instead.
        for (const auto& [key, value] : envelope["data"].items()) {
            // dump on a string would keep the JSON quotes, so strings are taken by value; numbers,
            // booleans and nested values go as their JSON text.
            std::string text = value.is_string() ? value.get<std::string>() : value.dump();
            if (key == "actionUrl")
                actionUrl = text;
            else
                fields.emplace_back(key, text);
        }
        postStorage(chain, std::move(actionUrl), std::move(fields));
    });
}

// Sends the save itself to the address the service named. File and address are both checked before
// anything is sent, and a failure of either ends the chain. The request does not go through
// authHeaders, unlike those to the cloud service.
void OstrineSDK::postStorage(std::shared_ptr<UploadChain> chain, std::string actionUrl,
                             std::vector<std::pair<std::string, std::string>> fields) {
    // The file is read from disk; a path is never handed to the HTTP client as an address.
    auto bytes = engine::files::readBytes(chain->localFilePath);
    if (!bytes)
        return chain->fail(ERR_FILE_NOT_FOUND, "File not found");
    if (actionUrl.empty())
        return chain->fail(ERR_EXCEPTION, "no storage address");
    // The address came from an answer, not from configuration, so it is judged against the cloud
    // base before the file goes to it.
    if (!acceptableUploadAddress(actionUrl, BASE_CLOUD_URL))
        return chain->fail(ERR_EXCEPTION, "the storage address is not https");
    // The service's fields come first, in their received order, then the content type, and the
    // file last. Keep this order when adding a part.
    std::vector<engine::net::MultipartPart> parts;
    for (auto& [name, value] : fields)
        parts.push_back({name, value, "", ""});
    parts.push_back({"Content-Type", "text/plain", "", ""});
    // Building the string from the byte range keeps zero bytes, which a C string conversion would
    // cut at. The cell id is passed along with the file part; the plain fields leave that place
    // empty.
    parts.push_back(
        {"file", std::string(bytes->begin(), bytes->end()), chain->cellID, "application/octet-stream"});
    send(HttpRequest::postMultipart(std::move(actionUrl), std::move(parts)),
         [this, chain](const HttpResponse& r) {
             if (r.failed())
                 return chain->fail(ERR_EXCEPTION, r.errorText());
             // The record is written after the storage has taken the file, so that a failed
             // transfer does not leave the cell with the checksum and date of a save that was not
             // stored.
             writeCellData(chain);  // the storage's answer body is not read
         });
}

// Last step of the chain: updates the cell's record with the checksum, hours and date given at the
// start. It needs a filled cellID, which uploadStep has ensured by now. Success reaches the caller
// from here and from no earlier step.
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
    // The request travels as a POST with a form body, and this header asks the server to handle it
    // as a PUT.
    request.headers.emplace_back("X-HTTP-Method-Override", "PUT");
    authHeaders(request);
    call<GameCellDTO>(
        std::move(request), Family::Wide, ERR_EXCEPTION,
        [this, chain](GameCellDTO cell) {
            // Without a success callback the work ends here, and the timestamp preference is left
            // as it was.
            if (!chain->succeed)
                return;
            // The clock counts milliseconds and the offset seconds, hence the factor: an offset of
            // 7200 adds 7200000, moving the formatted time two hours ahead.
            int64_t local = nowMs() + world().clock().localOffsetSeconds(nowMs()) * 1000;
            world().prefs().setString(CLOUD_SAVE_LAST_TIMESTAMP, FormatDate(local, "%m/%d/%Y %H:%M:%S"));
            chain->succeed(std::move(cell));
        },
        [chain](int code, const std::string& message) { chain->fail(code, message); }, cellData);
}

// Deletes one cell with a POST marked as DELETE by the override header. The id goes both in the
// path, percent-encoded, and in the form, as it is.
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

// Single-record parser for the older service, the same pattern as cellData for any type FromJson
// can fill. Its instances are passed by name as the parser argument of call.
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
    // The wrapped form is tested first, because an object with "datas" must not be read as a
    // record itself. So {"datas":[a,b]} gives two entries, a bare [a] gives one, and a lone record
    // a also gives one.
    if (data.is_object() && data.contains("datas"))
        return ListFromJson<T>(data["datas"]);
    if (data.is_array())
        return ListFromJson<T>(data);
    if (auto one = recordData<T>(data))
        return std::vector<T>{*one};
    return std::nullopt;
}

// The older upload sends the platform as text, while the newer one sends the enum's number. A
// value outside the three named cases gives "UNKNOWN", so the result is never null.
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

// Sets the field and the preference together so the two agree. Requests in this file read the
// field.
void OstrineSDK::keepGameData(const std::string& id) {
    gameDataID = id;
    world().prefs().setString(GAME_DATA_ID, id);
}

// Asks for a new game data record but does not keep its id; withGameData does that when the answer
// comes.
void OstrineSDK::CreateGameDataID(OnSucceed<CloudGameDataResult> onSucceed, OnFailed onFailed) {
    auto request = HttpRequest::postForm(BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "createGameData",
                                         {{"gameInfoId", gameInfoID}});
    authHeaders(request);
    call<CloudGameDataResult>(std::move(request), Family::Strict, ERR_EXCEPTION, std::move(onSucceed),
                              std::move(onFailed), recordData<CloudGameDataResult>);
}

// Looks up existing records for gameInfoID. The answer may hold several, one or a bare record,
// which datasList turns into a list either way.
void OstrineSDK::GetGameData(OnSucceed<std::vector<CloudGameDataResult>> onSucceed, OnFailed onFailed) {
    auto request = HttpRequest::postForm(BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "gameDataInfo",
                                         {{"gameInfoId", gameInfoID}});
    authHeaders(request);
    call<std::vector<CloudGameDataResult>>(std::move(request), Family::Strict, ERR_EXCEPTION,
                                           std::move(onSucceed), std::move(onFailed),
                                           datasList<CloudGameDataResult>);
}

// Creates a cell under the current gameDataID, so that id has to be known first. UploadSave
// ensures this by coming through withGameData.
void OstrineSDK::CreateGameCell(OnSucceed<CloudCellDataResult> onSucceed, OnFailed onFailed) {
    auto request = HttpRequest::postForm(BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "createGameCell",
                                         {{"gameDataId", gameDataID}});
    authHeaders(request);
    call<CloudCellDataResult>(std::move(request), Family::Strict, ERR_EXCEPTION, std::move(onSucceed),
                              std::move(onFailed), recordData<CloudCellDataResult>);
}

// Sends file, hours and platform to an existing cell in a single multipart request. The cell id
// must already be settled; UploadSave creates a cell beforehand when the caller has none.
void OstrineSDK::ProcessUploadSave(const std::string& localFilePath, const std::string& cellID,
                                   int hoursPlayed, PlatformOS os, OnSucceed<CloudCellUploadResult> onSucceed,
                                   OnFailed onFailed) {
    // readUploadFile is given onFailed for the case that the file cannot be read, so nothing more
    // is reported here. It takes the callback before that is moved into call below.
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

// Lists the cells of the current gameDataID. GetGameCellList is the entry that finds the id first
// if it is still empty.
void OstrineSDK::GetListGameCell(OnSucceed<std::vector<CloudCellDataResult>> onSucceed, OnFailed onFailed) {
    auto request = HttpRequest::get(
        BASE_CLOUD_URL.empty()
            ? ""
            : BASE_CLOUD_URL + "getGameCellByGameData?gameDataId=" + percentEncode(gameDataID));
    authHeaders(request);
    call<std::vector<CloudCellDataResult>>(
        std::move(request), Family::Strict, ERR_EXCEPTION, std::move(onSucceed), std::move(onFailed),
        [](const json& data) -> std::optional<std::vector<CloudCellDataResult>> {
            // Stricter than datasList: a bare array or a single record is refused, and the list
            // must sit under "datas".
            if (!data.is_object() || !data.contains("datas"))
                return std::nullopt;
            return ListFromJson<CloudCellDataResult>(data["datas"]);
        });
}

// Reads one cell by its own id, so it does not depend on gameDataID.
void OstrineSDK::GetGameCellInfo(const std::string& cellId, OnSucceed<CloudCellDataResult> onSucceed,
                                 OnFailed onFailed) {
    auto request = HttpRequest::get(
        BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "getGameCell?gameCellId=" + percentEncode(cellId));
    authHeaders(request);
    call<CloudCellDataResult>(std::move(request), Family::Strict, ERR_EXCEPTION, std::move(onSucceed),
                              std::move(onFailed), recordData<CloudCellDataResult>);
}

// A plain POST to its own endpoint, with no override header. The answer is read as a game data
// record, not as the deleted cell.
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

// Like CreateGameCell, this attaches the new record to gameDataID, which must be filled
// beforehand.
void OstrineSDK::CreateControllerCfg(OnSucceed<CloudControllerConfigResult> onSucceed, OnFailed onFailed) {
    auto request =
        HttpRequest::postForm(BASE_CLOUD_URL.empty() ? "" : BASE_CLOUD_URL + "createControllerConfig",
                              {{"gameDataId", gameDataID}});
    authHeaders(request);
    call<CloudControllerConfigResult>(std::move(request), Family::Strict, ERR_EXCEPTION, std::move(onSucceed),
                                      std::move(onFailed), recordData<CloudControllerConfigResult>);
}

// Replaces the content of an existing controller config. The file part has the same form as in
// ProcessUploadSave, but no hours or platform go with it.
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

// Runs next once a game data id is known. With an id at hand next runs at once, before this
// returns; otherwise it waits for a record to be created. If the creation fails, next does not run
// and onFailed gets the error.
void OstrineSDK::withGameData(std::function<void()> next, OnFailed onFailed) {
    if (!gameDataID.empty())
        return next();
    CreateGameDataID(
        [this, next](CloudGameDataResult data) {
            // The id is kept before next runs, because the requests next makes read gameDataID.
            keepGameData(data._id);
            next();
        },
        std::move(onFailed));
}

// Older upload as a whole: settle the game data id, then the cell id, then send the file. An error
// at any of these steps goes to the same onFailed.
void OstrineSDK::UploadSave(const std::string& localFilePath, const std::string& cellID, int hoursPlayed,
                            PlatformOS os, OnSucceed<CloudCellUploadResult> onSucceed, OnFailed onFailed) {
    if (!isAuthenticated) {
        if (onFailed)
            onFailed(ERR_UNAUTHORIZE, "Unauthorized");
        return;
    }
    // Taken before the first request, so it marks when the upload was asked for. writeCellData
    // fills the same preference after its answer instead.
    int64_t local = nowMs() + world().clock().localOffsetSeconds(nowMs()) * 1000;
    world().prefs().setString(CLOUD_SAVE_LAST_TIMESTAMP, FormatDate(local, "%m/%d/%Y %H:%M:%S"));
    // The lambda captures by value because the reference parameters may be gone when it runs.
    // onFailed is copied, not moved, into the last argument: argument order is unspecified, and a
    // move could empty it before the lambda captures it.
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

// With a known id this goes straight to the cell list. Otherwise it looks up existing records
// first, and unlike withGameData it creates none.
void OstrineSDK::GetGameCellList(OnSucceed<std::vector<CloudCellDataResult>> onSucceed, OnFailed onFailed) {
    if (!gameDataID.empty())
        return GetListGameCell(std::move(onSucceed), std::move(onFailed));
    GetGameData(
        [=, this](std::vector<CloudGameDataResult> data) {
            // No record means there is no id to list cells by, so an empty list counts as a
            // failure here.
            if (data.empty()) {
                if (onFailed)
                    onFailed(ERR_EXCEPTION, "Exception");
                return;
            }
            // The first record is taken and any others are ignored. It is kept before listing,
            // since GetListGameCell reads gameDataID.
            keepGameData(data.front()._id);
            GetListGameCell(onSucceed, onFailed);
        },
        onFailed);
}

// Same course as UploadSave with a controller config in place of a cell: sign-in check, game data
// id, config id, then the file. No timestamp is kept.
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

}  // namespace Brenwick
