#pragma once

#include <string>

#include "app/BaseGameDialog.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Dropdown;
class Image;
class Slider;
}  // namespace engine

namespace input {

class AdvancedControlEditor;
class AdvancedControlOverlay;

// The on-screen pad's layout editor: pad style, vibration strength, three or six buttons and the place,
// side and size of each control on the editing surface, with the pad's opacity on a second page. The
// layout is stored only on confirm, the opacity on the opacity page's confirm.
class DialogAdvancedControlSettings : public app::BaseGameDialog {
  public:
    static constexpr double kShowDelay = 0.4;
    static constexpr const char* kOverlayName = "Overlay";

    int layout = 3;
    std::string editorTemplate = "Templates/Controls/AdvancedControlEditor";
    std::string labelsTemplate = "Templates/Controls/AdvancedControlOverlay";
    engine::Ref<engine::Image> bgImg;
    engine::Ref<engine::Dropdown> styleSelect;
    engine::Ref<engine::Dropdown> hapticSelect;
    engine::Ref<engine::Dropdown> layoutSelect;
    engine::Ref<engine::Button> confirmButton;
    engine::Ref<engine::SceneObject> controlLayoutEditorUI;
    engine::Ref<engine::SceneObject> opacityEditorUI;
    engine::Ref<engine::Slider> opacitySlider;
    engine::Ref<engine::SceneObject> buttonLayout_6_bg;
    engine::Ref<engine::SceneObject> buttonLayout_3_bg;
    engine::Ref<engine::SceneObject> hapticDropdownSecondaryLocation;
    engine::Ref<AdvancedControlEditor> btnEditor;
    engine::Ref<AdvancedControlOverlay> uiOverlay;
    bool initialised = false;

    // Handlers of the dialog's controls.
    void OnControllerStyleSelected(int value);
    void OnHapticIntensitySelected(int value);
    void OnButtonLayoutSelected(int value);
    void OnSwitchSideButtonPressed();
    void OnResetButtonPressed();
    void OpenOpacityEditorUI();
    void OpenControlLayoutEditorUI();
    void OnOpacityValueChanged(float value);
    void OnConfirmOpacityPressed();
    void OnResetOpacityPressed();
    void OnConfirmButtonPressed();
    void OnCloseButtonPressed();

    // The answers of the two reset confirmations.
    void ResetAllButtonPositions(const std::string& data);
    void OnCancel(const std::string& data);
    void ResetOpacity(const std::string& data);
    void OnResetOpacityCancelled(const std::string& data);

    void SetButtonLayout(int layoutType);
    void ShowAdvancedControlSettings();
    void HideAdvancedControlSettings();
    void OnPhysicalBackButtonPressed(engine::SceneObject& sender);

    // Whether the scene under the dialog is the main menu or the play scene.
    bool MainMenuPresent() const;
    bool PlayScenePresent() const;
    engine::SceneObject* DimOverlay() const { return overlay.get(); }

    void OnOpen(const std::string& data = {}) override;
    void awake() override;
    void OnBecomeBackground() override;
    void OnBecomeForeground() override;
    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void RegisterTemplateType();

  private:
    void setUp();
    void askReset(void (DialogAdvancedControlSettings::*yes)(const std::string&),
                  void (DialogAdvancedControlSettings::*no)(const std::string&));
    void controlsBack();
    void setDimOverlay(bool shown);
    void destroyEditor();
    void setButtonsInteractable(bool interactable);
    void showHapticCaption();
    void playSound(app::SFX_ID id);
    bool setUpDone_ = false;
};

}  // namespace input
