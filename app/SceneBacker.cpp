/*
 * Brings the previous scene back when a button fires OnBack: inject looks up the scene controller,
 * OnBack asks it for a pop, and without one does nothing.
 */
#include "app/SceneBacker.h"

#include "app/ISceneController.h"
#include "engine/core/Container.h"
#include "engine/ui/ComponentTypes.h"

namespace app {

void SceneBacker::inject(engine::Container& container) {
    sceneController = container.tryResolve<ISceneController>();
}

void SceneBacker::OnBack() {
    if (sceneController)
        sceneController->PopScene();
}

void SceneBacker::RegisterTemplateType() {
    engine::ComponentTypes::define<SceneBacker>("SceneBacker").method("OnBack", &SceneBacker::OnBack);
}

}  // namespace app
