#pragma once

#include <string>

namespace engine {
class Container;
}

namespace composition {

// Builds the app core when the container first resolves one of its managers: one copy of the "GameCore"
// template ("GameCore(Clone)"), kept across scene loads by its game manager, whose managers are bound by
// type as single instances for the whole run. Its input controller starts disabled; the menus and the
// play scene switch it on.
class OstrineInstaller {
  public:
    static constexpr const char* kCoreName = "GameCore(Clone)";
    // A core template that does not build or lacks one of the managers ends the start with this code.
    static constexpr int kStartFailedExitCode = 2;

    std::string gameCore = "Templates/GameCore";

    void InstallBindings(engine::Container& container) const;
};

}  // namespace composition
