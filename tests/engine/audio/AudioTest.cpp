/*
 * Checks the audio code from WAV bytes to mixed output. A small writer builds WAV files in memory,
 * so each decoding test can change a single field. Playback tests advance the world in frames of
 * 1/60 second and read the source's time, or the samples that a capturing sink receives. Sources
 * follow frames and ignore the time scale, whereas the mixer's snapshot transitions follow game
 * time and stop with it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// The defaults describe a valid 16-bit mono file, so a test names just the fields it changes. The
// samples are written as 16-bit values whatever bits says.
struct WavSpec {
    uint16_t encoding = 1, channels = 1, bits = 16;
    uint32_t rate = 8000;
    std::vector<int16_t> samples;
    bool extraChunk = false;  // an odd-sized chunk before the data
    bool data = true;
};

// Writes little-endian fields into a buffer sized up front.
class ByteWriter {
  public:
    // The size must cover everything written later, because the writers index the buffer without a
    // check or growth.
    explicit ByteWriter(size_t size) : bytes_(size) {}
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes_[at_++] = static_cast<uint8_t>(v >> (8 * i));
    }
    void u16(uint16_t v) {
        bytes_[at_++] = static_cast<uint8_t>(v);
        bytes_[at_++] = static_cast<uint8_t>(v >> 8);
    }
    void tag(const char* t) {
        for (int i = 0; i < 4; ++i)
            bytes_[at_++] = static_cast<uint8_t>(t[i]);
    }
    // Moves the buffer out, so it is called once, after the last write.
    std::vector<uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
    size_t at_ = 0;
};

std::vector<uint8_t> makeWav(const WavSpec& spec) {
    // The parts are 12 bytes of RIFF header, 24 for the format chunk, 12 for the extra chunk and 8
    // plus two per sample for the data. Four samples with the extra chunk make 12 + 24 + 12 + 16 =
    // 64.
    size_t size = 12 + 24 + (spec.extraChunk ? 12 : 0) + (spec.data ? 8 + 2 * spec.samples.size() : 0);
    ByteWriter out(size);
    out.tag("RIFF");
    // The RIFF size leaves out its own eight bytes of tag and size, so a file of 64 bytes states
    // 56.
    out.u32(static_cast<uint32_t>(size - 8));
    out.tag("WAVE");
    out.tag("fmt ");
    out.u32(16);
    out.u16(spec.encoding);
    out.u16(spec.channels);
    out.u32(spec.rate);
    // Bytes per second, then bytes per frame: 16,000 and 2 for the defaults.
    out.u32(spec.rate * spec.channels * spec.bits / 8);
    out.u16(static_cast<uint16_t>(spec.channels * spec.bits / 8));
    out.u16(spec.bits);
    if (spec.extraChunk) {
        out.tag("LIST");
        // The stated size is 3, although four bytes follow: chunks are padded to an even length
        // and the padding is not counted. The ending zero of "abc" serves as the pad byte. A
        // decoder that skips three bytes would miss the data chunk.
        out.u32(3);
        out.tag("abc");  // three bytes and the pad byte
    }
    if (spec.data) {
        out.tag("data");
        out.u32(static_cast<uint32_t>(spec.samples.size() * 2));
        for (int16_t s : spec.samples)
            out.u16(static_cast<uint16_t>(s));
    }
    return out.take();
}

TEST(WavDecoding, ReadsSixteenBitMonoAndStereo) {
    // Samples are scaled by 32768: 16384 becomes 0.5 and -32768 becomes -1, while 32767 stays just
    // below 1 and needs the tolerance.
    auto mono =
        AudioClip::decodeWav(makeWav({.samples = {0, 16384, -32768, 32767}, .extraChunk = true}), "mono");
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->channels(), 1);
    EXPECT_EQ(mono->frequency(), 8000);
    EXPECT_EQ(mono->frameCount(), 4u);
    EXPECT_FLOAT_EQ(mono->samples()[1], 0.5f);
    EXPECT_FLOAT_EQ(mono->samples()[2], -1.0f);
    EXPECT_NEAR(mono->samples()[3], 1.0f, 1e-4f);

    auto stereo =
        AudioClip::decodeWav(makeWav({.channels = 2, .rate = 44100, .samples = {100, -100, 200, -200}}), "s");
    ASSERT_TRUE(stereo);
    // Four samples in two channels are two frames, and the length counts frames, not samples.
    EXPECT_EQ(stereo->frameCount(), 2u);
    EXPECT_NEAR(stereo->length(), 2.0f / 44100, 1e-9f);
}

TEST(WavDecoding, RefusesWhatItCannotPlay) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {{'R', 'I', 'F', 'F'}, "not a WAV file"},
        {makeWav({.bits = 8, .samples = {1, 2}}), "unsupported WAV encoding"},
        {makeWav({.encoding = 3, .samples = {1, 2}}), "unsupported WAV encoding"},
        {makeWav({.channels = 3, .samples = {1, 2, 3}}), "mono or stereo"},
        {makeWav({.samples = {}, .data = false}), "without a data chunk"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(AudioClip::decodeWav(c.bytes, "x", &error), nullptr);
        // The reason has to be a part of the message, not the whole of it. If decoding set no
        // message, the text would be empty and the search would fail.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(WavDecoding, CutOffDataKeepsTheWholeFrames) {
    auto bytes = makeWav({.channels = 2, .samples = {1, 2, 3, 4, 5, 6}});
    // A stereo frame takes 4 bytes, so 12 bytes of data become 9 and hold two whole frames. The
    // sizes in the headers still state the full length, so the decoder has to go by the bytes it
    // really has.
    bytes.resize(bytes.size() - 3);  // the last frame is cut in half
    auto clip = AudioClip::decodeWav(bytes, "cut");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frameCount(), 2u);
}

TEST(AudioClipLoading, ByResourcePath) {
    testing_support::TestWorld t;
    auto root = testing_support::makeTempDir("ostrine-audio");
    std::filesystem::create_directories(root / "Audio");
    auto bytes = makeWav({.samples = {0, 1000, 2000}});
    // Writing happens in one statement, so the temporary stream is closed and the file complete
    // before the clip is loaded.
    std::ofstream(root / "Audio" / "select.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    t.world().resources().setRoot(root);
    auto clip = AudioClip::load(t.world().resources(), "Audio/select");
    ASSERT_TRUE(clip);
    // The clip is named after the last part of its path, without the extension.
    EXPECT_EQ(clip->name(), "select");
    EXPECT_EQ(clip->frameCount(), 3u);
    Log::startCapture();
    EXPECT_EQ(AudioClip::load(t.world().resources(), "Audio/missing"), nullptr);
    // A missing clip returns null and also names its path in the log, so the capture starts just
    // before the call.
    EXPECT_TRUE(Log::capturedContains("Audio/missing"));
    Log::stopCapture();
    std::filesystem::remove_all(root);
}

// Builds a mono clip whose samples all have one value, so the expected mix can be worked out by
// hand; 0.5 s at 48 kHz gives 24,000 samples.
std::shared_ptr<AudioClip> constantClip(float value, float seconds, int rate = 48000) {
    return std::make_shared<AudioClip>(
        "tone", 1, rate, std::vector<float>(static_cast<size_t>(seconds * static_cast<float>(rate)), value));
}

// Keeps everything it is given.
class CapturingSink : public AudioSink {
  public:
    std::vector<float> samples;
    int sampleRate() const override { return 48000; }
    void write(std::span<const float> s) override { samples.insert(samples.end(), s.begin(), s.end()); }
};

class AudioSourceTest : public ::testing::Test {
  protected:
    // Members are built in the order they are declared, so the world must stay first: the two
    // lines below use it.
    testing_support::TestWorld t;
    AudioSystem& audio = AudioSystem::of(t.world());
    AudioSource& source = SceneObject::create("Music").addComponent<AudioSource>();
};

TEST_F(AudioSourceTest, PlaysForTheClipsLengthAndStops) {
    source.clip = constantClip(0.1f, 0.5f);
    source.play();
    EXPECT_TRUE(source.isPlaying());
    // 15 frames are 0.25 s, half of the clip. The next 15 reach its end, where the source stops
    // and its time returns to 0.
    t.frames(15);
    EXPECT_NEAR(source.time(), 0.25f, 1e-4f);
    EXPECT_TRUE(source.isPlaying());
    t.frames(15);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0);
}

TEST_F(AudioSourceTest, LoopsWrapTheTimeAndStopResets) {
    source.clip = constantClip(0.1f, 0.5f);
    source.loop = true;
    source.play();
    // 45 frames are 0.75 s; past the clip's 0.5 s the time wraps to 0.25.
    t.frames(45);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.25f, 1e-4f);
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0);
}

TEST_F(AudioSourceTest, TimeScaleDoesNotSlowTheSound) {
    source.clip = constantClip(0.1f, 1);
    source.play();
    t.world().time().timeScale = 0;
    // Half a second still passes for the source although game time stands still.
    t.frames(30);
    EXPECT_NEAR(source.time(), 0.5f, 1e-4f);
}

TEST_F(AudioSourceTest, NoClipPlaysNothingAndDisablingStops) {
    // Playing without a clip leaves the source stopped, and play() is called again once a clip is
    // set.
    source.play();
    EXPECT_FALSE(source.isPlaying());
    source.clip = constantClip(0.1f, 1);
    source.play();
    t.frame();
    source.setEnabled(false);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, MixAppliesSourceAndGroupVolumesAndClamps) {
    auto sink = std::make_shared<CapturingSink>();
    audio.setSink(sink);
    source.clip = constantClip(0.5f, 1);
    source.volume = 0.5f;
    source.outputGroup = &audio.mixer().group("Music");
    audio.mixer().group("Music").setVolume(0.5f);
    source.play();
    t.frame();
    ASSERT_EQ(sink->samples.size(), 800u * 2);  // 1/60 s at 48 kHz, stereo
    // The clip, source and group volumes multiply: 0.5 * 0.5 * 0.5 = 0.125. The mono clip goes to
    // both channels alike.
    EXPECT_FLOAT_EQ(sink->samples[0], 0.125f);
    EXPECT_FLOAT_EQ(sink->samples[1], 0.125f);

    auto& loud = SceneObject::create("Sfx").addComponent<AudioSource>();
    loud.clip = constantClip(0.9f, 1);
    loud.play();
    source.mute = true;
    auto& louder = SceneObject::create("Sfx2").addComponent<AudioSource>();
    louder.clip = constantClip(0.9f, 1);
    louder.play();
    // Drops the first frame's samples, so index 0 below is the start of the new mix.
    sink->samples.clear();
    t.frame();
    // The two loud sources add up to 1.8, which is held at 1.0.
    EXPECT_FLOAT_EQ(sink->samples[0], 1.0f);
}

TEST_F(AudioSourceTest, ClipsOfOtherRatesAreResampled) {
    auto sink = std::make_shared<CapturingSink>();
    audio.setSink(sink);
    // A 24 kHz ramp: every output frame at 48 kHz lies halfway between two of its frames, or on one.
    std::vector<float> ramp(24000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i % 100) / 100.0f;
    source.clip = std::make_shared<AudioClip>("ramp", 1, 24000, ramp);
    source.play();
    t.frame();
    // Samples are interleaved, so frame n has its left channel at 2 * n. Output frame 1 lies at
    // 0.5 in the ramp, between 0.00 and 0.01; frame 2 lies exactly on 0.01.
    EXPECT_FLOAT_EQ(sink->samples[2 * 1], 0.005f);
    EXPECT_FLOAT_EQ(sink->samples[2 * 2], 0.01f);
    EXPECT_NEAR(source.time(), 1.0f / 60, 1e-6f);
}

TEST(SilentSink, CountsASecondOfFramesPerSecond) {
    testing_support::TestWorld t;
    auto& audio = AudioSystem::of(t.world());
    t.frames(60);
    // 60 frames of 800 make 48,000. The cast holds because the world starts with the silent sink,
    // which this test does not replace.
    EXPECT_EQ(static_cast<SilentAudioSink&>(audio.sink()).framesWritten(), 48000u);
}

TEST(MixerSnapshots, TransitionMovesGroupVolumesOverGameTime) {
    testing_support::TestWorld t;
    AudioMixer& mixer = AudioSystem::of(t.world()).mixer();
    auto& down = mixer.addSnapshot("volumeDown", {{"Music", 0.2f}});
    auto& up = mixer.addSnapshot("volumeUp", {{"Music", 1.0f}});
    AudioMixerGroup& music = mixer.group("Music");
    EXPECT_FLOAT_EQ(music.volume(), 1);

    down.transitionTo(0.3f);
    // 0.3 s is 18 frames, so 9 of them are half the way from 1.0 to 0.2, which is 0.6.
    t.frames(9);
    EXPECT_NEAR(music.volume(), 0.6f, 1e-4f);
    EXPECT_TRUE(mixer.isTransitioning());
    t.frames(9);
    EXPECT_FLOAT_EQ(music.volume(), 0.2f);
    EXPECT_FALSE(mixer.isTransitioning());
    EXPECT_EQ(mixer.targetSnapshot(), &down);

    // Interrupted halfway, the next transition starts from where the volume stands.
    up.transitionTo(0.3f);
    t.frames(9);
    down.transitionTo(0.4f);
    // The upward move stopped at 0.6. Going down takes 0.4 s or 24 frames, so 12 frames cover half
    // of the remaining 0.4 and give 0.4.
    t.frames(12);
    EXPECT_NEAR(music.volume(), 0.6f - 0.4f * 0.5f, 1e-4f);
    t.world().time().timeScale = 0;  // game time stopped: so is the transition
    t.frames(30);
    EXPECT_NEAR(music.volume(), 0.4f, 1e-4f);
    t.world().time().timeScale = 1;
    // The halted transition goes on from 0.4 and needs just its other 12 frames.
    t.frames(12);
    EXPECT_FLOAT_EQ(music.volume(), 0.2f);

    // A length of zero sets the volume at once, without a frame in between.
    up.transitionTo(0);
    EXPECT_FLOAT_EQ(music.volume(), 1);
}

}  // namespace
