#pragma once

namespace emulation {

// Two players over the local network. No emulator offers it; the host's calls through it do nothing.
class ILocalMultiplayerFeature {
  public:
    virtual ~ILocalMultiplayerFeature() = default;
    virtual bool IsInMultiplayerMode() = 0;
    virtual void SendQuitMessage() = 0;
    virtual void ClientReconnect() = 0;
};

}  // namespace emulation
