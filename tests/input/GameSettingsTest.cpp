// The settings dictionary in the preference store, and the action set without bindings.
#include <gtest/gtest.h>

#include "input/runtime/GameSettings.h"
#include "input/runtime/TessaroPlayerActions.h"
#include "tests/support/TestWorld.h"

namespace {

using input::GameSettings;

// Takes the settings dictionary through the GameSetting preference and back, and checks that an
// action set without bindings stays idle. Data() is an optional: a missing key loads as an empty
// dictionary, while text that is no JSON object loads as no value, and saving then leaves the
// store alone.
TEST(GameSettings, LoadSaveAndClear) {
    testing_support::TestWorld t;
    GameSettings::LoadSettings();
    ASSERT_TRUE(GameSettings::Data());
    EXPECT_TRUE(GameSettings::Data()->empty());
    (*GameSettings::Data())["Action1"] = 3;
    GameSettings::SaveSettings();
    EXPECT_EQ(t.world().prefs().getString("GameSetting"), R"({"Action1":3})");

    t.world().prefs().setString("GameSetting", "[1,2]");
    GameSettings::LoadSettings();
    EXPECT_FALSE(GameSettings::Data());
    GameSettings::SaveSettings();  // nothing to store
    EXPECT_EQ(t.world().prefs().getString("GameSetting"), "[1,2]");

    GameSettings::ClearCacheGameSetting();
    // Clearing removes the key itself rather than storing an empty dictionary.
    EXPECT_FALSE(t.world().prefs().hasKey("GameSetting"));
}

TEST(TessaroPlayerActions, NoBindingsSoNothingFiresAndMoveStaysZero) {
    auto actions = input::TessaroPlayerActions::CreateWithDefaultBindings();
    EXPECT_EQ(actions->actions().size(), 17u);
    EXPECT_EQ(actions->Left.name(), "Move Left");
    for (const auto* action : actions->actions())
        EXPECT_FALSE(action->IsPressed() || action->WasPressed());
    EXPECT_EQ(actions->Move.x(), 0);
    EXPECT_EQ(actions->Move.y(), 0);
    // The keyboard's Escape is turned down as a binding, while the pad key is taken.
    EXPECT_FALSE(actions->OnBindingFound("Keyboard", "Escape", true));
    EXPECT_TRUE(actions->OnBindingFound("Pad", "A", false));
}

}  // namespace
