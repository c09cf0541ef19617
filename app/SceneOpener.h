#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/UIEvent.h"

namespace app {

class ISceneController;
class SceneOpener;

// Listeners set in a scene replace the default opening; they receive the opener.
using SceneOpenerDelegate = engine::UIEvent<SceneOpener*>;

// Opens a scene by name from a scene's buttons and controllers: with a push when isPush is set, else
// with a change.
class SceneOpener : public engine::Behaviour {
  public:
    bool isPush = false;
    SceneOpenerDelegate m_OnClick;
    ISceneController* sceneController = nullptr;
    std::string targetScene;

    void OpenScene(const std::string& targetScene);
    void OnOpenScene(bool isPush);

    void inject(engine::Container& container) override;
    static void RegisterTemplateType();
};

}  // namespace app
