/*
 * Checks the easing curves at known points, then runs tweens in a test world at 60 frames to the
 * second and compares values after a counted number of frames. A tween is made through a static
 * call, refined by chained setters, and stepped by the world's frames; the returned handle still
 * answers questions after the tween has ended.
 */
#include <gtest/gtest.h>

#include "engine/tween/Tweens.h"
#include "tests/engine/tween/FakeGraphic.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

TEST(Ease, ValuesAtKnownPoints) {
    struct Case {
        Ease ease;
        // In-out cubic at 0.25 is 4 * 0.25^3 = 0.0625, and 0.75 mirrors it as 1 - 0.0625. Inputs
        // outside 0 to 1 are clamped, so -1 gives the start and 2 gives the end.
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0, 0},           {Ease::Linear, 0.25f, 0.25f},
        {Ease::Linear, 1, 1},           {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.5f, 0.5f}, {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::OutBack, 0, 0},          {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutBack, 1, 1},          {Ease::OutBack, -1, 0},
        {Ease::Linear, 2, 1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(evaluate(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease) << " at " << c.t;
    // Out-back overshoots, and is back at 1 at the end.
    EXPECT_GT(evaluate(Ease::OutBack, 0.6f), 1.09f);
}

class TweenTest : public ::testing::Test {
  protected:
    testing_support::TestWorld t;
    SceneObject& dialog = SceneObject::create("Dialog");
};

TEST_F(TweenTest, DialogScalesInWithOutBackAndCompletesOnTime) {
    dialog.localScale = {0, 0, 0};
    int completions = 0;
    Tween tween = Tweens::scale(dialog, 1.0f, 0.3f).setEase(Ease::OutBack).onComplete([&] { ++completions; });
    // 9 of 18 frames are half the duration, where out-back gives 1.0876975, above the target of 1.
    // The last step must land exactly on the target, since the scale is then compared for
    // equality.
    t.frames(9);
    EXPECT_NEAR(dialog.localScale.x, 1.0876975f, 1e-4f);
    EXPECT_TRUE(tween.isActive());
    t.frames(8);
    EXPECT_EQ(completions, 0);
    t.frame();  // 18 frames: 0.3 s
    EXPECT_EQ(dialog.localScale, Vector3::one());
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(tween.isComplete());
    EXPECT_FALSE(tween.isActive());
    t.frames(3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tweens::runningCount(), 0u);
}

TEST_F(TweenTest, MoveInterpolatesLocalPosition) {
    dialog.localPosition = {10, 0, 0};
    Tweens::move(dialog, {20, -10, 0}, 1);
    // A quarter of the duration: x covers a quarter of the way from 10 to 20 and y of the way from
    // 0 to -10, so a tween without setEase runs linearly.
    t.frames(15);
    EXPECT_NEAR(dialog.localPosition.x, 12.5f, 1e-3f);
    EXPECT_NEAR(dialog.localPosition.y, -2.5f, 1e-3f);
    t.frames(45);
    EXPECT_EQ(dialog.localPosition, (Vector3{20, -10, 0}));
}

TEST_F(TweenTest, FadeFollowsScaledOrUnscaledTime) {
    auto& scaled = SceneObject::create("A").addComponent<FakeGraphic>();
    auto& unscaled = SceneObject::create("B").addComponent<FakeGraphic>();
    scaled.setAlpha(0);
    unscaled.setAlpha(0);
    Tweens::fade(scaled, 1, 1);
    Tweens::fade(unscaled, 1, 1).setIgnoreTimeScale();
    // The next 30 frames are 0.5 s of real time but 0.25 s of scaled time. At scale 0 the scaled
    // fade stands still while the other reaches its end.
    t.world().time().timeScale = 0.5f;
    t.frames(30);
    EXPECT_NEAR(scaled.alpha(), 0.25f, 1e-4f);
    EXPECT_NEAR(unscaled.alpha(), 0.5f, 1e-4f);
    t.world().time().timeScale = 0;
    t.frames(30);
    EXPECT_NEAR(scaled.alpha(), 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(unscaled.alpha(), 1);
}

TEST_F(TweenTest, StartValueIsTakenOnTheFirstStep) {
    auto& graphic = dialog.addComponent<FakeGraphic>();
    Tween tween = Tweens::fade(graphic, 0, 0.5f);
    graphic.setAlpha(0.8f);  // after the tween was made, before it ran
    // Halfway from 0.8 to 0 is 0.4; a start value read at creation, when alpha was 1, would give
    // 0.5.
    t.frames(15);
    EXPECT_NEAR(graphic.alpha(), 0.4f, 1e-4f);
}

// Makes a tween in update: it starts counting with the next frame.
class FadesOnUpdate : public Behaviour {
  public:
    FakeGraphic* graphic = nullptr;
    bool made = false;
    void update() override {
        if (made)
            return;
        made = true;
        graphic->setAlpha(0);
        Tweens::fade(*graphic, 1, 0.5f);
    }
};

TEST_F(TweenTest, TweenMadeDuringAFrameStartsWithTheNext) {
    auto& graphic = dialog.addComponent<FakeGraphic>();
    dialog.addComponent<FadesOnUpdate>().graphic = &graphic;
    t.frame();  // start, then update makes the tween
    // Had the new tween already been stepped in this frame, alpha would be 1/30 here.
    EXPECT_FLOAT_EQ(graphic.alpha(), 0);
    t.frames(15);
    EXPECT_NEAR(graphic.alpha(), 0.5f, 1e-4f);
    t.frames(15);
    EXPECT_FLOAT_EQ(graphic.alpha(), 1);
}

TEST_F(TweenTest, DelayHoldsTheStartValueBack) {
    std::vector<float> values;
    Tweens::value(2, 4, 0.5f, [&](float v) { values.push_back(v); }).setDelay(0.5f);
    t.frames(29);
    EXPECT_TRUE(values.empty());
    // 45 frames are 0.75 s: 0.5 s of delay and half of the 0.5 s duration, hence 3 between 2 and
    // 4. During the delay the setter is not called, not even with the start value.
    t.frames(16);
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values.back(), 3, 1e-3f);
    t.frames(15);
    EXPECT_FLOAT_EQ(values.back(), 4);
}

TEST_F(TweenTest, KillStopsOrCompletes) {
    float stopped = 0, completed = 0;
    int callbacks = 0;
    Tween a = Tweens::value(0, 1, 1, [&](float v) { stopped = v; }).onComplete([&] { ++callbacks; });
    Tween b = Tweens::value(0, 1, 1, [&](float v) { completed = v; }).onComplete([&] { ++callbacks; });
    t.frames(30);
    a.kill();
    // With true the tween jumps to its end value and runs its completion callback; the plain kill
    // leaves the value where it was and runs none.
    b.kill(true);
    EXPECT_NEAR(stopped, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(completed, 1);
    EXPECT_EQ(callbacks, 1);
    t.frames(60);
    EXPECT_NEAR(stopped, 0.5f, 1e-3f);
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(a.isActive());
    EXPECT_FALSE(a.isComplete());
}

TEST_F(TweenTest, KillByTargetTakesOnlyThatTargetsTweens) {
    SceneObject& other = SceneObject::create("Other");
    Tweens::scale(dialog, 2.0f, 1);
    Tweens::move(dialog, {1, 1, 1}, 1);
    Tweens::scale(other, 2.0f, 1);
    float linked = 0;
    // A value tween acts on a callback, not an object; link ties it to dialog, which makes it the
    // third tween killed below.
    Tweens::value(0, 1, 1, [&](float v) { linked = v; }).link(dialog);
    EXPECT_EQ(Tweens::kill(&dialog), 3u);
    t.frames(30);
    EXPECT_EQ(dialog.localScale, Vector3::one());
    EXPECT_EQ(linked, 0);
    EXPECT_NEAR(other.localScale.x, 1.5f, 1e-3f);
    EXPECT_EQ(Tweens::runningCount(), 1u);
}

TEST_F(TweenTest, DestroyedTargetsEndTheirTweensSilently) {
    auto& graphicObject = SceneObject::create("Graphic");
    auto& graphic = graphicObject.addComponent<FakeGraphic>();
    int completions = 0;
    Tween moving = Tweens::move(dialog, {5, 5, 5}, 0.5f).onComplete([&] { ++completions; });
    Tween fading = Tweens::fade(graphic, 0, 0.5f).onComplete([&] { ++completions; });
    float linked = 0;
    Tweens::value(0, 1, 0.5f, [&](float v) { linked = v; }).link(dialog);
    t.frames(5);
    destroy(dialog);
    destroy(graphic);
    EXPECT_TRUE(moving.isActive());  // destruction takes effect at the end of the frame
    t.frame();
    EXPECT_FALSE(moving.isActive());
    EXPECT_FALSE(fading.isActive());
    EXPECT_EQ(Tweens::runningCount(), 0u);
    // Read after the destroying frame, since the linked tween may still take a step in it.
    float linkedAtDestroy = linked;
    t.frames(60);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(linked, linkedAtDestroy);
    moving.kill(true);  // nothing left to complete
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, CompletionMayChainAnotherTween) {
    auto& graphic = dialog.addComponent<FakeGraphic>();
    graphic.setAlpha(0);
    Tweens::fade(graphic, 1, 0.25f).onComplete([&] { Tweens::fade(graphic, 0, 0.25f); });
    // 15 frames end the first fade; the one made in its callback starts with the next frame and
    // needs 15 more.
    t.frames(15);
    EXPECT_FLOAT_EQ(graphic.alpha(), 1);
    t.frames(15);
    EXPECT_FLOAT_EQ(graphic.alpha(), 0);
}

TEST_F(TweenTest, ZeroDurationEndsOnItsFirstStep) {
    float value = 0;
    bool done = false;
    Tweens::value(0, 3, 0, [&](float v) { value = v; }).onComplete([&] { done = true; });
    // With no duration to divide the time by, a single step has to deliver the end value and
    // complete.
    t.frame();
    EXPECT_FLOAT_EQ(value, 3);
    EXPECT_TRUE(done);
}

}  // namespace
