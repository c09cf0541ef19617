#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "emulation/NativeModule.h"
#include "shell/desktop/AudioOutput.h"

namespace shell::desktop {

// The native core's own sound to the sound card, on a stream of its own beside the engine's mix. The
// core hands each frame's samples (mono, signed 16 bits) to a receiver on the thread that runs the
// frame; they are queued from there. The stream opens with the first samples, and again if the rate
// changes. Needs SDL's audio subsystem.
class CoreSound {
  public:
    CoreSound() = default;
    ~CoreSound();  // takes the receiver back from the core first
    CoreSound(const CoreSound&) = delete;
    CoreSound& operator=(const CoreSound&) = delete;

    // Gives the core this receiver. False (and the reason in error) when the core or its sound entry
    // point cannot be found: the app then plays without the core's sound.
    bool install(emulation::NativeModule& core, std::string& error);

    // What the core calls with a frame's sound.
    void receive(const int16_t* samples, int32_t count, int32_t sampleRate);
    double queuedSeconds() const;
    // Frames of the core's sound taken for playback so far.
    uint64_t framesAccepted() const;
    // Times the queue ran dry while the core's sound played.
    uint64_t underruns() const;

  private:
    using SetSink = void (*)(void (*)(const int16_t*, int32_t, int32_t, void*), void*);
    static void receiver(const int16_t* samples, int32_t count, int32_t sampleRate, void* user);

    SetSink setSink_ = nullptr;
    mutable std::mutex mutex_;
    std::unique_ptr<AudioOutput> output_;
    uint64_t acceptedBefore_ = 0;  // by streams closed for a change of rate
    uint64_t underrunsBefore_ = 0;
    bool failed_ = false;  // said once
};

}  // namespace shell::desktop
