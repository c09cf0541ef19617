#include "composition/AppSetup.h"

#include "menus/DeeplinkingManager.h"

#include "app/EventManager.h"
#include "app/GameManager.h"
#include "composition/AppComponentTypes.h"
#include "composition/OstrineInstaller.h"
#include "devscreen/BackendScreen.h"
#include "engine/core/World.h"
#include "engine/ui/Templates.h"
#include "input/runtime/ControlNavigationHandler.h"
#include "menus/DeeplinkingManager.h"
#include "toolkit/OstrineDebug.h"

namespace composition {

using namespace app;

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

// The backend developer screen: a scene only while the development setting asks for it.
const SceneLayout& backendScreen() {
    static const SceneLayout layout = {
        devscreen::Test::kScene,
        {{"Templates/Scenes/BackendTest", "Canvas"}, {"Templates/Scenes/EventSystem", "EventSystem"}}};
    return layout;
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
        menus::DeeplinkingManager::Instance();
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
    // The developer screen, when asked for, is the first scene of the run (build index 0), so the scene
    // controller takes it as the start rather than opening it again.
    if (devscreen::Test::Enabled(world.settings()))
        world.registerScene(backendScreen().name,
                            [&world](engine::Scene&) { buildScene(world, backendScreen()); });
    for (const auto& layout : layouts())
        world.registerScene(layout.name, [&world, &layout](engine::Scene&) { buildScene(world, layout); });
}

void setUp(engine::World& world) {
    world.prefs().open(world.application().persistentDataPath() / "prefs.db");
    registerApp(world);
    // With the developer setting the run opens the backend developer screen instead of the start-up.
    world.loadScene(devscreen::Test::Enabled(world.settings()) ? backendScreen().name : SceneNames().front());
}

}  // namespace composition
