/*
 * Passes the native core's sound callback on to an AudioOutput. install registers a static
 * function with this object as its user pointer, so the core must be able to reach the object
 * until the destructor withdraws the callback. The stream is opened by the first usable samples
 * and replaced when the rate changes, with the closed stream's totals carried over. One mutex
 * guards the stream and the totals, so the counters can be read while another thread feeds sound.
 */
#include "shell/desktop/CoreSound.h"

#include <exception>
#include <string_view>

#include "engine/core/Log.h"

namespace shell::desktop {

namespace {
// SDL's dummy sound driver, taken when the machine has no sound card, opens one device only; the app's own
// sound has it, so the core's open fails with "already open".
bool dummySoundDriver() {
    // SDL returns null when no audio driver is initialised, and a string_view must not be built
    // from null.
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver && std::string_view(driver) == "dummy";
}
}  // namespace

CoreSound::~CoreSound() {
    // setSink_ is null if install never found the entry point, and then there is nothing to
    // withdraw.
    if (setSink_)
        setSink_(nullptr, nullptr);  // once this returns the core no longer calls receive
}

bool CoreSound::install(emulation::NativeModule& core, std::string& error) {
    try {
        // A throw leaves setSink_ unassigned, so a failed first install registers nothing.
        setSink_ = reinterpret_cast<SetSink>(core.resolve("SetSoundSinkQuorin"));
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    setSink_(&CoreSound::receiver, this);
    return true;
}

void CoreSound::receiver(const int16_t* samples, int32_t count, int32_t sampleRate, void* user) {
    static_cast<CoreSound*>(user)->receive(samples, count, sampleRate);
}

void CoreSound::receive(const int16_t* samples, int32_t count, int32_t sampleRate) {
    // The rate later serves as a divisor in AudioOutput::queuedSeconds, so zero must not get
    // through.
    if (!samples || count <= 0 || sampleRate <= 0)
        return;
    std::lock_guard lock(mutex_);
    if (!output_ || output_->format().sampleRate != sampleRate) {
        // After one failed open, later blocks are discarded here, without a new attempt or a
        // second message, for the life of this object.
        if (failed_)
            return;
        // Added up before the reset, since the old stream's counters go with it and the totals
        // would otherwise fall back.
        if (output_) {
            acceptedBefore_ += output_->framesAccepted();
            underrunsBefore_ += output_->underruns();
        }
        // The old device is closed before the next is opened, which matters with a driver that
        // allows only one.
        output_.reset();
        std::string error;
        output_ = AudioOutput::open({sampleRate, 1, AUDIO_S16SYS}, error);
        if (!output_) {
            failed_ = true;
            if (dummySoundDriver())
                engine::Log::info(
                    "[Desktop] the core's sound is off: no sound card (SDL's dummy sound driver "
                    "opens one device, and the app's sound has it)");
            else
                engine::Log::warning("[Desktop] the core's sound is off: " + error);
            return;
        }
    }
    // The stream is mono, so one sample is one frame of two bytes.
    output_->queue(samples, static_cast<size_t>(count) * sizeof(int16_t));
}

double CoreSound::queuedSeconds() const {
    std::lock_guard lock(mutex_);
    return output_ ? output_->queuedSeconds() : 0;
}

}  // namespace shell::desktop

namespace shell::desktop {

// The lock keeps a reader from catching a rate change halfway, with the old stream counted twice
// or not at all.
uint64_t CoreSound::framesAccepted() const {
    std::lock_guard lock(mutex_);
    return acceptedBefore_ + (output_ ? output_->framesAccepted() : 0);
}

}  // namespace shell::desktop

namespace shell::desktop {

uint64_t CoreSound::underruns() const {
    std::lock_guard lock(mutex_);
    return underrunsBefore_ + (output_ ? output_->underruns() : 0);
}

}  // namespace shell::desktop
