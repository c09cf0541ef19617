#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/BaseGameDialog.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace input {

class DialogControllerMapping;

// One row of the mapping dialog: the console button's code ("BTN_A", ...), its caption and the two key
// places.
class ButtonMappingCell : public engine::Behaviour {
  public:
    std::string code;
    engine::Ref<engine::Text> label;
    engine::Ref<engine::Text> primaryKey;
    engine::Ref<engine::Text> secondaryKey;

    static void RegisterTemplateType();
};

// The press-a-key prompt. Opened with "showbuttondelay=..." it lets the input controller run again half
// a second after it loads, so the press that chose the place is not taken as the new key.
class DialogButtonRecognition : public app::BaseGameDialog {
  public:
    static constexpr float kEnableDelay = 0.5f;

    engine::Ref<engine::Text> txtTitle;
    engine::Ref<engine::Text> txtButtonDone;
    std::function<void(const std::string&)> loadingCancelAction;

    void OnLoaded(const std::string& data) override;
    void EnableMapping();
    void ShowActiveButton() { SetActiveButton(true); }
    void SetActiveButton(bool active);
    void OnButtonClicked();
    void FinishedLoading(const std::string& data);

    void awake() override;
    static void RegisterTemplateType();
};

// The same choice as the prompt by tapping a key name.
class DialogControllerButtonSelection : public app::BaseGameDialog {
  public:
    engine::Ref<DialogControllerMapping> dialogControllerMapping;

    void SelectButton(const std::string& keyName);

    static void RegisterTemplateType();
};

// Rebinding the console buttons to physical controller keys: one row per button with a primary and an
// optional secondary key; the player picks a place and presses the key for it. Keys are swapped so none
// is bound twice, every button must keep a key, and confirm saves while close throws the edits away.
class DialogControllerMapping : public app::BaseGameDialog {
  public:
    static constexpr const char* kPromptData = "showbuttondelay=10";
    static constexpr engine::Color kRed{1, 0, 0, 1};
    static constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};
    static constexpr engine::Color kYellow{1, 0.92f, 0.016f, 1};

    bool useSecondaryButtonMap = true;
    std::vector<engine::Ref<ButtonMappingCell>> buttonMappingList;
    engine::Ref<DialogControllerButtonSelection> dialogControllerButtonSelection;
    std::string guideTemplate;
    std::string promptTemplate = "Templates/Dialogs/DialogButtonRecognition";
    std::vector<engine::Ref<engine::SceneObject>> secondaryButtonList;
    engine::Ref<DialogButtonRecognition> dialogBtnRecognition;
    std::string activeButtonCode;
    std::string duplicateButtonCode;
    std::string pressedButtonName;
    int activeButtonMappingIndex = 0;
    int duplicateButtonMappingIndex = -1;

    void OnBindButtonPressed(const std::string& codeAndPlace);
    void ApplyNewControllerButton(const std::string& keyName);
    void SwapButtons(const std::string& unused);
    void OnConfirmButtonPressed();
    void OnResetButtonPressed();
    void ResetMapping(const std::string& unused);
    void OnCloseButtonPressed();
    void RevertChanges(const std::string& unused);
    void OpenCustomiseControlGuide();
    void EnableMappingMode(const std::string& unused);
    void DisableMappingMode(const std::string& unused);
    void RefreshDisplayedButtonMapping();
    void SetKeyMap(int row);
    void ActiveButton(bool interactable);
    bool ValidateBindingSetting() const;
    void FinishButtonMapping() {}

    // The two colours of a row for its two names.
    static std::pair<engine::Color, engine::Color> RowColours(const std::string& primary,
                                                              const std::string& secondary);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    // Taken off the stack: capture for this dialog ends.
    void OnClose(const std::string& data) override;
    static void RegisterTemplateType();

  private:
    void endCapture();
    void endBinding();
};

}  // namespace input
