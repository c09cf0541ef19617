/*
 * Checks that calls queued from any thread run later on the main thread, during a frame and in
 * queue order. The fixture creates the handler and runs one frame; the tests then queue callbacks,
 * advance the world and compare the journal. Callbacks write to the journal only while a frame
 * runs on the main thread, so it needs no lock. The counting test, whose worker threads queue
 * while frames run, uses atomics for what the threads share.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "app/DelegateHandler.h"
#include "tests/support/TestWorld.h"

using app::DelegateHandler;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// A plain function pointer cannot carry a captured journal, so the native callback reaches the
// fixture's journal through this global.
std::vector<std::string>* nativeJournal = nullptr;
void nativeCallback(const char* text) {
    nativeJournal->push_back(std::string("native:") + text);
}

class Delegates : public testing::Test {
  protected:
    void SetUp() override {
        handler = &engine::SceneObject::create("DelegateHandler").addComponent<DelegateHandler>();
        nativeJournal = &journal;
        t.frame();
    }
    // The journal goes away with the fixture, so the global must not keep pointing at it.
    void TearDown() override { nativeJournal = nullptr; }
    std::function<void(const std::string&)> record() {
        return [this](const std::string& text) {
            // Checked inside the callback, since only there can the running thread be compared
            // with the one that built the fixture.
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            journal.push_back(text);
        };
    }
    testing_support::TestWorld t;
    DelegateHandler* handler = nullptr;
    std::vector<std::string> journal;
    std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(Delegates, CallsFromOtherThreadsRunOnTheMainThreadNextFrameInQueueOrder) {
    EXPECT_EQ(DelegateHandler::Instance(), handler);
    std::thread first([&] { DelegateHandler::InputStringDelegateInManagedCode(record(), "first"); });
    // Joining before the second thread starts fixes the queue order; with both running, either
    // could come first.
    first.join();
    std::thread second([&] { DelegateHandler::InputStringDelegateInManagedCode(record(), "second"); });
    second.join();
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_TRUE(DelegateHandler::HasQueuedActions());
    t.frame();
    EXPECT_THAT(journal, ElementsAre("first", "second"));
    EXPECT_FALSE(DelegateHandler::HasQueuedActions());
}

TEST_F(Delegates, ManyThreadsQueueingWhileFramesDrainLoseNothing) {
    constexpr int kThreads = 4, kEach = 250;
    std::atomic<int> ran{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            // Holds every thread until all have been created, so that their queueing overlaps with
            // each other and with the frames.
            while (!go)
                std::this_thread::yield();
            for (int n = 0; n < kEach; ++n)
                DelegateHandler::InputStringDelegateInManagedCode([&](const std::string&) { ++ran; }, "");
        });
    go = true;
    // The frame limit turns a lost call into a failed expectation instead of an endless loop.
    for (int frames = 0; frames < 100000 && ran < kThreads * kEach; ++frames)
        t.frame();
    for (auto& th : threads)
        th.join();
    // Once all threads have joined nothing new can arrive, so this frame clears whatever the loop
    // left, and the count must be 4 x 250 = 1000.
    t.frame();
    EXPECT_EQ(ran, kThreads * kEach);
}

TEST_F(Delegates, AnActionQueuedDuringTheDrainRunsNextFrame) {
    DelegateHandler::InputStringDelegateInManagedCode(
        [&](const std::string&) {
            journal.push_back("outer");
            // Queueing from inside a running action must neither block nor lengthen the current
            // drain, so "inner" waits for the second frame.
            DelegateHandler::InputStringDelegateInManagedCode(record(), "inner");
        },
        "");
    t.frame();
    EXPECT_THAT(journal, ElementsAre("outer"));
    t.frame();
    EXPECT_THAT(journal, ElementsAre("outer", "inner"));
}

TEST_F(Delegates, NativeRegistrationQueuesThroughTheHandler) {
    // Static, so that the lambdas below can use both variables without capturing them.
    static DelegateHandler::InputManagedStringDelegate storedQueue = nullptr;
    static DelegateHandler::InputStringDelegate storedCallback = nullptr;
    auto registration = [](DelegateHandler::InputStringDelegate cs,
                           DelegateHandler::InputManagedStringDelegate queue) {
        storedCallback = cs;
        storedQueue = queue;
    };
    EXPECT_TRUE(handler->AddCallBack(registration, &nativeCallback));
    ASSERT_NE(storedQueue, nullptr);
    // Plays the native side: it hands the stored callback and "hello" to the stored queue
    // function, and the next frame turns them into "native:hello".
    std::thread native([] { storedQueue(storedCallback, "hello"); });
    native.join();
    t.frame();
    EXPECT_THAT(journal, ElementsAre("native:hello"));
}

TEST_F(Delegates, DestroyingTheHandlerDropsQueuedCalls) {
    DelegateHandler::InputStringDelegateInManagedCode(record(), "dropped");
    t.world().destroyImmediate(handler->object());
    t.frame();
    EXPECT_THAT(journal, IsEmpty());
    // The check is static and works without a handler. Calls left in the queue would otherwise
    // reach a handler created later.
    EXPECT_FALSE(DelegateHandler::HasQueuedActions());
}

}  // namespace
