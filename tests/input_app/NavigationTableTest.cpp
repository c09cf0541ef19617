// The shipped navigation table against the shipped templates: every scene and dialog that a player can
// press something on names its default button, so a controller always has a selection to start from.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/BaseGameScene.h"
#include "engine/core/Files.h"
#include "engine/ui/Button.h"
#include "engine/ui/Templates.h"
#include "input/runtime/ControlNavigationHandler.h"
#include "play/TutorialFlow.h"
#include "tests/composition/startup/AppFixture.h"

namespace {

namespace fs = std::filesystem;

class NavigationTableTest : public AppFixture {};

// The name a screen's root has when it comes to the front: a scene's canvas stands for the scene, which
// is named as its template; the tutorial keeps the name the game scene gives it; a dialog is a copy.
std::string screenName(const std::string& templatePath, const std::string& rootName) {
    if (templatePath.starts_with("Templates/Scenes/"))
        return fs::path(templatePath).filename().string();
    if (templatePath == "Templates/Play/TutorialFlow")
        return "TutorialFlow";
    return rootName + "(Clone)";
}

TEST_F(NavigationTableTest, EveryShippedScreenThatTakesInputHasADefaultButton) {
    storeConsent();
    boot();
    ASSERT_TRUE(runUntilScene("MainMenu"));

    auto text = engine::files::readText(testing_support::TestWorld::sourceResources() / "Configs" /
                                        "controlnavigationfile.json");
    ASSERT_TRUE(text);
    auto table = nlohmann::json::parse(*text, nullptr, false);
    ASSERT_TRUE(table.is_object());

    // Built under an inactive holder, nothing in a copy wakes: only its shape is read.
    auto& holder = engine::SceneObject::create("Holder");
    holder.setActive(false);
    fs::path root = testing_support::TestWorld::sourceResources();
    std::set<std::string> screens;
    for (const auto& entry : fs::recursive_directory_iterator(root / "Templates")) {
        if (entry.path().extension() != ".json")
            continue;
        std::string path = (fs::relative(entry.path(), root).parent_path() / entry.path().stem()).string();
        SCOPED_TRACE(path);
        auto& copy = engine::Templates::of(world()).instantiateOrThrow(path, &holder);
        bool screen = copy.getComponent<app::BaseGameScene>() || copy.getComponent<play::TutorialFlow>();
        bool takesInput = !copy.getComponentsInChildren<engine::Button>(true).empty();
        if (screen && takesInput) {
            std::string name = screenName(path, engine::Templates::of(world()).load(path)->name());
            screens.insert(name);
            EXPECT_TRUE(table.contains(name)) << name << " has no entry in the navigation table";
        }
        world().destroyImmediate(copy);
    }
    // The walk reached the screens the table is for.
    for (const char* name : {"MainMenu", "DialogAgeGate(Clone)", "DialogPause(Clone)", "TutorialFlow",
                             "DialogAdvancedControlSettings(Clone)", "DialogControlsHandheld(Clone)"})
        EXPECT_TRUE(screens.contains(name)) << name;
}

}  // namespace
