/*
 * Checks what a world runs around its behaviours in a frame: hooks joined to a phase with a
 * priority, and the main-thread queue that carries posted actions and messages. Hooks and handlers
 * write to the fixture's journal, so order is read from it after each frame. Other threads only
 * post; the work itself runs when the main thread steps a frame. The last test, built only without
 * NDEBUG, expects the process to stop when the world is touched from another thread.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

using engine::FramePhase;
using engine::SceneObject;
using testing::ElementsAre;

namespace {

class FrameHooks : public testing::Test {
  protected:
    std::function<void()> note(std::string what) {
        // The text is copied into the closure, but the journal is reached through this, so the
        // closure must not run after the fixture is gone.
        return [this, what] { journal.push_back(what); };
    }
    testing_support::TestWorld t;
    std::vector<std::string> journal;
};

TEST_F(FrameHooks, RunByPhaseThenPriorityThenJoiningOrderWhateverOrderTheyJoined) {
    auto& w = t.world();
    w.join(FramePhase::Render, 600, note("screen"));
    w.join(FramePhase::Render, 100, note("texture"));
    w.join(FramePhase::AfterUpdate, 200, note("contacts"));
    w.join(FramePhase::Render, 100, note("texture again"));
    w.join(FramePhase::Input, 100, note("input"));
    w.join(FramePhase::AfterUpdate, 100, note("tweens"));
    t.frame();
    EXPECT_THAT(journal, ElementsAre("input", "tweens", "contacts", "texture", "texture again", "screen"));
}

TEST_F(FrameHooks, AHookJoiningDuringItsPhaseWaitsAndOneLeavingIsNotCalledAgain) {
    auto& w = t.world();
    int frame = 0;
    engine::World::HookId later = 0;
    // Captures later and frame by reference: the id is assigned only after this hook has joined,
    // and frame selects what the hook does in each pass.
    w.join(FramePhase::Render, 100, [&] {
        journal.push_back("first");
        if (frame == 1) {
            EXPECT_TRUE(w.leave(later));  // before it runs in this frame
        }
        // Priority 50 sorts before the running hook's 100, so its place in this frame has already
        // passed.
        if (frame == 2)
            w.join(FramePhase::Render, 50, note("joined"));
    });
    later = w.join(FramePhase::Render, 200, note("later"));
    frame = 1;
    t.frame();
    EXPECT_THAT(journal, ElementsAre("first"));
    frame = 2;
    t.frame();
    EXPECT_THAT(journal, ElementsAre("first", "first"));
    frame = 3;
    t.frame();  // the hook that joined last frame runs now, at its priority
    EXPECT_THAT(journal, ElementsAre("first", "first", "joined", "first"));
    // The id was already removed in frame 1, so a second leave reports false.
    EXPECT_FALSE(w.leave(later));
}

TEST_F(FrameHooks, AFailingHookIsLoggedAndTheOthersRun) {
    engine::Log::startCapture();
    t.world().join(FramePhase::AfterUpdate, 100, [] { throw std::runtime_error("broken"); });
    t.world().join(FramePhase::AfterUpdate, 200, note("after"));
    t.frame();
    EXPECT_THAT(journal, ElementsAre("after"));
    EXPECT_TRUE(engine::Log::capturedContains("broken"));
}

struct Listener : engine::Behaviour {
    std::vector<std::string>* journal = nullptr;
    void awake() override {
        // The journal pointer is read when a message arrives, not when the handler is registered,
        // so it may be set after addComponent.
        onMessage("OnNote", [this](const std::string& arg) { journal->push_back("message " + arg); });
    }
};

TEST_F(FrameHooks, MessagesAndQueuedActionsShareOneQueueInPostingOrder) {
    auto& listener = SceneObject::create("Bridge").addComponent<Listener>();
    listener.journal = &journal;
    std::thread worker([&] {
        t.world().postMessage("Bridge", "OnNote", "one");
        t.world().mainThread().post(note("action"));
        t.world().postMessage("Bridge", "OnNote", "two");
    });
    // Joining before the frame fixes the posting order and shows that nothing ran on the worker
    // thread.
    worker.join();
    EXPECT_TRUE(journal.empty());
    t.frame();
    EXPECT_THAT(journal, ElementsAre("message one", "action", "message two"));
}

TEST_F(FrameHooks, ManyThreadsPostingWhileFramesDrainLoseNothing) {
    constexpr int kThreads = 4, kEach = 250;
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    // The workers share the queue's own handle, so they need no access to the world while it steps
    // frames.
    auto queue = t.world().mainThreadQueue();
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            for (int n = 0; n < kEach; ++n)
                queue->post([&] { ++ran; });
        });
    // Frames run while the workers still post. The bound turns a lost action into a failed check
    // instead of an endless loop.
    for (int frames = 0; frames < 100000 && ran < kThreads * kEach; ++frames)
        t.frame();
    for (auto& th : threads)
        th.join();
    // Drains what was posted after the loop gave up, so the total of 4 * 250 = 1000 is compared
    // only once posting has ended.
    t.frame();
    EXPECT_EQ(ran, kThreads * kEach);
}

TEST_F(FrameHooks, AnOwnerTakesBackOnlyWhatItQueued) {
    auto& queue = t.world().mainThread();
    int mine = 0, theirs = 0;
    // The counter's address serves as the owner key, which ties each action to the variable it
    // changes.
    queue.post([&] { ++mine; }, &mine);
    queue.post([&] { ++theirs; }, &theirs);
    queue.post([&] { ++mine; }, &mine);
    EXPECT_EQ(queue.pending(&mine), 2u);
    EXPECT_EQ(queue.drop(&mine), 2u);
    EXPECT_EQ(queue.pending(&mine), 0u);
    EXPECT_FALSE(queue.empty());
    t.frame();
    EXPECT_EQ(mine, 0);
    EXPECT_EQ(theirs, 1);
    EXPECT_TRUE(queue.empty());
}

TEST(MainThreadQueue, AQueueKeptPastItsWorldTakesNothingMore) {
    std::shared_ptr<engine::MainThreadQueue> kept;
    // Each waiting closure holds a copy of the pointer, so a use count of 1 proves that no closure
    // is left.
    auto counter = std::make_shared<int>(0);
    {
        testing_support::TestWorld t;
        kept = t.world().mainThreadQueue();
        kept->post([counter] { ++*counter; });
    }
    EXPECT_EQ(counter.use_count(), 1);  // what was waiting went with the world
    kept->post([counter] { ++*counter; });
    EXPECT_TRUE(kept->empty());
    EXPECT_EQ(counter.use_count(), 1);
}

#ifndef NDEBUG
TEST(WorldThreadDeathTest, TouchingTheWorldFromAnotherThreadStopsADebugBuild) {
    // This style runs each death test in a freshly started process, which suits statements that
    // start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing_support::TestWorld t;
    EXPECT_DEATH(std::thread([&] { t.world().find("Anything"); }).join(), "not its main thread");
    EXPECT_DEATH(std::thread([&] { t.world().frame(0.01f); }).join(), "not its main thread");
    // Run state, and the check for code without a world at hand.
    EXPECT_DEATH(std::thread([&] { t.world().runState<int>(); }).join(), "not its main thread");
    EXPECT_DEATH(std::thread([] { engine::assertMainThread(); }).join(), "not its main thread");
    // Posting is for any thread, and so is the shared run state.
    std::thread([&] { t.world().postMessage("Nobody", "OnNote", ""); }).join();
    // Writes through the static accessor on another thread; the check below reads the same value
    // through the world.
    std::thread([] { *engine::World::currentSharedRunState<int>() = 1; }).join();
    EXPECT_EQ(*t.world().sharedRunState<int>(), 1);
}
#endif

}  // namespace
