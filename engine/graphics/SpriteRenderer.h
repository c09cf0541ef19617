#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Sprite.h"

namespace engine {

// Shows a sprite in the world at its object's position, sized by the sprite's pixels per unit and the
// object's scale.
class SpriteRenderer : public Behaviour {
  public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false, flipY = false;
    int sortingOrder = 0;
    std::shared_ptr<Material> material;

    // The rectangle covered in world units (x, y).
    Rect worldBounds() const;
};

}  // namespace engine
