/*
 * Runs a game machine frame by frame and hands out its picture, sound, rewind history and saved
 * memory. update, updateInMicro and updateSinglePlay all go through step, which runs, records and
 * renders one frame under mutex_ and delivers the sound after releasing it. Pacing and the sound
 * sink have locks of their own, so waiting for a frame does not block other calls. Files are read
 * and written without mutex_; session_ then shows whether the game changed meanwhile. After
 * startGame, loadBattery has to settle the battery file before saveBattery will write it.
 */
#include "platform/quorin/Core.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/quorin/BigEndian.h"
#include "platform/quorin/FileIo.h"
#include "platform/quorin/SaveFiles.h"

namespace quorin {

namespace {
constexpr size_t kMaxSaveFileBytes = 4u << 20;
constexpr size_t kMaxBatteryFileBytes = 1u << 20;
constexpr int32_t kMaxRewindSeconds = 600;

// The copies carry no size or stride of their own, so only a buffer of exactly the machine's frame
// size is accepted.
bool isFrameSize(const uint8_t* rgb, int32_t width, int32_t height) {
    return rgb && width == state::kWidth && height == state::kHeight;
}
}  // namespace

Core::Core(TimeSource& time)
    : time_(time), rewind_(state::kSize), frame_(Machine::kFrameBytes, 0), pacer_(time) {}

// Puts everything back to the state without a game, except the sound sink, which stays attached.
void Core::init() {
    std::lock_guard lock(mutex_);
    machine_.unload();
    keys_ = {};
    latched_ = {};
    setSinceFrame_ = {};
    framesRun_ = 0;
    lastFrameKeys_ = {};
    machine_.setKeys(0, {});
    machine_.setKeys(1, {});
    machine_.setSixButton(false);
    rewind_.configure(0);
    std::fill(frame_.begin(), frame_.end(), 0);
    batteryPath_.clear();
    batteryLoaded_ = false;
    // A loadBattery or loadGame that is reading its file right now sees the new number and drops
    // its result.
    ++session_;
    paused_ = false;
    soundOn_ = false;
    focused_ = true;
    background_ = false;
    pacerRestart_ = true;
    soundSamples_ = 0;
}

// The battery memory is not written here; to keep it, call saveBattery first.
void Core::shutDown() {
    init();
}

void Core::setBatteryPath(std::string path) {
    std::lock_guard lock(mutex_);
    batteryPath_ = std::move(path);
    // The file at the new path has not been looked at yet, so saveBattery must not overwrite it.
    batteryLoaded_ = false;
}

bool Core::startGame(const uint8_t* data, int32_t size) {
    if (!data || size <= 0)
        return false;
    std::lock_guard lock(mutex_);
    if (!machine_.boot(std::span(data, static_cast<size_t>(size)))) {
        logLine("the ROM image is not valid; nothing started");
        return false;
    }
    ++session_;
    batteryLoaded_ = false;
    // The history holds states of the game before; it starts again from the freshly booted one.
    restartHistoryLocked();
    renderLocked();
    pacerRestart_ = true;
    return true;
}

// Works in three steps: note path, game and session under the lock, read the file without it, then
// lock again and apply the result. batteryLoaded_ is the permission for saveBattery to overwrite
// the file, so each outcome below decides whether to grant it.
void Core::loadBattery() {
    std::string path;
    uint32_t gameId = 0;
    uint64_t session = 0;
    {
        std::lock_guard lock(mutex_);
        if (!machine_.loaded() || batteryPath_.empty())
            return;
        path = batteryPath_;
        gameId = machine_.gameId();
        session = session_;
    }
    ReadResult file = readWholeFile(path, kMaxBatteryFileBytes);
    std::lock_guard lock(mutex_);
    // Even a restart of the same game counts as a change here, since startGame always takes a new
    // session number once the boot succeeds.
    if (session_ != session || batteryPath_ != path)
        return;
    // A first start: there is no file to lose, so saving is allowed.
    if (file.status == ReadStatus::Missing) {
        batteryLoaded_ = true;
        return;
    }
    if (file.status == ReadStatus::Failed) {
        // Unreadable is not the same as absent: keep the file from being overwritten.
        logLine("cannot read the battery memory file " + path);
        return;
    }
    switch (checkBattery(file.bytes, gameId, state::kBatterySize)) {
        case BatteryCheck::Ok: {
            auto payload = batteryPayload(file.bytes);
            // Relies on checkBattery having held the payload to kBatterySize; the copy makes no
            // check of its own.
            std::copy(payload.begin(), payload.end(), machine_.battery().begin());
            batteryLoaded_ = true;
            break;
        }
        case BatteryCheck::Damaged:
            logLine("the battery memory file is damaged; starting with fresh memory");
            batteryLoaded_ = true;
            break;
        case BatteryCheck::OtherGame:
            logLine("the battery memory file belongs to another game; left alone");
            // batteryLoaded_ is not set, so this load does not allow the other game's file to be
            // overwritten.
            break;
    }
}

void Core::saveBattery() {
    std::string path;
    std::vector<uint8_t> file;
    {
        std::lock_guard lock(mutex_);
        if (!machine_.loaded() || !batteryLoaded_ || batteryPath_.empty())
            return;
        path = batteryPath_;
        // Encoded under the lock, so the file shows the memory between two frames and never
        // halfway through one.
        file = encodeBattery(machine_.gameId(), machine_.battery());
    }
    if (!writeFileAtomic(path, file))
        logLine("cannot write the battery memory file " + path);
}

void Core::update() {
    bool runnable;
    {
        std::lock_guard lock(mutex_);
        runnable = machine_.loaded() && !paused_;
    }
    if (!runnable) {
        // Time spent idle must not count towards the next frame's pacing. The sleep keeps a
        // caller's loop from spinning.
        pacerRestart_ = true;
        time_.sleepFor(kIdleWait);
        return;
    }
    {
        // mutex_ is free during the wait, so keys or a pause can still arrive; step therefore
        // checks for a game and a pause again.
        std::lock_guard pacing(pacerMutex_);
        // Reads and clears the request in one step, so one made by another thread just afterwards
        // is kept for the next update.
        if (pacerRestart_.exchange(false))
            pacer_.restart();
        pacer_.waitForNextFrame();
    }
    step(true);
}

// Runs a frame even while paused, unlike update and updateSinglePlay. The sleep is capped at
// kMaxSpendMicros, and zero or less means none.
void Core::updateInMicro(int32_t micros) {
    step(false);
    if (micros > 0)
        time_.sleepFor(std::chrono::microseconds(std::min(micros, kMaxSpendMicros)));
}

void Core::updateSinglePlay() {
    step(true);
}

void Core::step(bool honourPause) {
    std::array<int16_t, SoundChip::kSamplesPerFrame> sound;
    bool audible = false;
    {
        std::lock_guard lock(mutex_);
        if (!machine_.loaded() || (honourPause && paused_))
            return;
        machine_.runFrame();
        ++framesRun_;
        // Taken before the keys are set back below, so it includes presses that were held over for
        // this frame.
        lastFrameKeys_ = machine_.keys(0);
        // The frame has seen every press; from now on the keys are what they are.
        latched_ = keys_;
        setSinceFrame_ = {};
        machine_.setKeys(0, keys_[0]);
        machine_.setKeys(1, keys_[1]);
        // Frames that updateInMicro runs during a pause stay out of the history.
        if (rewind_.enabled() && !paused_)
            rewind_.record(machine_.state());
        renderLocked();
        audible = soundAudibleLocked();
        // Copied out because the machine's own samples may change as soon as the lock is released.
        if (audible)
            std::copy(machine_.lastSamples().begin(), machine_.lastSamples().end(), sound.begin());
    }
    if (audible)
        deliverSound(sound);
}

// Counts frames since init; startGame and loading a state do not set it back. lastKeys may be
// null, and is read under the same lock so that it belongs to the last frame counted.
uint64_t Core::framesRun(KeyArray* lastKeys) const {
    std::lock_guard lock(mutex_);
    if (lastKeys)
        *lastKeys = lastFrameKeys_;
    return framesRun_;
}

// As with the other methods ending in Locked, the caller must already hold mutex_.
void Core::renderLocked() {
    Machine::renderFrame(machine_.state(), frame_.data());
}

void Core::restartHistoryLocked() {
    rewind_.clear();
    // The current state becomes the first entry, so the history reaches back to the moment of the
    // restart.
    if (rewind_.enabled() && machine_.loaded())
        rewind_.record(machine_.state());
}

bool Core::soundAudibleLocked() const {
    return soundOn_ && focused_ && !background_ && !paused_;
}

void Core::deliverSound(std::span<const int16_t> samples) {
    soundSamples_ += samples.size();
    // Held while the sink runs, so once setSoundSink returns on another thread, the old sink is no
    // longer in use.
    std::lock_guard lock(sinkMutex_);
    if (sink_)
        sink_(samples.data(), static_cast<int32_t>(samples.size()), SoundChip::kSampleRate, sinkUser_);
}

void Core::setSoundSink(SoundSink sink, void* user) {
    std::lock_guard lock(sinkMutex_);
    sink_ = sink;
    sinkUser_ = user;
}

bool Core::copyFrame(uint8_t* rgb, int32_t width, int32_t height) {
    if (!isFrameSize(rgb, width, height))
        return false;
    std::lock_guard lock(mutex_);
    std::memcpy(rgb, frame_.data(), frame_.size());
    return true;
}

bool Core::copyRewindFrame(uint8_t* rgb, int32_t width, int32_t height) {
    if (!isFrameSize(rgb, width, height))
        return false;
    std::lock_guard lock(mutex_);
    // Each call steps further back and draws only into the caller's buffer. The machine and frame_
    // stay where they were until continueFromRewind.
    if (!machine_.loaded() || !rewind_.stepBack(kRewindFramesPerStep))
        return false;
    Machine::renderFrame(rewind_.playbackState(), rgb);
    return true;
}

void Core::copyFirstPixel(uint8_t* rgb) {
    if (!rgb)
        return;
    std::lock_guard lock(mutex_);
    std::memcpy(rgb, frame_.data(), 3);
}

void Core::setupRewind(int32_t seconds) {
    std::lock_guard lock(mutex_);
    // A negative length counts as 0 and 900 seconds as 600. Any change of length also drops the
    // history so far.
    int32_t kept = std::clamp(seconds, 0, kMaxRewindSeconds);
    rewind_.configure(static_cast<size_t>(kept) * FramePacer::kFramesPerSecond);
    restartHistoryLocked();
}

// Makes the state reached by copyRewindFrame the current one. It has to come before resume, which
// stops the playback and so leaves nothing to continue from.
void Core::continueFromRewind() {
    std::lock_guard lock(mutex_);
    if (!rewind_.playing())
        return;
    auto reached = rewind_.continueFromPlayback();
    machine_.restore(reached);
    renderLocked();
}

void Core::setKeys(const uint8_t* player1, const uint8_t* player2) {
    std::lock_guard lock(mutex_);
    const uint8_t* players[2] = {player1, player2};
    for (int i = 0; i < 2; ++i) {
        // A null pointer leaves that player's keys as they are.
        if (!players[i])
            continue;
        KeyArray& keys = keys_[static_cast<size_t>(i)];
        std::memcpy(keys.data(), players[i], keys.size());
        // A press shorter than a frame still reaches the next frame: every key set since the last frame
        // is held for it.
        KeyArray& latched = latched_[static_cast<size_t>(i)];
        bool& fresh = setSinceFrame_[static_cast<size_t>(i)];
        // A key set to 1 and then to 0 before the next frame gives 1, then 1 | 0 = 1, so the frame
        // still sees it; after that frame the key falls back to 0. The first call after a frame
        // replaces the old values, so a released key does not stay held.
        for (size_t k = 0; k < keys.size(); ++k)
            latched[k] = fresh ? static_cast<uint8_t>(latched[k] | keys[k]) : keys[k];
        fresh = true;
        machine_.setKeys(i, latched);
    }
}

void Core::setSixButton(bool on) {
    std::lock_guard lock(mutex_);
    machine_.setSixButton(on);
}

void Core::pause() {
    std::lock_guard lock(mutex_);
    paused_ = true;
}

void Core::resume() {
    std::lock_guard lock(mutex_);
    paused_ = false;
    // Leaves a rewind without taking it up: the game goes on from where the machine stands.
    rewind_.stopPlayback();
    pacerRestart_ = true;
}

void Core::enterBackground() {
    std::lock_guard lock(mutex_);
    // Only silences the sound; frames go on running unless pause is called too.
    background_ = true;
}

void Core::enterForeground() {
    std::lock_guard lock(mutex_);
    background_ = false;
}

void Core::enableSound(bool on) {
    std::lock_guard lock(mutex_);
    soundOn_ = on;
}

void Core::setFocus(bool focused) {
    std::lock_guard lock(mutex_);
    focused_ = focused;
}

bool Core::saveGame(const std::string& path) {
    std::vector<uint8_t> file;
    {
        std::lock_guard lock(mutex_);
        if (!machine_.loaded())
            return false;
        file = encodeSaveState(machine_.gameId(), machine_.state());
    }
    if (file.empty() || !writeFileAtomic(path, file)) {
        logLine("cannot write the save-state file " + path);
        return false;
    }
    return true;
}

// crc must equal the running game's id bit for bit, so an id of 0xFFFFFFFF is passed as -1. The
// running game is left alone unless the file passes the checks.
bool Core::loadGame(const std::string& path, int32_t crc) {
    uint32_t gameId = 0;
    uint64_t session = 0;
    {
        std::lock_guard lock(mutex_);
        if (!machine_.loaded())
            return false;
        gameId = machine_.gameId();
        session = session_;
    }
    if (static_cast<uint32_t>(crc) != gameId) {
        logLine("the value given with the save names another game; not loaded");
        return false;
    }
    ReadResult file = readWholeFile(path, kMaxSaveFileBytes);
    if (file.status != ReadStatus::Ok)
        return false;
    auto loaded = decodeSaveState(file.bytes, gameId, state::kSize);
    if (!loaded) {
        logLine("not a save state of this game, or damaged: " + path);
        return false;
    }
    std::lock_guard lock(mutex_);
    // Another game may have started during the read, and the decoded state would not belong to it.
    if (session_ != session || !machine_.restore(*loaded))
        return false;
    restartHistoryLocked();
    renderLocked();
    return true;
}

// out needs room for state::kSize bytes. They are written even without a game, so the result tells
// whether they mean anything.
bool Core::getState(uint8_t* out) {
    if (!out)
        return false;
    std::lock_guard lock(mutex_);
    std::memcpy(out, machine_.state().data(), state::kSize);
    return machine_.loaded();
}

bool Core::setState(const uint8_t* in) {
    if (!in)
        return false;
    std::lock_guard lock(mutex_);
    // The span takes its length on trust: in must point to at least state::kSize bytes.
    if (!machine_.restore(std::span(in, state::kSize)))
        return false;
    restartHistoryLocked();
    renderLocked();
    return true;
}

// Reads 2 or 4 bytes, highest first. Bytes 0x12 0x34 give 0x1234 = 4660, or 1234 with isDecimal,
// which takes each half byte as a digit. A short is not sign-extended: 0xFFFF gives 65535.
int32_t Core::getValue(uint32_t address, bool isShort, bool isDecimal) {
    std::lock_guard lock(mutex_);
    int bytes = isShort ? 2 : 4;
    uint32_t raw = 0;
    for (int i = 0; i < bytes; ++i)
        raw = raw << 8 | machine_.read(address + static_cast<uint32_t>(i));
    if (!isDecimal)
        return static_cast<int32_t>(raw);
    int32_t value = 0;
    for (int shift = (bytes * 8) - 4; shift >= 0; shift -= 4)
        value = value * 10 + static_cast<int32_t>((raw >> shift) & 15);
    return value;
}

// Writes the highest byte first, as getValue reads it: 0x1234 as a short puts 0x12 at address and
// 0x34 after it. The upper half of value is ignored for a short. The picture is not redrawn here.
void Core::writeValue(uint32_t address, uint32_t value, bool isShort) {
    std::lock_guard lock(mutex_);
    int bytes = isShort ? 2 : 4;
    for (int i = 0; i < bytes; ++i)
        machine_.write(address + static_cast<uint32_t>(i),
                       static_cast<uint8_t>(value >> (8 * (bytes - 1 - i))));
}

uint8_t Core::getByte(uint32_t address) {
    std::lock_guard lock(mutex_);
    return machine_.read(address);
}

void Core::writeByte(uint32_t address, uint8_t value) {
    std::lock_guard lock(mutex_);
    machine_.write(address, value);
}

uint8_t Core::getRom(uint32_t address) {
    std::lock_guard lock(mutex_);
    return machine_.romByte(address);
}

void Core::writeRom(uint32_t address, uint8_t value) {
    std::lock_guard lock(mutex_);
    machine_.patchRom(address, value);
}

bool Core::running() const {
    std::lock_guard lock(mutex_);
    return machine_.loaded();
}

bool Core::paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

uint32_t Core::frameCounter() const {
    std::lock_guard lock(mutex_);
    return machine_.frameCounter();
}

size_t Core::rewindMemoryBytes() const {
    std::lock_guard lock(mutex_);
    return rewind_.memoryBytes();
}

size_t Core::rewindFrames() const {
    std::lock_guard lock(mutex_);
    return rewind_.frames();
}

}  // namespace quorin
