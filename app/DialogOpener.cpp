/*
 * Creates a dialog from a template under the scene's canvas, gives it the managers and the open
 * data, and returns it if it was stacked or is already closing. inject has to supply a scene
 * controller first, or nothing opens. The OpenDialog with arguments stores them in the fields that
 * the one without arguments reads.
 */
#include "app/DialogOpener.h"

#include <algorithm>

#include "app/AudioController.h"
#include "app/BaseGameDialog.h"
#include "app/Dialog2Buttons.h"
#include "app/DialogConfirmation.h"
#include "app/DialogLoading.h"
#include "app/GameManager.h"
#include "app/ISceneController.h"
#include "engine/core/Container.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Templates.h"
#include "toolkit/OstrineDebug.h"

namespace app {

void DialogOpener::inject(engine::Container& container) {
    sceneController = container.tryResolve<ISceneController>();
    gameManager = container.tryResolve<GameManager>();
    audioController = container.tryResolve<AudioController>();
}

BaseGameDialog* DialogOpener::OpenDialog(const std::string& customTemplate, const std::string& customData) {
    // The values stay in the fields, so a later OpenDialog() without arguments uses the same
    // template and data again.
    dialogTemplate = customTemplate;
    dialogData = customData;
    return OpenDialog();
}

BaseGameDialog* DialogOpener::OpenDialog() {
    if (!sceneController)
        return nullptr;
    BaseGameScene* scene = sceneController->CurrentGameScene();
    // The checks up to the template name come before anything is created, so these refusals leave
    // nothing to clean up.
    if (!scene || !scene->IsLoaded())
        return nullptr;
    // A dialog that could not be stacked would stay behind, unseen and unclosable.
    engine::Canvas* canvas = scene->FindCanvas();
    if (!canvas || dialogTemplate.empty())
        return nullptr;

    engine::InstantiateOptions options;
    options.inject = true;
    engine::SceneObject* copy =
        engine::Templates::of(world()).instantiate(dialogTemplate, &canvas->object(), options);
    if (!copy)
        return nullptr;
    auto* dialog = copy->getComponent<BaseGameDialog>();
    if (!dialog) {
        MyClasses::OstrineDebug::LogError("Cannot find BaseGameDialog in game object " + copy->name());
        world().destroyImmediate(*copy);
        return nullptr;
    }
    copy->setActive(true);
    // At zero scale the copy is active but takes up no space on screen. This is set before OnOpen,
    // so a scale set there is not overwritten.
    copy->localScale = {0, 0, 0};
    // The opener's managers; what it lacks stays as the container gave it.
    dialog->SetSceneController(sceneController);
    if (gameManager)
        dialog->SetGameManager(gameManager.get());
    if (audioController)
        dialog->SetAudioController(audioController.get());
    // Comes after the setters, so the managers are in place when the opening code runs.
    dialog->OnOpen(dialogData);

    const auto& stack = scene->DialogStack();
    // The result of OnOpen is read from the scene's stack. A dialog that is missing there but
    // closing was closed during its own opening; it is left to finish and is still returned. One
    // that is neither stacked nor closing is destroyed.
    bool stacked = std::any_of(stack.begin(), stack.end(), [&](const auto& d) { return d.get() == dialog; });
    if (!stacked && !dialog->IsClosing()) {
        world().destroyImmediate(*copy);
        return nullptr;
    }
    return dialog;
}

void DialogOpener::RegisterTemplateType() {
    using OpenByTemplate = BaseGameDialog* (DialogOpener::*)();
    // OpenDialog is overloaded, so the cast picks the version without arguments.
    engine::ComponentTypes::define<DialogOpener>("DialogOpener")
        .field("dialogTemplate", &DialogOpener::dialogTemplate)
        .field("dialogData", &DialogOpener::dialogData)
        .method("OpenDialog", static_cast<OpenByTemplate>(&DialogOpener::OpenDialog));
}

void RegisterDialogTemplateTypes() {
    // The base type goes first, ahead of the dialogs that name it in inherits.
    BaseGameDialog::RegisterTemplateType();  // and the base scene
    DialogOpener::RegisterTemplateType();
    Dialog2Buttons::RegisterTemplateType();
    DialogConfirmation::RegisterTemplateType();
    DialogLoading::RegisterTemplateType();
}

}  // namespace app
