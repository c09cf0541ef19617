#pragma once

#include <memory>
#include <string>

#include "engine/graphics/Texture2D.h"

namespace MyClasses {

// One entry of the image loaders' shared cache: a decoded picture, the resource path it came from (the
// key) and how many loads hold it.
struct ExternalTexture {
    std::shared_ptr<engine::Texture2D> texture;
    std::string path;
    int refCount = 0;
};

// Which kind of target an image loader fills.
enum class LoaderType { SPRITE = 0, IMAGE = 1 };

}  // namespace MyClasses
