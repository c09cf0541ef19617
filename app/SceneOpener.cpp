/*
 * Opens the scene named by a button or controller. OpenScene stores the name, then either hands
 * over to the m_OnClick listeners or calls OnOpenScene, which asks the injected scene controller
 * for a push or a change.
 */
#include "app/SceneOpener.h"

#include "app/ISceneController.h"
#include "engine/core/Container.h"
#include "engine/ui/ComponentTypes.h"
#include "toolkit/OstrineDebug.h"

namespace app {

void SceneOpener::inject(engine::Container& container) {
    sceneController = container.tryResolve<ISceneController>();
}

void SceneOpener::OpenScene(const std::string& scene) {
    // Stored before the listeners run, since they receive the opener and OnOpenScene reads the
    // name from this field.
    targetScene = scene;
    // One listener of either kind is enough to suppress the default opening.
    if (m_OnClick.listenerCount() + m_OnClick.persistentListenerCount() > 0) {
        m_OnClick.invoke(this);
        return;
    }
    OnOpenScene(isPush);
}

void SceneOpener::OnOpenScene(bool push) {
    if (!sceneController) {
        MyClasses::OstrineDebug::LogError("OSR", "no scene controller to open " + targetScene);
        return;
    }
    if (push)
        sceneController->PushScene(targetScene);
    else
        sceneController->ChangeScene(targetScene);
}

void SceneOpener::RegisterTemplateType() {
    engine::ComponentTypes::define<SceneOpener>("SceneOpener")
        .field("isPush", &SceneOpener::isPush)
        .field("targetScene", &SceneOpener::targetScene)
        .method("OpenScene", &SceneOpener::OpenScene)
        .method("OnOpenScene", &SceneOpener::OnOpenScene);
}

}  // namespace app
