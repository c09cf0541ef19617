/*
 * Computes the right-hand margin from the screen width, safe width and orientation, publishes it
 * in GameConfigs, then resizes the panels and tells the menu. Start does this once, and update
 * repeats it when the orientation differs from the one last fitted.
 */
#include "menus/CanvasSafeArea.h"

#include <cmath>

#include "app/GameConfigs.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/RectTransform.h"
#include "menus/MainMenuScene.h"

namespace menus {

float CanvasSafeArea::RightMargin(float screenWidth, float safeWidth, engine::ScreenOrientation orientation) {
    if (safeWidth == screenWidth)
        return kPanelWidth;
    switch (orientation) {
        case engine::ScreenOrientation::LandscapeRight:
            // For a 2400 wide screen with a 2200 wide safe area this gives 100 + 280 - 10 = 370.
            return (screenWidth - safeWidth) * 0.5f + kPanelWidth - 10;
        case engine::ScreenOrientation::LandscapeLeft:
            return kPanelWidth;
        default:
            return 0;
    }
}

void CanvasSafeArea::start() {
    Fit();
}

void CanvasSafeArea::update() {
    if (world().application().info().orientation != lastOrientation)
        Fit();
}

void CanvasSafeArea::Fit() {
    const auto& info = world().application().info();
    lastSafeArea = info.safeArea;
    // Stored before the early return, otherwise update would fit again every frame.
    lastOrientation = info.orientation;
    const float screenWidth = static_cast<float>(info.screenWidth);
    const float margin = RightMargin(screenWidth, lastSafeArea.width, lastOrientation);
    app::GameConfigs::marginRight() = static_cast<int>(std::lround(margin));
    if (lastSafeArea.width == screenWidth)
        return;
    if (auto* right = panelRight.get()) {
        right->sizeDelta = {margin, static_cast<float>(info.screenHeight)};
        // Half the width to the left, so a panel with a centred pivot has its right edge on its
        // anchor.
        right->setAnchoredPosition({-margin / 2, 0});
        // Only the vertical offsets are zeroed; x is read back to keep the width just set.
        right->setOffsetMin({right->offsetMin().x, 0});
        right->setOffsetMax({right->offsetMax().x, 0});
        if (auto* main = panelMain.get())
            main->setOffsetMax({-margin, right->offsetMax().y});
    }
    if (auto* menu = mainMenu.get())
        menu->OnOrientationChange();
}

void CanvasSafeArea::RegisterTemplateType() {
    engine::ComponentTypes::define<CanvasSafeArea>("CanvasSafeArea")
        .field("panelRight", &CanvasSafeArea::panelRight)
        .field("panelMain", &CanvasSafeArea::panelMain)
        .field("mainMenu", &CanvasSafeArea::mainMenu);
}

}  // namespace menus
