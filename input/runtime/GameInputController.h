#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/RunInstance.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "platform/controls/Controls.h"

namespace app {
class GameManager;
class IPlayGameScene;
}  // namespace app

namespace input {

class DialogControllerMapping;
class IPlayerActionReport;
class TessaroPlayerActions;

// Turns what the player does on the on-screen controls or on a hardware controller into the key arrays
// the emulated console reads. Every frame it rebuilds player 1's array from the active device and, when
// the array differs from the one last reported, runs the change callback. Around that: holding START on
// a controller opens the pause menu, the mapping dialog can capture the next physical key, every frame
// with a press is reported to analytics, and it keeps the touch-remap table. One per run, on the app core.
class GameInputController : public engine::Behaviour {
  public:
    enum BUTTON {
        BTN_A = 0,
        BTN_B,
        BTN_C,
        BTN_X,
        BTN_Y,
        BTN_Z,
        BTN_START,
        BTN_MODE,
        BTN_UP,
        BTN_DOWN,
        BTN_LEFT,
        BTN_RIGHT,
        BTN_REWIND,
        BTN_C1,  // B + C
        BTN_C2,  // A + B
        BTN_C3,  // A + C
    };
    // No console button: what a physical key that no mapping row holds presses.
    static constexpr int kNoButton = -1;
    enum class InputMode { TOUCH = 0, HANDHELD = 1 };

    static constexpr int NUM_KEYS = 13;
    static constexpr int kKeyCount = NUM_KEYS;
    static constexpr float BACK_MENU_PRESS_THRESHOLD = 0.66f;
    using Keys = std::array<uint8_t, kKeyCount>;

    // The key arrays: element 0 is player 1, rebuilt every frame; element 1 is player 2 and stays zero.
    // Readers copy what they need after the change callback returns. Run state of the current world.
    static std::array<Keys, 2>& PlayerKeys();

    using OnInputChange = std::function<void()>;

    static GameInputController* Instance() { return app::RunInstance<GameInputController>::get(); }
    static InputMode& currentInputMode();
    // The console button each physical key presses (kNoButton when no row holds the key).
    static int& CONTROLLER_A_ACTION();
    static int& CONTROLLER_B_ACTION();
    static int& CONTROLLER_X_ACTION();
    static int& CONTROLLER_Y_ACTION();
    static int& CONTROLLER_L1_ACTION();
    static int& CONTROLLER_L2_ACTION();
    static int& CONTROLLER_R1_ACTION();
    static int& CONTROLLER_R2_ACTION();

    GameInputController();
    ~GameInputController() override;

    // While false the per-frame update does nothing.
    bool isEnableUpdate = true;
    // While true a pressed physical key goes to the mapping dialog instead of the game.
    bool isKeyBindingEnabled = false;
    engine::Ref<DialogControllerMapping> dialogControllerMapping;

    // Replaces the callback that runs when player 1's keys changed in a frame.
    void SetCBInputHasChange(OnInputChange callback) { cbInputHasChange = std::move(callback); }

    // Recomputes the eight CONTROLLER_*_ACTION from the current remapping.
    void SetButtonMapping();
    // The console button a physical key ("A", "B", "X", "Y", "L1", "L2", "R1", "R2") presses by the
    // remapping; kNoButton when no row holds it.
    static int MapControllerKeyToTessaroKey(const std::string& key);

    // The touch-remap table: on-screen control -> console button, with the buttons' display names.
    std::map<controls::ControlType, int>& MapKey() { return mapAction; }
    void SwapButton(controls::ControlType a, controls::ControlType b);
    std::string GetNameBtn(int button) const;
    std::string GetNameBtnByCtrlType(controls::ControlType type) const;
    void SaveInputSettings();

    TessaroPlayerActions* PlayerActions() const { return playerActions.get(); }
    app::GameManager* GameManager() const { return gameManager; }
    void SetGameManager(app::GameManager* manager) { gameManager = manager; }
    // The play scene sets itself when it is enabled; the scene-load hook finds it on the scene's root.
    void SetPlayGameScene(engine::Component* scene) { mPlayGameScene = scene; }
    app::IPlayGameScene* PlayGameScene() const;
    const Keys& PreKeys() const { return pre_keys; }
    float MenuPressTime(int player) const { return mMenuPressTimes[static_cast<size_t>(player)]; }

    void inject(engine::Container& container) override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void update() override;

  protected:
    OnInputChange cbInputHasChange;

  private:
    void ClearInput(int player);
    void UpdateActionButtons(int player, const controls::InputDevice& device);
    void UpdateDPad(int player, const controls::InputDevice& device);
    void ApplyControllerButtonAction(int player, const controls::InputDevice& device, int control,
                                     int button);
    void set(int player, int button);
    void readGenericAxes(int player, const controls::InputDevice& device, bool olderSystem);
    bool isOlderSystem(const controls::InputDevice& device);
    void reportPlayerAction();
    void onSceneLoaded();

    IPlayerActionReport* mAnalyticsManager = nullptr;
    app::GameManager* gameManager = nullptr;
    Keys pre_keys{};
    std::unique_ptr<TessaroPlayerActions> playerActions;
    std::array<float, 2> mMenuPressTimes{0, 0};
    bool mIsPlayerAction = false;
    engine::Ref<engine::Component> mPlayGameScene;
    std::map<controls::ControlType, int> mapAction;
    std::map<int, std::string> mapKeyName;
    std::map<int, bool> olderSystem_;  // by device id
};

}  // namespace input
