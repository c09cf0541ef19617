/*
 * Steps a test world frame by frame, 60 frames to the second, and checks what the animator and the
 * particle system have done by then. Animator tests add states to one object, let the first become
 * current by itself or call play, and read the result from the object's alpha, its scale or a
 * component that records event calls. Particle tests count the live particles across bursts.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/tween/Animator.h"
#include "engine/tween/ParticleSystem.h"
#include "tests/engine/tween/FakeGraphic.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

using Property = AnimationTrack::Property;

// Alpha is a single number, so it travels in the first component of the track's three-part from
// and to.
AnimatorState fadeState(std::string name, float from, float to, float length) {
    return {.name = std::move(name),
            .length = length,
            .tracks = {{.property = Property::Alpha, .from = {from, 0, 0}, .to = {to, 0, 0}}}};
}

class AnimatorTest : public ::testing::Test {
  protected:
    // Declared first: members are initialised in this order, and the world has to exist before the
    // objects are created.
    testing_support::TestWorld t;
    SceneObject& toast = SceneObject::create("Toast");
    FakeGraphic& graphic = toast.addComponent<FakeGraphic>();
    Animator& animator = toast.addComponent<Animator>();
};

TEST_F(AnimatorTest, PlaysNamedStatesAndHoldsTheirEnd) {
    animator.addState({.name = "Idle", .loop = true});
    animator.addState(fadeState("FadeIn", 0, 1, 0.5f));
    animator.addState(fadeState("FadeOut", 1, 0, 0.5f));
    t.frame();
    EXPECT_EQ(animator.currentState(), "Idle");  // the default state, entered on enable
    EXPECT_TRUE(animator.hasState("FadeOut"));
    EXPECT_FALSE(animator.hasState("Open"));

    animator.play("FadeIn");
    EXPECT_TRUE(animator.isCurrentState("FadeIn"));
    t.frames(15);
    EXPECT_NEAR(graphic.alpha(), 0.5f, 1e-4f);
    EXPECT_TRUE(animator.isPlaying());
    // 35 frames make about 0.58 s, past the length of 0.5 s. The track holds its end value and the
    // state stays current, but the normalized time runs on unclamped to about 1.17.
    t.frames(20);
    EXPECT_FLOAT_EQ(graphic.alpha(), 1);
    EXPECT_FALSE(animator.isPlaying());
    EXPECT_EQ(animator.currentState(), "FadeIn");
    EXPECT_GT(animator.normalizedTime(), 1);

    animator.play("FadeOut");
    t.frames(30);
    EXPECT_FLOAT_EQ(graphic.alpha(), 0);  // the state leaves the toast invisible
}

TEST_F(AnimatorTest, UnknownStateIsLoggedAndChangesNothing) {
    animator.addState(fadeState("Open", 0, 1, 0.3f));
    t.frame();
    Log::startCapture();
    animator.play("Close");
    EXPECT_TRUE(Log::capturedContains("\"Close\""));
    Log::stopCapture();
    EXPECT_EQ(animator.currentState(), "Open");
}

TEST_F(AnimatorTest, StateWithANextStateMovesOnAtItsEnd) {
    animator.addState({.name = "Open",
                       .length = 0.25f,
                       .next = "Shown",
                       .tracks = {{.property = Property::LocalScale, .from = {0, 0, 0}, .to = {1, 1, 1}}}});
    animator.addState({.name = "Shown", .loop = true});
    t.frame();
    EXPECT_EQ(animator.currentState(), "Open");
    // Fifteen more frames cover the 0.25 s of the state. Shown has no tracks, so the exact scale
    // of one must have been written before the change.
    t.frames(15);
    EXPECT_EQ(animator.currentState(), "Shown");
    EXPECT_EQ(toast.localScale, Vector3::one());
}

TEST_F(AnimatorTest, StoppedPlaybackFreezes) {
    animator.addState(fadeState("FadeIn", 0, 1, 1));
    t.frames(30);
    animator.stopPlayback();
    float frozen = graphic.alpha();
    t.frames(30);
    EXPECT_FLOAT_EQ(graphic.alpha(), frozen);
    EXPECT_FALSE(animator.isPlaying());
}

class Receiver : public Behaviour {
  public:
    std::vector<std::string> calls;
    void awake() override {
        // The method name in an event selects one of these handlers; the argument is appended, so
        // argument 1 is recorded as fly1.
        onMessage("PlayFlySfx", [this](const std::string& arg) { calls.push_back("fly" + arg); });
        onMessage("EnableSlideShow", [this](const std::string&) { calls.push_back("slides"); });
    }
};

TEST_F(AnimatorTest, EventsCallTheObjectsBehavioursOncePerPass) {
    auto& receiver = toast.addComponent<Receiver>();
    animator.addState({.name = "Intro",
                       .length = 1,
                       .events = {{.time = 0, .method = "PlayFlySfx", .argument = "0"},
                                  {.time = 0.5f, .method = "PlayFlySfx", .argument = "1"},
                                  {.time = 1, .method = "EnableSlideShow"}}});
    animator.addState({.name = "Loop",
                       .length = 0.5f,
                       .loop = true,
                       .events = {{.time = 0.25f, .method = "PlayFlySfx", .argument = "L"}}});
    t.frames(29);
    EXPECT_EQ(receiver.calls, std::vector<std::string>{"fly0"});
    // 69 frames, about 1.15 s, pass the event at 0.5 s and also the one at 1 s, which lies exactly
    // on the state's end and must still fire.
    t.frames(40);
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"fly0", "fly1", "slides"}));
    receiver.calls.clear();
    animator.play("Loop");
    // Events fall due at 0.25 s and 0.75 s; the third would come at 1.25 s, after the 1.02 s
    // played here.
    t.frames(61);  // a bit over two loops
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"flyL", "flyL"}));
}

TEST(ParticleSystemTest, BurstTakesTheStartSizeOfItsMoment) {
    testing_support::TestWorld t;
    auto& target = SceneObject::create("BtnPause");
    auto& particles = SceneObject::create("Highlight", &target).addComponent<ParticleSystem>();
    particles.burstCount = 12;
    particles.startLifetime = 0.5f;
    particles.startSpeed = 60;
    particles.duration = 1;
    particles.startSize = 8;  // set right after creation, as the tutorial does
    t.frames(2);
    ASSERT_EQ(particles.particleCount(), 12);
    for (const auto& p : particles.particles()) {
        EXPECT_FLOAT_EQ(p.size, 8);
        EXPECT_NEAR(std::hypot(p.velocity.x, p.velocity.y), 60, 1e-3f);
    }
    // Read by the next burst. At 32 frames, about 0.53 s, the particles have outlived their 0.5 s,
    // but the cycle of 1 s is still running; at 62 frames the second cycle has begun.
    particles.startSize = 3;
    t.frames(30);  // the first burst has died out
    EXPECT_EQ(particles.particleCount(), 0);
    EXPECT_TRUE(particles.isPlaying());
    t.frames(30);  // the next cycle bursts with the new size
    ASSERT_EQ(particles.particleCount(), 12);
    EXPECT_FLOAT_EQ(particles.particles().front().size, 3);
}

TEST(ParticleSystemTest, OneShotStopsOnceItsParticlesAreGone) {
    testing_support::TestWorld t;
    auto& particles = SceneObject::create("Fx").addComponent<ParticleSystem>();
    particles.loop = false;
    particles.duration = 0.5f;
    particles.startLifetime = 1;
    t.frames(2);
    EXPECT_EQ(particles.particleCount(), 10);
    // At about 0.7 s emission has ended, but the particles live for 1 s, so the system still
    // counts as playing; at about 1.2 s they are gone and it has stopped.
    t.frames(40);
    EXPECT_FALSE(particles.isEmitting());
    EXPECT_TRUE(particles.isPlaying());
    t.frames(30);
    EXPECT_FALSE(particles.isPlaying());
    particles.play();
    t.frame();
    EXPECT_EQ(particles.particleCount(), 10);
    particles.stop(true);
    EXPECT_EQ(particles.particleCount(), 0);
}

}  // namespace
