#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/BackendRecords.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
class InputField;
class Settings;
class Text;
}  // namespace engine
namespace Brenwick {
class OstrineSDK;
}

namespace devscreen {

// The backend developer screen: drives the backend client on the same object by hand. It sets the client
// up for this title, signs in with a networking-site token, lists the player's older cloud cells (one row
// per cell under cellContent, earlier rows kept), uploads a local file into a cell (a new one when no id
// is typed) and downloads a cell's file to a local path.
//
// A download writes nothing until the whole answer is in: the body goes to a temporary file beside the
// target, which replaces it only after a complete 2xx answer; any other outcome leaves the file as it
// was and is logged. The request runs on the HTTP client's worker and its answer comes back on the main
// thread.
//
// The outcome of every request but the sign-in (which has its own text) is also shown in logArea, the
// newest line first, so a refused list or lookup does not leave the screen unchanged.
//
// The screen is the scene kScene, which exists only when the setting kSetting is "1".
class Test : public engine::Behaviour {
  public:
    static constexpr const char* kScene = "BackendTest";
    static constexpr const char* kSetting = "dev.backendScreen";
    static bool Enabled(const engine::Settings& settings);

    std::string testCell;  // the row template
    engine::Ref<engine::Image> functionPanel;
    engine::Ref<engine::InputField> facebookAccessToken;
    engine::Ref<engine::InputField> facebookAppId;
    engine::Ref<engine::Text> facebookResult;
    engine::Ref<engine::SceneObject> cellContent;
    engine::Ref<engine::InputField> cellIdUpload;
    engine::Ref<engine::InputField> cellPathUpload;
    engine::Ref<engine::InputField> cellIdDownload;
    engine::Ref<engine::InputField> cellPathDownload;
    engine::Ref<engine::Text> logArea;
    static constexpr size_t kLogLines = 6;
    // The most a cell's file may hold: a save slot (a machine state of about 140 KB with its picture)
    // with room to spare.
    static constexpr size_t kMaxCellFileBytes = 1024 * 1024;

    void LoginFacebook();
    void GetSaveList();
    void UploadSave();
    void DownloadSave();
    // Starts the download of the cell's file to path.
    void DownloadFile(const std::string& path, const Brenwick::CloudCellDataResult& cellData);
    static bool IsStrEqualNull(const std::optional<std::string>& str) { return !str || str->empty(); }

    // Puts the line at the top of the log area (the oldest beyond kLogLines go).
    void ShowInLog(const std::string& line);

    // Whether the function panel takes touches (its image and the group on it).
    bool FunctionPanelTakesTouches() const;
    Brenwick::OstrineSDK* Sdk() const;

    void start() override;

    static void RegisterTemplateType();

  private:
    engine::Routine Download(std::string path, Brenwick::CloudCellDataResult cellData);
    void SetFunctionPanelTouches(bool on);

    engine::Ref<Brenwick::OstrineSDK> sdk;
    std::vector<std::string> logLines_;  // newest first
};

}  // namespace devscreen
