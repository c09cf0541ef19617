/*
 * Holds the two loops that run on the emulation thread, one for a core that runs on its own and
 * one for an online match. Both repeat passes between the pace's beginPass and endPass until the
 * stop flag is raised or beginPass gives false. In the online loop emulatorCycles numbers the next
 * frame to run, and the backlog counted from it sets how much time that frame gets.
 */
#include "emulation/OstrineUpdate.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "multiplayer/MultiplayerManager.h"

namespace emulation {

namespace {
// How long the single loop rests between looks at the host while there is nothing to run.
constexpr double kRestSeconds = 0.005;

void logEnd(const char* loop, const std::exception& e) {
    engine::Log::error(std::string("[Emulation] the ") + loop + " loop ended on an error: " + e.what());
}
}  // namespace

// The start is taken on the main thread, when the loop is made: read on the emulation thread, it would
// hang on when that thread first ran, and a lockstep run would no longer give the same frames every time.
OstrineUpdateSingle::OstrineUpdateSingle(OstrineManager& manager, Emulator& emulator)
    : ostrineManager(manager), emulator(emulator), startTime(manager.pace()->now()) {}

void OstrineUpdateSingle::Update() {
    EmulationPace& pace = *ostrineManager.pace();
    // An exception that left a thread's function would call std::terminate, so it is logged here
    // and the loop ends in the ordinary way.
    try {
        while (!threadShouldStop.load() && pace.beginPass()) {
            pass();
            pace.endPass();
        }
    } catch (const std::exception& e) {
        failed = true;
        logEnd("emulation", e);
    } catch (...) {
        failed = true;
        engine::Log::error("[Emulation] the emulation loop ended on an unknown error");
    }
    // State is set before the pace stops: a main thread released by stop() has to find Shutdowning
    // when it next reads State.
    ostrineManager.SetState(ConsoleState::Shutdowning);
    pace.stop();  // a main thread waiting for this pass goes on
}

void OstrineUpdateSingle::pass() {
    EmulationPace& pace = *ostrineManager.pace();
    ConsoleState state = ostrineManager.State();
    if (state != ConsoleState::Playing && state != ConsoleState::Pausing) {
        pace.idle(kRestSeconds);
        return;
    }
    // The pass that finds the delay over just sets the flag; the next one is the first to step the
    // core. The delay counts from construction, so a boot longer than 0.25 s has used it up.
    if (isFirstSleep) {
        if (pace.lockstep())
            emulator.UpdateSinglePlayer();
        else
            emulator.Update();
    } else if (pace.now() - startTime > OstrineManager::kFirstStepDelaySeconds) {
        isFirstSleep = true;
    }
}

OstrineUpdateMultiPlayer::OstrineUpdateMultiPlayer(OstrineManager& manager,
                                                   multiplayer::MultiplayerManager& multiplayerManager,
                                                   Emulator& emulator)
    : ostrineManager(manager),
      multiplayerManager(multiplayerManager),
      emulator(emulator),
      last(manager.pace()->now()) {}

void OstrineUpdateMultiPlayer::Update() {
    EmulationPace& pace = *ostrineManager.pace();
    try {
        while (!threadShouldStop.load() && pace.beginPass()) {
            if (!pass()) {
                // The integer division gives a rest of 16 ms, from 16667 / 1000 = 16. Resetting
                // last keeps that wait out of the next frame's elapsed time.
                pace.idle((DELTA_MICRO / 1000) / 1000.0);
                last = pace.now();
            }
            pace.endPass();
        }
    } catch (const std::exception& e) {
        failed = true;
        logEnd("online", e);
    } catch (...) {
        failed = true;
        engine::Log::error("[Emulation] the online loop ended on an unknown error");
    }
    ostrineManager.SetState(ConsoleState::Shutdowning);
    pace.stop();
}

bool OstrineUpdateMultiPlayer::pass() {
    EmulationPace& pace = *ostrineManager.pace();
    auto& match = multiplayerManager;
    // State requests come before the check for Playing, so a paused machine still answers them.
    if (match.needBackupState.load()) {
        match.needBackupState = false;
        int frame = emulatorCycles;
        match.sendUploadState(emulator.GetGameState(true), frame);
    } else if (match.needResetState.load()) {
        emulatorCycles = match.resetFrame.load();
        if (auto state = match.resetState(); state && !state->empty())
            emulator.SetGameState(*state, true);
        // With a resetFrame of 120, the next frame asked for is 121, even if the state was empty.
        ++emulatorCycles;
        match.needResetState = false;
        match.resetFrame = 0;
        match.setResetState(std::nullopt);
    }
    if (ostrineManager.State() != ConsoleState::Playing)
        return false;
    match.OstrineUpdate();
    auto frame = match.getAvailableFrame(emulatorCycles);
    if (!frame)
        return false;
    if (frame->input1)
        emulator.UpdateInputP1(*frame->input1);
    if (frame->input2)
        emulator.UpdateInputP2(*frame->input2);
    int budget = calculateSleepTimeMicro();
    // Time already spent since the last frame comes off the slot: 16667 less 4000 leaves 12667,
    // while 20000 leaves 0.
    auto elapsed = static_cast<int64_t>((pace.now() - last) * 1e6);
    // On virtual time the frames alone fix the machine: the core spends nothing after them.
    int spend = pace.lockstep() ? 0 : static_cast<int>(std::max<int64_t>(0, budget - elapsed));
    emulator.UpdateInMicro(spend);
    last = pace.now();
    ++emulatorCycles;
    return true;
}

// A backlog of 4 starts the speedup and cuts the slot by 16667 * 4 / 180 = 370 to 16297; from 162
// frames on the cut is capped at 15000, which leaves 1667. The cut grows with each new peak but
// does not shrink as the backlog drains; it ends when the backlog is empty.
int OstrineUpdateMultiPlayer::calculateSleepTimeMicro() {
    const int n = multiplayerManager.countBuffer(emulatorCycles);
    auto reduction = [](int backlog) {
        return static_cast<int>(
            std::min<int64_t>(MAX_SPEEDUP_MICRO, int64_t{DELTA_MICRO} * backlog / SPEEDUP_FRAME));
    };
    if (isSpeedupOn) {
        if (n > speedupAtBuffer) {
            speedupAtBuffer = n;
            speedupTime = reduction(n);
        } else if (n <= BUFFER_TO_END_SPEEDUP) {
            isSpeedupOn = false;
            speedupTime = 0;
        }
    }
    if (!isSpeedupOn && n >= BUFFER_TO_START_SPEEDUP) {
        isSpeedupOn = true;
        speedupAtBuffer = n;
        speedupTime = reduction(n);
    }
    return DELTA_MICRO - speedupTime;
}

}  // namespace emulation
