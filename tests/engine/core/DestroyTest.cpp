/*
 * Covers how scene objects and components end, and what may change while callbacks are running.
 * The fixture keeps one world and one journal; Recorder components append "name.callback" entries
 * to it, so most checks compare the exact order of entries after stepping frames. Destruction is
 * only requested by engine::destroy and carried out at the end of a frame, which is why a frame is
 * run before absence is checked. Signal removal during an invoke and the ordering and reparenting
 * of siblings are checked here too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/TestWorld.h"

using engine::Ref;
using engine::SceneObject;
using testing::ElementsAre;

namespace {

class Destruction : public testing::Test {
  protected:
    testing_support::TestWorld t;
    std::vector<std::string> journal;
};

TEST_F(Destruction, HandlesReadAbsentOnlyOnceTheDestructionTakesEffect) {
    auto& parent = SceneObject::create("parent");
    auto& child = SceneObject::create("child", &parent);
    Ref<SceneObject> parentRef(parent), childRef(child);
    Ref<Recorder> recorder(child.addComponent<Recorder>(journal));
    // Keeps update and lateUpdate out of the journal, so the expected list holds life-cycle
    // entries alone.
    recorder->recordUpdates = false;
    t.frame();

    engine::destroy(parent);
    EXPECT_TRUE(parentRef) << "still there until the end of the frame";
    t.frame();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recorder);
    EXPECT_EQ(t.world().find("parent"), nullptr);
    EXPECT_THAT(journal, ElementsAre("child.awake", "child.onEnable", "child.start", "child.onDisable",
                                     "child.onDestroy"));
}

TEST_F(Destruction, DelayedDestroyWaitsScaledTime) {
    Ref<SceneObject> ref(SceneObject::create("short-lived"));
    engine::destroy(*ref, 0.5);
    // The delay must still be running after 29 frames and be over after 31; frame 30 is left
    // unchecked, so rounding in the summed time cannot decide the result.
    t.frames(29);
    EXPECT_TRUE(ref);
    t.frames(2);
    EXPECT_FALSE(ref);
}

TEST_F(Destruction, AComponentAloneCanBeDestroyed) {
    auto& object = SceneObject::create("o");
    object.addComponent<Recorder>(journal).recordUpdates = false;
    engine::destroy(*object.getComponent<Recorder>());
    t.frame();
    EXPECT_EQ(object.getComponent<Recorder>(), nullptr);
    EXPECT_FALSE(object.isDestroyed());
    EXPECT_THAT(journal, ElementsAre("o.awake", "o.onEnable", "o.start", "o.onDisable", "o.onDestroy"));
}

// Behaviours that create and destroy others from inside the frame's callbacks.
struct Spawner : engine::Behaviour {
    std::vector<std::string>* journal;
    Ref<SceneObject> victim;
    void update() override {
        // The Ref reads false once the victim is gone, so the later updates skip the call.
        if (victim)
            engine::destroy(*victim);
        if (world().time().frameCount == 2) {
            auto& spawned = SceneObject::create("spawned");
            spawned.addComponent<Recorder>(*journal).recordUpdates = false;
        }
    }
};

TEST_F(Destruction, CreatingAndDestroyingDuringUpdateIsSafe) {
    auto& victim = SceneObject::create("victim");
    victim.addComponent<Recorder>(journal);
    auto& spawner = SceneObject::create("spawner").addComponent<Spawner>();
    spawner.journal = &journal;
    t.frame();
    // Set only after a first frame, so the victim has already started and the spawner acts from
    // frame 2 on. In that frame the victim still gets its lateUpdate, and the spawned object wakes
    // at once but starts in frame 3.
    spawner.victim = Ref<SceneObject>(victim);
    journal.clear();
    t.frames(3);
    EXPECT_THAT(journal,
                ElementsAre("victim.update", "spawned.awake", "spawned.onEnable", "victim.lateUpdate",
                            "victim.onDisable", "victim.onDestroy", "spawned.start"));
    // The Spawner and the spawned Recorder remain.
    EXPECT_EQ(t.world().behaviourCount(), 2u);
}

TEST_F(Destruction, SignalListenersMayRemoveThemselvesWhileInvoked) {
    engine::Signal<int> signal;
    std::vector<int> calls;
    // Declared ahead of the first listener, which captures it by reference before the token is
    // known.
    engine::Signal<int>::Token second = 0;
    signal.add([&](int v) {
        calls.push_back(v);
        signal.remove(second);  // removes a later listener before it runs
    });
    second = signal.add([&](int v) { calls.push_back(v * 10); });
    int owner = 0;
    signal.add([&](int v) { calls.push_back(v * 100); }, &owner);
    signal.invoke(1);
    EXPECT_THAT(calls, ElementsAre(1, 100));
    EXPECT_EQ(signal.removeOwner(&owner), 1u);
    signal.invoke(2);
    EXPECT_THAT(calls, ElementsAre(1, 100, 2));
}

TEST_F(Destruction, SiblingOrderAndReparenting) {
    auto& root = SceneObject::create("root");
    auto& a = SceneObject::create("a", &root);
    auto& b = SceneObject::create("b", &root);
    auto& c = SceneObject::create("c", &root);
    c.setAsFirstSibling();
    a.setAsLastSibling();
    std::vector<std::string> order;
    for (auto* child : root.children())
        order.push_back(child->name());
    // Children begin as a, b, c; moving c first gives c, a, b, and moving a last gives c, b, a.
    EXPECT_THAT(order, ElementsAre("c", "b", "a"));
    b.setSiblingIndex(0);
    EXPECT_EQ(root.child(0), &b);

    root.localPosition = {10, 0, 0};
    root.localScale = {2, 2, 1};
    a.localPosition = {5, 1, 0};
    // The parent's scale applies to the local offset before its position is added: x = 10 + 2 * 5
    // = 20, y = 0 + 2 * 1 = 2.
    EXPECT_EQ(a.position(), (engine::Vector3{20, 2, 0}));
    a.setParent(nullptr);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(root.childCount(), 2u);
    root.setParent(&c);  // refused: c is root's own child
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_EQ(t.world().find("/root/c"), &c);
    EXPECT_EQ(root.findChild("b"), &b);
}

}  // namespace
