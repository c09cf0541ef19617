// A core template that lacks one of the core managers is a clear error at start, not scenes that run on
// without it (and injections of managers that were destroyed with the core).
#include <gtest/gtest.h>

#include "app/GameManager.h"
#include "composition/OstrineInstaller.h"
#include "engine/core/Files.h"
#include "tests/composition/startup/AppFixture.h"

namespace {

namespace fs = std::filesystem;

class CoreTemplateTest : public AppFixture {
  protected:
    void TearDown() override { fs::remove_all(resources); }
    // The shipped resources with the core template's given component taken out.
    void withoutComponent(const std::string& type) {
        fs::copy(testing_support::TestWorld::sourceResources(), resources, fs::copy_options::recursive);
        auto file = resources / "Templates/GameCore.json";
        auto text = *engine::files::readText(file);
        std::string row = "{\"type\": \"" + type + "\"},";
        auto at = text.find(row);
        ASSERT_NE(at, std::string::npos);
        text.erase(at, row.size());
        ASSERT_TRUE(engine::files::writeAtomic(file, text));
        world().resources().setRoot(resources);
    }
    fs::path resources = testing_support::makeTempDir("ostrine-core-template");
};

TEST_F(CoreTemplateTest, ACoreWithoutTheGameManagerEndsTheStartWithAnError) {
    withoutComponent("GameManager");
    engine::Log::startCapture();
    boot();
    t.frames(3);
    EXPECT_TRUE(engine::Log::capturedContains(
        "the app cannot start: the app core template Templates/GameCore has no GameManager"));
    engine::Log::stopCapture();
    EXPECT_TRUE(world().hasQuit());
    EXPECT_EQ(world().application().exitCode(), composition::OstrineInstaller::kStartFailedExitCode);
    // The core is not kept without its game manager; the next scene's injection finds nothing bound
    // where the destroyed managers were.
    world().loadScene("MainMenu");
    t.frames(3);
    EXPECT_EQ(world().container().tryResolve<app::GameManager>(), nullptr);
}

}  // namespace
