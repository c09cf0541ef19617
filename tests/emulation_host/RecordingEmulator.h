/*
 * Takes an emulator's place under a host and runs no machine: a step only advances a counter, and
 * calls leave a log. Most overrides go through record(), which appends the name to the shared
 * trail and then the name with its thread id to calls_. The three update methods go through
 * step(), which records, then throws if a failure was armed, then counts the frame. Render()
 * paints that counter into the texture made by Init(), so Init() has to come first. Tests choose
 * results through the public fields and read the log back as copies, because calls can arrive from
 * several threads.
 */
#pragma once

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "emulation/Emulator.h"
#include "emulation/IReWindFeature.h"
#include "emulation/ISixButtonControll.h"

namespace emulation_host_test {

// An emulator that records each call with the thread it came from. Its picture is one value in every
// byte, the number of frames run so far.
class RecordingEmulator : public emulation::Emulator,
                          public emulation::IReWindFeature,
                          public emulation::ISixButtonControll {
  public:
    struct Call {
        std::string name;
        std::thread::id thread;
    };

    // Every call's name, kept by whoever holds it after the emulator is gone.
    struct Trail {
        // A reader has to lock this mutex, since record() appends to the trail under it and not
        // under mutex_; clear() leaves these names in place.
        std::mutex mutex;
        std::vector<std::string> names;
    };
    std::shared_ptr<Trail> trail = std::make_shared<Trail>();

    bool startResult = true;
    bool loadResult = true;
    bool saveResult = true;
    // One-shot: the next step sets it back to false as it throws, so the step after that runs
    // normally.
    std::atomic<bool> failNextStep{false};
    std::atomic<bool> paused{false};
    // Counted down by RenderFrameRewindBuffer(): with 2 it answers true, true, then false, and
    // goes on below zero, still answering false.
    int rewindFramesLeft = 0;
    int highScore = 0;
    std::string lastLoadPath;
    std::vector<uint8_t> lastState;

    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // The names of the calls, in order, without the stepping calls of the emulation thread.
    std::vector<std::string> controlCalls() const {
        std::vector<std::string> names;
        for (const auto& c : calls())
            if (c.name != "Update" && c.name != "UpdateSinglePlayer" && c.name != "UpdateInMicro")
                names.push_back(c.name);
        return names;
    }
    int count(const std::string& name) const {
        // One copy serves both iterators; two calls to calls() would give the begin and end of
        // different vectors.
        auto all = calls();
        return static_cast<int>(
            std::count_if(all.begin(), all.end(), [&](const Call& c) { return c.name == name; }));
    }
    // Empties the call list alone: the trail, the micro deltas and the frame counter carry on, so
    // framesRun() is not reset.
    void clear() {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }
    int framesRun() const { return frames_.load(); }
    std::vector<int> microsGiven() const {
        std::lock_guard lock(mutex_);
        return micros_;
    }

    void Init() override {
        record("Init");
        frame_.assign(320 * 240 * 3, 0);
        curTexture = std::make_shared<engine::Texture2D>(320, 240, engine::TextureFormat::RGB24, false);
    }
    bool StartGame(std::span<const uint8_t>, int) override {
        record("StartGame");
        return startResult;
    }
    void Update() override { step("Update", true); }
    void UpdateSinglePlayer() override { step("UpdateSinglePlayer", true); }
    void UpdateInMicro(int delta) override {
        {
            // The inner block lets go of mutex_ before step(), whose record() locks it again; a
            // std::mutex can't be taken twice by one thread.
            std::lock_guard lock(mutex_);
            micros_.push_back(delta);
        }
        step("UpdateInMicro", false);
    }
    void Render() override {
        record("Render");
        // The counter is cut to a byte, so it wraps at 256: frame 300 paints 44, and frame 256
        // paints 0 like a picture with no frames run.
        std::fill(frame_.begin(), frame_.end(), static_cast<uint8_t>(frames_.load()));
        curTexture->loadRawTextureData(frame_.data(), frame_.size());
        curTexture->apply();
    }
    void Destroyed() override { record("Destroyed"); }
    void OnPause() override {
        record("OnPause");
        paused = true;
    }
    void OnResume() override {
        record("OnResume");
        paused = false;
    }
    void OnEnterBackGround() override { record("OnEnterBackGround"); }
    void OnEnterForeGround() override { record("OnEnterForeGround"); }
    void UpdateSoundContext(bool focus) override {
        record(focus ? "UpdateSoundContext(true)" : "UpdateSoundContext(false)");
    }
    void EnableSound(bool enable) override { record(enable ? "EnableSound(true)" : "EnableSound(false)"); }
    bool SaveGame(const std::string&) override {
        record("SaveGame");
        return saveResult;
    }
    bool LoadGame(const std::string& path, int) override {
        record("LoadGame");
        lastLoadPath = path;
        return loadResult;
    }
    std::optional<std::vector<uint8_t>> GetGameState(bool) override {
        record("GetGameState");
        return std::vector<uint8_t>{1, 2, 3};
    }
    void SetGameState(std::span<const uint8_t> state, bool) override {
        record("SetGameState");
        // A single byte 0xFF is the state that gets refused: the call is already recorded by then,
        // but lastState keeps its earlier content.
        if (state.size() == 1 && state[0] == 0xFF)
            throw std::runtime_error("a state the machine refuses");
        std::lock_guard lock(mutex_);
        lastState.assign(state.begin(), state.end());
    }
    void UpdateInput(std::span<const uint8_t>, std::span<const uint8_t>) override { record("UpdateInput"); }
    void UpdateInputP1(std::span<const uint8_t>) override { record("UpdateInputP1"); }
    void UpdateInputP2(std::span<const uint8_t>) override { record("UpdateInputP2"); }
    int GetValueAt(uint32_t, bool, bool) override {
        record("GetValueAt");
        return highScore;
    }
    int GetByteAt(uint32_t) override { return 0; }
    void WriteRomAt(uint32_t address, uint8_t value) override {
        record("WriteRomAt(" + std::to_string(address) + "," + std::to_string(value) + ")");
    }
    const std::vector<uint8_t>& GetFrameBuffer() override { return frame_; }

    void EnableSixButtonControll(bool enable) override {
        record(enable ? "EnableSixButtonControll(true)" : "EnableSixButtonControll(false)");
    }
    void SetupGameReWind(int) override { record("SetupGameReWind"); }
    bool RenderFrameRewindBuffer() override {
        record("RenderFrameRewindBuffer");
        return rewindFramesLeft-- > 0;
    }
    void LoadGameReWindState() override { record("LoadGameReWindState"); }

  private:
    void record(std::string name) {
        {
            // The trail gets a copy before the name is moved into calls_. The two locks follow
            // each other and are not held together, so there is no lock order to keep.
            std::lock_guard lock(trail->mutex);
            trail->names.push_back(name);
        }
        std::lock_guard lock(mutex_);
        calls_.push_back({std::move(name), std::this_thread::get_id()});
    }
    void step(const char* name, bool honourPause) {
        record(name);
        // A failing step is recorded but adds no frame, as the throw comes before the counter.
        if (failNextStep.exchange(false))
            throw std::runtime_error("the core failed");
        // While paused, Update and UpdateSinglePlayer are recorded without advancing the picture;
        // UpdateInMicro passes false and advances regardless.
        if (!honourPause || !paused)
            ++frames_;
    }

    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::vector<int> micros_;
    std::vector<uint8_t> frame_;
    std::atomic<int> frames_{0};
};

}  // namespace emulation_host_test
