/*
 * Counts the samples the core makes to show when it is silent and who gets the sound. A frame
 * yields 735 samples when sound is on and nothing mutes it, both in the core's running total and
 * at a receiver set by the test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/quorin/CoreFixture.h"

namespace quorin_test {
namespace {

// Adds up over the calls of receive, except for the rate, which is that of the last call.
struct Received {
    int calls = 0;
    int samples = 0;
    int rate = 0;
    bool nonSilent = false;
};

void receive(const int16_t* samples, int32_t count, int32_t rate, void* user) {
    auto* r = static_cast<Received*>(user);
    ++r->calls;
    r->samples += count;
    r->rate = rate;
    for (int i = 0; i < count; ++i)
        r->nonSilent |= samples[i] != 0;
}

using SoundTest = CoreTest;

TEST_F(SoundTest, SoundIsMadeOnlyWhenEnabledFocusedInFrontAndRunning) {
    EXPECT_EQ(GetSoundSampleCountQuorin(), 0u);
    step(Keys{}, 2);
    EXPECT_EQ(GetSoundSampleCountQuorin(), 0u) << "off until enabled";
    EnableSoundQuorin(1);
    step(Keys{}, 2);
    // 44100 samples a second over 60 frames is 735 a frame. The two frames before enabling added
    // none.
    EXPECT_EQ(GetSoundSampleCountQuorin(), 2u * 735);

    struct Mute {
        const char* what;
        void (*on)();
        void (*off)();
    };
    const Mute mutes[] = {
        {"sound off", [] { EnableSoundQuorin(0); }, [] { EnableSoundQuorin(1); }},
        {"focus lost", [] { UpdateContext(0); }, [] { UpdateContext(1); }},
        {"background", [] { OnEnterBackGroundQuorin(); }, [] { OnEnterForeGroundQuorin(); }},
        {"paused", [] { OnPauseQuorin(); }, [] { OnResumeQuorin(); }},
    };
    // Each mute is lifted before the next one is tried, so each has to silence the core alone, and
    // sound must return with the very next frame.
    for (const Mute& m : mutes) {
        SCOPED_TRACE(m.what);
        uint64_t before = GetSoundSampleCountQuorin();
        m.on();
        step(Keys{}, 3);
        EXPECT_EQ(GetSoundSampleCountQuorin(), before);
        m.off();
        step(Keys{}, 1);
        EXPECT_EQ(GetSoundSampleCountQuorin(), before + 735);
    }
}

TEST_F(SoundTest, AReceiverGetsEachFramesSamplesUntilRemoved) {
    // The core is given a pointer to this local, so the receiver has to be removed before the test
    // ends.
    Received received;
    SetSoundSinkQuorin(receive, &received);
    EnableSoundQuorin(1);
    // Take a gem: its chime is not silence.
    WriteValueAtQuorin(kGemX, 44, 1);
    WriteValueAtQuorin(kGemY, 124, 1);
    step(Keys{}, 3);
    EXPECT_EQ(received.calls, 3);
    EXPECT_EQ(received.samples, 3 * 735);
    EXPECT_EQ(received.rate, 44100);
    EXPECT_TRUE(received.nonSilent);

    SetSoundSinkQuorin(nullptr, nullptr);
    step(Keys{}, 2);
    EXPECT_EQ(received.calls, 3);
}

}  // namespace
}  // namespace quorin_test
