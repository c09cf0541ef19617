#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/BaseGameDialog.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
class Button;
}  // namespace engine

namespace Brenwick {
class OstrineSDK;
}

namespace multiplayer {

enum class DIALOGWAITINSTATE { WAITING = 0, PAUSE = 1, INTERRUPT = 2, WRONGROM = 3 };

// The dialog that covers the play scene while an online match cannot go on: the other player paused
// (Pause, with a count-down), the room waits for a new player (Waiting, with the room code, an invite
// button and a count-down), the link failed (Interrupt, with retry), or the game is the wrong one
// (WrongRom). It is opened with a state document (a small JSON object) as its data and reports back
// through three callbacks. The count-down runs on the engine's monotonic clock.
class DialogWaitingMult : public app::BaseGameDialog {
  public:
    using Callback = std::function<void(const std::string&)>;
    static constexpr const char* CharList = "0123456789abcdefghijklmnopqrstuvwxyz";
    static constexpr int64_t kDefaultWaitingSeconds = 60;
    static constexpr float kRetryLockSeconds = 2.0f;

    // ---- Set in the template ----
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::SceneObject> IconLoading;
    engine::Ref<engine::SceneObject> btnDone;
    engine::Ref<engine::SceneObject> btnRetry;
    engine::Ref<engine::SceneObject> btnInvite;
    engine::Ref<engine::SceneObject> imgRetryLoading;

    Callback OnQuitClickCB;
    Callback OnQuitServerClickCB;
    Callback OnRetryClickCB;

    // ---- The state documents ----
    static std::string PauseDocument(bool enableTimeOut, int timeoutInSeconds);
    static std::string WaitingDocument(const std::string& roomCode, bool encode, bool enableTimeOut,
                                       int timeoutInSeconds);
    static std::string DataOf(DIALOGWAITINSTATE state);
    static std::string EncodeBase36(uint32_t value);

    DIALOGWAITINSTATE CurrentStateDialog() const { return Statedialog; }
    void SetCurrentStateDialog(DIALOGWAITINSTATE state);
    void ChangetoWaitingDialog(const std::string& roomcode, bool encode, bool enabletimeout,
                               int timeoutinsec);
    void FinishWaiting();

    // ---- Buttons ----
    void OnDoneClick();
    void OnQuitClick();
    void OnQuitSeverClick();
    void OnRetryClick();
    void OnInviteClick();

    // What the dialog shows and counts (tests, the scene).
    bool IsAllowRetry() const { return isAllowRetry; }
    bool EnableTimeOut() const { return enableTimeOut; }
    int64_t MaxTimeWaiting() const { return maxTimeWaiting; }
    const std::string& RoomCode() const { return roomCode; }
    std::string Message() const;
    // The data the dialog was last loaded with.
    const std::string& Data() const { return data_; }

    void inject(engine::Container& container) override;
    void OnLoaded(const std::string& data) override;
    void OnUpdateDialog() override;
    void onEnable() override;
    void onDestroy() override;

    static void RegisterTemplateType();

  private:
    enum class DoneAction { Quit, QuitServer };

    void load(const std::string& data);
    void switchCountDownOn(const nlohmann::json& document);
    void setMessage(const std::string& text);
    void show(engine::SceneObject* part, bool visible);
    bool isOnline() const;
    void timeOut();

    engine::Ref<Brenwick::OstrineSDK> Sdk;
    bool isAllowRetry = true;
    std::string roomCode;
    bool enableTimeOut = false;
    int64_t maxTimeWaiting = kDefaultWaitingSeconds;
    double startTime = 0;
    int64_t timeSpent = 0;
    std::string formatWaitingClient;
    DIALOGWAITINSTATE Statedialog = DIALOGWAITINSTATE::WAITING;
    DoneAction doneAction = DoneAction::Quit;
    bool inviteEnabled = false;
    bool retryEnabled = false;
    std::string data_;
};

}  // namespace multiplayer
