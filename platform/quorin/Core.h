#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/quorin/FramePacer.h"
#include "platform/quorin/Machine.h"
#include "platform/quorin/RewindHistory.h"

namespace quorin {

// Receives the machine's sound, one frame's worth at a time (mono, signed 16-bit).
using SoundSink = void (*)(const int16_t* samples, int32_t count, int32_t sampleRate, void* user);

// The whole device behind the C entry points: the machine, its pacing, its files, its rewind history
// and its sound output. Every operation may be called from any thread; one lock guards the machine,
// and file access and waiting happen outside it.
class Core {
  public:
    // Rewind playback moves this many recorded frames back per shown frame.
    static constexpr int kRewindFramesPerStep = 4;
    // Longest time UpdateInMicro spends after its frame, whatever it is asked for.
    static constexpr int32_t kMaxSpendMicros = 1'000'000;
    // How long a paused or idle UpdateQuorin waits before it returns.
    static constexpr std::chrono::milliseconds kIdleWait{2};

    explicit Core(TimeSource& time = TimeSource::system());

    void init();
    void shutDown();
    void setBatteryPath(std::string path);
    bool startGame(const uint8_t* data, int32_t size);
    void loadBattery();
    void saveBattery();

    void update();
    void updateInMicro(int32_t micros);
    void updateSinglePlay();

    bool copyFrame(uint8_t* rgb, int32_t width, int32_t height);
    bool copyRewindFrame(uint8_t* rgb, int32_t width, int32_t height);
    void copyFirstPixel(uint8_t* rgb);
    void setupRewind(int32_t seconds);
    void continueFromRewind();

    void setKeys(const uint8_t* player1, const uint8_t* player2);
    void setSixButton(bool on);
    void pause();
    void resume();
    void enterBackground();
    void enterForeground();
    void enableSound(bool on);
    void setFocus(bool focused);

    bool saveGame(const std::string& path);
    bool loadGame(const std::string& path, int32_t crc);
    bool getState(uint8_t* out);
    bool setState(const uint8_t* in);

    int32_t getValue(uint32_t address, bool isShort, bool isDecimal);
    void writeValue(uint32_t address, uint32_t value, bool isShort);
    uint8_t getByte(uint32_t address);
    void writeByte(uint32_t address, uint8_t value);
    uint8_t getRom(uint32_t address);
    void writeRom(uint32_t address, uint8_t value);

    // Replaces the sound receiver (null: none). Once this returns, the old receiver is not called again.
    // A receiver must not call back into the core.
    void setSoundSink(SoundSink sink, void* user);
    uint64_t soundSamples() const { return soundSamples_.load(); }
    // Frames run since init, and the player-1 keys the last of them ran with (for measurements).
    uint64_t framesRun(KeyArray* lastKeys) const;

    bool running() const;
    bool paused() const;
    uint32_t frameCounter() const;
    size_t rewindMemoryBytes() const;
    size_t rewindFrames() const;

  private:
    // Runs one frame under the lock; hands its sound out afterwards.
    void step(bool honourPause);
    void renderLocked();
    void restartHistoryLocked();
    void deliverSound(std::span<const int16_t> samples);
    bool soundAudibleLocked() const;

    TimeSource& time_;
    mutable std::mutex mutex_;
    Machine machine_;
    std::array<KeyArray, 2> keys_{};     // as last set
    std::array<KeyArray, 2> latched_{};  // every key set since the last frame
    std::array<bool, 2> setSinceFrame_{};
    uint64_t framesRun_ = 0;
    KeyArray lastFrameKeys_{};  // player 1's, as the last frame ran with them
    RewindHistory rewind_;
    std::vector<uint8_t> frame_;
    std::string batteryPath_;
    bool batteryLoaded_ = false;
    uint64_t session_ = 0;  // changes whenever the game in the machine changes
    bool paused_ = false;
    bool soundOn_ = false;
    bool focused_ = true;
    bool background_ = false;

    std::mutex pacerMutex_;
    FramePacer pacer_;
    std::atomic<bool> pacerRestart_{true};

    std::mutex sinkMutex_;
    SoundSink sink_ = nullptr;
    void* sinkUser_ = nullptr;
    std::atomic<uint64_t> soundSamples_{0};
};

}  // namespace quorin
