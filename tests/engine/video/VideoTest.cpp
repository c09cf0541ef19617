/*
 * Tests how a clip is parsed from a JSON manifest and how a player steps through it in a simulated
 * world. The parser turns segments of duration and colour into a size, a length and a colour by
 * time. The player takes a clip or a URL, prepares on a later frame and then advances as the tests
 * step the world. Sixty steps make one second, so expected times are frame counts divided by 60.
 * Tests on the fixture get their own world, player and temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/video/VideoPlayer.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// One second in two halves: at 10 frames a second that is 10 frames, opaque red for 0 to 4 and
// green with alpha 0x80 = 128 for 5 to 9.
constexpr const char* kLogo = R"({"width": 8, "height": 4, "frameRate": 10,
    "segments": [{"duration": 0.5, "color": "#FF0000"}, {"duration": 0.5, "color": "#00FF0080"}]})";

void writeText(const std::filesystem::path& file, const std::string& text) {
    // The temporary stream dies at the end of this statement, which flushes and closes the file
    // before the caller passes its path on.
    std::ofstream(file) << text;
}

// A mono 16-bit WAV of `frames` samples of one value.
void writeWav(const std::filesystem::path& file, int rate, int frames, int16_t value) {
    // Binary mode keeps a 0x0A byte from becoming two bytes on Windows, which would break the
    // sizes in the header.
    std::ofstream out(file, std::ios::binary);
    // Writes the bytes in host order; WAV fields are little-endian, so this relies on a
    // little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // Counts what follows the first 8 bytes: 4 for WAVE, 24 for the fmt chunk, 8 for the data
    // header and 2 per sample. 48000 frames give 96036.
    u32(36 + 2 * static_cast<uint32_t>(frames));
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * 2));
    u16(2);
    u16(16);
    out << "data";
    u32(2 * static_cast<uint32_t>(frames));
    for (int i = 0; i < frames; ++i)
        u16(static_cast<uint16_t>(value));
}

TEST(VideoClipFormat, ReadsSizeRateSegmentsAndColours) {
    std::string error;
    auto clip = VideoClip::parse(kLogo, ".", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->width(), 8);
    EXPECT_EQ(clip->height(), 4);
    EXPECT_DOUBLE_EQ(clip->length(), 1.0);
    EXPECT_EQ(clip->frameCount(), 10);
    // A segment stops just short of its end time, so 0.5 already belongs to the second. A time
    // past the end gets the last colour, and a colour without alpha digits is opaque.
    EXPECT_EQ(clip->colorAt(0.49), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(clip->colorAt(0.5), (Color32{0, 255, 0, 128}));
    EXPECT_EQ(clip->colorAt(7), (Color32{0, 255, 0, 128}));
}

TEST(VideoClipFormat, RefusesBadManifests) {
    struct Case {
        const char* manifest;
        const char* reason;
    } cases[] = {
        {"not json", "not a JSON object"},
        {R"({"height": 4, "segments": [{"duration": 1, "color": "#000000"}]})", "width and a height"},
        {R"({"width": 4, "height": 4, "segments": []})", "non-empty list of segments"},
        {R"({"width": 4, "height": 4, "segments": [{"duration": 0, "color": "#000000"}]})",
         "positive duration"},
        {R"({"width": 4, "height": 4, "segments": [{"duration": 1e308, "color": "#000000"}]})",
         "positive duration of at most 3600 seconds"},
        {R"({"width": 4, "height": 4, "segments": [{"duration": 2000, "color": "#000000"},
             {"duration": 2000, "color": "#000000"}]})",
         "last longer than 3600 seconds"},
        {R"({"width": 4, "height": 4, "segments": [{"duration": 1, "color": "red"}]})",
         "segment 0 needs a colour"},
        {R"({"width": 4, "height": 4, "frameRate": -1, "segments": [{"duration": 1, "color": "#000000"}]})",
         "frameRate"},
        {R"({"width": 4, "height": 4, "segments": [{"duration": 1, "color": "#000000"}], "audio": ["no.wav"]})",
         "audio track not found"},
    };
    // The 1e308 row breaks the limit for a single segment; the two segments of 2000 each pass it
    // and fail on their sum of 4000.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(VideoClip::parse(c.manifest, "/nonexistent", &error), nullptr) << c.manifest;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

class VideoPlayerTest : public ::testing::Test {
  protected:
    // Declared first, so the world exists before the player's object is created and outlives the
    // other members.
    testing_support::TestWorld t;
    VideoPlayer& player = SceneObject::create("go_LogoVantor").addComponent<VideoPlayer>();
    std::filesystem::path folder = testing_support::makeTempDir("ostrine-video");

    ~VideoPlayerTest() override { std::filesystem::remove_all(folder); }
};

TEST_F(VideoPlayerTest, PreparesOnALaterFrame) {
    player.setClip(VideoClip::parse(kLogo, "."));
    int completed = 0;
    player.prepareCompleted.add([&](VideoPlayer&) { ++completed; });
    player.prepare();
    EXPECT_FALSE(player.isPrepared());
    t.frame();
    EXPECT_TRUE(player.isPrepared());
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(player.isPlaying());
    ASSERT_TRUE(player.texture());
    EXPECT_EQ(player.texture()->width(), 8);
    // The first picture is already in the texture although playback has not begun.
    EXPECT_EQ(player.texture()->getPixel(3, 2), (Color32{255, 0, 0, 255}));
}

TEST_F(VideoPlayerTest, EndEventFiresAfterTheClipsDuration) {
    player.setClip(VideoClip::parse(kLogo, "."));
    std::vector<int64_t> endFrames;
    player.loopPointReached.add([&](VideoPlayer& p) {
        endFrames.push_back(t.world().time().frameCount);
        // The player must have left the playing state before it raises the event.
        EXPECT_FALSE(p.isPlaying());
    });
    player.play();  // prepares first
    t.frame();      // prepared, playing from the next frame
    EXPECT_TRUE(player.isPlaying());
    int64_t started = t.world().time().frameCount;
    t.frames(30);
    // 30 frames of 1/60 s make 0.5 s, and 0.5 s at 10 frames a second is clip frame 5, the first
    // green one.
    EXPECT_NEAR(player.time(), 0.5, 1e-6);
    EXPECT_EQ(player.frame(), 5);
    EXPECT_EQ(player.texture()->getPixel(0, 0), (Color32{0, 255, 0, 128}));
    // Frame 59 after the start must still be silent; the event belongs to frame 60.
    t.frames(29);
    EXPECT_TRUE(endFrames.empty());
    t.frame();
    EXPECT_EQ(endFrames, std::vector<int64_t>{started + 60});
    EXPECT_FALSE(player.isPlaying());
    EXPECT_DOUBLE_EQ(player.time(), 1.0);
    t.frames(60);
    EXPECT_EQ(endFrames.size(), 1u);
}

TEST_F(VideoPlayerTest, LoopingClipReportsEachEndAndGoesOn) {
    player.setClip(VideoClip::parse(kLogo, "."));
    player.isLooping = true;
    int ends = 0;
    player.loopPointReached.add([&](VideoPlayer&) { ++ends; });
    player.play();
    // One frame to prepare, then 150 / 60 = 2.5 s of play: two ends passed and half a second into
    // the third round.
    t.frames(1 + 150);
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_NEAR(player.time(), 0.5, 1e-6);
}

TEST_F(VideoPlayerTest, UnscaledTimeDrivesPlaybackAndDisablingStops) {
    player.setClip(VideoClip::parse(kLogo, "."));
    player.play();
    t.frame();
    // With the world's scaled time frozen, 15 frames still have to move the clip by 0.25 s.
    t.world().time().timeScale = 0;
    t.frames(15);
    EXPECT_NEAR(player.time(), 0.25, 1e-6);
    player.pause();
    EXPECT_TRUE(player.isPaused());
    t.frames(15);
    EXPECT_NEAR(player.time(), 0.25, 1e-6);
    player.play();
    t.frames(15);
    EXPECT_NEAR(player.time(), 0.5, 1e-6);
    // Unlike a pause, disabling rewinds to 0.
    player.setEnabled(false);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_DOUBLE_EQ(player.time(), 0);
}

TEST_F(VideoPlayerTest, MissingFileReportsAnError) {
    std::vector<std::string> errors;
    player.errorReceived.add([&](VideoPlayer&, const std::string& e) { errors.push_back(e); });
    player.setUrl((folder / "Video" / "StartMenuVideo.mp4").string());
    Log::startCapture();
    player.play();
    t.frames(3);
    Log::stopCapture();
    EXPECT_FALSE(player.isPrepared());
    EXPECT_FALSE(player.isPlaying());
    // Three frames but one report: a failed preparation is not tried again each frame.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("StartMenuVideo.mp4"), std::string::npos);
}

// Keeps everything it is given.
class CapturingSink : public AudioSink {
  public:
    std::vector<float> samples;
    int sampleRate() const override { return 48000; }
    // Replaces the previous block, so the checks below see the latest one only.
    void write(std::span<const float> s) override { samples.assign(s.begin(), s.end()); }
};

TEST_F(VideoPlayerTest, AudioTrackPlaysThroughTheMixUnlessMuted) {
    std::filesystem::create_directories(folder / "Video");
    writeWav(folder / "Video" / "logo.wav", 48000, 48000, 16384);
    writeText(
        folder / "Video" / "StartMenuVideo.mp4",
        R"({"width": 2, "height": 2, "segments": [{"duration": 1, "color": "#000000"}], "audio": ["logo.wav"]})");
    auto sink = std::make_shared<CapturingSink>();
    AudioSystem::of(t.world()).setSink(sink);
    player.setUrl((folder / "Video" / "StartMenuVideo.mp4").string());
    player.setDirectAudioMute(0, true);  // before preparing, as the menu does when sound is off
    player.play();
    t.frames(2);
    EXPECT_EQ(player.audioTrackCount(), 1);
    EXPECT_TRUE(player.getDirectAudioMute(0));
    // at() throws when nothing was written, so this also shows that a muted track still yields a
    // block of silence.
    EXPECT_FLOAT_EQ(sink->samples.at(0), 0);
    player.setDirectAudioMute(0, false);
    t.frame();
    // 16384 / 32768 = 0.5. The WAV holds one constant value, so the exact playback position does
    // not matter.
    EXPECT_FLOAT_EQ(sink->samples.at(0), 0.5f);
    EXPECT_FLOAT_EQ(sink->samples.at(1), 0.5f);
    player.stop();
    t.frame();
    EXPECT_FLOAT_EQ(sink->samples.at(0), 0);
}

}  // namespace
