/*
 * Plays known or core-made sound through SDL and checks what came out, mostly by its disk driver,
 * which writes the played samples to a file instead of a card. A test feeds SoundCard directly, or
 * lets the core's frames feed CoreSound, then waits with drain and closes the stream before it
 * looks at the file. The core is a library whose functions are fetched by name and called in a
 * fixed order: initialise, start a game, enable sound, set the context, run frames, shut down.
 */
#include "emulation/QuorinLibrary.h"
#include "shell/desktop/CoreSound.h"
#include "shell/desktop/SoundCard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/core/Log.h"
#include "tests/support/TestWorld.h"
#include "tools/rommaker/VelmoraRom.h"

using shell::desktop::AudioOutput;
using shell::desktop::CoreSound;
using shell::desktop::SoundCard;

namespace {

// SDL's file-writing sound driver stands in for the card: what is played lands in a file, quickly.
class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The file gets a directory of its own because TearDown deletes the whole parent
        // directory.
        output_ = testing_support::makeTempDir("sound-card") / "played.raw";
        // SDL's disk driver reads both variables when a device is opened, so they must be set
        // before a test opens one. The delay is in milliseconds per buffer and replaces the
        // buffer's real playing time.
        setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
        // SDL_AudioInit replaces whichever driver SDL_InitSubSystem picked, so the machine's own
        // sound set-up does not decide where the samples go.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || SDL_AudioInit("disk") != 0)
            GTEST_SKIP() << "no file sound driver: " << SDL_GetError();
        initialised_ = true;
    }
    void TearDown() override {
        // googletest calls TearDown even after SetUp has skipped, hence the flag.
        if (initialised_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
        std::filesystem::remove_all(output_.parent_path());
    }

    // Reads the file as headerless floats, left and right in turn: 6400 bytes are 1600 samples, or
    // 800 stereo frames. A partial sample at the end is left out. Call it after the device is
    // closed, or the last buffers may be missing.
    std::vector<float> played() const {
        std::ifstream in(output_, std::ios::binary);
        std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        std::vector<float> samples(bytes.size() / sizeof(float));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
        return samples;
    }

    // Waits (boundedly) until everything queued has been played.
    template <class Stream>
    static void drain(const Stream& stream) {
        // Running into the deadline is no failure here; the caller's own checks have to notice
        // what was not played.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (stream.queuedSeconds() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }

    std::filesystem::path output_;
    bool initialised_ = false;
};

TEST_F(SoundTest, TheMixIsPlayedAfterAShortSilenceAndTheQueueStaysBounded) {
    std::string error;
    auto card = SoundCard::open(error);
    ASSERT_TRUE(card) << error;
    EXPECT_EQ(card->sampleRate(), 48000);
    std::vector<float> frame(800 * 2);  // one frame's share at 60 frames a second
    // The two channels differ, so swapped or shifted samples would fail the comparison below. The
    // values are exact in binary, which lets it use plain equality.
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = (i % 2 == 0) ? 0.25f : -0.5f;
    card->write(frame);
    EXPECT_EQ(card->output().framesAccepted(), 800u);

    std::vector<float> tooMuch(48000 * 2, 0.125f);  // a whole second at once
    card->write(tooMuch);
    // However much has been played since the first write, the second can add at most a full queue.
    // So the accepted frames stay within 800 plus the limit, and the rest of the 48000 must be
    // counted as dropped.
    EXPECT_LE(card->output().framesAccepted(), 800 + AudioOutput::kMostQueuedSeconds * 48000);
    EXPECT_GE(card->output().framesDropped(), (1 - AudioOutput::kMostQueuedSeconds) * 48000);
    EXPECT_LE(card->queuedSeconds(), AudioOutput::kMostQueuedSeconds + 0.001);

    drain(*card);
    card.reset();  // closes the device: the file is complete

    std::vector<float> samples = played();
    // The first write starts with 0.25, so the first sample that is not zero marks the end of the
    // silence.
    auto first = std::find_if(samples.begin(), samples.end(), [](float s) { return s != 0; });
    ASSERT_NE(first, samples.end());
    auto silentFrames = static_cast<size_t>(first - samples.begin()) / 2;
    EXPECT_GE(silentFrames, static_cast<size_t>(AudioOutput::kHeadStartSeconds * 48000));
    // std::equal reads this many samples from first on, so the length is asserted beforehand.
    ASSERT_GE(static_cast<size_t>(samples.end() - first), frame.size());
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), first));
    // The sample right after the first write belongs to the second, which shows that the two were
    // joined without a gap.
    EXPECT_FLOAT_EQ(*(first + static_cast<long>(frame.size())), 0.125f);
}

// The cast cannot check the signature: F must match the exported function exactly.
template <class F>
F entry(emulation::NativeModule& core, const char* name) {
    return reinterpret_cast<F>(core.resolve(name));
}

TEST_F(SoundTest, TheCoresOwnSoundIsPlayedUntilTheReceiverIsTakenBack) {
    auto core = emulation::QuorinLibrary::moduleAt(OSTRINE_TEST_QUORIN_FILE);
    auto init = entry<void (*)()>(*core, "InitQuorin");
    auto shutDown = entry<void (*)()>(*core, "ShutDownQuorin");
    auto start = entry<int32_t (*)(const uint8_t*, int32_t)>(*core, "StartGameQuorin");
    auto enableSound = entry<void (*)(int32_t)>(*core, "EnableSoundQuorin");
    auto context = entry<void (*)(int32_t)>(*core, "UpdateContext");
    auto runFrame = entry<void (*)(int32_t)>(*core, "UpdateInMicroQuorin");
    auto produced = entry<uint64_t (*)()>(*core, "GetSoundSampleCountQuorin");

    init();
    std::vector<uint8_t> rom = tools::velmora::image("EN");
    ASSERT_TRUE(start(rom.data(), static_cast<int32_t>(rom.size())));
    enableSound(1);
    context(1);
    {
        // The inner scope destroys CoreSound while the core is still running, so that one more
        // frame can run without a receiver before the shutdown.
        CoreSound sound;
        std::string error;
        ASSERT_TRUE(sound.install(*core, error)) << error;
        // Taken just before the frames run, so that the difference counts what these six produced
        // and nothing earlier.
        uint64_t before = produced();
        for (int i = 0; i < 6; ++i)
            runFrame(0);
        // Without this check, a core that made no sound would pass the next one with 0 equal to 0.
        ASSERT_GT(produced(), before);
        EXPECT_EQ(sound.framesAccepted(), produced() - before);  // six frames fit: nothing dropped
        drain(sound);
    }
    runFrame(0);  // the receiver is gone: the core keeps its samples to itself
    shutDown();
    EXPECT_GT(std::filesystem::file_size(output_), 0u);
}

// Without a sound card SDL takes its dummy driver, which opens one device: the app's mix has it, and the
// core's sound says so once, as what it is, instead of passing on SDL's "already open".
TEST(DummySoundDriver, TheCoresSoundIsOffWithOneLineThatSaysWhy) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || SDL_AudioInit("dummy") != 0)
        GTEST_SKIP() << "no dummy sound driver: " << SDL_GetError();
    auto core = emulation::QuorinLibrary::moduleAt(OSTRINE_TEST_QUORIN_FILE);
    auto init = entry<void (*)()>(*core, "InitQuorin");
    auto shutDown = entry<void (*)()>(*core, "ShutDownQuorin");
    auto start = entry<int32_t (*)(const uint8_t*, int32_t)>(*core, "StartGameQuorin");
    auto enableSound = entry<void (*)(int32_t)>(*core, "EnableSoundQuorin");
    auto context = entry<void (*)(int32_t)>(*core, "UpdateContext");
    auto runFrame = entry<void (*)(int32_t)>(*core, "UpdateInMicroQuorin");
    init();
    std::vector<uint8_t> rom = tools::velmora::image("EN");
    ASSERT_TRUE(start(rom.data(), static_cast<int32_t>(rom.size())));
    enableSound(1);
    context(1);
    engine::Log::setEcho(false);
    // The capture starts before either stream is opened, so the line is caught whether it comes
    // from install or from a frame.
    engine::Log::startCapture();
    {
        std::string error;
        // The card has to come first: it takes the dummy driver's one device, and CoreSound then
        // finds none left.
        auto card = SoundCard::open(error);
        ASSERT_TRUE(card) << error;
        CoreSound sound;
        // Having no device is not an install error; the sound is just off, and no frames are
        // accepted.
        ASSERT_TRUE(sound.install(*core, error)) << error;
        for (int i = 0; i < 6; ++i)
            runFrame(0);
        EXPECT_EQ(sound.framesAccepted(), 0u);
    }
    std::vector<engine::LogLine> lines;
    for (const auto& line : engine::Log::captured())
        if (line.text.find("core's sound") != std::string::npos)
            lines.push_back(line);
    // The matching lines are copied before the capture stops, and the clean-up comes before the
    // assertions, which would otherwise skip it on a failure.
    engine::Log::stopCapture();
    shutDown();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
    EXPECT_NE(lines[0].text.find("no sound card"), std::string::npos) << lines[0].text;
    EXPECT_EQ(lines[0].text.find("already open"), std::string::npos) << lines[0].text;
}

TEST_F(SoundTest, WithoutTheCoreThereIsNoCoreSound) {
    // The only path the module is given does not exist, so the library cannot be loaded and the
    // error has to name it.
    emulation::NativeModule missing("QuorinDX",
                                    [] { return std::vector<std::string>{"/nonexistent/libQuorinDX.so"}; });
    CoreSound sound;
    std::string error;
    EXPECT_FALSE(sound.install(missing, error));
    EXPECT_NE(error.find("QuorinDX"), std::string::npos);
}

}  // namespace
