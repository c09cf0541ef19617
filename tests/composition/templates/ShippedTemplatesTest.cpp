#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "composition/AppComponentTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Templates.h"
#include "tests/support/TestWorld.h"

namespace {

// Every template the app ships builds: its members are known, its references and every listener's target,
// component and method resolve, and the templates it copies build too.
TEST(ShippedTemplates, EveryTemplateBuildsAndResolvesItsListeners) {
    composition::RegisterAppComponentTypes();
    testing_support::TestWorld t;
    // Built under an inactive holder, so that the app's behaviours do not wake and start their work.
    auto& holder = engine::SceneObject::create("Holder");
    holder.setActive(false);
    auto root = testing_support::TestWorld::sourceResources();
    std::vector<std::string> built;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "Templates")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json")
            continue;
        std::string path = std::filesystem::relative(entry.path(), root).replace_extension().generic_string();
        SCOPED_TRACE(path);
        engine::SceneObject* copy = nullptr;
        try {
            copy = &engine::Templates::of(t.world()).instantiateOrThrow(path, &holder);
        } catch (const engine::TemplateError& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        built.push_back(path);
        t.world().destroyImmediate(*copy);
    }
    EXPECT_THAT(
        built, testing::IsSupersetOf({"Templates/Dialogs/Dialog2Buttons",
                                      "Templates/Dialogs/DialogConfirmation", "Templates/Widgets/DialogFrame",
                                      "Templates/Widgets/LabelButton", "Templates/GameCore"}));
}

// The two-button dialogs share their frame and buttons: each button calls its dialog's method, the close
// button calls the one its dialog asks for.
TEST(ShippedTemplates, TheTwoButtonDialogsShareTheFrameAndWireTheirOwnButtons) {
    composition::RegisterAppComponentTypes();
    testing_support::TestWorld t;
    auto& holder = engine::SceneObject::create("Holder");
    holder.setActive(false);
    struct Case {
        const char* path;
        std::vector<std::pair<const char*, const char*>> listeners;  // button, what its click calls
    };
    const Case cases[] = {
        {"Templates/Dialogs/Dialog2Buttons",
         {{"Panel/BtnPositive", ". Dialog2Buttons.OnButtonYesClicked"},
          {"Panel/BtnNegative", ". Dialog2Buttons.OnButtonNoClicked"},
          {"Panel/BtnClose", ". Dialog2Buttons.OnCloseAllDialog"}}},
        {"Templates/Dialogs/Dialog2Options",
         {{"Panel/BtnPositive", ". Dialog2Buttons.OnButtonYesClicked"},
          {"Panel/BtnNegative", ". Dialog2Buttons.OnButtonNoClicked"},
          {"Panel/BtnClose", ". Dialog2Buttons.OnCloseAllDialog"}}},
        {"Templates/Dialogs/DialogConfirmation",
         {{"Panel/BtnOK", ". DialogConfirmation.OnButtonClicked"},
          {"Panel/BtnClose", ". DialogConfirmation.OnCloseClicked"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto& dialog = engine::Templates::of(t.world()).instantiateOrThrow(c.path, &holder);
        ASSERT_NE(dialog.findChild("Panel/Header/Title"), nullptr);
        ASSERT_NE(dialog.findChild("Panel/Content"), nullptr);
        for (const auto& [button, call] : c.listeners) {
            SCOPED_TRACE(button);
            auto* object = dialog.findChild(button);
            ASSERT_NE(object, nullptr);
            auto* clickable = object->getComponent<engine::Button>();
            ASSERT_NE(clickable, nullptr);
            EXPECT_THAT(clickable->onClick.persistentDescriptions(), testing::ElementsAre(call));
        }
        t.world().destroyImmediate(dialog);
    }
}

}  // namespace
