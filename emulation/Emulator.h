#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/graphics/Texture2D.h"

namespace emulation {

// The one way the app drives an emulated console. The emulation host owns one for a play session:
// Init, StartGame, then any mix of the rest, then Destroyed. Render, input, pause, sound and save calls
// come from the main thread; Update, UpdateInMicro, UpdateInputP1/P2 and Get/SetGameState (online) from
// the emulation thread, possibly at the same time. Optional capabilities are separate interfaces
// (ISixButtonControll, IReWindFeature, ILocalMultiplayerFeature) that callers test for before each use.
class Emulator {
  public:
    virtual ~Emulator() = default;

    virtual void Init() = 0;
    // Boots the game from the whole ROM image; `datasize` is its length in bytes. False when the core
    // refused the image.
    virtual bool StartGame(std::span<const uint8_t> data, int datasize) = 0;
    virtual void Update() = 0;
    // One lockstep frame, given the microseconds left in its time slot.
    virtual void UpdateInMicro(int /*delta*/) {}
    virtual void Render() = 0;
    virtual void Destroyed() = 0;
    virtual void OnPause() = 0;
    virtual void OnResume() = 0;
    virtual void OnEnterBackGround() = 0;
    virtual void OnEnterForeGround() = 0;
    virtual void UpdateSoundContext(bool focus) = 0;
    virtual void EnableSound(bool enable) = 0;
    virtual bool SaveGame(const std::string& filePath) = 0;
    // False when the file is not a save of this game (the machine is then as it was).
    virtual bool LoadGame(const std::string& filePath, int crc) = 0;
    // The machine state, compressed when asked; nothing when compression failed.
    virtual std::optional<std::vector<uint8_t>> GetGameState(bool compress) = 0;
    virtual void SetGameState(std::span<const uint8_t> state, bool decompress) = 0;
    // Both players' key arrays (13 bytes each, byte i is 1 while button i is held).
    virtual void UpdateInput(std::span<const uint8_t> player1, std::span<const uint8_t> player2) = 0;
    // The same from the input controller, whose PlayerKeys holds the two arrays.
    template <class InputController>
    void UpdateInput(const InputController& inputController) {
        UpdateInput(inputController.PlayerKeys()[0], inputController.PlayerKeys()[1]);
    }
    virtual void UpdateInputP1(std::span<const uint8_t> /*key*/) {}
    virtual void UpdateInputP2(std::span<const uint8_t> /*key*/) {}
    virtual void WriteRomAt(uint32_t /*address*/, uint8_t /*value*/) {}
    virtual uint8_t GetRomAt(uint32_t /*address*/) { return 0; }
    virtual int GetValueAt(uint32_t address, bool isShort, bool isDecimal) = 0;
    virtual int GetByteAt(uint32_t address) = 0;
    virtual void WriteByteAt(uint32_t /*address*/, uint32_t /*value*/) {}
    // One step driven from the main thread, for a host without an emulation thread.
    virtual void UpdateSinglePlayer() {}
    virtual void WriteValueAt(uint32_t /*address*/, uint32_t /*value*/, bool /*isShort*/) {}
    // The bytes of the current frame, as Render last filled them: the same array on every call.
    virtual const std::vector<uint8_t>& GetFrameBuffer() = 0;
    virtual void RegisterDelegate() {}

    std::shared_ptr<engine::Texture2D> GetCurrentTexture() const { return curTexture; }

  protected:
    // The picture of the current frame; created by Init, owned by the emulator.
    std::shared_ptr<engine::Texture2D> curTexture;
};

}  // namespace emulation
