#pragma once

#include "app/BaseGameDialog.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace menus {

// The graphics dialog: the screen filter (classic, smooth, scan lines, round again) and pixel-perfect
// scaling. Each change is stored and announced on the event bus ("ChangeFilter", "TogglePixelPerfect")
// for the play scene.
class DialogGraphicsSettings : public app::BaseGameDialog {
  public:
    static constexpr const char* KEY_FPS_CAP = "KEY_FPS_CAP";
    static constexpr const char* KEY_SHOW_FPS = "KEY_SHOW_FPS";
    static constexpr int kFilterCount = 3;

    engine::Ref<engine::Text> mTxtGraphicFilter;
    engine::Ref<engine::Text> mTxtPixelPerfect;

    // The filter after stored: the next one, classic after the last and after any value outside them.
    static int NextFilter(int stored);

    void OnFilterOptionPressed();
    void OnPixelPerfectPressed();

    void onEnable() override;

    static void RegisterTemplateType();

  private:
    void ShowFilter(int mode);
    void ShowPixelPerfect();
};

}  // namespace menus
