// The emulation host over the real core in lockstep: the pad moves the picture, the same inputs give the
// same pixels, a save made through the host loads again, and a file that is not a save is refused.
#include <filesystem>
#include <vector>

#include "emulation/OstrineUpdate.h"
#include "engine/core/Files.h"
#include "input/runtime/GameInputController.h"
#include "multiplayer/MultiplayerManager.h"
#include "tests/emulation_host/HostFixture.h"

namespace emulation_host_test {
namespace {

class RealCoreTest : public HostFixture {
  public:
    RealCoreTest() {
        input = &engine::SceneObject::create("Input").addComponent<input::GameInputController>();
        world().container().bind<input::GameInputController>(*input);
    }
    void TestBody() override {}

    // The picture after the given frames with RIGHT held from the first one on or not.
    std::vector<uint8_t> run(bool right, int frames) {
        playing();
        input::GameInputController::PlayerKeys() = {};
        input::GameInputController::PlayerKeys()[0][input::GameInputController::BTN_RIGHT] = right;
        host->CBInputHasChange();
        t.frames(frames);
        input::GameInputController::PlayerKeys() = {};
        return host->GetRawImgData();
    }

    input::GameInputController* input = nullptr;
};

TEST_F(RealCoreTest, ThePadMovesThePictureAndTheSameInputsGiveTheSamePixels) {
    auto still = RealCoreTest().run(false, 60);
    auto moved = RealCoreTest().run(true, 60);
    auto again = RealCoreTest().run(true, 60);
    EXPECT_EQ(moved.size(), 230400u);
    EXPECT_NE(still, moved);
    EXPECT_EQ(moved, again);
}

TEST_F(RealCoreTest, ASaveThroughTheHostLoadsAgainAndAFileThatIsNoSaveIsRefused) {
    playing();
    host->PauseGame();
    auto path = (t.storage() / "Save" / "0.sav").string();
    bool saved = false;
    host->SaveGame(path, [&](bool ok) { saved = ok; });
    EXPECT_TRUE(saved);
    EXPECT_TRUE(host->LoadGame(path));
    auto junk = t.storage() / "junk.sav";
    engine::files::writeAtomic(junk, "not a save");
    EXPECT_FALSE(host->LoadGame(junk.string()));
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(RealCoreTest, TheHighScoreIsReadFromTheConfiguredAddress) {
    app::GameConfigs::hiScoreAddress() = {0xFFBEF2};
    app::GameConfigs::isShort() = false;
    app::GameConfigs::isDecimal() = true;
    playing();
    host->SetValueAtAddress(0xFFBEF2, 0x1234, false);
    EXPECT_EQ(host->GetLocalTessaroHighScore(), 1234);
    app::GameConfigs::ResetToInitialValues();
}

}  // namespace
}  // namespace emulation_host_test

namespace emulation_host_test {
namespace {

// A whole online session over the real core: lockstep frames with inputs, a state upload, a reset to
// the uploaded state, pause and resume, and the end of the scene.
TEST_F(RealCoreTest, AnOnlineSessionRunsFramesAndMovesMachineStatesBothWays) {
    manager->SetModePlay(app::PlayingMode::Multiplayer_Online);
    auto* match = multiplayer::MultiplayerManager::Instance();
    makeHost();
    t.frame();
    using Message = multiplayer::MultiplayerManager::InGameMessage;
    multiplayer::MultiplayerManager::Keys right{};
    right[input::GameInputController::BTN_RIGHT] = 1;
    for (int f = 0; f < 30; ++f)
        match->receiveInGame({.kind = Message::Kind::Frame, .frame = f, .input1 = right});
    t.frames(30);
    match->needBackupState = true;
    t.frame();
    auto sent = match->takeSent();
    ASSERT_FALSE(sent.empty());
    const auto& upload = sent.back();
    ASSERT_EQ(upload.command, multiplayer::MultiplayerManager::kCommandUploadState);
    ASSERT_TRUE(upload.hasBody);
    host->PauseGame();
    t.frames(3);
    host->ResumeGame();
    match->receiveInGame({.kind = Message::Kind::FrameStart, .frame = upload.frame, .state = upload.body});
    t.frames(3);
    EXPECT_EQ(host->State(), ConsoleState::Playing);
    EXPECT_FALSE(host->updater()->failed);
    EXPECT_EQ(dynamic_cast<emulation::OstrineUpdateMultiPlayer&>(*host->updater()).emulatorCycles,
              upload.frame + 1);
    destroyHost();
}

}  // namespace
}  // namespace emulation_host_test
