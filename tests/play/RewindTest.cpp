// The rewind control in the app on the fake clock: the lock of 30 seconds of unpaused play with its ring
// and time text, the question, the rewind that plays the core's history back and continues from an earlier
// picture, the refusal that keeps the button ready, and the online match in which it stands aside.
#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "app/Dialog2Buttons.h"
#include "engine/core/Prefs.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "play/DialogRewind.h"
#include "tests/play/PlayFixture.h"

namespace play_test {
namespace {

using emulation::ConsoleState;
using play::DialogRewind;

// Starts every test in a running game with the rewind control at hand. The helpers read what the
// player would see, the text, the ring and whether the button can be pressed, next to the
// control's own fields.
class RewindTest : public PlayFixture {
  protected:
    void SetUp() override {
        enterGame();
        rewind = scene->dialogRewind.get();
        ASSERT_TRUE(rewind);
    }
    // Ends the lock by emptying the time and running one frame, so the control unlocks itself in
    // its own update and its button and text follow. Setting m_CanRewind directly would skip that.
    void makeReady() {
        rewind->m_TimeCooldown = 0;
        t.frame();
        ASSERT_TRUE(rewind->m_CanRewind);
    }
    app::Dialog2Buttons* question() { return dynamic_cast<app::Dialog2Buttons*>(scene->TopDialog()); }
    bool clickable() { return rewind->btnRewind->getComponent<engine::Button>()->interactable(); }
    std::string timeText() { return rewind->m_TextCooldown->text(); }
    bool ringShown() { return rewind->m_CooldownObject->activeSelf(); }

    DialogRewind* rewind = nullptr;
};

TEST(RewindTime, TheTimeTextReadsMinutesAndWholeSeconds) {
    struct Row {
        float seconds;
        const char* text;
    };
    // The seconds are cut off and not rounded: 29.99 reads 29 and 0.4 reads 00. From 60 seconds on
    // the minutes are split off, so 75 becomes 01:15.
    for (const Row& row : std::vector<Row>{
             {30.0f, "00:30s"}, {29.99f, "00:29s"}, {9.5f, "00:09s"}, {75.0f, "01:15s"}, {0.4f, "00:00s"}}) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(DialogRewind::FormatTime(row.seconds), row.text);
    }
}

TEST_F(RewindTest, TheButtonIsLockedForThirtySecondsOfUnpausedPlayWhileTheRingShrinks) {
    EXPECT_FLOAT_EQ(rewind->m_TimeCooldownMax, 30.0f);
    host->PauseGame();
    // Entering the game has already used some of the lock, so it is filled up again while the game
    // is paused.
    rewind->m_TimeCooldown = rewind->m_TimeCooldownMax;
    t.frame();
    EXPECT_EQ(timeText(), "00:30s");
    EXPECT_TRUE(ringShown());
    EXPECT_EQ(rewind->mesh->triangleCount(), 359u) << "a full ring";
    EXPECT_FALSE(clickable());
    rewind->OnRewindButtonClicked("");
    EXPECT_FALSE(question()) << "locked";

    t.seconds(10);
    EXPECT_FLOAT_EQ(rewind->m_TimeCooldown, 30.0f) << "a paused game uses none of it";
    host->ResumeGame();
    // 30 less 15.5 leaves 14.5 s, shown as 14. The ring then covers 14.5 / 30 of 360, or 174
    // degrees, which is below the 180 triangles checked.
    t.seconds(15.5);
    EXPECT_EQ(timeText(), "00:14s");
    EXPECT_LT(rewind->mesh->triangleCount(), 180u);
    EXPECT_FALSE(rewind->m_CanRewind);

    // The lower bound on the time ends the loop even if the ring never hides; the checks after it
    // then fail instead of the test hanging.
    while (ringShown() && rewind->m_TimeCooldown > -1)
        t.frame();
    EXPECT_FALSE(rewind->m_CanRewind) << "the ring goes before the button unlocks";
    // The ring hides under 3 degrees, which is 3 / 360 of 30 s, or 0.25 s before the end. The 0.3
    // s that follow are therefore enough to unlock the button.
    EXPECT_LT(rewind->m_TimeCooldown, 3.0f / 360.0f * 30.0f);
    EXPECT_GT(rewind->m_TimeCooldown, 0.0f);
    t.seconds(0.3);
    EXPECT_TRUE(rewind->m_CanRewind);
    EXPECT_TRUE(clickable());
    EXPECT_EQ(timeText(), "time\nrewind");
}

TEST_F(RewindTest, TheRingIsASectorOfOneTriangleADegreeAndHidesUnderThree) {
    struct Row {
        int degrees;
        bool shown;
        size_t triangles;
    };
    for (const Row& row : std::vector<Row>{{360, true, 359}, {90, true, 89}, {3, true, 2}, {2, false, 0}}) {
        SCOPED_TRACE(row.degrees);
        // Emptied first, so the count belongs to this row alone. For 2 degrees nothing is drawn,
        // and the 0 could otherwise be hidden by the triangles of the row before.
        rewind->mesh->clear();
        rewind->MakeCircle(row.degrees);
        EXPECT_EQ(ringShown(), row.shown);
        EXPECT_EQ(rewind->mesh->triangleCount(), row.triangles);
    }
    // The rim starts at index 1 and moves on one degree per vertex, so index 91 lies 90 degrees
    // from the top. The negative x there shows that the ring runs towards the left.
    rewind->MakeCircle(91);
    const auto& v = rewind->mesh->vertices();
    ASSERT_EQ(v.size(), 93u);
    EXPECT_NEAR(v[1].x, 0.0f, 1e-4f);
    EXPECT_NEAR(v[1].y, 38.0f, 1e-4f) << "from the top";
    EXPECT_NEAR(v[91].x, -38.0f, 1e-3f) << "a quarter turn on after 90 steps";
    EXPECT_NEAR(v[91].y, 0.0f, 1e-3f);
}

TEST_F(RewindTest, TheQuestionPausesTheGameCarriesTheDurationAndASecondPressDoesNothing) {
    makeReady();
    rewind->OnRewindButtonClicked("");
    auto* asked = question();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->txtTitle->text(), "REWIND");
    EXPECT_NE(asked->txtContent->text().find("15"), std::string::npos) << asked->txtContent->text();
    EXPECT_EQ(host->State(), ConsoleState::Pausing);
    // Calls the handler directly while the question is open. The stack must still hold one dialog,
    // so the press opened no second question.
    rewind->OnRewindButtonClicked("");
    EXPECT_EQ(scene->DialogStack().size(), 1u);
}

// Both ways of refusing must leave no trace: the game plays, no rewind is counted and the button
// can be pressed again at once.
TEST(RewindRefusal, NoOrCloseResumesTheGameAndTheButtonStaysReady) {
    struct Row {
        const char* name;
        std::function<void(app::Dialog2Buttons&)> refuse;
    };
    const std::vector<Row> rows = {
        {"no", [](app::Dialog2Buttons& d) { d.OnButtonNoClicked(); }},
        {"close", [](app::Dialog2Buttons& d) { d.OnCloseAllDialog(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PlayFixture f;
        f.enterGame();
        auto* rewind = f.scene->dialogRewind.get();
        ASSERT_TRUE(rewind);
        rewind->m_TimeCooldown = 0;
        f.t.frame();
        rewind->OnRewindButtonClicked("");
        auto* asked = dynamic_cast<app::Dialog2Buttons*>(f.scene->TopDialog());
        ASSERT_TRUE(asked);
        row.refuse(*asked);
        f.t.seconds(0.6);
        EXPECT_EQ(f.host->State(), ConsoleState::Playing);
        EXPECT_TRUE(rewind->m_CanRewind);
        // An accepted rewind would have set the time back to about 30 s.
        EXPECT_LE(rewind->m_TimeCooldown, 0.0f) << "no new lock";
        EXPECT_EQ(f.world().prefs().getInt(DialogRewind::KEY_REWIND_COUNT, 0), 0);
        EXPECT_FALSE(f.host->isPlayingRewindVideo);
    }
}

TEST_F(RewindTest, YesCountsTheRewindPlaysTheHistoryBackAndPlayGoesOnFromAnEarlierPicture) {
    world().prefs().setInt(DialogRewind::KEY_REWIND_COUNT, 4);
    // The control takes the stored count when the game starts, which SetUp has already done, so
    // the field has to be set along with the setting.
    rewind->rewindCount = 4;
    // A picture that moves: RIGHT held on a pad.
    auto& input = engine::InputSystem::of(world());
    input.connectController(900, "Test Pad", 17, 4);
    input.setControllerButton(900, 15, true);
    std::vector<size_t> pictures;
    // Keeps a hash of each picture instead of its bytes, as 1200 of them are collected below.
    auto picture = [&] {
        const auto& bytes = host->GetRawImgData();
        return std::hash<std::string_view>()(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    };
    // Twenty seconds at 60 frames each, more than the playback goes back, so the picture it ends
    // on should be among those collected.
    for (int i = 0; i < 20 * 60; ++i) {
        t.frame();
        pictures.push_back(picture());
    }
    input.setControllerButton(900, 15, false);
    t.frames(2);
    const size_t before = picture();
    rewind->m_TimeCooldown = 0;
    t.frame();

    rewind->OnRewindButtonClicked("");
    auto* asked = question();
    ASSERT_TRUE(asked);
    asked->OnButtonYesClicked();
    t.frame();
    EXPECT_EQ(world().prefs().getInt(DialogRewind::KEY_REWIND_COUNT, 0), 5);
    EXPECT_FALSE(rewind->m_CanRewind) << "a new lock starts";
    EXPECT_GT(rewind->m_TimeCooldown, 29.0f);
    EXPECT_TRUE(host->isPlayingRewindVideo);
    EXPECT_EQ(host->State(), ConsoleState::Pausing) << "the history plays while the machine stands";

    int frames = 0;
    size_t lastShown = 0;
    // The picture is read before each frame, so lastShown ends as the last one seen while the
    // playback was still on. The limit of 900 frames keeps a playback that never ends from hanging
    // the test.
    while (host->isPlayingRewindVideo && frames < 15 * 60) {
        lastShown = picture();
        t.frame();
        ++frames;
    }
    EXPECT_FALSE(host->isPlayingRewindVideo);
    EXPECT_GT(frames, 60) << "the playback took its frames";
    EXPECT_EQ(host->State(), ConsoleState::Playing) << "and play went on";
    EXPECT_NE(lastShown, before);
    auto seen = std::find(pictures.begin(), pictures.end(), lastShown);
    ASSERT_NE(seen, pictures.end()) << "play goes on from a picture shown before";
    // The search finds the first match, and more than 600 entries must lie from there to the end
    // of the list, so the picture is over ten seconds old.
    EXPECT_GT(pictures.end() - seen, 10 * 60) << "some seconds ago";
}

TEST(RewindCount, TheCountStopsAtItsLargestValueInsteadOfWrapping) {
    constexpr int kMost = std::numeric_limits<int>::max();
    // One below the largest value must still count up by one, and the largest must stay where it
    // is. Adding to it would overflow a signed int, which C++ leaves undefined.
    for (int stored : {kMost - 1, kMost}) {
        SCOPED_TRACE(stored);
        PlayFixture f;
        // Stored before the game is entered, so the control reads it at its start and the field
        // needs no separate change.
        f.world().prefs().setInt(DialogRewind::KEY_REWIND_COUNT, stored);
        f.enterGame();
        auto* rewind = f.scene->dialogRewind.get();
        ASSERT_TRUE(rewind);
        rewind->m_TimeCooldown = 0;
        f.t.frame();
        rewind->OnRewindButtonClicked("");
        auto* asked = dynamic_cast<app::Dialog2Buttons*>(f.scene->TopDialog());
        ASSERT_TRUE(asked);
        asked->OnButtonYesClicked();
        f.t.frame();
        EXPECT_EQ(rewind->rewindCount, kMost);
        EXPECT_EQ(f.world().prefs().getInt(DialogRewind::KEY_REWIND_COUNT, 0), kMost);
        EXPECT_TRUE(f.host->isPlayingRewindVideo) << "the rewind itself goes on";
    }
}

// Walks into the game by hand, because enterGame always chooses the single-player mode.
TEST(RewindOnline, InAnOnlineMatchTheControlIsHiddenAndRefuses) {
    PlayFixture f;
    f.world().loadScene(composition::SceneNames().front());
    ASSERT_TRUE(f.runUntilScene("MainMenu"));
    f.t.seconds(1);
    f.world().container().resolve<app::GameManager>().SetModePlay(app::PlayingMode::Multiplayer_Online);
    f.world().container().resolve<app::ISceneController>().ChangeScene("Game");
    ASSERT_TRUE(f.runUntilScene("Game"));
    f.t.seconds(1);
    auto* scene = f.world().findObjectOfType<play::PlayGameScene>();
    ASSERT_TRUE(scene && scene->dialogRewind);
    auto* rewind = scene->dialogRewind.get();
    EXPECT_FALSE(rewind->btnRewind->activeSelf());
    EXPECT_FALSE(rewind->m_CooldownObject->activeInHierarchy());
    // Lifts the lock by force. A freshly entered game would refuse the press anyway, and the test
    // must show that the refusal comes from the online match.
    rewind->m_CanRewind = true;
    auto* host = f.world().findObjectOfType<emulation::OstrineManager>();
    const auto state = host->State();
    rewind->OnRewindButtonClicked("");
    EXPECT_TRUE(scene->DialogStack().empty()) << "no question";
    EXPECT_EQ(host->State(), state);
    EXPECT_FALSE(host->isPlayingRewindVideo);
}

}  // namespace
}  // namespace play_test
