#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Texture2D.h"

namespace engine {

// Holds the mesh an object shows.
class MeshFilter : public Component {
  public:
    std::shared_ptr<Mesh> mesh;
};

// Draws the mesh of the MeshFilter on the same object, its vertices in the object's local units: through
// the main camera in the world, or in the canvas's space when the object lies inside a UI canvas.
class MeshRenderer : public Behaviour {
  public:
    Color color = Color::white();
    std::shared_ptr<Texture2D> texture;  // sampled with the vertices' uv when set
    std::shared_ptr<Material> material;
    int sortingOrder = 0;
};

}  // namespace engine
