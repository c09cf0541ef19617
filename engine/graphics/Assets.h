#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture2D.h"

namespace engine {

class World;

// Pictures shipped as resources (PNG or JPEG files), by resource path without extension
// ("Textures/Logo"). Within a world a texture stays shared while anything holds it (the world's texture
// cache, which goes with the world); nullptr (and the reason in *error) when the file is missing or cannot
// be decoded. Main thread only.
class Assets {
  public:
    static std::shared_ptr<Texture2D> texture(World& world, std::string_view path,
                                              std::string* error = nullptr);
    // The whole texture as a sprite: pivot at the centre, 100 pixels per unit.
    static std::shared_ptr<Sprite> sprite(World& world, std::string_view path, std::string* error = nullptr);
};

}  // namespace engine
