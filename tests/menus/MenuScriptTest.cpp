// The headless app taps every button of the main menu, the settings dialog and their small dialogs (the
// scripts in tests/menus/scripts/), online without a server and offline, at two window sizes. The scripts
// check scenes, texts and states as they go; the run's stored keys and recorded addresses are checked
// here, and its screenshots are held against their reference pictures (remade as the README says).
#include <string>
#include <vector>

#include "emulation/GraphicFilter.h"
#include "engine/core/Files.h"
#include "tests/support/HeadlessScript.h"
#include "tests/support/ReferencePicture.h"

namespace {

using testing_support::ReferencePicture;

struct MenuRun {
    int width, height;
    bool online;
    std::string name() const {
        return std::to_string(width) + "x" + std::to_string(height) + (online ? "-online" : "-offline");
    }
    std::vector<std::string> shots() const {
        if (online)
            return {"menu", "settings", "information", "credits", "exit"};
        return {"menu", "settings", "graphics", "contact", "exit"};
    }
};

class MenuScriptTest : public testing_support::HeadlessScript, public testing::WithParamInterface<MenuRun> {
  protected:
    MenuScriptTest() : HeadlessScript("ostrine-menu-script-") {}

    static constexpr const char* kShop = "https://shop.example/store";
};

TEST_P(MenuScriptTest, EveryButtonOfTheMenuAndItsDialogsAnswers) {
    const MenuRun& run = GetParam();
    const auto source = std::filesystem::path(OSTRINE_SOURCE_DIR) / "tests" / "menus" / "scripts" /
                        (run.online ? "every-button-online.script" : "every-button-offline.script");
    std::string script = engine::files::readText(source).value_or("");
    ASSERT_FALSE(script.empty()) << source;
    for (size_t at = script.find("{shots}"); at != std::string::npos; at = script.find("{shots}"))
        script.replace(at, 7, dir_.string());
    std::string settings = "--set screen.width=" + std::to_string(run.width) +
                           " --set screen.height=" + std::to_string(run.height) +
                           " --set shop.address=" + kShop;
    if (run.online)
        settings += " --set network=wifi";
    ASSERT_EQ(HeadlessScript::run(run.name(), script, {}, settings), 0) << log(run.name());

    // The shop's address with its fixed fragment, and the keys the rows changed: the filter once round,
    // pixel-perfect flipped once, music and notifications flipped twice.
    EXPECT_NE(log(run.name())
                  .find(std::string("open url ") + kShop +
                        "#utm_source=VANTOR&utm_medium=Banner&utm_campaign=velmora&utm_content=vantorshop"),
              std::string::npos);
    engine::Prefs stored;
    ASSERT_TRUE(stored.open(dir_ / ("data-" + run.name()) / "prefs.db"));
    EXPECT_EQ(stored.getInt("key_classic_filter", -1), 1);
    EXPECT_EQ(stored.getInt(emulation::GraphicFilterS::KEY_PIXEL_PERFECT, -1), 1);
    EXPECT_EQ(stored.getInt("SoundSetting", -1), 1);

    for (const std::string& shot : run.shots())
        EXPECT_TRUE(ReferencePicture::Matches(dir_ / (shot + ".png"), "menu-" + shot + "-" + run.name()));
}

INSTANTIATE_TEST_SUITE_P(SizesAndNetworks, MenuScriptTest,
                         testing::Values(MenuRun{1024, 768, true}, MenuRun{1024, 768, false},
                                         MenuRun{1280, 720, true}, MenuRun{1280, 720, false}),
                         [](const testing::TestParamInfo<MenuRun>& info) {
                             std::string name = info.param.name();
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return "At" + name;
                         });

}  // namespace
