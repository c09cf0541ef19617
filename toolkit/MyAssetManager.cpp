/*
 * Loads materials and sprites by name through one shared template, load(), which handles the
 * cache, the path and the error line. Each public loader supplies its own map, folder and reading
 * function, and a reader reports failure by returning null. The maps belong to the current world's
 * run state, so a new world starts with empty caches.
 */
#include "toolkit/MyAssetManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/graphics/Assets.h"
#include "toolkit/OstrineDebug.h"

namespace MyClasses {

namespace {

std::shared_ptr<engine::Material> readMaterial(const std::string& name, const std::string& path) {
    auto text = engine::World::current().resources().loadText(path);
    if (!text)
        return nullptr;
    // Parsing without exceptions yields a discarded value for malformed text; that is no object,
    // so it fails the next check.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object() || !json.contains("shader") || !json["shader"].is_string())
        return nullptr;
    return engine::Material::create(name, json["shader"].get<std::string>());
}

template <class T, class Load>
std::shared_ptr<T> load(std::map<std::string, std::shared_ptr<T>>& cache, const std::string& name,
                        bool isCache, const char* folder, const char* operation, Load loadFrom) {
    // Without isCache the map is neither read nor written, so an entry stored earlier stays as it
    // is.
    if (isCache)
        if (auto it = cache.find(name); it != cache.end())
            return it->second;
    std::string path = folder + name;
    auto resource = loadFrom(path);
    if (!resource) {
        MyClasses::OstrineDebug::LogError(std::string("[MyAssetManager] ") + operation +
                                    "(): Could not find file \"" + path + "\"");
        return nullptr;
    }
    // Reached only with a resource in hand, so a failed load is tried again next time.
    if (isCache)
        cache[name] = resource;
    return resource;
}

}  // namespace

std::shared_ptr<engine::Material> MyAssetManager::LoadMaterial(const std::string& name, bool isCache) {
    return load(mDictMaterial(), name, isCache, FOLDER_MATERIALS, "LoadMaterial",
                [&](const std::string& path) { return readMaterial(name, path); });
}

std::shared_ptr<engine::Sprite> MyAssetManager::LoadSprite(const std::string& name, bool isCache) {
    return load(mDictSprite(), name, isCache, FOLDER_SPRITES, "LoadSprite", [](const std::string& path) {
        auto sprite = engine::Assets::sprite(engine::World::current(), path);
        if (sprite)
            sprite->setName(sprite->texture()->name());
        return sprite;
    });
}

// Drops only the maps' own references; a caller that still holds a material or sprite keeps it
// alive.
void MyAssetManager::ClearCache() {
    mDictMaterial().clear();
    mDictSprite().clear();
}

}  // namespace MyClasses
