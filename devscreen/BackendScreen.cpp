/*
 * Drives a developer screen for trying out the backend client: sign in, list the save cells,
 * upload a save and download one. start finds the client on the same object and sets it up;
 * without it the buttons do nothing. Requests answer through callbacks, which reach the screen
 * through a reference because it may be gone by then. Downloading takes two steps, a cell lookup
 * for the file address and then a routine that fetches and writes the file. The save operations
 * report their outcome in the on-screen log.
 */
#include "devscreen/BackendScreen.h"

#include <memory>

#include "account/AccountManager.h"
#include "backend/OstrineSDK.h"
#include "backend/RemoteFetch.h"
#include "devscreen/BackendScreenCell.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Templates.h"
#include "engine/ui/Text.h"
#include "toolkit/OstrineDebug.h"
#include "toolkit/TextFormat.h"

namespace devscreen {

using Brenwick::CloudCellDataResult;
using Brenwick::CloudCellUploadResult;
using Brenwick::OstrineSDK;
using MyClasses::OstrineDebug;

namespace {

// No value means that no field is bound; an empty field gives an empty string.
std::optional<std::string> textOf(const engine::Ref<engine::InputField>& field) {
    if (auto* f = field.get())
        return f->text();
    return std::nullopt;
}

std::string describe(const CloudCellUploadResult& r) {
    return "CloudCellUploadResult id: " + r.id + " cellName: " + r.cellName + " fileUrl: " + r.fileUrl +
           " datePlayUpdate: " + r.datePlayUpdate;
}

std::string failureText(int code, const std::string& message) {
    return "ErrorCode: " + std::to_string(code) + " msg: " + message;
}

}  // namespace

bool Test::Enabled(const engine::Settings& settings) {
    // Off unless the setting is exactly "1"; a missing setting or "true" leaves the screen
    // disabled.
    return settings.get(kSetting, "") == "1";
}

OstrineSDK* Test::Sdk() const {
    return sdk.get();
}

void Test::start() {
    sdk = object().getComponent<OstrineSDK>();
    // Done before the check for a missing client, so the panel is also closed to touches when
    // there is none.
    SetFunctionPanelTouches(sdk && sdk->IsAuthenticated());
    if (!sdk) {
        MyClasses::OstrineDebug::LogError("API", "Test: no backend client on " + object().path());
        return;
    }
    sdk->Setup(account::AccountManager::GAME_INFO_ID);
}

void Test::SetFunctionPanelTouches(bool on) {
    auto* panel = functionPanel.get();
    if (!panel)
        return;
    // Touches are switched on the panel's own graphic and, when it has one, on its canvas group.
    // FunctionPanelTakesTouches reads the same pair, so the two methods must change together.
    panel->raycastTarget = on;
    if (auto* group = panel->object().getComponent<engine::CanvasGroup>())
        group->blocksRaycasts = on;
}

void Test::ShowInLog(const std::string& line) {
    // The newest line goes to the front, so cutting the list to kLogLines drops the oldest. The
    // list is kept even when no log area is bound.
    logLines_.insert(logLines_.begin(), engine::Log::printable(line, 300));
    if (logLines_.size() > kLogLines)
        logLines_.resize(kLogLines);
    auto* area = logArea.get();
    if (!area)
        return;
    std::string text;
    // The newline goes before each line after the first: "b" and "a" give b, a newline, then a,
    // with none at the end.
    for (const auto& l : logLines_)
        text += (text.empty() ? "" : "\n") + l;
    area->setText(text);
}

bool Test::FunctionPanelTakesTouches() const {
    auto* panel = functionPanel.get();
    if (!panel || !panel->raycastTarget)
        return false;
    auto* group = panel->object().getComponent<engine::CanvasGroup>();
    // A panel without a canvas group has nothing more to block it, so its own raycast flag
    // decides.
    return !group || group->blocksRaycasts;
}

void Test::LoginFacebook() {
    if (!sdk)
        return;
    sdk->AuthenticateFB(
        textOf(facebookAccessToken).value_or(""), textOf(facebookAppId).value_or(""),
        engine::bindRef(this,
                        [](Test& s, Brenwick::TokenResult) {
                            // A successful sign-in opens the function panel; a failed one leaves
                            // the panel as it was and shows the error.
                            s.SetFunctionPanelTouches(true);
                            if (auto* result = s.facebookResult.get())
                                result->setText("OK");
                        }),
        engine::bindRef(this, [](Test& s, int code, const std::string& message) {
            if (auto* result = s.facebookResult.get())
                result->setText(MyClasses::FormatText("errorCode: {0} errorMessage: {1}", {code, message}));
        }));
}

void Test::GetSaveList() {
    if (!sdk)
        return;
    engine::Ref<Test> self(this);
    sdk->GetGameCellList(
        [self](std::vector<CloudCellDataResult> cells) {
            // A screen that is gone and a missing content object are treated alike: the answer is
            // dropped without a log line.
            auto* s = self.get();
            auto* content = s ? s->cellContent.get() : nullptr;
            if (!content)
                return;
            for (const auto& cell : cells) {
                // A template that fails once ends the whole listing, so neither the remaining rows
                // nor the closing count appears.
                auto* row = engine::Templates::of(s->world()).instantiate(s->testCell, content);
                if (!row)
                    return;  // logged by the templates
                if (auto* view = row->getComponent<TestCell>())
                    view->Setup(cell._id, cell.hoursNumber, cell.flagSaveAmazonS3, cell.datePlayUpdate,
                                cell.fileUrl, cell.checkSum);
                row->localScale = engine::Vector3::one();
            }
            s->ShowInLog("List: " + std::to_string(cells.size()) + " cells");
        },
        [self](int code, const std::string& message) {
            if (auto* s = self.get())
                s->ShowInLog("List failed: " + failureText(code, message));
        });
}

void Test::UploadSave() {
    if (!sdk)
        return;
    auto cellId = textOf(cellIdUpload);
    engine::Ref<Test> self(this);
    // IsStrEqualNull has to hold for a missing field, since the other branch dereferences cellId.
    // An id that counts as null is sent as an empty string.
    sdk->UploadSave(
        textOf(cellPathUpload).value_or(""), IsStrEqualNull(cellId) ? std::string() : *cellId, 1,
        OstrineSDK::PlatformOS::Android,
        [self](CloudCellUploadResult result) {
            // The debug log gets the result even when the screen is gone; the on-screen log needs
            // the screen alive.
            MyClasses::OstrineDebug::Log(describe(result));
            if (auto* s = self.get())
                s->ShowInLog("Uploaded into " + result.id);
        },
        [self](int code, const std::string& message) {
            MyClasses::OstrineDebug::Log(failureText(code, message));
            if (auto* s = self.get())
                s->ShowInLog("Upload failed: " + failureText(code, message));
        });
}

void Test::DownloadSave() {
    if (!sdk)
        return;
    // Taken at the press and carried through the lookup, so editing the field meanwhile does not
    // change where the file goes.
    std::string path = textOf(cellPathDownload).value_or("");
    engine::Ref<Test> self(this);
    sdk->GetGameCellInfo(
        textOf(cellIdDownload).value_or(""),
        [self, path](CloudCellDataResult cell) {
            if (auto* s = self.get())
                s->DownloadFile(path, cell);
        },
        [self](int code, const std::string& message) {
            if (auto* s = self.get())
                s->ShowInLog("Cell lookup failed: " + failureText(code, message));
        });
}

void Test::DownloadFile(const std::string& path, const CloudCellDataResult& cellData) {
    startRoutine(Download(path, cellData));
}

// Both parameters are taken by value because the routine outlives the call that starts it. The url
// reference and the path captured by fail point at the copies kept in the routine's frame, so
// turning these into reference parameters would leave them dangling after the wait.
engine::Routine Test::Download(std::string path, CloudCellDataResult cellData) {
    const std::string& url = cellData.fileUrl;
    MyClasses::OstrineDebug::Log("URL: " + url);
    auto fail = [this, &path](const std::string& why) {
        std::string line = "Download failed (" + engine::Log::printable(path, 200) + "): " + why;
        engine::Log::error(line);
        ShowInLog(line);
    };
    if (path.empty()) {
        fail("no file path");
        co_return;
    }
    // The address comes from the backend's cell data, so it is checked before any request is sent.
    if (!Brenwick::RemoteFetch::IsWebAddress(url)) {
        fail("not an http or https address: " + engine::Log::printable(url, 120));
        co_return;
    }
    auto* http = sdk ? sdk->Http() : nullptr;
    if (!http) {
        fail("no HTTP client");
        co_return;
    }
    // The slot is shared with the response callback, which may run after this routine has ended;
    // the callback's own pointer keeps it alive until then. The wait below can use the raw pointer
    // because the routine still holds its share.
    auto answer = std::make_shared<std::optional<engine::net::HttpResponse>>();
    auto request = engine::net::HttpRequest::get(url);
    // Limits how large an answer is accepted, as the whole body is held in memory before it is
    // written.
    request.maxBodyBytes = kMaxCellFileBytes;
    http->send(std::move(request),
               [answer](engine::net::HttpResponse response) { *answer = std::move(response); });
    co_await engine::waitUntil([a = answer.get()] { return a->has_value(); });
    const auto& response = **answer;
    // Any status from 200 to 299 without a transport error counts as success; 304 or 404 ends here
    // and the target file is not touched.
    if (!response.error.empty() || response.status < 200 || response.status >= 300) {
        fail(response.errorText());
        co_return;
    }
    // Written beside the target and renamed over it, so a failed write leaves the old file.
    if (!engine::files::writeAtomic(path, response.body)) {
        fail("cannot write the file");
        co_return;
    }
    engine::Log::info("Download done");
    ShowInLog("Download done: " + engine::Log::printable(path, 200));
}

// The names are plain strings, so renaming a member in C++ does not rename it for the templates.
void Test::RegisterTemplateType() {
    engine::ComponentTypes::define<Test>("Test")
        .field("testCell", &Test::testCell)
        .field("functionPanel", &Test::functionPanel)
        .field("facebookAccessToken", &Test::facebookAccessToken)
        .field("facebookAppId", &Test::facebookAppId)
        .field("facebookResult", &Test::facebookResult)
        .field("cellContent", &Test::cellContent)
        .field("cellIdUpload", &Test::cellIdUpload)
        .field("cellPathUpload", &Test::cellPathUpload)
        .field("cellIdDownload", &Test::cellIdDownload)
        .field("cellPathDownload", &Test::cellPathDownload)
        .field("logArea", &Test::logArea)
        .method("LoginFacebook", &Test::LoginFacebook)
        .method("GetSaveList", &Test::GetSaveList)
        .method("UploadSave", &Test::UploadSave)
        .method("DownloadSave", &Test::DownloadSave);
}

}  // namespace devscreen
