/*
 * Loads UI layouts written as JSON, checks them and builds trees of scene objects from them. load
 * parses a file and runs check over it before caching, so the building code can rely on the shape
 * of the JSON. instantiateOrThrow then walks the JSON with a Build, which creates objects, fills
 * in components and loads further templates when it meets a copy. Work that contexts put off runs
 * once the whole tree exists, and a failure at any point removes what was built. instantiate
 * offers the same with a log entry and nullptr in place of a TemplateError.
 */
#include "engine/ui/Templates.h"

#include <deque>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The name in the JSON wins; otherwise the file name without its last extension serves, so
// menu.json gives menu.
std::string Template::name() const {
    if (root_.contains("name") && root_["name"].is_string())
        return root_["name"].get<std::string>();
    return std::filesystem::path(file_).stem().string();
}

Templates& Templates::of(World& world) {
    return world.service<Templates>();
}

namespace {

const char* const kObjectKeys[] = {"name",     "active", "tag",        "layer",    "rect",
                                   "position", "scale",  "components", "children", "template"};
const char* const kCopyKeys[] = {"name",  "active",     "tag",      "layer",    "rect",     "position",
                                 "scale", "components", "children", "template", "overrides"};
// A change has no name, template or overrides of its own: it can adjust an object of a copy, but
// not rename it or swap it for another.
const char* const kEditKeys[] = {"active",   "tag",   "layer",      "rect",
                                 "position", "scale", "components", "children"};
const char* const kRectKeys[] = {"anchorMin",        "anchorMax", "pivot",
                                 "anchoredPosition", "sizeDelta", "stretch"};

// How deep objects may nest, counting into the templates a tree copies: far beyond any real layout, and
// well within the stack of the recursive check and build.
constexpr int kMaxDepth = 100;

template <size_t N>
bool known(const std::string& key, const char* const (&keys)[N]) {
    for (const char* k : keys)
        if (key == k)
            return true;
    return false;
}

// Builds the path shown in error messages, such as panel/title, or panel/children[2] for a third
// child without a name. It runs before the child has been checked, so it must cope with a node of
// any JSON type.
std::string childLabel(const std::string& parentPath, const TemplateJson& node, size_t index) {
    std::string name = node.is_object() && node.contains("name") && node["name"].is_string()
                           ? node["name"].get<std::string>()
                           : "children[" + std::to_string(index) + "]";
    return parentPath.empty() ? name : parentPath + "/" + name;
}

std::string depthError() {
    return "objects nest deeper than " + std::to_string(kMaxDepth) + " levels";
}

// What an entry of a template is: the root, an object, a copy of another template (which may change its
// root's placement, set or add components on it, add children and change objects inside it through
// "overrides"), or one of those changes.
enum class Entry { Root, Object, Copy, Edit };

// Checks the shape of a template before anything is built: keys, component types and member names.
void check(const TemplateJson& node, const std::string& file, const std::string& where, Entry kind,
           int depth) {
    auto fail = [&](const std::string& member, const std::string& reason) {
        // A member rect at panel is reported as panel: rect; at the root, where the path is empty,
        // the member stands alone.
        throw TemplateError(file,
                            where.empty()    ? member
                            : member.empty() ? where
                                             : where + ": " + member,
                            reason);
    };
    if (depth > kMaxDepth)
        fail("", depthError());
    if (!node.is_object())
        fail("", "expected an object {\"name\", \"components\", \"children\", ...}");
    // Callers pass children as Object; the template key alone turns one into a copy, which widens
    // the allowed keys and makes the name optional.
    if (kind == Entry::Object && node.contains("template"))
        kind = Entry::Copy;
    for (const auto& [key, value] : node.items()) {
        bool allowed = kind == Entry::Edit   ? known(key, kEditKeys)
                       : kind == Entry::Copy ? known(key, kCopyKeys)
                                             : known(key, kObjectKeys);
        if (!allowed)
            fail("", kind == Entry::Root && key == "template"
                         ? "the root cannot be a copy of another template"
                         : "unknown member '" + key + "'");
    }
    if (kind == Entry::Copy && !node["template"].is_string())
        fail("template", "expected a template's resource path");
    if (kind == Entry::Object && !node.contains("name"))
        fail("", "an object needs a name");
    if (node.contains("name") && !node["name"].is_string())
        fail("name", "expected a text");
    if (node.contains("rect")) {
        const auto& rect = node["rect"];
        if (!rect.is_object())
            fail("rect", "expected an object");
        for (const auto& [key, value] : rect.items())
            if (!known(key, kRectKeys))
                fail("rect", "unknown member '" + key + "'");
    }
    if (node.contains("components")) {
        const auto& list = node["components"];
        if (!list.is_array())
            fail("components", "expected a list");
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& c = list[i];
            std::string label = "components[" + std::to_string(i) + "]";
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                fail(label, "expected {\"type\": \"...\", ...}");
            std::string typeName = c["type"].get<std::string>();
            const ComponentType* type = ComponentTypes::find(typeName);
            if (!type)
                fail(label, "unknown component type '" + typeName + "'");
            // Build::components looks members up without testing the result, so each key has to be
            // proven here.
            for (const auto& [key, value] : c.items())
                if (key != "type" && !type->members.count(key))
                    fail(typeName + "." + key, "unknown member of " + typeName);
        }
    }
    if (node.contains("children")) {
        const auto& list = node["children"];
        if (!list.is_array())
            fail("children", "expected a list");
        for (size_t i = 0; i < list.size(); ++i)
            check(list[i], file, childLabel(where, list[i], i), Entry::Object, depth + 1);
    }
    if (node.contains("overrides")) {
        const auto& edits = node["overrides"];
        if (!edits.is_object())
            fail("overrides", "expected {\"path/in/the/copy\": {...}, ...}");
        for (const auto& [path, edit] : edits.items()) {
            if (path.empty())
                fail("overrides", "expected the path of an object in the copy");
            // Only the content of the change is checked. Whether the path leads to an object shows
            // when the copy has been built.
            check(edit, file, (where.empty() ? "" : where + ": ") + "overrides." + path, Entry::Edit,
                  depth + 1);
        }
    }
}

// The state of one instantiation, shared by the outer template and all the templates it copies.
// instance starts a template, node creates an object or hands over to copy, and copy calls
// instance again for the inner one, so the nesting of the JSON becomes recursion here.
struct Build {
    World& world;
    Templates& templates;
    // A deque keeps references to its elements valid when it grows at the end. instance holds such
    // a reference while nested copies add contexts of their own.
    std::deque<TemplateContext> contexts;
    // Filled through the contexts during the build and run by instantiateOrThrow after the last
    // object has been made.
    std::vector<std::function<void()>> later;
    std::vector<std::string> stack;  // templates being built, to catch one that contains itself
    int depth = 0;                   // of the object being built, counting into copies

    TemplateContext& context(const Template& t) {
        contexts.emplace_back(world, t.file(), later);
        return contexts.back();
    }

    // Applies just the members that are present, so it serves new objects and changes to existing
    // ones alike. c.member is set before each read so that a failed read can name the place.
    void applyPlacement(SceneObject& o, const TemplateJson& node, TemplateContext& c,
                        const std::string& where) {
        if (node.contains("tag")) {
            c.member = where + ": tag";
            o.setTag(TemplateValue<std::string>::read(node["tag"], c));
        }
        if (node.contains("layer")) {
            c.member = where + ": layer";
            o.setLayer(TemplateValue<int>::read(node["layer"], c));
        }
        if (node.contains("scale")) {
            c.member = where + ": scale";
            const auto& s = node["scale"];
            // One number scales all axes: 2 becomes (2, 2, 2). A list of two leaves depth
            // unscaled: [2, 3] becomes (2, 3, 1).
            o.localScale = s.is_number() ? Vector3{s.get<float>(), s.get<float>(), s.get<float>()}
                                         : TemplateValue<Vector3>::read(s, c);
            if (s.is_array() && s.size() == 2)
                o.localScale.z = 1;
        }
        if (node.contains("position")) {
            c.member = where + ": position";
            o.localPosition = TemplateValue<Vector3>::read(node["position"], c);
        }
        if (node.contains("rect")) {
            const auto& r = node["rect"];
            RectTransform& rt = RectTransform::of(o);
            auto vec = [&](const char* key, Vector2& out) {
                if (!r.contains(key))
                    return;
                c.member = where + ": rect." + key;
                out = TemplateValue<Vector2>::read(r[key], c);
            };
            // Stretching comes first, so that anchors, pivot or size given beside it refine the
            // stretched rect and are not overwritten.
            if (r.contains("stretch")) {
                c.member = where + ": rect.stretch";
                if (TemplateValue<bool>::read(r["stretch"], c))
                    rt.stretchToParent();
            }
            vec("anchorMin", rt.anchorMin);
            vec("anchorMax", rt.anchorMax);
            vec("pivot", rt.pivot);
            vec("sizeDelta", rt.sizeDelta);
            // Applied last, through the setter, when the anchors, pivot and size from this entry
            // are in place.
            if (r.contains("anchoredPosition")) {
                Vector2 p;
                vec("anchoredPosition", p);
                rt.setAnchoredPosition(p);
            }
        }
    }

    // Adds the components an entry lists; with reuse, one the object has already (the first of the type)
    // takes the members instead of a new one.
    void components(SceneObject& o, const TemplateJson& list, TemplateContext& c, const std::string& where,
                    bool reuse) {
        for (const auto& entry : list) {
            std::string typeName = entry["type"].get<std::string>();
            const ComponentType* type = ComponentTypes::find(typeName);
            Component* component = nullptr;
            // The search starts afresh for each entry, so two entries of one type in a change both
            // reach the same component. Without reuse, they make two.
            if (reuse)
                for (const auto& existing : o.components())
                    if (!existing->isDestroyed() && type->matches(*existing)) {
                        component = existing.get();
                        break;
                    }
            if (!component)
                component = &type->add(o);
            for (const auto& [key, value] : entry.items()) {
                if (key == "type")
                    continue;
                c.member = (where.empty() ? "" : where + ": ") + typeName + "." + key;
                // The lookup cannot miss, because check has already refused members the type does
                // not have.
                type->members.find(key)->second(*component, value, c);
            }
        }
    }

    void children(SceneObject& o, const TemplateJson& list, TemplateContext& c, const std::string& where) {
        for (size_t i = 0; i < list.size(); ++i) {
            std::string label = childLabel(where, list[i], i);
            // The name can only be missing for a copy, and copy picks its own fallback.
            std::string childName = list[i].contains("name") ? list[i]["name"].get<std::string>() : "";
            node(list[i], &o, c, label, childName);
        }
    }

    SceneObject& node(const TemplateJson& node, SceneObject* parent, TemplateContext& c,
                      const std::string& where, const std::string& name) {
        // Counts one level down and restores the count however the function is left, by return or
        // by exception. The counter runs on into copies: an entry at depth 5 that copies a
        // template puts that template's root at depth 6.
        struct Deeper {
            int& depth;
            explicit Deeper(int& d) : depth(++d) {}
            ~Deeper() { --depth; }
        } deeper(depth);
        if (depth > kMaxDepth) {
            c.member = where;
            c.fail(depthError());
        }
        if (node.contains("template"))
            return copy(node, parent, c, where);
        SceneObject& o = SceneObject::create(name, parent);
        // The first object made in a context becomes its root. It is recorded before components
        // and children are built, so that a failure in them still leaves something to clean up
        // from.
        if (!c.root)
            c.root = &o;
        applyPlacement(o, node, c, where);
        if (node.contains("components"))
            components(o, node["components"], c, where, false);
        if (node.contains("children"))
            children(o, node["children"], c, where);
        // Left to the end, so that components and children are added while the object has not yet
        // been switched off by its own entry.
        if (node.contains("active")) {
            c.member = where + ": active";
            if (!TemplateValue<bool>::read(node["active"], c))
                o.setActive(false);
        }
        return o;
    }

    // Changes an object of a copy (its root or one inside it) as the outer template says; references and
    // listeners in the change are read from the outer template's root.
    void edit(SceneObject& o, const TemplateJson& entry, TemplateContext& c, const std::string& where) {
        applyPlacement(o, entry, c, where);
        if (entry.contains("components"))
            components(o, entry["components"], c, where, true);
        if (entry.contains("children"))
            children(o, entry["children"], c, where);
        // Unlike in node, true matters here as well: the inner template may have made the object
        // inactive and this entry may turn it on again.
        if (entry.contains("active")) {
            c.member = where + ": active";
            o.setActive(TemplateValue<bool>::read(entry["active"], c));
        }
    }

    // A child that is a copy of another template, changed as the entry says.
    SceneObject& copy(const TemplateJson& entry, SceneObject* parent, TemplateContext& c,
                      const std::string& where) {
        c.member = where + ": template";
        std::string path = entry["template"].get<std::string>();
        // If A copies B and B copies A, the stack holds A and B when A comes up again, and the
        // build stops there. Paths are compared as text, so a loop through different spellings of
        // a path is left to the depth limit.
        for (const auto& open : stack)
            if (open == path)
                c.fail("the template " + path + " contains itself");
        std::shared_ptr<const Template> inner;
        try {
            inner = templates.load(path);
        } catch (const TemplateError& e) {
            // Reports the inner problem at the place in the outer template that asked for the
            // copy, with the original message included.
            c.fail("cannot use " + path + ": " + e.what());
        }
        SceneObject& o = instance(*inner, parent,
                                  entry.contains("name") ? entry["name"].get<std::string>() : inner->name());
        // The entry's own changes come before the overrides, so an override can also reach a child
        // that this entry has just added.
        edit(o, entry, c, where);
        if (entry.contains("overrides")) {
            for (const auto& [inside, change] : entry["overrides"].items()) {
                std::string label = (where.empty() ? "" : where + ": ") + "overrides." + inside;
                // A single dot stands for the root of the copy; other paths are looked up below
                // it.
                SceneObject* target = inside == "." ? &o : o.findChild(inside);
                if (!target) {
                    c.member = label;
                    c.fail("no object '" + inside + "' in the copy of " + path);
                }
                edit(*target, change, c, label);
            }
        }
        return o;
    }

    // Builds one template under parent with a context of its own, so its references are resolved
    // within itself and not in the template around it. An exception skips the pop, which has no
    // effect since the whole Build is then abandoned.
    SceneObject& instance(const Template& t, SceneObject* parent, const std::string& name) {
        stack.push_back(t.path());
        TemplateContext& c = context(t);
        SceneObject& o = node(t.root(), parent, c, "", name);
        stack.pop_back();
        return o;
    }
};

}  // namespace

// Returns the cached template, or reads, parses and checks it first. A failure throws before
// anything is cached, so a later call tries the file again. The result is shared, so a caller's
// pointer keeps the template alive by itself.
std::shared_ptr<const Template> Templates::load(std::string_view path) {
    if (auto it = cache_.find(path); it != cache_.end())
        return it->second;
    std::string asked(path);
    auto located = world_.resources().locate(path);
    if (!located)
        throw TemplateError(asked, "", "no such template");
    std::error_code ec;
    // Messages show the path relative to the resource root, or just the file name if no relative
    // path can be formed.
    std::string file = std::filesystem::relative(*located, world_.resources().root(), ec).generic_string();
    if (ec || file.empty())
        file = located->filename().string();
    auto text = world_.resources().loadText(path);
    if (!text)
        throw TemplateError(file, "", "cannot be read");
    TemplateJson root;
    try {
        root = TemplateJson::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        throw TemplateError(file, "", std::string("not valid JSON: ") + e.what());
    }
    check(root, file, "", Entry::Root, 0);
    auto loaded = std::make_shared<const Template>(asked, file, std::move(root));
    cache_.emplace(asked, loaded);
    return loaded;
}

// Either the complete tree is returned or none of it remains. The build scope is declared outside
// the try block, so it covers the build, the deferred work and the cleanup.
SceneObject& Templates::instantiateOrThrow(std::string_view path, SceneObject* parent,
                                           const InstantiateOptions& options) {
    auto t = load(path);
    Build build{world_, *this, {}, {}, {}};
    World::BuildScope scope(world_, options.inject, options.scene);
    SceneObject* root = nullptr;
    try {
        root = &build.instance(*t, parent, t->name() + "(Clone)");
        // Deferred work waits until now because it may concern objects that come later in the JSON
        // than the entry that asked for it.
        for (size_t i = 0; i < build.later.size(); ++i)
            build.later[i]();
    } catch (...) {
        // If instance threw, root was never assigned. The first context belongs to the outermost
        // template, so its root is the top of the partial tree; it is null if the failure came
        // before any object was made.
        if (!root && !build.contexts.empty())
            root = build.contexts.front().root;
        if (root)
            world_.destroyImmediate(*root);
        throw;
    }
    return *root;
}

// Only a TemplateError becomes nullptr; exceptions of other types still reach the caller, after
// the same cleanup.
SceneObject* Templates::instantiate(std::string_view path, SceneObject* parent,
                                    const InstantiateOptions& options) {
    try {
        return &instantiateOrThrow(path, parent, options);
    } catch (const TemplateError& e) {
        Log::error(std::string("template ") + e.what());
        return nullptr;
    }
}

}  // namespace engine
