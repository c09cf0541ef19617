#pragma once

#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "toolkit/ui/MyUIBase.h"

namespace MyClasses {

// The framework's ready-made dialogs. Their templates name their parts: "Content" (a text), and "Dim",
// "Button", or "ButtonLeft" and "ButtonRight" (buttons whose first child holds the label). A click leaves
// the dialog; a dialog's part the template lacks is skipped.
class MyUIDialogWithoutButtons : public MyUIPopup {
  public:
    using MyUIPopup::MyUIPopup;
    void SetContent(const std::string& content);
    void _OnClickDim();

    void OnUIInit() override;
    void OnUIEnter() override;
    void OnUIExit() override;

  private:
    engine::Ref<engine::Text> mContent;
    engine::Ref<engine::Button> mDim;
};

class MyUIDialogWith1Button : public MyUIPopup {
  public:
    using MyUIPopup::MyUIPopup;
    void SetContent(const std::string& content);
    // The label and the action of a click (none allowed); read when the click comes.
    void SetButton(const std::string& label, std::function<void()> action);
    void _OnClickButton();

    void OnUIInit() override;
    void OnUIEnter() override;
    void OnUIExit() override;

  private:
    engine::Ref<engine::Text> mContent;
    engine::Ref<engine::Button> mButton;
    std::function<void()> mAction;
};

class MyUIDialogWith2Buttons : public MyUIPopup {
  public:
    using MyUIPopup::MyUIPopup;
    void SetContent(const std::string& content);
    void SetButtonLeft(const std::string& label, std::function<void()> action);
    void SetButtonRight(const std::string& label, std::function<void()> action);
    void _OnClickLeft();
    void _OnClickRight();

    void OnUIInit() override;
    void OnUIEnter() override;
    void OnUIExit() override;

  private:
    engine::Ref<engine::Text> mContent;
    engine::Ref<engine::Button> mButtonLeft;
    engine::Ref<engine::Button> mButtonRight;
    std::function<void()> mActionLeft;
    std::function<void()> mActionRight;
};

// Lookups below a root by name, depth first: the component on that object, or none.
engine::Text* FindText(engine::SceneObject* root, const std::string& name);
engine::Button* FindButton(engine::SceneObject* root, const std::string& name);
// The text widget of a button's first child (its label).
engine::Text* ButtonLabel(engine::Button* button);

}  // namespace MyClasses
