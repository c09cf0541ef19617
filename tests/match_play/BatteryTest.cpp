// Online, the core has no battery file: both machines start alike and the player's save stays as it was.
#include <map>

#include "engine/core/Files.h"
#include "tests/match_play/MatchFixture.h"

namespace match_play_test {
namespace {

std::map<std::string, std::string> filesBelow(const std::filesystem::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".sav")
            out[entry.path().string()] = engine::files::readText(entry.path()).value_or("");
    return out;
}

TEST(MatchBattery, OnlyAGameOfOneWritesTheBatteryFile) {
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "single");
        MatchApp f;
        f.world().loadScene(composition::SceneNames().front());
        ASSERT_TRUE(f.runUntilScene("MainMenu"));
        f.t.seconds(1);
        f.world().container().resolve<app::GameManager>().SetModePlay(
            online ? app::PlayingMode::Multiplayer_Online : app::PlayingMode::Single);
        const auto before = filesBelow(f.t.storage());
        f.world().container().resolve<app::ISceneController>().ChangeScene("Game");
        ASSERT_TRUE(f.runUntilScene("Game"));
        f.t.seconds(2);
        auto* host = f.world().findObjectOfType<emulation::OstrineManager>();
        ASSERT_TRUE(host);
        host->PauseGame();  // the core keeps its battery on a pause
        f.t.seconds(1);
        EXPECT_EQ(filesBelow(f.t.storage()) != before, !online);
    }
}

}  // namespace
}  // namespace match_play_test
