#include "engine/graphics/Assets.h"

#include <map>

#include "engine/core/World.h"
#include "engine/graphics/ImageCodec.h"

namespace engine {

std::shared_ptr<Texture2D> Assets::texture(World& world, std::string_view path, std::string* error) {
    static std::map<std::string, std::weak_ptr<Texture2D>> cache;
    auto file = world.resources().locate(path);
    if (!file) {
        if (error)
            *error = "no resource " + std::string(path);
        return nullptr;
    }
    std::string key = file->string();
    if (auto shared = cache[key].lock())
        return shared;
    auto bytes = world.resources().loadBytes(path);
    std::string why;
    auto decoded = bytes ? image::decode(*bytes, &why) : nullptr;
    if (!decoded) {
        if (error)
            *error = std::string(path) + ": " + (bytes ? why : "cannot be read");
        return nullptr;
    }
    decoded->setName(file->stem().string());
    cache[key] = decoded;
    return decoded;
}

std::shared_ptr<Sprite> Assets::sprite(World& world, std::string_view path, std::string* error) {
    auto t = texture(world, path, error);
    return t ? Sprite::whole(std::move(t)) : nullptr;
}

}  // namespace engine
