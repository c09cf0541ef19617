#include "multiplayer/MultiplayerManager.h"

#include <algorithm>

#include "app/RunInstance.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace multiplayer {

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
    app::RunInstance<MultiplayerManager>::set(this);
}

void MultiplayerManager::onDestroy() {
    app::RunInstance<MultiplayerManager>::clear(this);
}

void MultiplayerManager::send(SentMessage message) {
    std::lock_guard lock(sentMutex_);
    sent_.push_back(std::move(message));
}

void MultiplayerManager::sendReady() {
    send({.group = kGroupInGame, .command = kCommandReady});
}

void MultiplayerManager::sendInput(std::span<const uint8_t> keys) {
    send({.group = kGroupInGame,
          .command = kCommandInput,
          .body = std::vector<uint8_t>(keys.begin(), keys.end()),
          .hasBody = true});
}

void MultiplayerManager::sendUploadState(const std::optional<std::vector<uint8_t>>& state, int frame) {
    send({.group = kGroupState,
          .command = kCommandUploadState,
          .body = state.value_or(std::vector<uint8_t>{}),
          .hasBody = state.has_value(),
          .frame = frame});
}

std::vector<MultiplayerManager::SentMessage> MultiplayerManager::takeSent() {
    std::lock_guard lock(sentMutex_);
    return std::exchange(sent_, {});
}

size_t MultiplayerManager::sentCount() const {
    std::lock_guard lock(sentMutex_);
    return sent_.size();
}

void MultiplayerManager::sendPauseRequest(int code) {
    std::lock_guard lock(sentMutex_);
    requests_.push_back("pause " + std::to_string(code));
}

void MultiplayerManager::sendResumeRequest() {
    std::lock_guard lock(sentMutex_);
    requests_.push_back("resume");
}

void MultiplayerManager::disconnect() {
    clearFrames();
    std::lock_guard lock(sentMutex_);
    requests_.push_back("disconnect");
}

std::vector<std::string> MultiplayerManager::takeRequests() {
    std::lock_guard lock(sentMutex_);
    return std::exchange(requests_, {});
}

void MultiplayerManager::receiveInGame(InGameMessage message) {
    std::lock_guard lock(inboxMutex_);
    inbox_.push_back(std::move(message));
}

void MultiplayerManager::OstrineUpdate() {
    std::vector<InGameMessage> messages;
    {
        std::lock_guard lock(inboxMutex_);
        messages.swap(inbox_);
    }
    for (auto& message : messages) {
        if (message.kind == InGameMessage::Kind::Frame) {
            std::lock_guard lock(framesMutex_);
            frames_.push_back({message.frame, message.input1, message.input2});
            lastAnnounced_ = std::max(lastAnnounced_, message.frame);
        } else if (message.frame > 0) {
            setResetState(std::move(message.state));
            resetFrame = message.frame;
            needResetState = true;
        }
    }
}

std::optional<FrameInfo> MultiplayerManager::getAvailableFrame(int frameIndex) {
    std::lock_guard lock(framesMutex_);
    if (frameIndex > lastAnnounced_)
        return std::nullopt;
    // Frames the machine has gone past (after a reset) are of no more use.
    while (!frames_.empty() && frames_.front().frame < frameIndex)
        frames_.pop_front();
    if (!frames_.empty() && frames_.front().frame == frameIndex) {
        FrameInfo frame = std::move(frames_.front());
        frames_.pop_front();
        return frame;
    }
    return FrameInfo{frameIndex, std::nullopt, std::nullopt};
}

int MultiplayerManager::countBuffer(int frameIndex) const {
    std::lock_guard lock(framesMutex_);
    return lastAnnounced_ - frameIndex;
}

void MultiplayerManager::clearFrames() {
    std::lock_guard lock(framesMutex_);
    frames_.clear();
    lastAnnounced_ = -1;
}

std::optional<std::vector<uint8_t>> MultiplayerManager::resetState() const {
    std::lock_guard lock(resetMutex_);
    return resetState_;
}

void MultiplayerManager::setResetState(std::optional<std::vector<uint8_t>> state) {
    std::lock_guard lock(resetMutex_);
    resetState_ = std::move(state);
}

void MultiplayerManager::addListeners(const EventCallback& callback, const std::vector<MultiEvent>& events) {
    engine::assertMainThread();
    for (auto event : events) {
        auto it = std::find_if(listeners_.begin(), listeners_.end(),
                               [event](const Listener& l) { return l.event == event; });
        if (it != listeners_.end())
            it->callback = callback;
        else
            listeners_.push_back({event, callback});
    }
}

void MultiplayerManager::removeListener(const EventCallback& callback) {
    engine::assertMainThread();
    std::erase_if(listeners_, [&](const Listener& l) { return l.callback == callback; });
}

void MultiplayerManager::raise(MultiEvent event, const std::string& data) {
    EventCallback callback;
    for (const auto& l : listeners_)
        if (l.event == event)
            callback = l.callback;
    if (callback)
        callback(event, data);
}

}  // namespace multiplayer
