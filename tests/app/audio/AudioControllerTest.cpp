/*
 * Drives an AudioController inside a TestWorld and checks its pool of sound elements and its music
 * changes. The fixture adds the controller to a new scene object and runs one frame before the
 * test body starts. Sound tests look at the pool and at which elements are busy, music tests at
 * the clip on the controller's source and at the volume of the mixer's music group. Game time
 * moves on through t.frame() and t.seconds(), so the expected moments follow from clip lengths and
 * fade times.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

#include "app/AudioController.h"
#include "engine/audio/AudioSystem.h"
#include "tests/support/TestWorld.h"

using app::AudioController;
using app::AudioElement;
using app::SFX_ID;
using engine::AudioClip;

namespace {

// One channel at 1000 samples a second, so the sample count is seconds * 1000: 0.5 s gives 500
// samples.
std::shared_ptr<AudioClip> clip(const std::string& name, float seconds) {
    return std::make_shared<AudioClip>(name, 1, 1000,
                                       std::vector<float>(static_cast<size_t>(seconds * 1000), 0.1f));
}

class Audio : public testing::Test {
  protected:
    void SetUp() override {
        controller = &engine::SceneObject::create("AudioController").addComponent<AudioController>();
        t.frame();
    }
    // This is the level of the mixer group, where the fade shows. The volume the player sets sits
    // on the audio source instead.
    float musicLevel() {
        return engine::AudioSystem::of(t.world()).mixer().group(AudioController::kMusicGroup).volume();
    }
    size_t busyCount() const {
        size_t n = 0;
        for (const auto& e : controller->elements)
            n += e->IsPlaying();
        return n;
    }

    testing_support::TestWorld t;
    AudioController* controller = nullptr;
};

TEST_F(Audio, InterfaceSoundsShipForEveryId) {
    ASSERT_EQ(controller->sfxClip.size(), 5u);
    for (const auto& c : controller->sfxClip) {
        // A null clip has to end the test here, because the next lines dereference it.
        ASSERT_TRUE(c);
        EXPECT_GT(c->length(), 0.01f);
        EXPECT_LT(c->length(), 0.5f);
    }
}

TEST_F(Audio, FreeElementIsTheLastIdleOne) {
    // Nothing plays yet, so the element made by the first call is still idle and serves the later
    // calls too.
    for (int i = 0; i < 3; ++i)
        controller->FindFreeElement();  // the pool grows to one only
    ASSERT_EQ(controller->elements.size(), 1u);
    // Three sounds start with no time between them, so an element freed by none of them can be
    // reused and the pool grows from 1 to 3.
    controller->PlaySfx(clip("a", 1));
    controller->PlaySfx(clip("b", 1));
    controller->PlaySfx(clip("c", 1));
    ASSERT_EQ(controller->elements.size(), 3u);
    t.seconds(1.1);
    EXPECT_EQ(busyCount(), 0u);
    AudioElement& free = controller->FindFreeElement();
    EXPECT_EQ(&free, controller->elements[2].get()) << "the third of three idle elements";
}

TEST_F(Audio, SoundsOfTheSameFrameOverlapOnNewElementsAndThePoolNeverShrinks) {
    controller->PlaySfx(SFX_ID::SELECT);
    controller->PlaySfx(SFX_ID::OPEN);
    EXPECT_EQ(controller->elements.size(), 2u);
    EXPECT_EQ(busyCount(), 2u);
    // The id is the index into sfxClip: SELECT is 0 and OPEN is 2.
    EXPECT_EQ(controller->elements[0]->audioSource->clip, controller->sfxClip[0]);
    EXPECT_EQ(controller->elements[1]->audioSource->clip, controller->sfxClip[2]);
    // The shipped clips are shorter than 0.5 s, so both elements are idle again and CLOSE needs no
    // third one.
    t.seconds(0.5);
    EXPECT_EQ(busyCount(), 0u);
    controller->PlaySfx(SFX_ID::CLOSE);
    EXPECT_EQ(controller->elements.size(), 2u);
}

TEST_F(Audio, ElementIsBusyForItsClipsLengthOfGameTime) {
    AudioElement& element = controller->FindFreeElement();
    EXPECT_TRUE(element.Play(clip("long", 0.5f)));
    EXPECT_FALSE(element.Play(clip("other", 0.1f))) << "busy";
    t.seconds(0.45);
    EXPECT_TRUE(element.IsPlaying());
    // The source stops at about 0.45 s of a 0.5 s clip. The next 0.1 s carries the clock to 0.55
    // s, past the clip's length, where the element is free and the remaining time reads 0, not
    // -0.05.
    element.audioSource->stop();
    t.seconds(0.1);
    EXPECT_FALSE(element.IsPlaying()) << "busy until the length has passed, cut short or not";
    EXPECT_EQ(element.TimeRemain(), 0.0f);
    EXPECT_FALSE(element.Play(nullptr));
}

TEST_F(Audio, AnIdWithoutAClipPlaysNothing) {
    // Leaves the indices 0 to 3, so the clip index of POP lies past the end.
    controller->sfxClip.resize(4);
    controller->PlaySfx(SFX_ID::POP);
    EXPECT_EQ(busyCount(), 0u);
    EXPECT_EQ(controller->elements.size(), 1u) << "the free element is still taken first";
    // The other way to lack a clip: the index is in range but its slot is null.
    controller->sfxClip[1] = nullptr;
    controller->PlaySfx(SFX_ID::CANCEL);
    EXPECT_EQ(busyCount(), 0u);
}

TEST_F(Audio, MusicChangeFadesDownSwitchesAtTheLowPointAndFadesUp) {
    auto first = clip("first", 10), second = clip("second", 10);
    struct Sample {
        double at;
        float level;
        std::shared_ptr<AudioClip> clip;
        bool transition;
    };
    std::vector<Sample> timeline;
    double start = t.world().time().time;
    controller->PlayMusic(first);
    EXPECT_TRUE(controller->IsTransition());
    // The 45 frames must reach past 0.6 s, the end of both fades, because the last sample is
    // expected at full level.
    for (int i = 0; i < 45; ++i) {
        t.frame();
        timeline.push_back({t.world().time().time - start, musicLevel(), controller->audioSource->clip,
                            controller->IsTransition()});
    }
    auto switched =
        std::find_if(timeline.begin(), timeline.end(), [&](const Sample& s) { return s.clip == first; });
    ASSERT_NE(switched, timeline.end());
    // The sample before the switch is read below, so the switch may not be the first sample.
    ASSERT_NE(switched, timeline.begin());
    EXPECT_NEAR(switched->at, 0.3, testing_support::TestWorld::kFrame + 1e-6)
        << "the new piece starts after fadeTime";
    EXPECT_LT(std::prev(switched)->level, 0.06f) << "at the low point of the fade";
    EXPECT_TRUE(controller->audioSource->isPlaying());
    for (const auto& s : timeline) {
        // Falling from 1 to 0 in 0.3 s puts the level at 0.5 after 0.15 s. The window picks the
        // samples within 9 ms of that moment.
        if (std::abs(s.at - 0.15) < 0.009) {
            EXPECT_NEAR(s.level, 0.5f, 0.06f) << "halfway down";
        }
        // The rise is timed from the sample that showed the switch, not from 0.3 s, since the
        // switch may be seen up to a frame late.
        if (std::abs(s.at - (switched->at + 0.15)) < 0.009) {
            EXPECT_NEAR(s.level, 0.5f, 0.1f) << "halfway up";
        }
        // Two fades of 0.3 s make 0.6 s. The 1e-6 absorbs rounding in the summed frame times, so a
        // sample at 0.6 s counts as finished.
        EXPECT_EQ(s.transition, s.at < 0.6 - 1e-6) << s.at;
    }
    EXPECT_FLOAT_EQ(timeline.back().level, 1.0f);

    controller->PlayMusic(second);
    t.seconds(0.2);
    EXPECT_EQ(controller->audioSource->clip, first) << "the old piece plays on while fading down";
    t.seconds(0.15);
    EXPECT_EQ(controller->audioSource->clip, second);
}

TEST_F(Audio, ASecondChangeDuringAChangeEndsTheFirst) {
    auto first = clip("first", 10), second = clip("second", 10);
    // The first change would switch clips at 0.3 s. The second starts at 0.1 s, so it switches at
    // 0.4 s and ends at 0.7 s; the checks fall at about 0.35, 0.45, 0.65 and 0.75 s.
    controller->PlayMusic(first);
    t.seconds(0.1);
    controller->PlayMusic(second);
    t.seconds(0.25);
    EXPECT_TRUE(controller->IsTransition());
    EXPECT_NE(controller->audioSource->clip, first) << "the first change never switched";
    t.seconds(0.1);
    EXPECT_EQ(controller->audioSource->clip, second);
    t.seconds(0.2);
    EXPECT_TRUE(controller->IsTransition()) << "set until the second change ends";
    t.seconds(0.1);
    EXPECT_FALSE(controller->IsTransition());
    EXPECT_FLOAT_EQ(musicLevel(), 1.0f);
}

TEST_F(Audio, MusicVolumeIsStoredAndIndependentOfTheSnapshots) {
    controller->SetMusicValue(0.5f);
    // The fallback of -1 keeps a missing key apart from any stored volume.
    EXPECT_FLOAT_EQ(t.world().prefs().getFloat("music_on", -1), 0.5f);
    EXPECT_FLOAT_EQ(controller->audioSource->volume, 0.5f);
    EXPECT_FLOAT_EQ(musicLevel(), 1.0f);
    EXPECT_FALSE(engine::AudioSystem::of(t.world()).mixer().isTransitioning());
    EXPECT_TRUE(controller->IsTurnOn());
    controller->TurnOff();
    EXPECT_FALSE(controller->IsTurnOn());
    EXPECT_FLOAT_EQ(controller->GetValue(), 0.0f);
}

TEST_F(Audio, StopMusicStopsOnlyAPlayerWithAClip) {
    controller->StopMusic();
    controller->PlayMusic(clip("m", 5));
    // Waits out the 0.6 s change, so that the clip is on the source and playing before it is
    // stopped.
    t.seconds(0.7);
    ASSERT_TRUE(controller->audioSource->isPlaying());
    controller->StopMusic();
    EXPECT_FALSE(controller->audioSource->isPlaying());
}

}  // namespace
