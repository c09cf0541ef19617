#pragma once

#include <cstdint>
#include <string_view>

namespace MyClasses {

// The enumerations of the toolkit's UI framework; MyUIManager names them as its own members.
enum class ESceneState : int32_t {
    Idle = 0,
    Unload = 1,
    Unloading = 2,
    Load = 3,
    Loading = 4,
    PosLoad = 5,
    Update = 6
};
enum class EBaseState : int32_t {
    Idle = 0,
    Init = 1,
    Enter = 2,
    Visible = 3,
    Update = 4,
    Exit = 5,
    Invisible = 6
};
enum class ESceneID : int32_t { Empty = 0, SplashScreen = 1, MainMenu = 2, Gameplay = 3 };
enum class EPanelID : int32_t {
    Empty = 0,
    SplashPanel = 1,
    MainHUDPanel = 2,
    MainMenuPanel = 3,
    TimerPanel = 4,
    MacroPanel = 5,
    LocalizationPanel = 6,
    PoolPanel = 7,
    DrawPanel = 8,
};
enum class EPopupID : int32_t {
    Empty = 0,
    DialogWithoutButtons = 1,
    DialogWith1Button = 2,
    DialogWith2Buttons = 3,
    CustomPopup = 4,
};
enum class EWaitingPopupID : int32_t { ThreeDots = 0, Circle = 1, Search = 2 };
// Milliseconds.
enum class EToastDuration : int32_t { Short = 2000, Long = 5000 };

// Member names as the code spells them ("MainMenuPanel"); the number for a value outside the enumeration.
std::string_view SceneIDName(ESceneID id);
std::string PanelIDName(EPanelID id);
std::string PopupIDName(EPopupID id);
std::string_view WaitingPopupIDName(EWaitingPopupID id);

}  // namespace MyClasses
