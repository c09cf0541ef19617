#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/WorldService.h"
#include "engine/ui/ComponentTypes.h"

namespace engine {

class Scene;
class World;

// A template: a data file under resources/Templates/ that describes a tree of objects. The file is a JSON
// object for the root; every object may have
//   "name"        its name (children need one; the root defaults to the file's name)
//   "active"      false to build it inactive (its behaviours wake when it is first activated)
//   "tag", "layer"
//   "rect"        its RectTransform: "anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta"
//                 ([x, y]), or "stretch": true for anchors over the whole parent
//   "position", "scale"   local position [x, y(, z)] and scale ([x, y, z] or one number)
//   "components"  [{"type": "Image", "color": "#FF0000", ...}, ...], members by name (see ComponentTypes);
//                 references to objects and components are paths from the template's root ("Panel/BtnOk")
//   "children"    [objects...]; a child {"template": "Templates/Widgets/LabelButton", "name": ...} is a copy
//                 of another template (a shared part: a button with its label, a dialog frame), changed by
//                 the members it gives: placement ("active", "tag", "layer", "rect", "position", "scale")
//                 and "components" for the copy's root (a type the root has already takes the members,
//                 another is added), "children" added under it, and "overrides" {"Path/In/Copy": {...}}
//                 with the same members for objects inside the copy. What a copy's changes reference
//                 (objects, listeners' targets) is read from the root of the template that makes the copy.
// Objects nest at most 100 levels, counting into copies.
class Template {
  public:
    Template(std::string path, std::string file, TemplateJson root)
        : path_(std::move(path)), file_(std::move(file)), root_(std::move(root)) {}
    const std::string& path() const { return path_; }  // as asked for: "Templates/Dialog"
    const std::string& file() const { return file_; }  // below the resources: "Templates/Dialog.json"
    const TemplateJson& root() const { return root_; }
    std::string name() const;

  private:
    std::string path_, file_;
    TemplateJson root_;
};

struct InstantiateOptions {
    // Fill the new components' references from the world's container (Component::inject) before they wake.
    bool inject = false;
    // The scene for a new root object; the scene being built, else the active scene, when unset.
    Scene* scene = nullptr;
};

// Loads templates by resource path and makes copies of them. A copy is built as one batch (World::
// BuildScope), so that awake sees the whole tree; its root is named after the template with "(Clone)".
class Templates : public WorldService {
  public:
    static constexpr ServiceSlot kServiceSlot = ServiceSlot::Templates;
    static Templates& of(World& world);

    // The checked template (read once, then kept). Throws TemplateError.
    std::shared_ptr<const Template> load(std::string_view path);
    // A copy under parent (nullptr: a root object). Throws TemplateError, leaving nothing behind.
    SceneObject& instantiateOrThrow(std::string_view path, SceneObject* parent = nullptr,
                                    const InstantiateOptions& options = {});
    // Same, but a failure is logged ("file: member: reason") and answers nullptr.
    SceneObject* instantiate(std::string_view path, SceneObject* parent = nullptr,
                             const InstantiateOptions& options = {});
    void clearCache() { cache_.clear(); }

  private:
    friend class World;
    explicit Templates(World& world) : world_(world) {}
    World& world_;
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> cache_;
};

}  // namespace engine
