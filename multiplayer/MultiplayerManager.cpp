/*
 * Ties one relay link to the game: it passes connection calls and sends to the link, spreads the
 * link's events to listeners, and buffers lockstep frames for the emulation. Events raised on the
 * main thread go straight to their listener, others wait in a queue. Frames come from the link or
 * from the local inbox, raise the last announced index, and are taken out one index at a time by
 * getAvailableFrame. Separate locks guard events, journal, inbox, frames and reset state. awake
 * creates the link, so most calls need it to have run first.
 */
#include "multiplayer/MultiplayerManager.h"

#include <algorithm>

#include "app/RunInstance.h"
#include "backend/BackendRecords.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "multiplayer/net/RelayLink.h"

namespace multiplayer {

namespace sy = proto::msg_system;

// Constructor and destructor are defined here because the header only forward-declares RelayLink,
// and destroying the unique_ptr to it needs the complete type.
MultiplayerManager::MultiplayerManager() = default;

MultiplayerManager::~MultiplayerManager() = default;

// Gives null when there is no current world, so callers must check. Otherwise a missing manager is
// created, and awake records it in RunInstance, where later calls find it.
MultiplayerManager* MultiplayerManager::Instance() {
    if (auto* manager = app::RunInstance<MultiplayerManager>::get())
        return manager;
    if (!engine::World::hasCurrent())
        return nullptr;
    auto& world = engine::World::current();
    auto& object = engine::SceneObject::create("MultiplayerManager");
    world.dontDestroyOnLoad(object);
    return &object.addComponent<MultiplayerManager>();
}

void MultiplayerManager::awake() {
    // Recorded again here because the main-thread test compares against the thread that runs
    // awake, whichever one constructed the object.
    mainThread_ = std::this_thread::get_id();
    link_ = std::make_unique<RelayLink>(*this, world().clock());
    app::RunInstance<MultiplayerManager>::set(this);
}

void MultiplayerManager::update() {
    if (link_)
        link_->Update();
}

void MultiplayerManager::onDestroy() {
    // Without awake there is no link, and Disconnect would dereference a null pointer.
    if (link_)
        Disconnect(false);
    app::RunInstance<MultiplayerManager>::clear(this);
}

// ---- Listeners ----

void MultiplayerManager::addListeners(const EventCallback& callback, const std::vector<MultiEvent>& events) {
    engine::assertMainThread();
    // The map holds one callback per event, so registering a second one for the same event
    // replaces the first.
    for (auto event : events)
        listeners_[event] = callback;
}

void MultiplayerManager::removeListener(const EventCallback& callback) {
    engine::assertMainThread();
    std::erase_if(listeners_, [&](const auto& entry) { return entry.second == callback; });
}

void MultiplayerManager::removeListener(MultiEvent event) {
    engine::assertMainThread();
    listeners_.erase(event);
}

// Removes the entry only if it still holds this callback, so a listener that has since been
// replaced cannot take out its successor.
void MultiplayerManager::removeListener(MultiEvent event, const EventCallback& callback) {
    engine::assertMainThread();
    if (auto it = listeners_.find(event); it != listeners_.end() && it->second == callback)
        listeners_.erase(it);
}

// The login's seconds are read before the thread is checked, because the queue keeps only the
// event and the response would be lost on another thread.
void MultiplayerManager::fire(MultiEvent event, LinkEventData data) {
    if (event == MultiEvent::LOGIN_SUCCESS) {
        if (const auto* login = std::get_if<sy::LoginResponse>(&data))
            wattingSeconds = login->wattingseconds();
    }
    if (isMainThread()) {
        doFire(event, data);
        return;
    }
    std::lock_guard lock(eventLock_);
    events_.push_back(event);
}

void MultiplayerManager::doFire(MultiEvent event, const LinkEventData& data) {
    auto it = listeners_.find(event);
    if (it == listeners_.end())
        return;
    // A copy: the listener may remove itself, or every listener, while it runs.
    EventCallback callback = it->second;
    callback(event, data);
}

void MultiplayerManager::deliverQueuedEvents() {
    // Taken out under the lock and delivered outside it: a listener may disconnect, which empties the
    // queue under the same lock.
    std::vector<MultiEvent> events;
    {
        std::lock_guard lock(eventLock_);
        events.swap(events_);
    }
    // Queued events arrive with default data. If a listener calls Disconnect during the first of
    // two events, the second is still in this local list but finds no listener left and is
    // skipped.
    for (auto event : events)
        doFire(event, {});
}

// ---- The match ----

void MultiplayerManager::onLoobyResult(const Brenwick::LoobyDataResult& result) {
    // The token is stored before connecting, so the link already holds it when the connection
    // starts.
    setMultiToken(result.token);
    Connect(result.domain, result.port);
}

// An attempt already under way is left alone and the new address is ignored. An open connection is
// closed without an event and its queued events are dropped, but the listeners stay registered,
// unlike in Disconnect.
void MultiplayerManager::Connect(const std::string& domain, int port) {
    engine::assertMainThread();
    auto& c = link_->connection();
    if (c.state() == NetworkStatus::CONNECTING)
        return;
    if (c.state() == NetworkStatus::CONNECTED) {
        c.Disconnect(false);
        std::lock_guard lock(eventLock_);
        events_.clear();
    }
    // Cleared before the connection is opened, so that frames of the new match cannot be wiped
    // along with the old ones.
    clearFrames();
    c.Connect(domain, port);
    sy::MachineStatus init;
    init.set_status(sy::STATE_INIT);
    // Replaces the status of the previous room, which cloudState would otherwise keep returning.
    link_->setCloudState(init);
}

// Follows the same steps as Connect but names no address, leaving the target to the connection.
void MultiplayerManager::Reconnect() {
    engine::assertMainThread();
    auto& c = link_->connection();
    if (c.state() == NetworkStatus::CONNECTING)
        return;
    if (c.state() == NetworkStatus::CONNECTED) {
        c.Disconnect(false);
        std::lock_guard lock(eventLock_);
        events_.clear();
    }
    clearFrames();
    c.Reconnect();
    sy::MachineStatus init;
    init.set_status(sy::STATE_INIT);
    link_->setCloudState(init);
}

void MultiplayerManager::Disconnect(bool fireEvent) {
    engine::assertMainThread();
    // The connection closes while the listeners are still registered, so an event asked for by
    // fireEvent can reach them; only then are they removed and the queue emptied.
    link_->connection().Disconnect(fireEvent);
    clearFrames();
    listeners_.clear();
    std::lock_guard lock(eventLock_);
    events_.clear();
}

sy::MachineStatus MultiplayerManager::cloudState() const {
    if (auto state = link_->cloudState())
        return *state;
    return {};
}

const std::string& MultiplayerManager::accessKey() const {
    return link_->accessKey();
}

void MultiplayerManager::setAccessKey(std::string value) {
    link_->setAccessKey(std::move(value));
}

const std::string& MultiplayerManager::multiToken() const {
    return link_->multiToken();
}

void MultiplayerManager::setMultiToken(std::string value) {
    link_->setMultiToken(std::move(value));
}

const std::string& MultiplayerManager::playerId() const {
    return link_->playerId();
}

void MultiplayerManager::setPlayerId(std::string value) {
    link_->setPlayerId(std::move(value));
}

int MultiplayerManager::framePerUpdate() const {
    return link_->framePerUpdate();
}

int MultiplayerManager::fasterFrame() const {
    return link_->fasterFrame();
}

ConnectionManager& MultiplayerManager::connection() {
    return link_->connection();
}

Pinger& MultiplayerManager::pinger() {
    return link_->pinger();
}

// ---- Sends ----

bool MultiplayerManager::journal(SentMessage message, bool written) {
    message.written = written;
    std::lock_guard lock(sentMutex_);
    sent_.push_back(std::move(message));
    while (sent_.size() > kSentJournal)
        sent_.pop_front();
    return written;
}

// Logins are not entered in the journal, unlike the other sends.
bool MultiplayerManager::sendLogin(const std::string& gameId, int version) {
    return static_cast<bool>(link_->sendLogin(gameId, version));
}

bool MultiplayerManager::sendReady() {
    bool written = static_cast<bool>(link_->sendReady());
    return journal({.group = kGroupInGame, .command = kCommandReady}, written);
}

bool MultiplayerManager::sendInput(std::span<const uint8_t> keys) {
    bool written = static_cast<bool>(link_->sendInput(ByteView(keys.data(), keys.size())));
    return journal({.group = kGroupInGame,
                    .command = kCommandInput,
                    .body = std::vector<uint8_t>(keys.begin(), keys.end()),
                    .hasBody = true},
                   written);
}

bool MultiplayerManager::sendPause(sy::PauseStatusCode status) {
    bool written = static_cast<bool>(link_->sendPause(status));
    // The group has to be recorded too, since command 3 is an input in the in-game group and a
    // pause in the state group.
    return journal({.group = kGroupState, .command = kCommandPause, .frame = static_cast<int>(status)},
                   written);
}

bool MultiplayerManager::sendResume() {
    bool written = static_cast<bool>(link_->sendResume());
    return journal({.group = kGroupState, .command = kCommandResume}, written);
}

bool MultiplayerManager::sendUploadState(const std::optional<std::vector<uint8_t>>& state, int frame) {
    const std::vector<uint8_t> empty;
    // Both choices are const lvalues, so this binds a reference without copying the state. A
    // missing state is sent as zero bytes, and only hasBody in the journal tells it from an empty
    // one.
    const auto& bytes = state ? *state : empty;
    bool written = static_cast<bool>(link_->sendUploadState(ByteView(bytes.data(), bytes.size()), frame));
    return journal({.group = kGroupState,
                    .command = kCommandUploadState,
                    .body = bytes,
                    .hasBody = state.has_value(),
                    .frame = frame},
                   written);
}

std::vector<MultiplayerManager::SentMessage> MultiplayerManager::takeSent() {
    std::lock_guard lock(sentMutex_);
    std::vector<SentMessage> out(std::make_move_iterator(sent_.begin()),
                                 std::make_move_iterator(sent_.end()));
    sent_.clear();
    return out;
}

// ---- Lockstep frame buffer ----

void MultiplayerManager::receiveInGame(InGameMessage message) {
    std::lock_guard lock(inboxMutex_);
    inbox_.push_back(std::move(message));
}

void MultiplayerManager::OstrineUpdate() {
    if (link_)
        link_->OstrineUpdate();
    std::vector<InGameMessage> messages;
    {
        std::lock_guard lock(inboxMutex_);
        // Swapped out under the lock and handled outside it, so receiveInGame is not blocked while
        // the frame buffer is being changed.
        messages.swap(inbox_);
    }
    for (auto& message : messages) {
        if (message.kind == InGameMessage::Kind::Frame)
            announceLocally(message);
        else
            restartFrames(message.frame, std::move(message.state));
    }
}

// The message carries its own index, and one without inputs only raises the limit. Inputs must be
// fed in ascending order, because getAvailableFrame looks only at the head of the queue.
void MultiplayerManager::announceLocally(const InGameMessage& message) {
    std::lock_guard lock(bufferLock_);
    if (message.input1 || message.input2)
        frameDatas_.push_back({message.frame, message.input1, message.input2});
    maxFrame_ = std::max(maxFrame_, message.frame);
}

// Each call announces one frame plus the link's faster count, with the inputs placed on the first
// of them. With a limit of 10 and a faster count of 2, the inputs go to frame 11 and the limit
// becomes 13. A null info moves the limit without queuing anything.
void MultiplayerManager::FrameUpdate(const proto::msg_ingame::FrameInfo* info) {
    const int faster = fasterFrame();
    std::lock_guard lock(bufferLock_);
    maxFrame_ += 1;
    if (info) {
        FrameInfo frame{maxFrame_, std::nullopt, std::nullopt};
        auto keys = [](const std::string& bytes) {
            Keys out{};
            // Copies at most 13 bytes: shorter input leaves the remaining keys at zero, longer
            // input is cut.
            std::copy_n(bytes.begin(), std::min(bytes.size(), out.size()), out.begin());
            return out;
        };
        if (info->has_input1())
            frame.input1 = keys(info->input1());
        if (info->has_input2())
            frame.input2 = keys(info->input2());
        frameDatas_.push_back(std::move(frame));
    }
    maxFrame_ += faster;
}

void MultiplayerManager::onCloudStart(int frame, const std::optional<Bytes>& state) {
    std::optional<std::vector<uint8_t>> bytes;
    if (state)
        bytes.emplace(state->begin(), state->end());
    restartFrames(frame, std::move(bytes));
}

// Drops all queued inputs and sets the limit anew, so a start at 120 with a faster count of 2
// allows frames up to 122. A start at 0 requests no state reset.
void MultiplayerManager::restartFrames(int frame, std::optional<std::vector<uint8_t>> state) {
    const int faster = fasterFrame();
    std::lock_guard lock(bufferLock_);
    frameDatas_.clear();
    maxFrame_ = frame + faster;
    if (frame > 0) {
        resetFrame = frame;
        // Takes resetMutex_ while bufferLock_ is held, so code holding resetMutex_ must not go on
        // to take bufferLock_, or the two could deadlock.
        setResetState(std::move(state));
        // Set last, so a thread that sees the flag finds the matching frame and state already
        // stored.
        needResetState = true;
    }
}

// An empty result means the emulation has to wait. With a limit of 13 and inputs queued at 11,
// index 10 gives a frame without inputs, 11 gives the queued one, 12 again one without, and 14
// nothing.
std::optional<FrameInfo> MultiplayerManager::getAvailableFrame(int frameIndex) {
    std::lock_guard lock(bufferLock_);
    if (frameIndex > maxFrame_)
        return std::nullopt;
    // Inputs that took effect below the index (a start at 0 that left the emulation ahead of it) are of
    // no more use; left at the head they would hold back every later one.
    while (!frameDatas_.empty() && frameDatas_.front().frame < frameIndex)
        frameDatas_.pop_front();
    if (!frameDatas_.empty() && frameDatas_.front().frame == frameIndex) {
        FrameInfo frame = std::move(frameDatas_.front());
        frameDatas_.pop_front();
        return frame;
    }
    return FrameInfo{frameIndex, std::nullopt, std::nullopt};
}

// With a limit of 13 and index 10 this gives 3; it is negative once the index has passed the
// limit.
int MultiplayerManager::countBuffer(int frameIndex) const {
    std::lock_guard lock(bufferLock_);
    return maxFrame_ - frameIndex;
}

int MultiplayerManager::maxFrame() const {
    std::lock_guard lock(bufferLock_);
    return maxFrame_;
}

void MultiplayerManager::clearFrames() {
    std::lock_guard lock(bufferLock_);
    frameDatas_.clear();
    // At -1 even frame 0 lies beyond the limit, so nothing is handed out until a frame is
    // announced.
    maxFrame_ = -1;
    needResetState = false;
}

// Returns a copy made under the lock, so the caller can go on using it while a new start replaces
// the stored state.
std::optional<std::vector<uint8_t>> MultiplayerManager::resetState() const {
    std::lock_guard lock(resetMutex_);
    return resetState_;
}

void MultiplayerManager::setResetState(std::optional<std::vector<uint8_t>> state) {
    std::lock_guard lock(resetMutex_);
    resetState_ = std::move(state);
}

}  // namespace multiplayer
