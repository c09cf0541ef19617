#pragma once

#include <string>

namespace engine {
class Behaviour;
}

namespace emulation {

// What the emulation host needs of the save slots, which live above it: where the battery memory is
// kept, and the slot the next play session loads (empty for a fresh start), cleared once it is loaded.
class IGameSaveSlots {
  public:
    virtual ~IGameSaveSlots() = default;
    virtual std::string GetBramSlotPath() = 0;
    virtual std::string CurFilePath() const = 0;
    virtual void SetCurFilePath(std::string path) = 0;

    // The slots of the current world, published by their owner; nullptr when there are none or the owner
    // is gone.
    static IGameSaveSlots* Current();
    static void Publish(IGameSaveSlots* slots, engine::Behaviour& owner);
};

}  // namespace emulation
