// The C entry points: each one forwards to the one core of the process. No exception leaves the module.
#include "platform/quorin/QuorinDX.h"

#include <cstring>
#include <string>

#include "platform/quorin/Core.h"
#include "platform/quorin/FileIo.h"
#include "platform/quorin/Lz4Block.h"

namespace {

// The core is built by the first call that needs it, and the language makes that initialisation
// thread-safe. Entry points call this inside their guarded body where they use one, so an
// exception from the constructor is caught there too.
quorin::Core& core() {
    // Never destroyed: an emulation thread may still be inside a call while the process exits.
    static quorin::Core* instance = new quorin::Core;
    return *instance;
}

// Runs the body and returns its result, or the fallback when it throws, because an exception must
// not unwind into a C caller. Result is deduced from the fallback alone and the body's value is
// converted to it, so the fallback has to carry the entry point's own type: a plain 0 for a 64-bit
// count would squeeze the count through int.
template <class Result, class Body>
Result guarded(Result fallback, Body body) noexcept {
    try {
        return body();
    } catch (const std::exception& e) {
        quorin::logLine(std::string("internal error: ") + e.what());
    } catch (...) {
        // Something other than a std::exception was thrown, so there is no message to log.
        quorin::logLine("internal error");
    }
    return fallback;
}

// For entry points without a result. It borrows the version above with a dummy 0, so the catch
// clauses exist only once.
template <class Body>
void guarded(Body body) noexcept {
    guarded(0, [&] {
        body();
        return 0;
    });
}

// Building a std::string from a null pointer is undefined, so null becomes an empty string. The
// copy also frees the core from the caller's pointer, which is valid during the call only.
std::string text(const char* s) {
    return s ? std::string(s) : std::string();
}

}  // namespace

extern "C" {

void InitQuorin(void) {
    guarded([] { core().init(); });
}
void ShutDownQuorin(void) {
    guarded([] { core().shutDown(); });
}
int32_t StartGameQuorin(const uint8_t* data, int32_t datasize) {
    // An exception and a refused image look the same to the caller: both give 0, and only the log
    // tells them apart.
    return guarded(0, [&] { return core().startGame(data, datasize) ? 1 : 0; });
}

void SetBramSavePath(const char* filepath) {
    // A null path reaches the core as an empty one.
    guarded([&] { core().setBatteryPath(text(filepath)); });
}
void LoadBram(void) {
    guarded([] { core().loadBattery(); });
}
void SaveBram(void) {
    guarded([] { core().saveBattery(); });
}

void UpdateQuorin(void) {
    guarded([] { core().update(); });
}
void UpdateInMicroQuorin(int32_t deltatime) {
    guarded([&] { core().updateInMicro(deltatime); });
}
void UpdateSinglePlayQuorin(void) {
    guarded([] { core().updateSinglePlay(); });
}
void OnPauseQuorin(void) {
    guarded([] { core().pause(); });
}
void OnResumeQuorin(void) {
    guarded([] { core().resume(); });
}
void OnEnterBackGroundQuorin(void) {
    guarded([] { core().enterBackground(); });
}
void OnEnterForeGroundQuorin(void) {
    guarded([] { core().enterForeground(); });
}

void GetFrameBufferQuorin(uint8_t* buffer, int32_t width, int32_t height) {
    guarded([&] { core().copyFrame(buffer, width, height); });
}
int32_t GetFrameRewindBufferQuorin(uint8_t* buffer, int32_t width, int32_t height) {
    // The fallback 0 is also the answer for the end of the history, so a caller that loops while
    // the result is true stops after an exception as well.
    return guarded(0, [&] { return core().copyRewindFrame(buffer, width, height) ? 1 : 0; });
}
void SetupGameReWindStateQuorin(int32_t second) {
    guarded([&] { core().setupRewind(second); });
}
void LoadGameReWindStateQuorin(void) {
    guarded([] { core().continueFromRewind(); });
}
void GetFirstPixelQuorin(uint8_t* buffer) {
    guarded([&] { core().copyFirstPixel(buffer); });
}

void UpdateInputQuorin(const uint8_t* player1, const uint8_t* player2) {
    guarded([&] { core().setKeys(player1, player2); });
}
void UpdateInputP1Quorin(const uint8_t* player) {
    // The null stands for the player who is not being updated, whose keys stay as they were.
    guarded([&] { core().setKeys(player, nullptr); });
}
void UpdateInputP2Quorin(const uint8_t* player) {
    guarded([&] { core().setKeys(nullptr, player); });
}
void EnableSixButtonControllQuorin(int32_t enable) {
    // Any non-zero value switches it on, so the core sees a real bool.
    guarded([&] { core().setSixButton(enable != 0); });
}

void EnableSoundQuorin(int32_t enable) {
    guarded([&] { core().enableSound(enable != 0); });
}
void UpdateContext(int32_t focusStatus) {
    guarded([&] { core().setFocus(focusStatus != 0); });
}

int32_t SaveGameQuorin(const char* filepath) {
    // Groups as (filepath && saveGame) ? 1 : 0. A null path therefore gives 0 without calling the
    // core, unlike the battery path, where null is passed on as empty text.
    return guarded(0, [&] { return filepath && core().saveGame(filepath) ? 1 : 0; });
}
int32_t LoadGameQuorin(const char* filepath, int32_t crc) {
    return guarded(0, [&] { return filepath && core().loadGame(filepath, crc) ? 1 : 0; });
}
void GetStateQuorin(uint8_t* state) {
    guarded([&] { core().getState(state); });
}
void SetStateQuorin(const uint8_t* state) {
    guarded([&] { core().setState(state); });
}
int32_t LZ4Compress(const uint8_t* source, uint8_t* dest, int32_t sourceSize, int32_t maxDestSize) {
    // Works on the caller's buffers alone and does not go through core(), so no session or game is
    // needed.
    return quorin::lz4Compress(source, dest, sourceSize, maxDestSize);
}
int32_t LZ4DeCompress(const uint8_t* source, uint8_t* dest, int32_t decompressedSize,
                      int32_t maxDecompressedSize) {
    return quorin::lz4DecompressWhole(source, dest, decompressedSize, maxDecompressedSize);
}

int32_t GetValueAtQuorin(uint32_t address, int32_t isShort, int32_t isDecimal) {
    return guarded(0, [&] { return core().getValue(address, isShort != 0, isDecimal != 0); });
}
void WriteValueAtQuorin(uint32_t address, uint32_t value, int32_t isShort) {
    guarded([&] { core().writeValue(address, value, isShort != 0); });
}
uint8_t GetByteAtQuorin(uint32_t address) {
    // The typed zero makes Result uint8_t; a bare 0 would make it int.
    return guarded(uint8_t{0}, [&] { return core().getByte(address); });
}
void WriteByteAtQuorin(uint32_t address, uint32_t value) {
    // Keeps the low eight bits only: 0x1FF writes 0xFF.
    guarded([&] { core().writeByte(address, static_cast<uint8_t>(value)); });
}
uint8_t GetRomAtQuorin(uint32_t address) {
    return guarded(uint8_t{0}, [&] { return core().getRom(address); });
}
void WriteRomAtQuorin(uint32_t address, uint8_t value) {
    guarded([&] { core().writeRom(address, value); });
}

void SetSoundSinkQuorin(QuorinSoundSink sink, void* user) {
    guarded([&] { core().setSoundSink(sink, user); });
}
uint64_t GetSoundSampleCountQuorin(void) {
    return core().soundSamples();
}
uint64_t GetFrameCountQuorin(uint8_t* player1Keys) {
    return guarded(uint64_t{0}, [&] {
        // The keys are collected in a zeroed local array and copied out after framesRun has
        // returned, so the caller's buffer is untouched if the call throws. The buffer must have
        // room for a whole KeyArray.
        quorin::KeyArray keys{};
        uint64_t frames = core().framesRun(&keys);
        if (player1Keys)
            std::memcpy(player1Keys, keys.data(), keys.size());
        return frames;
    });
}

}  // extern "C"
