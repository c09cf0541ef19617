/*
 * Drives the static event bus by event name and checks who gets called, in which order and after
 * which removals. Listeners append a line to a shared Journal, and most expectations compare that
 * whole journal, so a missing, extra or misplaced call shows up. The EventBus fixture registers
 * one scene that creates a bus and one that does not, loads the first and runs a frame before the
 * test body. A listener is known by its object and member function, or by an owner and a string
 * key when it wraps a lambda.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/EventManager.h"
#include "tests/support/TestWorld.h"

using app::EventManager;
using engine::SceneObject;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Listeners hold a plain pointer to the journal, so it has to outlive every trigger that can reach
// them.
struct Journal {
    std::vector<std::string> lines;
};

struct Filter {
    Journal* journal;
    std::string name;
    void OnChangeFilter() { journal->lines.push_back(name + ".change"); }
    void OnTogglePixelPerfect() { journal->lines.push_back(name + ".toggle"); }
};

// Listens once and removes itself from inside its own call, like the deep-link handler.
struct OneShot {
    Journal* journal;
    void Run() {
        journal->lines.push_back("oneshot");
        // Builds a fresh listener equal to the registered one, since the object and member
        // function are the same. The removal happens while the bus is still working through this
        // event.
        EventManager::StopListening("StartJoinOnlineMultiplayer", {this, &OneShot::Run});
    }
};

class EventBus : public testing::Test {
  protected:
    void SetUp() override {
        t.world().registerScene("WithBus", [](engine::Scene&) {
            // Runs on each load of the scene, so loading WithBus twice makes a second
            // EventManager. The scene-load test depends on that.
            SceneObject::create("EventManager").addComponent<EventManager>();
        });
        t.world().registerScene("Plain", [](engine::Scene&) { SceneObject::create("nothing"); });
        t.world().loadScene("WithBus");
        t.frame();
    }
    testing_support::TestWorld t;
    Journal journal;
};

// Uses a plain TEST instead of the fixture, because the fixture would load a scene with a bus.
TEST(EventBusAbsent, CallsWithoutABusDoNothing) {
    testing_support::TestWorld t;
    Journal journal;
    Filter f{&journal, "f"};
    EXPECT_EQ(EventManager::instance(), nullptr);
    EventManager::StartListening("ChangeFilter", {&f, &Filter::OnChangeFilter});
    EventManager::TriggerEvent("ChangeFilter");
    EventManager::StopListening("ChangeFilter", {&f, &Filter::OnChangeFilter});
    EXPECT_THAT(journal.lines, IsEmpty());
}

TEST_F(EventBus, TriggerCallsEveryListenerOfTheNameInOrder) {
    Filter a{&journal, "a"}, b{&journal, "b"};
    EventManager::StartListening("ChangeFilter", {&a, &Filter::OnChangeFilter});
    EventManager::StartListening("TogglePixelPerfect", {&a, &Filter::OnTogglePixelPerfect});
    EventManager::StartListening("ChangeFilter", {&b, &Filter::OnChangeFilter});
    EventManager::TriggerEvent("ChangeFilter");
    EventManager::TriggerEvent("TogglePixelPerfect");
    // The first trigger reaches a before b because a registered first. The toggle line comes last
    // because its event was triggered second, although it was registered between the two.
    EXPECT_THAT(journal.lines, ElementsAre("a.change", "b.change", "a.toggle"));
}

TEST_F(EventBus, UnknownNameDoesNothingAndCreatesNoEntry) {
    EventManager::TriggerEvent("NobodyListens");
    // The journal's address serves here only as the owner part of the key; the callable is empty
    // and is never meant to run.
    EventManager::StopListening("NobodyListens", EventManager::EventListener(&journal, "x", [] {}));
    EXPECT_FALSE(EventManager::instance()->HasEvent("NobodyListens"));
}

TEST_F(EventBus, ListenerIsFoundAgainByItsObjectAndOperation) {
    Filter a{&journal, "a"}, b{&journal, "b"};
    EventManager::StartListening("ChangeFilter", {&a, &Filter::OnChangeFilter});
    EventManager::StartListening("ChangeFilter", {&b, &Filter::OnChangeFilter});
    // This removal and the next must change nothing, as each differs from a's registration in one
    // part. The third matches in name, object and operation, so only b is left.
    EventManager::StopListening("ChangeFilter", {&a, &Filter::OnTogglePixelPerfect});  // other operation
    EventManager::StopListening("TogglePixelPerfect", {&a, &Filter::OnChangeFilter});  // other name
    EventManager::StopListening("ChangeFilter", {&a, &Filter::OnChangeFilter});  // a new, equal listener
    EventManager::TriggerEvent("ChangeFilter");
    EXPECT_THAT(journal.lines, ElementsAre("b.change"));

    EventManager::StopListening("ChangeFilter", {&b, &Filter::OnChangeFilter});
    // HasEvent tells whether the name has an entry, not whether anybody listens.
    EXPECT_TRUE(EventManager::instance()->HasEvent("ChangeFilter")) << "the emptied event stays";
    EventManager::TriggerEvent("ChangeFilter");
    EXPECT_THAT(journal.lines, ElementsAre("b.change"));
}

// Lambdas cannot be compared with each other, so the owner and string key stand for the listener
// and the callable plays no part in matching.
TEST_F(EventBus, KeyedLambdaListenersAreIdentifiedByOwnerAndName) {
    int calls = 0;
    EventManager::StartListening("ChangeFilter",
                                 EventManager::EventListener(this, "count", [&] { ++calls; }));
    EventManager::StopListening("ChangeFilter", EventManager::EventListener(this, "other", [] {}));
    EventManager::TriggerEvent("ChangeFilter");
    // The empty lambda still removes the counting one because owner and key agree. Only the first
    // trigger counts, which gives 1.
    EventManager::StopListening("ChangeFilter", EventManager::EventListener(this, "count", [] {}));
    EventManager::TriggerEvent("ChangeFilter");
    EXPECT_EQ(calls, 1);
}

TEST_F(EventBus, AListenerThatRemovesItselfRunsOnceAndOthersStillRun) {
    OneShot shot{&journal};
    Filter after{&journal, "after"};
    EventManager::StartListening("StartJoinOnlineMultiplayer", {&shot, &OneShot::Run});
    // Registered behind the one-shot on purpose: if a removal during the call shifted the list
    // under the loop, this listener would be skipped.
    EventManager::StartListening("StartJoinOnlineMultiplayer", {&after, &Filter::OnChangeFilter});
    EventManager::TriggerEvent("StartJoinOnlineMultiplayer");
    EventManager::TriggerEvent("StartJoinOnlineMultiplayer");
    EXPECT_THAT(journal.lines, ElementsAre("oneshot", "after.change", "after.change"));
}

TEST_F(EventBus, AListenerRemovedByAnEarlierOneIsNotCalledAndOneAddedMeanwhileWaits) {
    Filter victim{&journal, "victim"}, late{&journal, "late"};
    EventManager::StartListening(
        "ChangeFilter", EventManager::EventListener(this, "remover", [&] {
            journal.lines.push_back("remover");
            EventManager::StopListening("ChangeFilter", {&victim, &Filter::OnChangeFilter});
            // Added while the event is being delivered, so it must wait for a later trigger.
            EventManager::StartListening("ChangeFilter", {&late, &Filter::OnChangeFilter});
        }));
    EventManager::StartListening("ChangeFilter", {&victim, &Filter::OnChangeFilter});
    EventManager::TriggerEvent("ChangeFilter");
    // The victim was removed before its turn and the late listener came after the trigger began,
    // so one line remains.
    EXPECT_THAT(journal.lines, ElementsAre("remover"));
}

TEST_F(EventBus, FirstBusSurvivesSceneLoadsAndLaterCopiesRemoveThemselves) {
    Filter a{&journal, "a"};
    EventManager* first = EventManager::instance();
    ASSERT_NE(first, nullptr);
    EventManager::StartListening("ChangeFilter", {&a, &Filter::OnChangeFilter});
    // Leaves the scene that made the bus for one without any, so the bus must outlast its own
    // scene.
    t.world().loadScene("Plain");
    t.frame();
    // Creates a second EventManager beside the kept one; the frames that follow give it time to
    // remove itself.
    t.world().loadScene("WithBus");
    t.frame();
    t.frame();
    EXPECT_EQ(EventManager::instance(), first);
    EXPECT_EQ(t.world().findObjectsOfType<EventManager>(true).size(), 1u);
    // The listener was registered before both loads, so this shows that the registrations survive
    // along with the object.
    EventManager::TriggerEvent("ChangeFilter");
    EXPECT_THAT(journal.lines, ElementsAre("a.change"));
}

}  // namespace
