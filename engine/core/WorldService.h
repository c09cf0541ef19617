#pragma once

namespace engine {

// The places of the engine services of a world, in the order they are made (World.h tells what each
// service is and where it runs in the frame).
enum class ServiceSlot { Input, Tweens, Contacts2D, Cameras, UI, Textures, Templates, Audio, Screen, Count };

// What a world service derives from. A service type names its place (static constexpr ServiceSlot
// kServiceSlot) and is made from the world (a constructor taking World&; befriend World if it is private).
class WorldService {
  public:
    virtual ~WorldService() = default;
};

}  // namespace engine
