#pragma once

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
}

namespace menus {

class MainMenuScene;

// Fits the main menu's right-hand panel to the screen's safe area: at start and whenever the orientation
// changes. Without a cut-out the panel keeps its layout and the banner's right margin is 280; with one
// the panel's width is the margin: (screen - safe width) / 2 + 270 turned right, 280 turned left, 0 in
// portrait, and the main panel ends where it begins.
class CanvasSafeArea : public engine::Behaviour {
  public:
    static constexpr float kPanelWidth = 280;

    engine::Ref<engine::RectTransform> panelRight, panelMain;
    engine::Ref<MainMenuScene> mainMenu;
    engine::Rect lastSafeArea{};
    engine::ScreenOrientation lastOrientation = engine::ScreenOrientation::Portrait;

    // The right-hand panel's width for a safe area of safeWidth on a screen screenWidth wide.
    static float RightMargin(float screenWidth, float safeWidth, engine::ScreenOrientation orientation);

    void start() override;
    void update() override;

    static void RegisterTemplateType();

  private:
    void Fit();
};

}  // namespace menus
