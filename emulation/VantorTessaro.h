#pragma once

#include <memory>

#include "emulation/Emulator.h"
#include "emulation/IReWindFeature.h"
#include "emulation/ISixButtonControll.h"
#include "emulation/NativeModule.h"

namespace emulation {

// The Tessaro console over the native core QuorinDX. Every call goes to the core's entry point of the
// same purpose, resolved by name on first use and kept; a missing module or entry point throws
// NotSupportedError at that call (and the next call looks again). The core guards itself, so the
// emulation thread and the main thread may call at the same time.
class VantorTessaro : public Emulator, public ISixButtonControll, public IReWindFeature {
  public:
    static constexpr int TEXTURE_PIXEL_SIZE = 3;
    static constexpr int EMULATOR_WIDTH = 320;
    static constexpr int EMULATOR_HEIGHT = 240;
    static constexpr int QUORIN_STATE_SIZE = 140620;
    static constexpr size_t KEY_COUNT = 13;
    // The fixed value the host passes with LoadGame: the game id the cartridge images carry.
    static constexpr int GAME_CRC = 0x5E1A0C17;

    // Over the process-wide core (QuorinLibrary::sharedModule).
    VantorTessaro();
    explicit VantorTessaro(std::shared_ptr<NativeModule> module);
    ~VantorTessaro() override;

    void Init() override;
    bool StartGame(std::span<const uint8_t> data, int datasize) override;
    // Runs the core frame the last Render started (waiting a moment for one, and returning without a
    // frame when none comes), unpaced: the main loop's frames pace the core.
    void Update() override;
    void UpdateInMicro(int delta) override;
    // The core's last frame into the texture; then starts the core's next frame, which Update runs.
    void Render() override;
    void Destroyed() override;
    void OnPause() override;
    void OnResume() override;
    void OnEnterBackGround() override;
    void OnEnterForeGround() override;
    void UpdateSoundContext(bool focus) override;
    void EnableSound(bool enable) override;
    bool SaveGame(const std::string& filePath) override;
    bool LoadGame(const std::string& filePath, int crc) override;
    std::optional<std::vector<uint8_t>> GetGameState(bool compress) override;
    // Throws InvalidStateError, leaving the machine as it was, for a state that is not 140,620 bytes
    // (after decompression, when asked for).
    void SetGameState(std::span<const uint8_t> state, bool decompress) override;
    using Emulator::UpdateInput;
    void UpdateInput(std::span<const uint8_t> player1, std::span<const uint8_t> player2) override;
    void UpdateInputP1(std::span<const uint8_t> key) override;
    void UpdateInputP2(std::span<const uint8_t> key) override;
    void WriteRomAt(uint32_t address, uint8_t value) override;
    uint8_t GetRomAt(uint32_t address) override;
    int GetValueAt(uint32_t address, bool isShort, bool isDecimal) override;
    int GetByteAt(uint32_t address) override;
    void WriteByteAt(uint32_t address, uint32_t value) override;
    void UpdateSinglePlayer() override;
    void WriteValueAt(uint32_t address, uint32_t value, bool isShort) override;
    // The last frame rendered: the texture's pixels, 320 x 240 x 3 bytes, rows from the bottom up (empty
    // before Init).
    const std::vector<uint8_t>& GetFrameBuffer() override;
    void RegisterDelegate() override {}

    void EnableSixButtonControll(bool enable) override;

    void SetupGameReWind(int second) override;
    bool RenderFrameRewindBuffer() override;
    void LoadGameReWindState() override;

    void EmulatorSetBramSavePath(const std::string& filePath);

  private:
    struct EntryPoints;
    struct FrameStarts;

    static constexpr size_t kFrameBytes = size_t{EMULATOR_WIDTH} * EMULATOR_HEIGHT * TEXTURE_PIXEL_SIZE;

    // Where the core's frame goes: the texture's pixels, or nothing before Init.
    uint8_t* frameTarget();

    std::shared_ptr<NativeModule> module_;
    std::unique_ptr<EntryPoints> native_;
    std::unique_ptr<FrameStarts> frameStarts_;
};

}  // namespace emulation
