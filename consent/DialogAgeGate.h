#pragma once

#include <string>

#include "app/BaseGameDialog.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace consent {

// The age entry: a keypad of digits for an age of at most two digits, delete and OK. Opened by the age
// gate and, to change the age, from the settings. While the input is empty, delete and OK are off and
// drawn grey; "0" and "00" keep OK off.
class DialogAgeGate : public app::BaseGameDialog {
  public:
    static constexpr size_t kMaxDigits = 2;

    engine::Ref<engine::Text> ageInput;
    engine::Ref<engine::Button> okButton;
    engine::Ref<engine::Image> okButtonImage;
    engine::Ref<engine::Button> deleteButton;
    engine::Ref<engine::Image> deleteButtonImage;

    // The input as typed.
    std::string Input() const;
    // Whether OK may submit what is typed: not empty, and not only zeros.
    static bool CanSubmit(const std::string& input);

    // A digit button: appends its digit while the input holds at most one character.
    void AddValueToInputField(const std::string& digit);
    // The delete button: clears the input.
    void ClearValueFromInputField(const std::string& value);
    // OK: stores the age and goes on as the scene requires.
    void SubmitAge();

    void onEnable() override;
    void OnUpdateDialog() override;

    static void RegisterTemplateType();

  private:
    void SetInput(const std::string& text);
    void UpdateButtons();
    // From the settings (main menu or play scene): the age-changed notice, which the user closes.
    void ShowAgeChangedNotice();
};

}  // namespace consent
