/*
 * Combines the opacity and input settings of nested groups by walking from an object up through
 * its parents.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

void CanvasGroup::setAlpha(float alpha) {
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

CanvasGroup::Effect CanvasGroup::effectOn(const SceneObject& object) {
    Effect effect;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        for (auto* group : o->getComponents<CanvasGroup>()) {
            effect.alpha *= group->alpha();
            effect.interactable = effect.interactable && group->interactable;
            effect.blocksRaycasts = effect.blocksRaycasts && group->blocksRaycasts;
            stop = stop || group->ignoreParentGroups;
        }
        // Tested only after every group on this object is counted, so one that ignores its parents
        // does not hide the others beside it.
        if (stop)
            break;
    }
    return effect;
}

}  // namespace engine
