/*
 * Pins the order in which behaviours receive their callbacks, from waking through updates to
 * destruction and quitting. The fixture registers scenes A and B, whose builders create objects
 * with a Recorder, and a sceneLoaded listener that adds its own entry to the same journal. A test
 * then loads a scene or creates objects directly, steps frames and compares the whole journal.
 * Since entries accumulate, it is cleared wherever only the later callbacks matter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/TestWorld.h"

using engine::SceneObject;
using testing::ElementsAre;

namespace {

class LifeCycle : public testing::Test {
  protected:
    void SetUp() override {
        auto& world = t.world();
        world.registerScene("A", [this](engine::Scene&) {
            SceneObject::create("a1").addComponent<Recorder>(journal);
            SceneObject::create("a2").addComponent<Recorder>(journal);
        });
        world.registerScene(
            "B", [this](engine::Scene&) { SceneObject::create("b1").addComponent<Recorder>(journal); });
        // Sharing the journal with the recorders shows where the notification falls among their
        // callbacks.
        world.sceneLoaded.add(
            [this](engine::Scene& s, engine::LoadSceneMode) { journal.push_back("loaded " + s.name()); });
    }

    testing_support::TestWorld t;
    std::vector<std::string> journal;
};

TEST_F(LifeCycle, SceneLoadWakesEveryObjectBeforeTheLoadedNotificationAndStartsBeforeUpdate) {
    t.world().loadScene("A");
    EXPECT_TRUE(journal.empty()) << "a load takes effect at the start of the next frame";
    t.frame();
    // Each object wakes and is enabled before the next one wakes, but all starts come before the
    // first update, and all updates before the first lateUpdate.
    EXPECT_THAT(journal,
                ElementsAre("a1.awake", "a1.onEnable", "a2.awake", "a2.onEnable", "loaded A", "a1.start",
                            "a2.start", "a1.update", "a2.update", "a1.lateUpdate", "a2.lateUpdate"));
    journal.clear();
    t.world().loadScene("B");
    t.frame();
    // The old scene is taken down, object by object, before the first object of the new scene
    // wakes.
    EXPECT_THAT(journal,
                ElementsAre("a1.onDisable", "a1.onDestroy", "a2.onDisable", "a2.onDestroy", "b1.awake",
                            "b1.onEnable", "loaded B", "b1.start", "b1.update", "b1.lateUpdate"));
    EXPECT_EQ(t.world().activeScene()->name(), "B");
}

TEST_F(LifeCycle, DisabledBehaviourWakesButStartsOnlyOnceEnabled) {
    Recorder* recorder = nullptr;
    {
        // Holds back waking until the block ends, so the component can be disabled before its
        // awake runs.
        engine::World::BuildScope batch(t.world(), false);
        recorder = &SceneObject::create("o").addComponent<Recorder>(journal);
        recorder->recordUpdates = false;
        recorder->setEnabled(false);
        EXPECT_TRUE(journal.empty()) << "nothing wakes before the batch ends";
    }
    EXPECT_THAT(journal, ElementsAre("o.awake"));
    t.frame();
    recorder->setEnabled(true);
    t.frame();
    // Toggling between frames gives a disable and an enable entry, but no second start.
    recorder->setEnabled(false);
    recorder->setEnabled(true);
    t.frame();
    EXPECT_THAT(journal, ElementsAre("o.awake", "o.onEnable", "o.start", "o.onDisable", "o.onEnable"));
}

TEST_F(LifeCycle, DeactivatingAParentDisablesItsChildrenWithoutWakingOrStartingThemAgain) {
    auto& parent = SceneObject::create("p");
    auto& child = SceneObject::create("c", &parent);
    child.addComponent<Recorder>(journal).recordUpdates = false;
    t.frame();
    journal.clear();
    parent.setActive(false);
    // The parent's state reaches the child through the hierarchy; the child's own flag stays set,
    // so it comes back with the parent.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    parent.setActive(true);
    t.frame();
    EXPECT_THAT(journal, ElementsAre("c.onDisable", "c.onEnable"));
}

TEST_F(LifeCycle, ObjectCreatedInactiveWakesWhenFirstActivated) {
    auto& object = SceneObject::create("o");
    object.setActive(false);
    // Added while the object is already inactive, so even awake has to wait for activation.
    object.addComponent<Recorder>(journal).recordUpdates = false;
    t.frame();
    EXPECT_TRUE(journal.empty());
    object.setActive(true);
    t.frame();
    EXPECT_THAT(journal, ElementsAre("o.awake", "o.onEnable", "o.start"));
}

TEST_F(LifeCycle, ApplicationEventsReachActiveBehavioursAndQuitComesOnce) {
    SceneObject::create("on").addComponent<Recorder>(journal).recordUpdates = false;
    auto& off = SceneObject::create("off");
    off.addComponent<Recorder>(journal).recordUpdates = false;
    off.setActive(false);
    t.frame();
    journal.clear();
    t.world().applicationPause(true);
    t.world().applicationPause(false);
    t.world().applicationFocus(false);
    t.world().application().quit();
    // A second frame would reveal a repeated quit entry.
    t.frames(2);
    EXPECT_THAT(journal, ElementsAre("on.pause", "on.resume", "on.blur", "on.quit"));
    EXPECT_TRUE(t.world().hasQuit());
}

TEST_F(LifeCycle, AFailingCallbackIsLoggedAndTheOthersStillRun) {
    struct Throws : engine::Behaviour {
        void update() override { throw std::runtime_error("boom"); }
    };
    engine::Log::startCapture();
    // Created before "good", so its exception comes first in the update order and could cut off
    // the rest.
    SceneObject::create("bad").addComponent<Throws>();
    SceneObject::create("good").addComponent<Recorder>(journal);
    t.frame();
    EXPECT_TRUE(engine::Log::capturedContains("update of bad failed: boom"));
    EXPECT_THAT(journal, testing::Contains("good.update"));
    engine::Log::stopCapture();
}

}  // namespace
