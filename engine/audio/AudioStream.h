#pragma once

#include <span>

namespace engine {

// Sound that does not come from a clip on a source, such as a video's audio track: the audio system
// asks it once a frame to add its share to the mix.
class AudioStream {
  public:
    virtual ~AudioStream() = default;
    // Adds interleaved stereo frames at the given rate onto the mix (it holds the other sounds already).
    virtual void mixInto(std::span<float> stereo, int sampleRate) = 0;
};

}  // namespace engine
