#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Sprite.h"

namespace MyClasses {

// Materials and sprites from the app's resources by name, with an optional cache for the run.
//
// A material resource ("Materials/<name>") is a JSON object {"shader": "<shader name>"}; a sprite resource
// ("Sprites/<name>") is a PNG or JPEG picture shown whole.
class MyAssetManager {
  public:
    static constexpr const char* FOLDER_MATERIALS = "Materials/";
    static constexpr const char* FOLDER_SPRITES = "Sprites/";

    // Nothing (and an error line) when there is no such resource; nothing is cached then.
    static std::shared_ptr<engine::Material> LoadMaterial(const std::string& name, bool isCache);
    static std::shared_ptr<engine::Sprite> LoadSprite(const std::string& name, bool isCache);
    // The shared grey-scale material of disabled buttons.
    static std::shared_ptr<engine::Material> Get2DGrayScale() { return LoadMaterial("2DGrayScale", true); }

    static void ClearCache();

  private:
    static std::map<std::string, std::shared_ptr<engine::Material>>& mDictMaterial() {
        return run().mDictMaterial;
    }
    static std::map<std::string, std::shared_ptr<engine::Sprite>>& mDictSprite() { return run().mDictSprite; }

  public:
    // The run state behind the shared values above: one per world, with the values of a fresh start.
    struct Run {
        std::map<std::string, std::shared_ptr<engine::Material>> mDictMaterial{};
        std::map<std::string, std::shared_ptr<engine::Sprite>> mDictSprite{};
    };
    static Run& run() { return engine::World::current().runState<Run>(); }
};

}  // namespace MyClasses
