#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "emulation/EmulationPace.h"
#include "emulation/Emulator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class RawImage;
class Text;
}  // namespace engine

namespace app {
class GameManager;
}

namespace input {
class GameInputController;
}

namespace emulation {

enum class ConsoleState : int32_t { Idle = 0, Initing = 1, Playing = 2, Pausing = 3, Shutdowning = 4 };

// What makes the play session's emulator: the native console unless a test puts another in the world.
struct EmulatorFactory {
    std::function<std::unique_ptr<Emulator>()> create;
};

// The emulation host of the game scene: it owns the play session's emulator and its thread. When the
// scene loads it makes the emulator and starts the thread; before the first frame it boots the ROM (and
// the chosen save slot); every frame it brings the core's picture into the scene's texture; it pauses and
// resumes the machine for the play scene and its dialogs, passes input on, saves, plays the rewind
// history back and reads emulated memory. When the scene ends it stops the thread, then the core.
//
// Threads: every operation here is a main-thread call; the thread shares only State and the updater's
// stop flag, both atomic. Pause and resume move State by compare-and-swap, so the thread's Shutdowning is
// never overwritten. The lock is taken by the main thread only, around the render and the rewind.
class OstrineManager : public engine::Behaviour {
  public:
    using SaveStateCompleted = std::function<void(bool)>;

    // The body of the emulation thread.
    class OstrineUpdater {
      public:
        virtual ~OstrineUpdater() = default;
        virtual void Update() = 0;

        std::atomic<bool> threadShouldStop{false};
        std::string fpsMessage;
        // Set when the loop ended on an error.
        std::atomic<bool> failed{false};
    };

    static constexpr int kRewindSeconds = 15;
    static constexpr double kCheatRevertSeconds = 30;
    static constexpr double kFirstStepDelaySeconds = 0.25;
    // Frames the error dialog waits for the scene to take dialogs before the host goes back to the menu.
    static constexpr int kErrorDialogFrames = 300;

    OstrineManager();
    ~OstrineManager() override;

    // ---- Set in the scene ----
    engine::Ref<engine::RawImage> mainTexture;
    engine::Ref<engine::Text> txtFPS;

    int WRAPPER_TARGET_FPS = 60;
    const bool useOstrineThread = true;
    bool isPlayingRewindVideo = false;
    std::map<uint32_t, uint8_t> revertList;

    ConsoleState State() const { return state_.load(); }
    void SetState(ConsoleState state) { state_.store(state); }
    // Moves State from `from` to `to` only if it is `from`.
    bool ChangeState(ConsoleState from, ConsoleState to);

    Emulator* emulator() const { return emulator_.get(); }
    OstrineUpdater* updater() const { return updater_.get(); }
    EmulationPace* pace() const { return pace_.get(); }

    // ---- For the play scene, its dialogs and the save flow ----
    void PauseGame();
    void ResumeGame();
    bool IsPauseGame() const { return State() == ConsoleState::Pausing; }
    void OnEnterBackGround();
    void OnEnterForeGround();
    void SaveGame(const std::string& filePath, const SaveStateCompleted& callback);
    bool LoadGame(const std::string& filePath);
    void PlayReWindVideo() { isPlayingRewindVideo = true; }
    int GetLocalTessaroHighScore();
    void SetButtonLayout(int buttonLayout);
    int GetValueAtAddress(uint32_t address, bool isShort, bool isDecimal);
    void SetValueAtAddress(uint32_t address, uint32_t value, bool isShort);
    int GetByteAtAddress(uint32_t address);
    void SetByteAtAddress(uint32_t address, uint32_t value);
    const std::vector<uint8_t>& GetRawImgData();
    void SendQuitMessage();
    void ClientReconnect();
    // In an online match, or a local two-player one the core runs.
    bool IsInMultiplayerMode() const;
    void CBInputHasChange();

    void ApplyQuickCheat(const std::string& addressString, const std::string& valueString,
                         const std::string& description);
    // 30 seconds later, puts back the ROM bytes revertList keeps for address and address + 1.
    engine::Routine RevertROMValue(std::string description, uint32_t address, uint8_t value);
    void SetInputControllerStatus(bool enabled);
    // The engine's frame rate.
    void SetFPS(int fps);
    int GetCappedFPS() const { return 60; }
    static int convertHexValue(int value);
    void AudioSessionInterruptionBegan(const std::string&);
    void AudioSessionInterruptionEnd(const std::string&);

    // Whether the game start ended with the game running (false: no ROM, a refused ROM or slot).
    bool gameStarted() const { return gameStarted_; }

    void inject(engine::Container& container) override;
    void awake() override;
    void start() override;
    void update() override;
    void onApplicationFocus(bool focused) override;
    void onDestroy() override;

    static void RegisterTemplateType();

  private:
    void StartUp();
    void GameStart();
    void ShutDown();
    // An error the player must see: a dialog that leads back to the main menu.
    void ShowErrorAndLeave(const std::string& contentKey);
    // Opens the error dialog once the scene can show it; false while it cannot yet.
    bool TryShowError();
    void BackToMainMenu();
    std::string BramPath() const;

    std::atomic<ConsoleState> state_{ConsoleState::Idle};
    std::mutex lockOstrineObj;
    std::unique_ptr<Emulator> emulator_;
    std::unique_ptr<EmulationPace> pace_;
    std::unique_ptr<OstrineUpdater> updater_;
    std::thread ostrineThread;
    engine::Ref<app::GameManager> gameManager;
    engine::Ref<input::GameInputController> inputController;
    bool hasFocus_ = true;
    bool gameStarted_ = false;
    bool errorShown_ = false;
    std::string pendingError_;
    int errorTries_ = 0;
    bool shutDown_ = false;
};

}  // namespace emulation
