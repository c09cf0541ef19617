/*
 * Works out the world rectangle a sprite covers from its object's position and scale.
 */
#include "engine/graphics/SpriteRenderer.h"

#include <cmath>

#include "engine/core/SceneObject.h"

namespace engine {

Rect SpriteRenderer::worldBounds() const {
    if (!sprite)
        return {};
    Vector3 at = object().position();
    Vector3 scale = object().lossyScale();
    Vector2 size = sprite->worldSize();
    // A negative scale must not give a negative width or height.
    float w = size.x * std::abs(scale.x), h = size.y * std::abs(scale.y);
    Vector2 pivot = sprite->pivot();
    return {at.x - pivot.x * w, at.y - pivot.y * h, w, h};
}

}  // namespace engine
