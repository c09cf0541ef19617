/*
 * Takes a dialog through opening and closing on the current scene, which it reaches through the
 * scene controller. OnOpen adds the dialog to that scene, and the button handlers ask the scene to
 * close it; OnClose itself only runs the event, action, sound and animation. The data string
 * passes through these steps and also carries flags, found by searching it for words such as
 * NO_SFX.
 */
#include "app/BaseGameDialog.h"

#include "app/ISceneController.h"
#include "engine/core/World.h"
#include "engine/tween/Animator.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Text.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/OstrineDebug.h"

namespace app {

namespace {

bool Contains(const std::string& data, const char* word) {
    // Matches anywhere in the text, so a flag still counts when it is joined to other data by
    // commas.
    return data.find(word) != std::string::npos;
}

}  // namespace

void BaseGameDialog::ShowTextOfKey(engine::Text* text) {
    // The label's text is the key and is overwritten by its translation, so a second call would
    // look up the translated words.
    if (text && !text->text().empty())
        text->setText(MyClasses::MyLocalizationManager::LoadKey(text->text()));
}

void BaseGameDialog::OnLoaded(const std::string& data) {
    onLoadEvent.invoke(data);
}

void BaseGameDialog::start() {
    if (!SceneController())
        FindSceneController();
}

void BaseGameDialog::FindSceneController() {
    if (auto* controller = world().container().tryResolve<ISceneController>())
        SetSceneController(controller);
}

BaseGameScene* BaseGameDialog::CurrentScene() {
    ISceneController* controller = SceneController();
    return controller ? controller->CurrentGameScene() : nullptr;
}

void BaseGameDialog::OnOpen(const std::string& data) {
    // A dialog with an animator is left to it; the scale tween is for those without one.
    if (!getComponent<engine::Animator>())
        engine::Tweens::scale(object(), 1.0f, kOpenDuration).setEase(engine::Ease::OutBack);
    else
        MyClasses::OstrineDebug::Log("Dialog is using animator");

    if (BaseGameScene* scene = CurrentScene())
        scene->AddDialog(this, data);

    if (!Contains(data, NO_SFX))
        PlayInterfaceSound(SFX_ID::OPEN);
}

void BaseGameDialog::OnClose(const std::string& data) {
    MyClasses::OstrineDebug::LogFormat("DIALOG {0} ON CLOSE", {object().name()});
    onCloseEvent.invoke(data);
    if (Contains(data, BUTTON_ACTION_CLOSE)) {
        // Runs a copy, so an action that clears or replaces closeAction doesn't destroy itself
        // while running.
        if (auto action = closeAction)
            action(data);
        if (!Contains(data, NO_SFX))
            PlayInterfaceSound(SFX_ID::CLOSE);
    }
    // The closing animation starts only from the "Open" state, so a dialog in another state isn't
    // sent into it.
    if (auto* animator = getComponent<engine::Animator>(); animator && animator->isCurrentState("Open"))
        animator->play("Close");
}

void BaseGameDialog::OnCloseClicked(const std::vector<std::string>& dataArray) {
    std::string joined;
    // Joins the parts with commas, so "a" and "b" become "a,b" and an empty list gives an empty
    // string, then goes on to the overload that takes one string.
    for (size_t i = 0; i < dataArray.size(); ++i) {
        if (i > 0)
            joined += ",";
        joined += dataArray[i];
    }
    OnCloseClicked(joined);
}

void BaseGameDialog::OnCloseClicked(const std::string& data) {
    // Looks again because a click may come when start has not run or found no controller.
    if (!SceneController())
        FindSceneController();
    BaseGameScene* scene = CurrentScene();
    if (!scene)
        return;
    if (ClosePreviousDialogs || Contains(data, CLOSE_PREVIOUS_DIALOGS))
        scene->CloseAllDialog(this, data);
    else
        scene->CloseDialog(this, data);
}

void BaseGameDialog::OnDoneClicked(const std::string& data) {
    // Closes just this dialog, whatever ClosePreviousDialogs says. The select sound plays even
    // when there is no scene, and NO_SFX is not looked at.
    if (BaseGameScene* scene = CurrentScene())
        scene->CloseDialog(this, data);
    PlayInterfaceSound(SFX_ID::SELECT);
}

void BaseGameDialog::BeginClosing() {
    isClosing = true;
    auto* group = getComponent<engine::CanvasGroup>();
    if (!group)
        group = &object().addComponent<engine::CanvasGroup>();
    // Turning off the group stops the controls under it from taking further clicks while the
    // dialog closes.
    group->interactable = false;
}

void BaseGameDialog::RegisterTemplateType() {
    // The base type is registered first, since the entry below inherits from it.
    BaseGameScene::RegisterTemplateType();
    using Self = BaseGameDialog;
    // The two properties go through their setters, while the fields are written directly.
    // OnCloseClicked has two overloads, so the cast is needed to pick the one that takes a single
    // string.
    engine::ComponentTypes::define<Self>("BaseGameDialog")
        .inherits<BaseGameScene>()
        .field("onCloseEvent", &Self::onCloseEvent)
        .field("ClosePreviousDialogs", &Self::ClosePreviousDialogs)
        .property("canBeClosedIndirectly", &Self::SetCanBeClosedIndirectly)
        .property("canBeClosedByPhysicalBackBtn", &Self::SetCanBeClosedByPhysicalBackBtn)
        .method("OnCloseClicked", static_cast<void (Self::*)(const std::string&)>(&Self::OnCloseClicked))
        .method("OnDoneClicked", &Self::OnDoneClicked);
}

}  // namespace app
