#pragma once

namespace emulation {

// A history of the last seconds of play that can be shown backwards and continued from.
class IReWindFeature {
  public:
    virtual ~IReWindFeature() = default;
    virtual void SetupGameReWind(int second) = 0;
    // Shows the next older frame of the history; false when the history is exhausted.
    virtual bool RenderFrameRewindBuffer() = 0;
    // The machine continues from the frame the playback reached.
    virtual void LoadGameReWindState() = 0;
};

}  // namespace emulation
