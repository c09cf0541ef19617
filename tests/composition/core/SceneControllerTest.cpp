// The scene controller: push, change and pop with the data handed over one second after each load while
// the UI takes no input, the fades on the fake clock, and one transition at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/BaseGameScene.h"
#include "app/SceneController.h"
#include "app/Transition.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/StandaloneInputModule.h"
#include "tests/support/TestWorld.h"

namespace {

// The tests drive a scene controller through small registered scenes, frame by frame, and read
// back which scene got which data and when. The scenes' own component writes each hand-over to a
// journal behind a file-level pointer, which the fixture aims at its own vector for the length of
// one test. A test asks for a change, runs until the named scene is active, then waits a little
// over a second. That wait matters: it lets the transition end and the hand-over arrive, and a
// request made during a transition is refused.
struct Handover {
    std::string scene;
    std::string data;
    double time;
};

// The scene builders are plain functions that the world calls, so the component reaches the test's
// vector through this pointer. It must be set before a scene with a RecordingScene gets its data,
// as OnLoaded dereferences it unchecked.
std::vector<Handover>* journal = nullptr;

// A scene controller that notes when and with what it was handed over.
class RecordingScene : public app::BaseGameScene {
  public:
    void OnLoaded(const std::string& data) override {
        BaseGameScene::OnLoaded(data);
        // Notes the name of the active scene, not of the scene that owns the component, so data
        // delivered while another scene is active shows up as a wrong name.
        journal->push_back({world().activeScene()->name(), data, world().time().time});
    }
};

class SceneControllerTest : public testing::Test {
  protected:
    // The order counts: the journal is set before "First" loads, as that scene records too, and
    // the controller's object is marked to survive loads before any test changes scene. Clearing
    // the journal at the end makes handovers[0] the first hand-over that the test itself causes.
    SceneControllerTest() {
        journal = &handovers;
        auto& world = t.world();
        // Build index 0 first, as in the app.
        for (const char* name : {"First", "S", "A", "B"})
            world.registerScene(name, [](engine::Scene&) { buildScene(true, true); });
        world.registerScene("Plain", [](engine::Scene&) { buildScene(false, true); });
        world.registerScene("NoEvents", [](engine::Scene&) { buildScene(true, false); });
        world.loadScene("First");
        t.frame();
        auto& core = engine::SceneObject::create("Core");
        engine::dontDestroyOnLoad(core);
        controller = &core.addComponent<app::SceneController>();
        t.seconds(1.1);  // the first scene's own hand-over
        handovers.clear();
    }

    // This body runs before the members go. The vector is destroyed before the world, being
    // declared after it, so the pointer is dropped first.
    ~SceneControllerTest() override { journal = nullptr; }

    // The two flags give the odd cases: "Plain" has input but no controller to hand data to,
    // "NoEvents" has a controller but no event system.
    static void buildScene(bool withController, bool withEventSystem) {
        auto& canvas = engine::SceneObject::create("Canvas");
        canvas.setTag("Canvas");
        canvas.addComponent<engine::Canvas>();
        if (withController)
            canvas.addComponent<RecordingScene>();
        if (withEventSystem) {
            auto& events = engine::SceneObject::create("EventSystem");
            events.addComponent<engine::EventSystem>();
            events.addComponent<engine::StandaloneInputModule>();
        }
    }

    std::string active() { return t.world().activeScene()->name(); }
    // Looked up anew on each call, because every scene brings its own module and a pointer kept
    // over a load would belong to the scene before.
    engine::StandaloneInputModule* module() {
        return t.world().findObjectOfType<engine::StandaloneInputModule>();
    }
    // Runs frames until the active scene is name (at most 3 s); the time of the load.
    double runUntilLoaded(const std::string& name) {
        // 180 frames are the 3 s at 60 frames a second. If the scene is already active no frame
        // runs at all. A timeout is only a non-fatal failure, since a function that returns a
        // value cannot use ASSERT, so the test carries on after it.
        for (int i = 0; i < 180 && active() != name; ++i)
            t.frame();
        EXPECT_EQ(active(), name);
        return t.world().time().time;
    }

    testing_support::TestWorld t;
    std::vector<Handover> handovers;
    app::SceneController* controller = nullptr;
};

TEST_F(SceneControllerTest, PushThenPopHandsEachSceneItsDataOneSecondAfterItsLoad) {
    // "S" is opened with data of its own first, so that the later pop has something to bring back.
    controller->ChangeScene("S", "s");
    runUntilLoaded("S");
    t.seconds(1.1);
    controller->PushScene("A", "x");
    double loadedA = runUntilLoaded("A");
    EXPECT_EQ(controller->GetLastSceneName(), "S");

    // The samples lie on both sides of the limit: 0.9 s after the load input is still off, and at
    // 1.05 s the data has arrived and input is on.
    t.seconds(0.9);
    ASSERT_NE(module(), nullptr);
    EXPECT_FALSE(module()->enabled()) << "input stays blocked for the first second";
    t.seconds(0.15);
    // Index 0 is the hand-over of "S", index 1 that of "A".
    ASSERT_EQ(handovers.size(), 2u);
    EXPECT_EQ(handovers[1].scene, "A");
    EXPECT_EQ(handovers[1].data, "x");
    // The tolerance of 0.02 s is just over one frame (1/60 s, about 0.017).
    EXPECT_NEAR(handovers[1].time - loadedA, 1.0, 0.02);
    EXPECT_TRUE(module()->enabled());
    EXPECT_EQ(controller->CurrentGameScene()->object().scene()->name(), "A");

    controller->PopScene();
    runUntilLoaded("S");
    t.seconds(1.1);
    ASSERT_EQ(handovers.size(), 3u);
    EXPECT_EQ(handovers[2].scene, "S");
    EXPECT_EQ(handovers[2].data, "s") << "a pop reopens the scene with the data it had";
    EXPECT_FALSE(controller->GetLastSceneName().has_value());
}

// Traced: after the change to "S" the stack is empty, pushing "A" makes it [S], and changing to
// "B" replaces "A" but keeps [S]. The pop therefore lands on "S", not "A", and empties the stack
// again.
TEST_F(SceneControllerTest, ChangeLeavesTheStackSoAPopGoesBelowTheScene) {
    controller->ChangeScene("S", "s");
    runUntilLoaded("S");
    t.seconds(1.1);
    controller->PushScene("A", "a");
    runUntilLoaded("A");
    t.seconds(1.1);
    controller->ChangeScene("B", "b");
    runUntilLoaded("B");
    t.seconds(1.1);
    controller->PopScene();
    runUntilLoaded("S");
    t.seconds(1.1);
    EXPECT_EQ(handovers.back().data, "s");

    controller->PopScene();  // empty stack
    t.seconds(1);
    EXPECT_EQ(active(), "S");
    EXPECT_FALSE(app::Transition::IsRunning());
}

// With a duration of 2 s the cover takes 1 s and the uncovering another. The samples fall at about
// 0.5 s (half covered), 1.05 s (loaded, nearly opaque), 1.55 s (half uncovered) and 2.15 s (over).
TEST_F(SceneControllerTest, FadeCoversTheScreenInHalfTheDurationAndUncoversItInTheOtherHalf) {
    controller->PushScene("A", 2.0f);
    t.frame();  // the fade starts one frame after the change
    t.frame();
    auto* transition = t.world().findObjectOfType<app::Transition>();
    ASSERT_NE(transition, nullptr);
    auto* overlay = transition->OverlayImage();
    ASSERT_NE(overlay, nullptr);
    auto* canvas = app::Transition::Canvas()->getComponent<engine::Canvas>();
    EXPECT_EQ(canvas->sortingOrder, 10000);
    EXPECT_EQ(overlay->object().siblingIndex(), 0);

    t.seconds(0.5);
    EXPECT_NEAR(overlay->alpha(), 0.5f, 0.1f);
    EXPECT_EQ(active(), "First");
    t.seconds(0.55);
    EXPECT_EQ(active(), "A") << "loaded once the screen is covered";
    EXPECT_GT(overlay->alpha(), 0.9f);
    t.seconds(0.5);
    EXPECT_NEAR(overlay->alpha(), 0.5f, 0.1f);
    t.seconds(0.6);
    EXPECT_FALSE(app::Transition::IsRunning()) << "the transition canvas goes at the end";
    EXPECT_EQ(t.world().find("TransitionCanvas"), nullptr);
}

TEST_F(SceneControllerTest, AChangeAskedDuringATransitionIsRefusedAndLeavesNothingBehind) {
    controller->ChangeScene("S", "s");
    // Three frames are enough for the transition to be under way but not for the scene to change.
    t.frames(3);
    controller->PushScene("A", "a");    // refused
    controller->ChangeScene("B", "b");  // refused
    EXPECT_EQ(t.world().findObjectsOfType<app::Transition>().size(), 1u);
    runUntilLoaded("S");
    t.seconds(1.2);
    EXPECT_EQ(active(), "S");
    EXPECT_FALSE(controller->GetLastSceneName().has_value()) << "the refused push left the stack alone";
    ASSERT_FALSE(handovers.empty());
    EXPECT_EQ(handovers.back().data, "s") << "and the data of the change that runs";
    EXPECT_FALSE(app::Transition::IsRunning());
    EXPECT_EQ(t.world().find("TransitionCanvas"), nullptr);

    controller->ChangeScene("B", "b");  // once it is over, a change goes through again
    runUntilLoaded("B");
}

// There is no one to hand data to, yet the block on input lasts the same second and is then
// lifted; otherwise such a scene would stay dead to taps.
TEST_F(SceneControllerTest, ASceneWithoutAControllerGetsItsInputBack) {
    controller->ChangeScene("Plain");
    runUntilLoaded("Plain");
    t.seconds(0.5);
    EXPECT_FALSE(module()->enabled());
    t.seconds(0.6);
    EXPECT_TRUE(module()->enabled());
    EXPECT_TRUE(handovers.empty());
    EXPECT_EQ(controller->CurrentGameScene(), nullptr);
}

TEST_F(SceneControllerTest, ASceneWithoutAnEventSystemGetsOne) {
    controller->ChangeScene("NoEvents", "n");
    runUntilLoaded("NoEvents");
    // The event system is looked for one frame after the load, and its module then follows the
    // usual rule of a second without input.
    t.frame();
    auto* events = t.world().find("EventSystem");
    ASSERT_NE(events, nullptr);
    EXPECT_NE(events->getComponent<engine::EventSystem>(), nullptr);
    ASSERT_NE(events->getComponent<engine::StandaloneInputModule>(), nullptr);
    t.seconds(1.1);
    EXPECT_TRUE(events->getComponent<engine::StandaloneInputModule>()->enabled());
    EXPECT_EQ(handovers.back().data, "n");
}

}  // namespace
