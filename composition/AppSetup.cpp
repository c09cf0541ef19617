#include "composition/AppSetup.h"

#include "app/EventManager.h"
#include "app/GameManager.h"
#include "composition/AppComponentTypes.h"
#include "composition/OstrineInstaller.h"
#include "engine/core/World.h"
#include "engine/ui/Templates.h"
#include "input/ControlNavigationHandler.h"
#include "toolkit/OstrineDebug.h"

namespace app {

namespace {

// What each scene is made of: templates whose copies become the scene's root objects, under the names
// the code looks for ("Canvas" for the scene's UI).
struct SceneRoot {
    const char* templatePath;
    const char* name;
};

struct SceneLayout {
    std::string name;
    std::vector<SceneRoot> roots;
};

const std::vector<SceneLayout>& layouts() {
    static const std::vector<SceneLayout> list = {
        {"Logo", {{"Templates/Scenes/Logo", "Canvas"}, {"Templates/Scenes/EventSystem", "EventSystem"}}},
        {"Splash", {{"Templates/Scenes/Splash", "Canvas"}}},
        {"AgeGate",
         {{"Templates/Scenes/AgeGate", "Canvas"}, {"Templates/Scenes/EventSystem", "EventSystem"}}},
        {"MainMenu",
         {{"Templates/Scenes/MainMenu", "Canvas"}, {"Templates/Scenes/EventSystem", "EventSystem"}}},
        {"Loading",
         {{"Templates/Scenes/Loading", "Canvas"}, {"Templates/Scenes/EventSystem", "EventSystem"}}},
        {"Game",
         {{"Templates/Scenes/Game", "Canvas"},
          {"Templates/Scenes/EventSystem", "EventSystem"},
          {"Templates/Play/TutorialFlow", "TutorialFlow"}}},
    };
    return list;
}

void buildScene(engine::World& world, const SceneLayout& layout) {
    // Every scene's container set-up: the app core exists before the scene's objects are injected.
    world.container().tryResolve<GameManager>();
    for (const auto& root : layout.roots) {
        if (auto* object = engine::Templates::of(world).instantiate(root.templatePath))
            object->setName(root.name);
    }
    // The event bus lives from the first scene on.
    if (layout.name == "Logo") {
        auto& bus = engine::SceneObject::create("EventManager");
        bus.addComponent<EventManager>();
    }
    // The controller navigation of the menus lives from the first scene with an event system on.
    if (!input::ControlNavigationHandler::Instance() && layout.roots.size() > 1)
        engine::Templates::of(world).instantiate(input::ControlNavigationHandler::kTemplate);
}

}  // namespace

const std::vector<std::string>& SceneNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const auto& layout : layouts())
            list.push_back(layout.name);
        return list;
    }();
    return names;
}

void registerApp(engine::World& world) {
    RegisterAppComponentTypes();
    world.container().setInstaller(
        [](engine::Container& container) { OstrineInstaller().InstallBindings(container); });
    for (const auto& layout : layouts())
        world.registerScene(layout.name, [&world, &layout](engine::Scene&) { buildScene(world, layout); });
}

void setUp(engine::World& world) {
    world.prefs().open(world.application().persistentDataPath() / "prefs.db");
    registerApp(world);
    world.loadScene(SceneNames().front());
}

}  // namespace app
