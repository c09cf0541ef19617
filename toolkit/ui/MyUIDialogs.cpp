/*
 * Implements the three ready-made dialogs on top of the popup life cycle. Init finds the named
 * parts below the root, enter attaches the click listeners and exit takes them off. A click runs
 * the caller's action, if there is one, and sets the state to Exit, leaving the actual removal to
 * whoever drives the states. Parts are held as references that may be empty, and the helpers skip
 * those.
 */
#include "toolkit/ui/MyUIDialogs.h"

#include "toolkit/MyUtilities.h"

using engine::SceneObject;

namespace MyClasses {

engine::Text* FindText(SceneObject* root, const std::string& name) {
    SceneObject* found = MyUtilities::FindObject(root, name);
    return found ? found->getComponent<engine::Text>() : nullptr;
}

engine::Button* FindButton(SceneObject* root, const std::string& name) {
    SceneObject* found = MyUtilities::FindObject(root, name);
    return found ? found->getComponent<engine::Button>() : nullptr;
}

engine::Text* ButtonLabel(engine::Button* button) {
    // The child count is checked first because child(0) needs at least one child.
    if (!button || button->object().childCount() == 0)
        return nullptr;
    return button->object().child(0)->getComponent<engine::Text>();
}

namespace {
void setText(engine::Text* text, const std::string& content) {
    if (text)
        text->setText(content);
}
// Calling an empty std::function throws, so a button without an action is skipped here and its
// click only closes the dialog.
void run(const std::function<void()>& action) {
    if (action)
        action();
}
}  // namespace

// Without buttons.

void MyUIDialogWithoutButtons::SetContent(const std::string& content) {
    setText(mContent.get(), content);
}

void MyUIDialogWithoutButtons::_OnClickDim() {
    mState = EBaseState::Exit;
}

void MyUIDialogWithoutButtons::OnUIInit() {
    // The base has to run first: it sets the root that the lookups below search.
    MyUIPopup::OnUIInit();
    mContent = FindText(Root(), "Content");
    mDim = FindButton(Root(), "Dim");
}

void MyUIDialogWithoutButtons::OnUIEnter() {
    MyUIPopup::OnUIEnter();
    // Attached on enter and removed on exit, so entering again does not stack a second listener.
    AddClick(mDim.get(), [this] { _OnClickDim(); });
}

void MyUIDialogWithoutButtons::OnUIExit() {
    MyUIPopup::OnUIExit();
    RemoveClicks(mDim.get());
}

// With one button.

void MyUIDialogWith1Button::SetContent(const std::string& content) {
    setText(mContent.get(), content);
}

void MyUIDialogWith1Button::SetButton(const std::string& label, std::function<void()> action) {
    // The button is known only after OnUIInit. Before that the label is dropped, while the action
    // is still stored.
    setText(ButtonLabel(mButton.get()), label);
    mAction = std::move(action);
}

void MyUIDialogWith1Button::_OnClickButton() {
    // The action runs first and Exit is set afterwards, so the dialog leaves even if the action
    // gave it another state.
    run(mAction);
    mState = EBaseState::Exit;
}

void MyUIDialogWith1Button::OnUIInit() {
    MyUIPopup::OnUIInit();
    mContent = FindText(Root(), "Content");
    mButton = FindButton(Root(), "Button");
}

void MyUIDialogWith1Button::OnUIEnter() {
    MyUIPopup::OnUIEnter();
    AddClick(mButton.get(), [this] { _OnClickButton(); });
}

void MyUIDialogWith1Button::OnUIExit() {
    MyUIPopup::OnUIExit();
    RemoveClicks(mButton.get());
}

// With two buttons.

void MyUIDialogWith2Buttons::SetContent(const std::string& content) {
    setText(mContent.get(), content);
}

void MyUIDialogWith2Buttons::SetButtonLeft(const std::string& label, std::function<void()> action) {
    // Each side keeps its own label and action; setting one leaves the other untouched.
    setText(ButtonLabel(mButtonLeft.get()), label);
    mActionLeft = std::move(action);
}

void MyUIDialogWith2Buttons::SetButtonRight(const std::string& label, std::function<void()> action) {
    setText(ButtonLabel(mButtonRight.get()), label);
    mActionRight = std::move(action);
}

void MyUIDialogWith2Buttons::_OnClickLeft() {
    run(mActionLeft);
    mState = EBaseState::Exit;
}

void MyUIDialogWith2Buttons::_OnClickRight() {
    // The same order as on the left: the action first, then the exit.
    run(mActionRight);
    mState = EBaseState::Exit;
}

void MyUIDialogWith2Buttons::OnUIInit() {
    MyUIPopup::OnUIInit();
    mContent = FindText(Root(), "Content");
    mButtonLeft = FindButton(Root(), "ButtonLeft");
    mButtonRight = FindButton(Root(), "ButtonRight");
}

void MyUIDialogWith2Buttons::OnUIEnter() {
    MyUIPopup::OnUIEnter();
    AddClick(mButtonLeft.get(), [this] { _OnClickLeft(); });
    AddClick(mButtonRight.get(), [this] { _OnClickRight(); });
}

void MyUIDialogWith2Buttons::OnUIExit() {
    MyUIPopup::OnUIExit();
    // Both buttons carry a listener of this dialog, so both have to be cleared.
    RemoveClicks(mButtonLeft.get());
    RemoveClicks(mButtonRight.get());
}

}  // namespace MyClasses
