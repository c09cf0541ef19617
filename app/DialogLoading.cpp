/*
 * Shows a waiting message that ends in one of two ways: the button calls loadingCancelAction and
 * then closes, while FinishedLoading closes without that call. Both pass "true" to the close.
 */
#include "app/DialogLoading.h"

#include "app/IMenuNavigation.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Text.h"

namespace app {

void DialogLoading::awake() {
    ShowTextOfKey(txtTitle.get());
    ShowTextOfKey(txtButtonDone.get());
}

void DialogLoading::OnLoaded(const std::string& /*data*/) {}

void DialogLoading::SetActiveButton(bool status) {
    // The button is reached through its caption, so without a caption or a parent object nothing
    // is toggled; the navigation state is set in either case.
    if (engine::Text* caption = txtButtonDone.get())
        if (engine::SceneObject* button = caption->object().parent())
            button->setActive(status);
    if (auto* navigation = IMenuNavigation::Current())
        navigation->SetNewStateName(&object());
}

void DialogLoading::OnButtonClicked() {
    if (IsClosing())
        return;
    // With customData "save" the action receives "cancel - save". The dialog is still open at this
    // point, so the action must not count on it being gone.
    if (auto action = loadingCancelAction)
        action(kCancelPrefix + customData);
    OnCloseClicked(std::string("true"));
}

void DialogLoading::FinishedLoading(const std::string& /*data*/) {
    OnCloseClicked(std::string("true"));
}

void DialogLoading::RegisterTemplateType() {
    using Self = DialogLoading;
    engine::ComponentTypes::define<Self>("DialogLoading")
        .inherits<BaseGameDialog>()
        .field("mCanvas", &Self::mCanvas)
        .field("txtTitle", &Self::txtTitle)
        .field("txtButtonDone", &Self::txtButtonDone)
        .field("customData", &Self::customData)
        .method("OnButtonClicked", &Self::OnButtonClicked)
        .method("SetActiveButton", &Self::SetActiveButton)
        .method("FinishedLoading", &Self::FinishedLoading);
}

}  // namespace app
