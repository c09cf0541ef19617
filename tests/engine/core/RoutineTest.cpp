/*
 * Pins down when coroutine routines resume, what stops them, and how delayed calls differ from
 * them. Host supplies one small routine per kind of wait and journals its steps with the frame
 * number, so the tests can check both order and timing. A routine runs up to its first wait inside
 * startRoutine, and later steps run only as the test world advances frames, which is why the
 * expected counts include one step before any frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

using engine::Routine;
using engine::SceneObject;
using testing::ElementsAre;

namespace {

// Journals each step of its routines with the frame number it ran in.
struct Host : engine::Behaviour {
    std::vector<std::string> journal;
    void note(const std::string& s) {
        journal.push_back(s + "@" + std::to_string(world().time().frameCount));
    }
    void lateUpdate() override {
        if (trackLate)
            note("late");
    }
    bool trackLate = false;

    Routine frames() {
        note("begin");
        co_await engine::nextFrame();
        note("next");
        co_await engine::endOfFrame();
        note("end");
    }
    Routine seconds(double s) {
        co_await engine::waitSeconds(s);
        note("scaled");
    }
    Routine realSeconds(double s) {
        co_await engine::waitRealSeconds(s);
        note("real");
    }
    // The predicate is checked again on later frames and reads the caller's variable through the
    // reference, so that variable must outlive the wait; a temporary would not.
    Routine until(const bool& flag) {
        co_await engine::waitUntil([&] { return flag; });
        note("until");
    }
    Routine whileHeld(const bool& flag) {
        co_await engine::waitWhile([&] { return flag; });
        note("while");
    }
    Routine child() {
        note("child");
        co_await engine::nextFrame();
        note("child done");
    }
    Routine parent() {
        // The child is awaited directly, without startRoutine, and the parent goes on in the same
        // frame in which the child ends.
        co_await child();
        note("parent");
    }
    // Counts one tick at the start and one per resumed frame, so the total tells exactly when the
    // routine was stopped.
    Routine forever(int& ticks) {
        for (;;) {
            ++ticks;
            co_await engine::nextFrame();
        }
    }
    Routine fails() {
        co_await engine::nextFrame();
        throw std::runtime_error("bad step");
    }
};

class Routines : public testing::Test {
  protected:
    // Declared first because the object and its Host are created in the world that this member
    // sets up.
    testing_support::TestWorld t;
    SceneObject& object = SceneObject::create("host");
    Host& host = object.addComponent<Host>();
};

TEST_F(Routines, NextFrameResumesAfterTheNextUpdateAndEndOfFrameAfterLateUpdate) {
    t.frame();  // frame 1
    host.trackLate = true;
    host.startRoutine(host.frames());
    t.frames(2);
    // Frame 2 shows the whole order: the nextFrame step, then lateUpdate, then the endOfFrame
    // step. The routine is over by frame 3, leaving only the lateUpdate entry.
    EXPECT_THAT(host.journal, ElementsAre("begin@1", "next@2", "late@2", "end@2", "late@3"));
}

TEST_F(Routines, EveryWaitKindResumesOnItsFrame) {
    bool flag = false;
    bool held = true;
    t.world().time().timeScale = 0.5f;
    host.startRoutine(host.seconds(1.0));      // 2 s of frames at half speed
    host.startRoutine(host.realSeconds(1.0));  // 1 s whatever the scale
    host.startRoutine(host.until(flag));
    host.startRoutine(host.whileHeld(held));
    // A frame is 1/60 s, so the real wait of 1 s ends on frame 60. At half speed each frame adds
    // 1/120 s of scaled time, which puts the scaled wait at frame 120.
    t.frames(59);
    EXPECT_TRUE(host.journal.empty());
    t.frame();
    EXPECT_THAT(host.journal, ElementsAre("real@60"));
    flag = true;
    held = false;
    t.frame();
    EXPECT_THAT(host.journal, ElementsAre("real@60", "until@61", "while@61"));
    // Brings the count to frame 119, one short of the scaled wait, to catch an early wake-up.
    t.frames(58);
    EXPECT_EQ(host.journal.size(), 3u);
    t.frame();
    EXPECT_EQ(host.journal.back(), "scaled@120");
}

TEST_F(Routines, AwaitingAnotherRoutineOrItsHandleResumesWhenItEnds) {
    host.startRoutine(host.parent());
    t.frame();
    EXPECT_THAT(host.journal, ElementsAre("child@0", "child done@1", "parent@1"));

    struct Waiter : engine::Behaviour {
        std::vector<std::string>* journal;
        Routine wait(engine::RoutineHandle other) {
            co_await other;
            journal->push_back("other finished");
        }
    };
    auto& waiter = object.addComponent<Waiter>();
    // Must be set before the routine runs, since the pointer has no initial value.
    waiter.journal = &host.journal;
    auto handle = host.startRoutine(host.seconds(0.5));
    waiter.startRoutine(waiter.wait(handle));
    t.seconds(0.5);
    // One extra frame, so the check does not depend on whether the waiter wakes in the same frame
    // as the routine it awaits.
    t.frame();
    EXPECT_EQ(host.journal.back(), "other finished");
}

TEST_F(Routines, StopByHandleByNameAndAll) {
    int a = 0, b = 0, c = 0;
    auto ha = host.startRoutine(host.forever(a));
    host.startRoutine("named", host.forever(b));
    // A second routine under the same name does not replace the first; stopping by name ends both.
    host.startRoutine("named", host.forever(c));
    t.frame();
    host.stopRoutine(ha);
    host.stopRoutine("named");
    t.frames(3);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 2);
    EXPECT_FALSE(ha.running());
    int d = 0;
    host.startRoutine(host.forever(d));
    host.stopAllRoutines();
    t.frame();
    // The single tick comes from startRoutine itself; the frame after stopAllRoutines adds none.
    EXPECT_EQ(d, 1);
    EXPECT_EQ(t.world().routines().count(), 0u);
}

TEST_F(Routines, RoutinesDieWithTheirOwnersDeactivationAndDestruction) {
    int ticks = 0;
    host.startRoutine(host.forever(ticks));
    t.frame();
    object.setActive(false);
    t.frames(3);
    EXPECT_EQ(ticks, 2);
    object.setActive(true);
    t.frames(3);
    EXPECT_EQ(ticks, 2) << "a stopped routine does not come back with the object";

    engine::Log::startCapture();
    object.setActive(false);
    // The refused routine must not run even its first step, or the final tick count would be 5
    // instead of 4.
    EXPECT_FALSE(host.startRoutine(host.forever(ticks)));
    EXPECT_TRUE(engine::Log::capturedContains("is inactive"));
    engine::Log::stopCapture();
    object.setActive(true);

    host.startRoutine(host.forever(ticks));
    // Destruction is deferred: the restart makes the third tick, the next frame the fourth, and
    // then the routine is gone.
    engine::destroy(object);
    t.frames(3);
    EXPECT_EQ(ticks, 4) << "runs in the frame of the destroy call, not after";
}

TEST_F(Routines, AThrowingRoutineIsLoggedAndEnds) {
    engine::Log::startCapture();
    host.startRoutine("fragile", host.fails());
    // The exception is thrown on resuming in the first frame and must not escape from the frame
    // loop.
    t.frames(2);
    EXPECT_TRUE(engine::Log::capturedContains("routine fragile failed: bad step"));
    EXPECT_EQ(host.runningRoutineCount(), 0u);
    engine::Log::stopCapture();
}

TEST_F(Routines, DelayedAndRepeatingCalls) {
    int once = 0, repeated = 0, cancelled = 0;
    host.invoke([&] { ++once; }, 0.5);
    auto id = host.invokeRepeating([&] { ++repeated; }, 0.0, 0.25);
    auto gone = host.invoke([&] { ++cancelled; }, 0.1);
    host.cancelInvoke(gone);
    t.seconds(1.0);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 5);  // at 0, 0.25, 0.5, 0.75, 1.0
    EXPECT_EQ(cancelled, 0);
    object.setActive(false);
    t.seconds(0.25);
    EXPECT_EQ(repeated, 6) << "delayed calls survive deactivation";
    host.cancelInvoke(id);
    // Nothing is pending any more: the single call has fired and the other two were cancelled.
    EXPECT_FALSE(host.isInvoking());
    host.invoke([&] { ++once; }, 0.1);
    engine::destroy(object);
    t.seconds(0.5);
    EXPECT_EQ(once, 1) << "and die with destruction";
}

}  // namespace

TEST(TimeFacade, ReadsTheCurrentWorld) {
    testing_support::TestWorld t;
    engine::Time::setTimeScale(0.5f);
    t.frames(2);
    EXPECT_EQ(engine::Time::frameCount(), 2);
    // Scaling affects deltaTime but not unscaledTime, which still advances by a full frame each
    // time.
    EXPECT_FLOAT_EQ(engine::Time::deltaTime(), testing_support::TestWorld::kFrame * 0.5f);
    EXPECT_FLOAT_EQ(engine::Time::unscaledTime(), 2 * testing_support::TestWorld::kFrame);
    EXPECT_NEAR(engine::Time::realtimeSinceStartup(), 2.0 / 60, 1e-6);
}
