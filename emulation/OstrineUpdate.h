#pragma once

#include <cstdint>

#include "emulation/OstrineManager.h"

namespace multiplayer {
class MultiplayerManager;
}

namespace emulation {

// Single and local two-player play: the core runs on its own. On a real clock it is called back to back
// and paces itself (holding the machine while paused); in lockstep it runs one unpaced frame per pass.
// The first step waits until 0.25 s after the thread started; outside Playing and Pausing it rests.
class OstrineUpdateSingle : public OstrineManager::OstrineUpdater {
  public:
    OstrineUpdateSingle(OstrineManager& manager, Emulator& emulator);
    void Update() override;

  private:
    void pass();

    OstrineManager& ostrineManager;
    Emulator& emulator;
    bool isFirstSleep = false;
    double startTime = 0;
};

// An online match: the core steps one lockstep frame at a time as the relay announces them, with the
// inputs the frames carry, in a time slot of 1/60 s that shrinks while frames pile up; machine states go
// to the relay when it asks and come from it on a frame start.
class OstrineUpdateMultiPlayer : public OstrineManager::OstrineUpdater {
  public:
    static constexpr int TARGET_FPS = 60;
    static constexpr int DELTA_MICRO = 16667;
    static constexpr int BUFFER_TO_START_SPEEDUP = 4;
    static constexpr int BUFFER_TO_END_SPEEDUP = 0;
    static constexpr int SPEEDUP_FRAME = TARGET_FPS * 3;
    static constexpr int MAX_SPEEDUP_MICRO = 15000;
    static constexpr int TICK_PER_MICROSECONDS = 10;

    OstrineUpdateMultiPlayer(OstrineManager& manager, multiplayer::MultiplayerManager& multiplayerManager,
                             Emulator& emulator);
    void Update() override;

    // The time slot of the next frame, in microseconds.
    int calculateSleepTimeMicro();
    void onOutOfFrame() {}

    int emulatorCycles = 0;
    bool isSpeedupOn = false;
    int speedupAtBuffer = 0;
    int speedupTime = 0;

  private:
    // One pass of the loop; true when it ran a frame.
    bool pass();

    OstrineManager& ostrineManager;
    multiplayer::MultiplayerManager& multiplayerManager;
    Emulator& emulator;
    double last = 0;
};

}  // namespace emulation
