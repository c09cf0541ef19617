#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Container;
}

namespace app {

class AudioController;
class BaseGameDialog;
class GameManager;
class ISceneController;

// Placed in each scene that opens dialogs: makes a copy of a dialog template (a resource path such as
// "Templates/Dialogs/DialogConfirmation"), hands it the app core's managers and opens it with a data
// string on the current scene. The game manager finds it by type after every scene load.
class DialogOpener : public engine::Behaviour {
  public:
    std::string dialogTemplate;
    std::string dialogData;

    ISceneController* sceneController = nullptr;
    engine::Ref<GameManager> gameManager;
    engine::Ref<AudioController> audioController;

    // Opens a copy of dialogTemplate with dialogData. Answers nullptr, leaving nothing behind, when there
    // is no scene controller, no current scene, the scene is not loaded yet, it has no canvas to stack
    // the dialog on, or the template gives no dialog.
    virtual BaseGameDialog* OpenDialog();
    // Keeps the two as the opener's own template and data (a later OpenDialog() opens them again).
    virtual BaseGameDialog* OpenDialog(const std::string& customTemplate, const std::string& customData);

    void inject(engine::Container& container) override;

    static void RegisterTemplateType();
};

// Registers the base scene, the base dialog, the opener and the common dialogs with the templates, so
// that scene and dialog templates can name them. Call once before such templates are built.
void RegisterDialogTemplateTypes();

}  // namespace app
