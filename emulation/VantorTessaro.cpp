/*
 * Drives the native core through function pointers looked up by name in a NativeModule, and paces
 * it across two threads. Init makes the texture that Render fills; with no texture of the right
 * size, Render returns early and starts no frame. Each Render copies the core's picture out and
 * then counts one started frame, and Update waits for such a count before it runs the core once.
 * Arguments are fitted on the way in: key arrays get a fixed length, the game's size is limited to
 * its data, and machine states must have the exact size.
 */
#include "emulation/VantorTessaro.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "emulation/EmulatorErrors.h"
#include "emulation/QuorinLibrary.h"
#include "platform/quorin/QuorinDX.h"
#include "toolkit/OstrineDebug.h"

namespace emulation {

namespace {
// One entry point of the module: looked up on first use, then kept. Either thread may be first.
template <class Fn>
class Entry {
  public:
    explicit Entry(const char* name) : name_(name) {}
    // Two threads may both find the pointer empty and both resolve it; the name is the same, so it
    // does not matter which store lands last. When resolve throws, nothing is stored and the next
    // call tries again.
    Fn get(NativeModule& module) {
        Fn fn = fn_.load(std::memory_order_acquire);
        if (!fn) {
            fn = std::bit_cast<Fn>(module.resolve(name_));
            fn_.store(fn, std::memory_order_release);
        }
        return fn;
    }

  private:
    const char* name_;
    std::atomic<Fn> fn_{nullptr};
};

using Keys = std::array<uint8_t, VantorTessaro::KEY_COUNT>;

// The core always reads 13 bytes: a shorter array is padded with released keys.
Keys toKeys(std::span<const uint8_t> key) {
    // A 5-byte input fills keys 0 to 4 and leaves the other 8 at zero; bytes past the thirteenth
    // are dropped.
    Keys keys{};
    std::copy_n(key.begin(), std::min(key.size(), keys.size()), keys.begin());
    return keys;
}

int32_t flag(bool b) {
    return b ? 1 : 0;
}
}  // namespace

// Declares a member with the name of the core function it holds. The leading :: picks the global
// declaration, which the member hides inside the struct, and the lookup text is made from the same
// spelling, so type and name cannot drift apart.
#define QUORIN_ENTRY(name)          \
    Entry<decltype(&::name)> name { \
#name                       \
    }
struct VantorTessaro::EntryPoints {
    QUORIN_ENTRY(InitQuorin);
    QUORIN_ENTRY(SetBramSavePath);
    QUORIN_ENTRY(StartGameQuorin);
    QUORIN_ENTRY(LoadBram);
    QUORIN_ENTRY(SaveBram);
    QUORIN_ENTRY(EnableSoundQuorin);
    QUORIN_ENTRY(UpdateContext);
    QUORIN_ENTRY(UpdateQuorin);
    QUORIN_ENTRY(UpdateInMicroQuorin);
    QUORIN_ENTRY(UpdateSinglePlayQuorin);
    QUORIN_ENTRY(GetFrameBufferQuorin);
    QUORIN_ENTRY(GetFrameRewindBufferQuorin);
    QUORIN_ENTRY(SetupGameReWindStateQuorin);
    QUORIN_ENTRY(LoadGameReWindStateQuorin);
    QUORIN_ENTRY(UpdateInputQuorin);
    QUORIN_ENTRY(UpdateInputP1Quorin);
    QUORIN_ENTRY(UpdateInputP2Quorin);
    QUORIN_ENTRY(EnableSixButtonControllQuorin);
    QUORIN_ENTRY(OnPauseQuorin);
    QUORIN_ENTRY(OnResumeQuorin);
    QUORIN_ENTRY(OnEnterBackGroundQuorin);
    QUORIN_ENTRY(OnEnterForeGroundQuorin);
    QUORIN_ENTRY(SaveGameQuorin);
    QUORIN_ENTRY(LoadGameQuorin);
    QUORIN_ENTRY(GetStateQuorin);
    QUORIN_ENTRY(SetStateQuorin);
    QUORIN_ENTRY(LZ4Compress);
    QUORIN_ENTRY(LZ4DeCompress);
    QUORIN_ENTRY(GetValueAtQuorin);
    QUORIN_ENTRY(WriteValueAtQuorin);
    QUORIN_ENTRY(GetByteAtQuorin);
    QUORIN_ENTRY(WriteByteAtQuorin);
    QUORIN_ENTRY(GetRomAtQuorin);
    QUORIN_ENTRY(WriteRomAtQuorin);
    QUORIN_ENTRY(GetFirstPixelQuorin);
    QUORIN_ENTRY(ShutDownQuorin);
};
#undef QUORIN_ENTRY

// The frames the main loop has started and the emulation thread has run. Each Render, once an engine
// frame has handed the core its input, starts the core's next frame; Update runs it. So the core keeps
// the main loop's phase: a press taken by an engine frame is in the core frame it starts.
struct VantorTessaro::FrameStarts {
    // A thread more than this many frames behind goes on from the latest (as the core's own pacer does).
    static constexpr uint64_t kMostBehind = 3;
    // How long Update waits for a frame to be started before it returns without one.
    static constexpr std::chrono::milliseconds kWait{20};

    std::mutex mutex;
    std::condition_variable started;
    // Both counts only grow, and ranFrames never passes startedFrames: take adds to it after
    // seeing a started frame that has not run.
    uint64_t startedFrames = 0;  // guarded by mutex
    uint64_t ranFrames = 0;      // guarded by mutex

    void start() {
        {
            std::lock_guard lock(mutex);
            ++startedFrames;
        }
        started.notify_one();
    }
    // True when a started frame is to run now.
    bool take() {
        std::unique_lock lock(mutex);
        // The condition is checked before waiting and again after each wake, so a start made
        // earlier is not missed and a spurious wake runs nothing. After 20 ms without a frame,
        // false lets Update return.
        if (!started.wait_for(lock, kWait, [this] { return startedFrames > ranFrames; }))
            return false;
        // With 10 started and 5 run, the gap of 5 is over the limit: ranFrames jumps to 9, then to
        // 10 below, and one frame runs in place of five. A gap of 3 is kept, and later calls work
        // it off one frame each.
        if (startedFrames - ranFrames > kMostBehind)
            ranFrames = startedFrames - 1;
        ++ranFrames;
        return true;
    }
};

// Gives the function pointer, looked up if need be; the core function's own arguments follow in a
// second pair of parentheses.
#define NATIVE(name) native_->name.get(*module_)

VantorTessaro::VantorTessaro() : VantorTessaro(QuorinLibrary::sharedModule()) {}

VantorTessaro::VantorTessaro(std::shared_ptr<NativeModule> module)
    : module_(std::move(module)),
      native_(std::make_unique<EntryPoints>()),
      frameStarts_(std::make_unique<FrameStarts>()) {}

// Defined here, where EntryPoints and FrameStarts are complete types, as unique_ptr needs for
// deleting them.
VantorTessaro::~VantorTessaro() = default;

void VantorTessaro::Init() {
    // Called first, so a missing core throws before a texture is made.
    NATIVE(InitQuorin)();
    curTexture = std::make_shared<engine::Texture2D>(EMULATOR_WIDTH, EMULATOR_HEIGHT,
                                                     engine::TextureFormat::RGB24, false);
}

bool VantorTessaro::StartGame(std::span<const uint8_t> data, int datasize) {
    // Never let the core read past the array, whatever length it is told.
    int size = std::clamp(datasize, 0, static_cast<int>(std::min<size_t>(data.size(), INT32_MAX)));
    bool started = NATIVE(StartGameQuorin)(data.data(), size) != 0;
    NATIVE(LoadBram)();
    return started;
}

void VantorTessaro::Update() {
    auto runFrame = NATIVE(UpdateSinglePlayQuorin);  // a missing core fails here, not after the wait
    if (frameStarts_->take())
        runFrame();
}
void VantorTessaro::UpdateInMicro(int delta) {
    NATIVE(UpdateInMicroQuorin)(std::max(delta, 0));
}
void VantorTessaro::UpdateSinglePlayer() {
    // Runs a frame at once, neither waiting for a started one nor counting it as run.
    NATIVE(UpdateSinglePlayQuorin)();
}
void VantorTessaro::Destroyed() {
    NATIVE(ShutDownQuorin)();
}

// The core writes its frame straight into the texture's pixels (the one copy a frame takes), which are
// also what GetFrameBuffer answers.
uint8_t* VantorTessaro::frameTarget() {
    // The core is handed a bare pointer with a width and height, so the buffer must already hold
    // 320 x 240 x 3 = 230,400 bytes; any other size counts as no target.
    if (!curTexture || curTexture->rawData().size() != kFrameBytes)
        return nullptr;
    return curTexture->rawData().data();
}

const std::vector<uint8_t>& VantorTessaro::GetFrameBuffer() {
    static const std::vector<uint8_t> none;
    return frameTarget() ? curTexture->rawData() : none;
}

void VantorTessaro::Render() {
    uint8_t* target = frameTarget();
    if (!target)
        return;
    NATIVE(GetFrameBufferQuorin)(target, EMULATOR_WIDTH, EMULATOR_HEIGHT);
    curTexture->apply();
    // Comes last, so this call has copied its picture out before it releases another frame to
    // Update.
    frameStarts_->start();
}

// Unlike Render, this starts no core frame, so showing rewind pictures does not release Update.
// False means that there is no target or that the core returned 0; the texture is then not
// applied.
bool VantorTessaro::RenderFrameRewindBuffer() {
    uint8_t* target = frameTarget();
    if (!target)
        return false;
    if (NATIVE(GetFrameRewindBufferQuorin)(target, EMULATOR_WIDTH, EMULATOR_HEIGHT) == 0)
        return false;
    curTexture->apply();
    return true;
}

void VantorTessaro::OnPause() {
    NATIVE(OnPauseQuorin)();
    NATIVE(SaveBram)();
}

void VantorTessaro::OnResume() {
    NATIVE(OnResumeQuorin)();
}
void VantorTessaro::OnEnterBackGround() {
    NATIVE(OnEnterBackGroundQuorin)();
}
void VantorTessaro::OnEnterForeGround() {
    NATIVE(OnEnterForeGroundQuorin)();
}
void VantorTessaro::UpdateSoundContext(bool focus) {
    NATIVE(UpdateContext)(flag(focus));
}
void VantorTessaro::EnableSound(bool enable) {
    NATIVE(EnableSoundQuorin)(flag(enable));
}

bool VantorTessaro::SaveGame(const std::string& filePath) {
    return NATIVE(SaveGameQuorin)(filePath.c_str()) != 0;
}

bool VantorTessaro::LoadGame(const std::string& filePath, int crc) {
    bool loaded = NATIVE(LoadGameQuorin)(filePath.c_str(), crc) != 0;
    MyClasses::OstrineDebug::Log("SAVELOAD", "LoadGame = " + filePath + " - crc = " + std::to_string(crc));
    NATIVE(LoadBram)();
    return loaded;
}

std::optional<std::vector<uint8_t>> VantorTessaro::GetGameState(bool compress) {
    std::vector<uint8_t> state(QUORIN_STATE_SIZE);
    NATIVE(GetStateQuorin)(state.data());
    if (!compress)
        return state;
    std::vector<uint8_t> packed(QUORIN_STATE_SIZE);
    int32_t length = NATIVE(LZ4Compress)(state.data(), packed.data(), QUORIN_STATE_SIZE, QUORIN_STATE_SIZE);
    // The output buffer is no larger than the plain state, so a length outside 1 to 140,620 is
    // taken as a failure and gives no state.
    if (length <= 0 || length > QUORIN_STATE_SIZE)
        return std::nullopt;
    packed.resize(static_cast<size_t>(length));
    return packed;
}

void VantorTessaro::SetGameState(std::span<const uint8_t> state, bool decompress) {
    if (!decompress) {
        // SetStateQuorin gets a pointer without a length, so the size has to be exact before the
        // call.
        if (state.size() != static_cast<size_t>(QUORIN_STATE_SIZE))
            throw InvalidStateError("a machine state is " + std::to_string(QUORIN_STATE_SIZE) +
                                    " bytes, not " + std::to_string(state.size()));
        NATIVE(SetStateQuorin)(state.data());
        return;
    }
    if (state.empty() || state.size() > static_cast<size_t>(INT32_MAX))
        throw InvalidStateError("an empty compressed machine state");
    std::vector<uint8_t> unpacked(QUORIN_STATE_SIZE);
    int32_t length = NATIVE(LZ4DeCompress)(state.data(), unpacked.data(), static_cast<int32_t>(state.size()),
                                           QUORIN_STATE_SIZE);
    // Checked before SetStateQuorin, so a short or failed unpacking does not reach the machine.
    if (length != QUORIN_STATE_SIZE)
        throw InvalidStateError("the compressed machine state does not unpack to " +
                                std::to_string(QUORIN_STATE_SIZE) + " bytes");
    NATIVE(SetStateQuorin)(unpacked.data());
}

void VantorTessaro::UpdateInput(std::span<const uint8_t> player1, std::span<const uint8_t> player2) {
    // An empty array becomes 13 released keys here, whereas UpdateInputP1 and UpdateInputP2 pass
    // the core a null pointer for one.
    Keys keys1 = toKeys(player1), keys2 = toKeys(player2);
    NATIVE(UpdateInputQuorin)(keys1.data(), keys2.data());
}

void VantorTessaro::UpdateInputP1(std::span<const uint8_t> key) {
    Keys keys = toKeys(key);
    NATIVE(UpdateInputP1Quorin)(key.empty() ? nullptr : keys.data());
}

void VantorTessaro::UpdateInputP2(std::span<const uint8_t> key) {
    Keys keys = toKeys(key);
    NATIVE(UpdateInputP2Quorin)(key.empty() ? nullptr : keys.data());
}

void VantorTessaro::WriteRomAt(uint32_t address, uint8_t value) {
    NATIVE(WriteRomAtQuorin)(address, value);
}
uint8_t VantorTessaro::GetRomAt(uint32_t address) {
    return NATIVE(GetRomAtQuorin)(address);
}

int VantorTessaro::GetValueAt(uint32_t address, bool isShort, bool isDecimal) {
    return NATIVE(GetValueAtQuorin)(address, flag(isShort), flag(isDecimal));
}

int VantorTessaro::GetByteAt(uint32_t address) {
    return NATIVE(GetByteAtQuorin)(address);
}
void VantorTessaro::WriteByteAt(uint32_t address, uint32_t value) {
    NATIVE(WriteByteAtQuorin)(address, value);
}

void VantorTessaro::WriteValueAt(uint32_t address, uint32_t value, bool isShort) {
    NATIVE(WriteValueAtQuorin)(address, value, flag(isShort));
}

void VantorTessaro::EnableSixButtonControll(bool enable) {
    NATIVE(EnableSixButtonControllQuorin)(flag(enable));
}
void VantorTessaro::SetupGameReWind(int second) {
    NATIVE(SetupGameReWindStateQuorin)(second);
}
void VantorTessaro::LoadGameReWindState() {
    NATIVE(LoadGameReWindStateQuorin)();
}
void VantorTessaro::EmulatorSetBramSavePath(const std::string& filePath) {
    NATIVE(SetBramSavePath)(filePath.c_str());
}

#undef NATIVE

}  // namespace emulation
