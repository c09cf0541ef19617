#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/UIEvent.h"

namespace engine {

using TemplateJson = nlohmann::ordered_json;

// A template that cannot be read or built; says which file and which member.
class TemplateError : public std::runtime_error {
  public:
    TemplateError(std::string file, std::string member, std::string reason);
    const std::string& file() const { return file_; }
    const std::string& member() const { return member_; }
    const std::string& reason() const { return reason_; }

  private:
    std::string file_, member_, reason_;
};

// The state of one template being built: its file, its root object, where in the file the reading is,
// and the steps left for when every object of the tree exists (references and listeners).
class TemplateContext {
  public:
    TemplateContext(World& world, std::string file, std::vector<std::function<void()>>& later)
        : world(world), file(std::move(file)), later_(later) {}

    World& world;
    std::string file;
    SceneObject* root = nullptr;
    std::string member;  // what is being read, for error messages

    [[noreturn]] void fail(const std::string& reason) const { throw TemplateError(file, member, reason); }
    // Runs step once the whole tree is built; a failure there still names this member.
    void later(std::function<void()> step);
    // An object by its path from the template's root ("" or "." is the root itself).
    SceneObject& findObject(const std::string& path) const;
    std::string describe(const TemplateJson& value) const {
        return Log::printable(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), 120);
    }

  private:
    std::vector<std::function<void()>>& later_;
};

// Names of an enumeration's values as templates write them.
template <class E>
struct TemplateEnum {
    static std::vector<std::pair<std::string, E>>& names() {
        static std::vector<std::pair<std::string, E>> list;
        return list;
    }
};

// Reading a value of type T from a template.
template <class T, class = void>
struct TemplateValue;

template <>
struct TemplateValue<bool> {
    static bool read(const TemplateJson& j, TemplateContext& c);
};
template <>
struct TemplateValue<int> {
    static int read(const TemplateJson& j, TemplateContext& c);
};
template <>
struct TemplateValue<float> {
    static float read(const TemplateJson& j, TemplateContext& c);
};
template <>
struct TemplateValue<double> {
    static double read(const TemplateJson& j, TemplateContext& c);
};
template <>
struct TemplateValue<std::string> {
    static std::string read(const TemplateJson& j, TemplateContext& c);
};
template <>
struct TemplateValue<Vector2> {
    static Vector2 read(const TemplateJson& j, TemplateContext& c);
};
template <>
struct TemplateValue<Vector3> {
    static Vector3 read(const TemplateJson& j, TemplateContext& c);
};
template <>
struct TemplateValue<Rect> {
    static Rect read(const TemplateJson& j, TemplateContext& c);
};
template <>
struct TemplateValue<Color> {
    static Color read(const TemplateJson& j, TemplateContext& c);
};
template <>
struct TemplateValue<std::shared_ptr<Sprite>> {
    static std::shared_ptr<Sprite> read(const TemplateJson& j, TemplateContext& c);
};
template <>
struct TemplateValue<std::shared_ptr<Texture2D>> {
    static std::shared_ptr<Texture2D> read(const TemplateJson& j, TemplateContext& c);
};
template <>
struct TemplateValue<std::shared_ptr<Material>> {
    static std::shared_ptr<Material> read(const TemplateJson& j, TemplateContext& c);
};

template <class E>
struct TemplateValue<E, std::enable_if_t<std::is_enum_v<E>>> {
    static E read(const TemplateJson& j, TemplateContext& c) {
        const auto& names = TemplateEnum<E>::names();
        if (j.is_string()) {
            for (const auto& [name, value] : names)
                if (name == j.get<std::string>())
                    return value;
        }
        std::string valid;
        for (const auto& [name, value] : names)
            valid += (valid.empty() ? "" : ", ") + name;
        c.fail("expected one of " + valid + ", not " + c.describe(j));
    }
};

template <class T>
struct TemplateValue<std::vector<T>> {
    static std::vector<T> read(const TemplateJson& j, TemplateContext& c) {
        if (!j.is_array())
            c.fail("expected a list, not " + c.describe(j));
        std::vector<T> out;
        std::string member = c.member;
        for (size_t i = 0; i < j.size(); ++i) {
            c.member = member + "[" + std::to_string(i) + "]";
            out.push_back(TemplateValue<T>::read(j[i], c));
        }
        c.member = member;
        return out;
    }
};

// A method a template's event listener may call.
using TemplateArgument = std::variant<std::monostate, std::string, int, float, bool>;
struct TemplateMethod {
    size_t argument = 0;  // index into TemplateArgument: 0 none, 1 text, 2 int, 3 float, 4 bool
    std::function<void(Component&, const TemplateArgument&)> call;
};

using MemberReader = std::function<void(Component&, const TemplateJson&, TemplateContext&)>;

// A component type that templates can name.
struct ComponentType {
    std::string name;
    const void* cppType = nullptr;  // the class it makes (ComponentTypes::key<T>())
    std::function<Component&(SceneObject&)> add;
    std::function<bool(const Component&)> matches;
    std::map<std::string, MemberReader, std::less<>> members;
    std::map<std::string, TemplateMethod, std::less<>> methods;
};

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsUIEvent : std::false_type {};
template <class... Args>
struct IsUIEvent<UIEvent<Args...>> : std::true_type {};

template <class T>
constexpr size_t argumentIndex() {
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, std::string>)
        return 1;
    else if constexpr (std::is_same_v<V, int>)
        return 2;
    else if constexpr (std::is_same_v<V, float>)
        return 3;
    else if constexpr (std::is_same_v<V, bool>)
        return 4;
    else
        return 0;
}

// Resolves a reference written as a path from the template's root.
template <class T>
T* resolveReference(const TemplateJson& j, TemplateContext& c) {
    if (j.is_null())
        return nullptr;
    if (!j.is_string())
        c.fail("expected the path of an object in the template, not " + c.describe(j));
    SceneObject& target = c.findObject(j.get<std::string>());
    if constexpr (std::is_same_v<T, SceneObject>) {
        return &target;
    } else {
        T* found = target.getComponent<T>();
        if (!found)
            c.fail("the object '" + j.get<std::string>() + "' has no component of the needed type");
        return found;
    }
}

// Adds the listeners a template writes for an event: [{"target", "component", "method", "argument"}].
void bindListeners(const TemplateJson& j, TemplateContext& c, size_t eventArgument,
                   const std::function<void(std::function<void(const TemplateArgument&)>, std::string)>& add);

template <class... Args>
void readEvent(UIEvent<Args...>& event, const TemplateJson& j, TemplateContext& c) {
    constexpr size_t eventArgument = [] {
        if constexpr (sizeof...(Args) == 1)
            return argumentIndex<Args...>();
        else
            return size_t{0};
    }();
    bindListeners(j, c, eventArgument,
                  [&event](std::function<void(const TemplateArgument&)> call, std::string what) {
                      event.addPersistentListener(
                          [call](Args... args) {
                              if constexpr (eventArgument != 0) {
                                  (call(TemplateArgument(std::remove_cvref_t<Args>(args))), ...);
                              } else {
                                  ((void)args, ...);
                                  call(TemplateArgument());
                              }
                          },
                          std::move(what));
                  });
}
}  // namespace detail

// Describes the members and methods of a component type to templates.
template <class T>
class ComponentBinder {
  public:
    explicit ComponentBinder(ComponentType& type) : type_(type) {}

    // A data member. Values, enumerations, sprites, lists and so on are read as the template gives them;
    // Ref<> members and events are filled once the whole tree exists.
    template <class M, class B>
    requires std::is_base_of_v<B, T> ComponentBinder& field(std::string name, M B::*pointer) {
        type_.members[std::move(name)] = [pointer](Component& c, const TemplateJson& j,
                                                   TemplateContext& ctx) {
            T& self = dynamic_cast<T&>(c);
            if constexpr (detail::IsRef<M>::value) {
                ctx.later(bindRef(&self, [pointer, j, &ctx](T& target) {
                    target.*pointer = detail::resolveReference<typename detail::IsRef<M>::Target>(j, ctx);
                }));
            } else if constexpr (detail::IsUIEvent<M>::value) {
                ctx.later(bindRef(
                    &self, [pointer, j, &ctx](T& target) { detail::readEvent(target.*pointer, j, ctx); }));
            } else {
                self.*pointer = TemplateValue<M>::read(j, ctx);
            }
        };
        return *this;
    }

    // A member set through a setter.
    template <class V, class B>
    requires std::is_base_of_v<B, T> ComponentBinder& property(std::string name, void (B::*setter)(V)) {
        type_.members[std::move(name)] = [setter](Component& c, const TemplateJson& j, TemplateContext& ctx) {
            (dynamic_cast<T&>(c).*setter)(TemplateValue<std::remove_cvref_t<V>>::read(j, ctx));
        };
        return *this;
    }

    // A member read in its own way.
    ComponentBinder& member(std::string name,
                            std::function<void(T&, const TemplateJson&, TemplateContext&)> read) {
        type_.members[std::move(name)] = [read](Component& c, const TemplateJson& j, TemplateContext& ctx) {
            read(dynamic_cast<T&>(c), j, ctx);
        };
        return *this;
    }

    // A method that template events may call: no argument, or one text, whole number, number or flag.
    template <class R, class B>
    requires std::is_base_of_v<B, T> ComponentBinder& method(std::string name, R (B::*m)()) {
        type_.methods[std::move(name)] = {
            0, [m](Component& c, const TemplateArgument&) { (dynamic_cast<T&>(c).*m)(); }};
        return *this;
    }
    template <class R, class A, class B>
    requires std::is_base_of_v<B, T> ComponentBinder& method(std::string name, R (B::*m)(A)) {
        constexpr size_t index = detail::argumentIndex<A>();
        static_assert(index != 0, "template methods take a text, an int, a float or a bool");
        type_.methods[std::move(name)] = {index, [m](Component& c, const TemplateArgument& a) {
                                              (dynamic_cast<T&>(c).*m)(std::get<index>(a));
                                          }};
        return *this;
    }

    // Takes over the members and methods of the type registered for Base, a base class of T. The base must
    // be registered first: a missing one is a programming error (std::logic_error).
    template <class Base>
    ComponentBinder& inherits();

  private:
    ComponentType& type_;
};

// The component types templates can name, with the engine's own types registered from the start.
class ComponentTypes {
  public:
    template <class T>
    static ComponentBinder<T> define(std::string name) {
        return define<T>(std::move(name), [](SceneObject& o) -> T& { return o.addComponent<T>(); });
    }
    template <class T>
    static ComponentBinder<T> define(std::string name, std::function<T&(SceneObject&)> add) {
        ComponentType& type = slot(name);
        type.name = std::move(name);
        type.cppType = key<T>();
        type.add = [add](SceneObject& o) -> Component& { return add(o); };
        type.matches = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        type.members.clear();
        type.methods.clear();
        return ComponentBinder<T>(type);
    }
    template <class E>
    static void defineEnum(std::initializer_list<std::pair<const char*, E>> values) {
        auto& names = TemplateEnum<E>::names();
        names.clear();
        for (const auto& [name, value] : values)
            names.emplace_back(name, value);
    }

    static const ComponentType* find(std::string_view name);
    // The type registered for a class (by its key<T>()), or nullptr.
    static const ComponentType* findClass(const void* cppType);
    // A key for each class, the same in every library.
    template <class T>
    static const void* key() {
        static const char unique = 0;
        return &unique;
    }
    static std::vector<std::string> names();

  private:
    static ComponentType& slot(const std::string& name);
};

template <class T>
template <class Base>
ComponentBinder<T>& ComponentBinder<T>::inherits() {
    static_assert(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>, "inherits names a base class of T");
    const ComponentType* b = ComponentTypes::findClass(ComponentTypes::key<Base>());
    if (!b)
        throw std::logic_error("the component type " + type_.name +
                               " inherits from a class with no registered type; register the base first");
    for (const auto& [name, reader] : b->members)
        type_.members.emplace(name, reader);
    for (const auto& [name, method] : b->methods)
        type_.methods.emplace(name, method);
    return *this;
}

}  // namespace engine
