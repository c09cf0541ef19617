/*
 * Checks the order in which engine services run within one frame: tweens before contacts, and the
 * sound mix before the screen picture. Each test touches the service that must run later first, so
 * an order that followed first use would fail. Small probes note the frame or picture count at the
 * moment they are called.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Collider2D.h"
#include "engine/ui/ScreenRenderer.h"
#include "tests/support/TestWorld.h"

using engine::SceneObject;

namespace {

// The engine services' hooks run in their written order, not in the order the services were first used.

struct EnterLog : engine::Behaviour, engine::ContactHandler2D {
    // Holds the frame number of each enter, read inside the callback itself.
    std::vector<uint64_t> enteredOnFrame;
    void onContactEnter2D(engine::Collider2D&) override {
        enteredOnFrame.push_back(world().time().frameCount);
    }
};

TEST(FrameOrder, ContactsAreFoundAfterTheTweensOfTheSameFrameMoved) {
    testing_support::TestWorld t;
    auto& a = SceneObject::create("A");
    auto& b = SceneObject::create("B");
    a.addComponent<engine::CircleCollider2D>().radius = 1;  // the contacts are used first
    b.addComponent<engine::CircleCollider2D>().radius = 1;
    auto& log = a.addComponent<EnterLog>();
    b.localPosition = {5, 0, 0};
    t.frame();
    // The duration is shorter than a frame, so a single step brings B from 5 to 1, where the two
    // circles overlap.
    engine::Tweens::move(b, {1, 0, 0}, 0.001f);  // done at the next frame's step
    t.frame();
    EXPECT_EQ(b.localPosition.x, 1);
    // Contacts found before the tween's step would have seen B still at 5, and the list would be
    // empty here.
    EXPECT_THAT(log.enteredOnFrame, testing::ElementsAre(t.world().time().frameCount));
}

struct ScreenWatchingSink : engine::AudioSink {
    engine::World* world = nullptr;
    std::vector<uint64_t> picturesBeforeMix;
    int sampleRate() const override { return 48000; }
    void write(std::span<const float>) override {
        picturesBeforeMix.push_back(engine::ScreenRenderer::of(*world).renderedFrames());
    }
};

TEST(FrameOrder, TheSoundIsMixedBeforeTheScreenPictureIsDrawn) {
    testing_support::TestWorld t;
    auto& screen = engine::ScreenRenderer::of(t.world());  // the screen is used first
    screen.renderEveryFrame(true);
    auto sink = std::make_shared<ScreenWatchingSink>();
    // Must be set before the first frame, because write goes through this pointer.
    sink->world = &t.world();
    engine::AudioSystem::of(t.world()).setSink(sink);
    t.frames(2);
    // The first mix sees no picture and the second sees one. Drawing before mixing would give 1
    // and 2.
    EXPECT_THAT(sink->picturesBeforeMix, testing::ElementsAre(0u, 1u));
    EXPECT_EQ(screen.renderedFrames(), 2u);
}

}  // namespace
