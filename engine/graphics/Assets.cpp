/*
 * Loads pictures by resource path and shares one texture per located file within a world. A
 * request is turned into a file, looked up in the world's cache, and only on a miss read, decoded,
 * named and cached; a sprite is built on the texture the same way. The cache holds weak
 * references, so it never keeps a texture alive by itself.
 */
#include "engine/graphics/Assets.h"

#include <map>

#include "engine/core/World.h"
#include "engine/graphics/ImageCodec.h"

namespace engine {

namespace {

// The world's loaded pictures by file, held weakly: a picture stays while anything in the world uses it,
// and the cache goes with its world.
class TextureCache final : public WorldService {
  public:
    static constexpr ServiceSlot kServiceSlot = ServiceSlot::Textures;
    explicit TextureCache(World&) {}

    std::shared_ptr<Texture2D> find(const std::string& file) const {
        auto it = textures_.find(file);
        // lock() gives nullptr for a texture that has died, so a dead entry counts as a miss.
        return it == textures_.end() ? nullptr : it->second.lock();
    }
    void keep(const std::string& file, const std::shared_ptr<Texture2D>& texture) {
        // Dead entries are swept on each new load, so the map does not grow with files no longer
        // in use.
        std::erase_if(textures_, [](const auto& entry) { return entry.second.expired(); });
        textures_[file] = texture;
    }

  private:
    std::map<std::string, std::weak_ptr<Texture2D>> textures_;
};

}  // namespace

std::shared_ptr<Texture2D> Assets::texture(World& world, std::string_view path, std::string* error) {
    auto file = world.resources().locate(path);
    if (!file) {
        if (error)
            *error = "no resource " + std::string(path);
        return nullptr;
    }
    auto& cache = world.service<TextureCache>();
    // The key is the located file, so two paths that lead to it share one texture.
    std::string key = file->string();
    if (auto shared = cache.find(key))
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
    cache.keep(key, decoded);
    return decoded;
}

std::shared_ptr<Sprite> Assets::sprite(World& world, std::string_view path, std::string* error) {
    auto t = texture(world, path, error);
    return t ? Sprite::whole(std::move(t)) : nullptr;
}

}  // namespace engine
