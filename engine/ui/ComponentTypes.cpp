/*
 * Reads JSON template values into C++ types, keeps the process-wide table of component types that
 * templates can name, and connects event listeners. Each reader checks the form of its value and
 * reports a mismatch through the context's fail(), which throws an error with the file and the
 * member being read. Readers of nested values extend that member path and put it back when they
 * succeed. Steps that need the whole object tree are queued with later(). Every lookup in the type
 * table first makes sure the engine's own types are in it.
 */
#include "engine/ui/ComponentTypes.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/graphics/Assets.h"
#include "engine/graphics/RichText.h"

namespace engine {

void registerEngineComponentTypes();

// The base class is initialised first, so the message is built from the strings before they are
// moved into the members. An empty member is left out: "file: reason" instead of "file: member:
// reason".
TemplateError::TemplateError(std::string file, std::string member, std::string reason)
    : std::runtime_error(file + ": " + (member.empty() ? "" : member + ": ") + reason),
      file_(std::move(file)),
      member_(std::move(member)),
      reason_(std::move(reason)) {}

void TemplateContext::later(std::function<void()> step) {
    // The member path is copied now because reading will have moved on by the time the step runs.
    // The step also holds this context by pointer, so the context must outlive the queue.
    later_.push_back([this, where = member, step = std::move(step)] {
        member = where;
        step();
    });
}

SceneObject& TemplateContext::findObject(const std::string& path) const {
    if (!root)
        fail("no object to find '" + path + "' from");
    if (path.empty() || path == ".")
        return *root;
    SceneObject* found = root->findChild(path);
    if (!found)
        fail("no object '" + path + "' in the template");
    return *found;
}

bool TemplateValue<bool>::read(const TemplateJson& j, TemplateContext& c) {
    if (!j.is_boolean())
        c.fail("expected true or false, not " + c.describe(j));
    return j.get<bool>();
}

int TemplateValue<int>::read(const TemplateJson& j, TemplateContext& c) {
    if (j.is_number_integer())
        return j.get<int>();
    if (j.is_number_float()) {
        double d = j.get<double>();
        // Accepts 3.0 but not 3.5. The bound lies below the largest 32-bit int, 2147483647, so the
        // cast cannot overflow.
        if (std::floor(d) == d && std::abs(d) < 2e9)
            return static_cast<int>(d);
    }
    // fail() does not return, which is why no value follows it here or in the readers below.
    c.fail("expected a whole number, not " + c.describe(j));
}

float TemplateValue<float>::read(const TemplateJson& j, TemplateContext& c) {
    if (!j.is_number())
        c.fail("expected a number, not " + c.describe(j));
    return j.get<float>();
}

double TemplateValue<double>::read(const TemplateJson& j, TemplateContext& c) {
    if (!j.is_number())
        c.fail("expected a number, not " + c.describe(j));
    return j.get<double>();
}

std::string TemplateValue<std::string>::read(const TemplateJson& j, TemplateContext& c) {
    if (!j.is_string())
        c.fail("expected a text, not " + c.describe(j));
    return j.get<std::string>();
}

namespace {
// Reads exactly count floats from an array or from an object with the given keys, which must also
// be count in number. Any mismatch leaves the result too short or empty, so the single size check
// at the end reports them all.
std::vector<float> numbers(const TemplateJson& j, TemplateContext& c, size_t count, const char* what,
                           std::initializer_list<const char*> keys) {
    std::vector<float> out;
    if (j.is_array() && j.size() == count) {
        for (const auto& v : j) {
            if (!v.is_number())
                break;
            out.push_back(v.get<float>());
        }
    } else if (j.is_object() && j.size() <= count) {
        for (const char* key : keys) {
            auto it = j.find(key);
            if (it == j.end()) {
                // A key left out counts as 0, so {"y": 5} reads as the vector (0, 5).
                out.push_back(0);
            } else if (it->is_number()) {
                out.push_back(it->get<float>());
            } else {
                break;
            }
        }
        size_t known = 0;
        for (const char* key : keys)
            known += j.contains(key) ? 1 : 0;
        // Fewer known keys than members means a stray one. For a Vector2, {"x": 1, "z": 2} has two
        // members but one known key, so it is refused rather than half read.
        if (known != j.size())
            out.clear();
    }
    if (out.size() != count)
        c.fail(std::string("expected ") + what + ", not " + c.describe(j));
    return out;
}
}  // namespace

Vector2 TemplateValue<Vector2>::read(const TemplateJson& j, TemplateContext& c) {
    auto v = numbers(j, c, 2, "[x, y]", {"x", "y"});
    return {v[0], v[1]};
}

Vector3 TemplateValue<Vector3>::read(const TemplateJson& j, TemplateContext& c) {
    // A Vector3 may be written as [x, y] with z taken as 0. The object form needs no such case,
    // since numbers() already fills in a missing z.
    if (j.is_array() && j.size() == 2) {
        auto v = numbers(j, c, 2, "[x, y, z]", {"x", "y"});
        return {v[0], v[1], 0};
    }
    auto v = numbers(j, c, 3, "[x, y, z]", {"x", "y", "z"});
    return {v[0], v[1], v[2]};
}

Rect TemplateValue<Rect>::read(const TemplateJson& j, TemplateContext& c) {
    auto v = numbers(j, c, 4, "[x, y, width, height]", {"x", "y", "width", "height"});
    return {v[0], v[1], v[2], v[3]};
}

Color TemplateValue<Color>::read(const TemplateJson& j, TemplateContext& c) {
    Color color;
    // A text that does not parse as a colour falls through to the error at the end, as it is not
    // an array either.
    if (j.is_string() && richtext::parseHexColor(j.get<std::string>(), color))
        return color;
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so three numbers give an opaque colour: [1, 0, 0] is solid red.
        float v[4] = {0, 0, 0, 1};
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            ok = ok && j[i].is_number();
            if (ok)
                v[i] = j[i].get<float>();
        }
        if (ok)
            return {v[0], v[1], v[2], v[3]};
    }
    c.fail("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] from 0 to 1, not " + c.describe(j));
}

std::shared_ptr<Texture2D> TemplateValue<std::shared_ptr<Texture2D>>::read(const TemplateJson& j,
                                                                           TemplateContext& c) {
    // A null is a valid way to write "no picture" and is not an error.
    if (j.is_null())
        return nullptr;
    if (!j.is_string())
        c.fail("expected the resource path of a picture, not " + c.describe(j));
    std::string error;
    auto texture = Assets::texture(c.world, j.get<std::string>(), &error);
    if (!texture)
        c.fail(error);
    return texture;
}

std::shared_ptr<Sprite> TemplateValue<std::shared_ptr<Sprite>>::read(const TemplateJson& j,
                                                                     TemplateContext& c) {
    if (j.is_null())
        return nullptr;
    // A bare path uses the whole picture; the texture reader checks and loads it.
    if (j.is_string())
        return Sprite::whole(TemplateValue<std::shared_ptr<Texture2D>>::read(j, c));
    if (!j.is_object() || !j.contains("texture"))
        c.fail(
            "expected a picture's resource path or {\"texture\", \"rect\", \"pivot\", \"pixelsPerUnit\"}, "
            "not " +
            c.describe(j));
    std::string member = c.member;
    // Unknown keys are refused before anything is loaded, so a misspelt one is reported instead of
    // silently leaving a default in place.
    for (const auto& [key, value] : j.items())
        if (key != "texture" && key != "rect" && key != "pivot" && key != "pixelsPerUnit")
            c.fail("unknown member '" + key + "' of a sprite");
    // Errors from the nested readers then name the exact part, such as the member's ".rect". The
    // saved path is put back before returning.
    c.member = member + ".texture";
    auto texture = TemplateValue<std::shared_ptr<Texture2D>>::read(j["texture"], c);
    // Without its own entries a sprite covers the full picture, with its pivot in the middle.
    Rect rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    Vector2 pivot{0.5f, 0.5f};
    float ppu = 100;
    if (j.contains("rect")) {
        c.member = member + ".rect";
        rect = TemplateValue<Rect>::read(j["rect"], c);
    }
    if (j.contains("pivot")) {
        c.member = member + ".pivot";
        pivot = TemplateValue<Vector2>::read(j["pivot"], c);
    }
    if (j.contains("pixelsPerUnit")) {
        c.member = member + ".pixelsPerUnit";
        ppu = TemplateValue<float>::read(j["pixelsPerUnit"], c);
    }
    c.member = member;
    return Sprite::create(texture, rect, pivot, ppu);
}

std::shared_ptr<Material> TemplateValue<std::shared_ptr<Material>>::read(const TemplateJson& j,
                                                                         TemplateContext& c) {
    if (j.is_null())
        return nullptr;
    // A lone text serves as both the material's name and its shader.
    if (j.is_string())
        return Material::create(j.get<std::string>(), j.get<std::string>());
    if (j.is_object() && j.contains("shader") && j["shader"].is_string()) {
        std::string shader = j["shader"].get<std::string>();
        std::string name =
            j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : shader;
        return Material::create(name, shader);
    }
    c.fail("expected a shader name or {\"name\", \"shader\"}, not " + c.describe(j));
}

namespace {
// A type registry: the same types for every world, registered once for the process.
std::map<std::string, ComponentType, std::less<>>& registry() {
    // Created on first use, so types can be registered during static initialisation in any order.
    // A map keeps its entries in place as it grows, so pointers from find() and the references
    // held by binders stay valid.
    static std::map<std::string, ComponentType, std::less<>> types;
    return types;
}

void ensureEngineTypes() {
    static bool done = false;
    if (done)
        return;
    // Set before registering, because each registration goes through slot(), which calls this
    // function again and would otherwise recurse without end.
    done = true;
    registerEngineComponentTypes();
}
}  // namespace

ComponentType& ComponentTypes::slot(const std::string& name) {
    ensureEngineTypes();
    // Creates an empty entry for a new name and returns the existing one for a known name. Since
    // the engine's types go in first, defining one of their names again replaces the engine's
    // entry.
    return registry()[name];
}

const ComponentType* ComponentTypes::find(std::string_view name) {
    ensureEngineTypes();
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second;
}

const ComponentType* ComponentTypes::findClass(const void* cppType) {
    ensureEngineTypes();
    // Goes through the types in name order, so a class registered under two names is found under
    // the alphabetically first.
    for (const auto& [name, type] : registry())
        if (type.cppType == cppType)
            return &type;
    return nullptr;
}

std::vector<std::string> ComponentTypes::names() {
    ensureEngineTypes();
    std::vector<std::string> list;
    for (const auto& [name, type] : registry())
        list.push_back(name);
    return list;
}

// Checks each listener completely while binding, so that a wrong name or argument type fails when
// the template is built and not when the event fires. eventArgument is the TemplateArgument index
// of what the event sends, 0 for nothing. Each accepted listener goes to add as a callable with a
// readable label.
void detail::bindListeners(
    const TemplateJson& j, TemplateContext& c, size_t eventArgument,
    const std::function<void(std::function<void(const TemplateArgument&)>, std::string)>& add) {
    if (!j.is_array())
        c.fail("expected a list of listeners, not " + c.describe(j));
    std::string member = c.member;
    for (size_t i = 0; i < j.size(); ++i) {
        c.member = member + "[" + std::to_string(i) + "]";
        const TemplateJson& l = j[i];
        if (!l.is_object())
            c.fail("expected {\"target\", \"component\", \"method\", \"argument\"}");
        for (const auto& [key, value] : l.items())
            if (key != "target" && key != "component" && key != "method" && key != "argument")
                c.fail("unknown member '" + key + "' of a listener");
        std::string target = l.contains("target") ? TemplateValue<std::string>::read(l["target"], c) : "";
        if (!l.contains("component") || !l.contains("method"))
            c.fail("a listener names a component and a method");
        std::string component = TemplateValue<std::string>::read(l["component"], c);
        std::string methodName = TemplateValue<std::string>::read(l["method"], c);
        SceneObject& object = c.findObject(target);
        std::string what = (target.empty() ? "." : target) + " " + component + "." + methodName;

        // Stays empty, at index 0, when the template gives no argument; the checks below read that
        // as "use what the event sends".
        TemplateArgument fixed;
        if (l.contains("argument")) {
            const TemplateJson& a = l["argument"];
            if (a.is_string())
                fixed = a.get<std::string>();
            else if (a.is_boolean())
                fixed = a.get<bool>();
            else if (a.is_number_integer())
                fixed = a.get<int>();
            else if (a.is_number())
                fixed = a.get<float>();
            else
                c.fail("a listener's argument is a text, a number or a flag");
        }

        // The object itself is not a component, so its one method is handled here without the type
        // table.
        if (component == "GameObject") {
            if (methodName != "SetActive")
                c.fail("the object itself has only the method SetActive");
            // A fixed flag wins over the event's value. Without one the event must send a flag
            // itself, index 4, or the std::get<bool> below would throw.
            if (!std::holds_alternative<bool>(fixed) && eventArgument != 4)
                c.fail("SetActive takes true or false");
            add(bindRef(&object,
                        [fixed](SceneObject& o, const TemplateArgument& a) {
                            o.setActive(std::holds_alternative<bool>(fixed) ? std::get<bool>(fixed)
                                                                            : std::get<bool>(a));
                        }),
                what);
            continue;
        }
        const ComponentType* type = ComponentTypes::find(component);
        if (!type)
            c.fail("unknown component type '" + component + "'");
        auto m = type->methods.find(methodName);
        if (m == type->methods.end())
            c.fail(component + " has no method '" + methodName + "' for templates");
        Component* found = nullptr;
        for (const auto& comp : object.components())
            if (!comp->isDestroyed() && type->matches(*comp)) {
                found = comp.get();
                break;
            }
        if (!found)
            c.fail("the object '" + target + "' has no " + component);
        TemplateMethod method = m->second;
        bool useFixed = fixed.index() != 0;
        // A whole number is widened for a method that takes a float, so 5 becomes 5.0. The other
        // way is refused: 5.0 does not fit a method taking an int.
        if (useFixed && fixed.index() == 2 && method.argument == 3)
            fixed = static_cast<float>(std::get<int>(fixed));
        // This also refuses a fixed argument for a method that takes none.
        if (useFixed && fixed.index() != method.argument)
            c.fail(component + "." + methodName + " does not take that argument");
        // The event's own value must have exactly the method's type; an int event is not widened
        // for a float method.
        if (!useFixed && method.argument != 0 && method.argument != eventArgument)
            c.fail(component + "." + methodName + " needs an argument");
        add(bindRef(found,
                    [method, fixed, useFixed](Component& target, const TemplateArgument& a) {
                        // A method without an argument can listen to any event; the value sent is
                        // dropped.
                        if (method.argument == 0)
                            method.call(target, {});
                        else
                            method.call(target, useFixed ? fixed : a);
                    }),
            what);
    }
    c.member = member;
}

}  // namespace engine
