/*
 * Connects the relay connection to the match on two threads. On the main thread Update delivers
 * the connection's event, routes queued system messages through SystemHandler into the on...
 * methods, and runs the pinger; on the emulation thread OstrineUpdate routes in-game messages
 * through IngameHandler to FrameUpdate and doStart. The answers store what the relay said first
 * and fire the host's event afterwards, so that listeners read the new values. The room status is
 * shared by both threads and guarded by cloudStateLock_; the frame counts are atomics.
 */
#include "multiplayer/net/RelayLink.h"

#include <algorithm>

#include "engine/core/MainThread.h"
#include "toolkit/OstrineDebug.h"

namespace multiplayer {

namespace sy = proto::msg_system;
namespace ig = proto::msg_ingame;

namespace {
constexpr const char* kTag = "MULTIPLAYER";
}

RelayLink::RelayLink(RelayHost& host, const engine::Clock& clock) : host_(host) {
    // The constructing thread becomes the one isMainThread() compares against, so the link must be
    // made on the main thread.
    mainThread_ = std::this_thread::get_id();
    connection_ = std::make_unique<ConnectionManager>(clock, serializer_);
    // The handlers and the pinger only store the reference to this link during construction; none
    // of them calls back yet.
    systemHandler_ = std::make_unique<SystemHandler>(*this);
    ingameHandler_ = std::make_unique<IngameHandler>(*this);
    pinger_ = std::make_unique<Pinger>(*this, clock);
}

RelayLink::~RelayLink() {
    connection_->Disconnect(false);
}

// Returns a copy made under the lock, since doStart changes the status from the emulation thread.
std::optional<sy::MachineStatus> RelayLink::cloudState() const {
    std::lock_guard lock(cloudStateLock_);
    return cloudState_;
}

void RelayLink::setCloudState(std::optional<sy::MachineStatus> state) {
    std::lock_guard lock(cloudStateLock_);
    cloudState_ = std::move(state);
}

// The order matters. The connection's event goes out before the messages, so listeners hear of the
// connection before a login answer taken in the same update. The pinger runs last: a pong still in
// the queue clears isSending_ before the 3000 ms timeout is tested.
void RelayLink::Update() {
    engine::assertMainThread();
    connection_->checkTimeouts();
    deliverConnectionEvent();
    drainSystemQueue();
    host_.deliverQueuedEvents();
    pinger_->Update();
}

void RelayLink::deliverConnectionEvent() {
    switch (connection_->takeNetEvent()) {
        case NetworkEvent::CONNECTING:
            host_.fire(LinkEvent::CONNECTING, {});
            break;
        case NetworkEvent::CONNECTED:
            host_.fire(LinkEvent::CONNECTION_SUCCESS, {});
            break;
        case NetworkEvent::CONNECTION_FAILED:
            host_.fire(LinkEvent::CONNECTION_FAILED, {});
            break;
        case NetworkEvent::CONNECTION_LOST:
            host_.fire(LinkEvent::CONNECTION_LOST, {});
            break;
        case NetworkEvent::NONE:
            break;
    }
}

void RelayLink::drainSystemQueue() {
    for (const auto& message : connection_->getRcvMsgs()) {
        std::string error;
        if (!onNetworkReceive(message.groupId(), message.command(), message.buffer(), &error)) {
            MyClasses::OstrineDebug::LogError(kTag, "relay message " + std::to_string(message.groupId()) +
                                                        "/" + std::to_string(message.command()) +
                                                        " dropped: " + error);
        }
    }
}

bool RelayLink::OstrineUpdate() {
    for (const auto& message : connection_->getRcvOstrineMsgs()) {
        std::string error;
        if (!onNetworkReceive(message.groupId(), message.command(), message.buffer(), &error)) {
            MyClasses::OstrineDebug::LogError(kTag, "in-game relay message " +
                                                        std::to_string(message.command()) +
                                                        " does not decode, connection dropped: " + error);
            // Returning here also abandons the messages behind this one in the batch already taken
            // from the queue.
            connection_->Disconnect(true);
            return false;
        }
    }
    return true;
}

bool RelayLink::onNetworkReceive(int group, int command, const std::optional<Bytes>& body,
                                 std::string* error) {
    if (group == MessageGroup::INGAME)
        return ingameHandler_->procMessage(command, body, error);
    if (group == MessageGroup::SYSTEM)
        return systemHandler_->procMessage(command, body, error);
    MyClasses::OstrineDebug::Log(kTag, "relay message of group " + std::to_string(group) + " dropped");
    // An unknown group is no decode failure, so it does not cost the connection when it comes
    // through OstrineUpdate.
    return true;
}

void RelayLink::keepStatus(const sy::MachineStatus* machineStatus) {
    // An answer without a status leaves the last one in place, so that listeners always read one.
    if (machineStatus)
        setCloudState(*machineStatus);
}

// An absent id would read as the field's default and could match a playerId_ that no login has set
// yet, hence the has_playerid() test.
bool RelayLink::isThisPlayer(const sy::PlayerInfo* player) const {
    return player != nullptr && player->has_playerid() && player->playerid() == playerId_;
}

void RelayLink::onLoginSuccess(const sy::LoginResponse& response) {
    accessKey_ = response.accesscode();
    playerId_ = response.playerid();
    wattingSeconds_ = response.wattingseconds();
    keepStatus(response.has_machinestatus() ? &response.machinestatus() : nullptr);
    // sendLogin sends this token as its access code, so the next login presents what this answer
    // brought, unless setMultiToken replaces it.
    multiToken_ = response.reconnecttoken();
    // A count below 1 would move the announced frames backwards: such a login runs one frame per update.
    const int k = std::max(1, response.frameperupdate());
    // An answer of 4 gives framePerUpdate_ 4 and fasterFrame_ 3; an answer of 0 gives 1 and 0.
    framePerUpdate_ = k;
    fasterFrame_ = k - 1;
    host_.fire(LinkEvent::LOGIN_SUCCESS, response);
}

void RelayLink::onLoginFailed(const std::string& cause) {
    MyClasses::OstrineDebug::LogError(kTag, "relay refused the login: " + cause);
    host_.fire(LinkEvent::LOGIN_FAILED, cause);
}

void RelayLink::onStatusChange(const sy::MachineStatus* status) {
    // Unlike the pause and resume answers, this event carries the status itself, so without one
    // there is nothing to fire.
    if (!status) {
        MyClasses::OstrineDebug::LogError(kTag, "status message without a status ignored");
        return;
    }
    setCloudState(*status);
    host_.fire(LinkEvent::STATUS_CHANGED, *status);
}

void RelayLink::onCloudPause(sy::PauseStatusCode, const sy::PlayerInfo* player,
                             const sy::MachineStatus* machineStatus) {
    keepStatus(machineStatus);
    // The event carries only whether this player paused; a missing player counts as another one.
    host_.fire(LinkEvent::PLAYER_PAUSED, isThisPlayer(player));
}

void RelayLink::onCloudResume(const sy::PlayerInfo* player, const sy::MachineStatus* machineStatus) {
    keepStatus(machineStatus);
    host_.fire(LinkEvent::PLAYER_RESUMED, isThisPlayer(player));
}

void RelayLink::onPlayerLeave(const sy::PlayerInfo* player, const sy::MachineStatus* machineStatus) {
    keepStatus(machineStatus);
    // Set before the event, so the request for a state backup already stands when listeners run.
    host_.setNeedBackupState(true);
    // An empty PlayerInfo stands in for a missing one, so the event data always holds that type
    // and listeners need no second case.
    host_.fire(LinkEvent::PLAYER_LEAVE, player ? *player : sy::PlayerInfo());
}

void RelayLink::onPlayerJoin(const sy::PlayerInfo* player, const sy::MachineStatus* machineStatus) {
    keepStatus(machineStatus);
    host_.fire(LinkEvent::PLAYER_JOIN, player ? *player : sy::PlayerInfo());
}

void RelayLink::FrameUpdate(const ig::FrameInfo* info) {
    // From the handler, info points at a local of procMessage or is null, so the host must copy
    // what it needs before returning.
    host_.FrameUpdate(info);
}

void RelayLink::doStart(int frame, const std::optional<Bytes>& state) {
    // The host gets the frame and state before the status turns to running and the event is
    // raised. Off the main thread the event is only queued; a later Update delivers it.
    host_.onCloudStart(frame, state);
    {
        // One lock spans the test and the change, so a status set by the main thread in between is
        // not lost. The block ends before fire: a listener that calls cloudState() would otherwise
        // wait on a mutex this thread already holds.
        std::lock_guard lock(cloudStateLock_);
        if (!cloudState_)
            cloudState_.emplace();
        cloudState_->set_status(sy::STATE_RUNNING);
    }
    host_.fire(LinkEvent::INGAME_READY, frame);
}

// Passes the result through unchanged, so callers can still act on a failure; what only names the
// message in the log.
SendResult RelayLink::logged(SendResult result, const char* what) {
    if (!result)
        MyClasses::OstrineDebug::LogError(kTag, std::string(what) + " not sent: " + result.error);
    return result;
}

SendResult RelayLink::sendLogin(const std::string& gameId, int version) {
    sy::LoginRequest request;
    request.set_accesscode(multiToken_);
    request.set_gameid(gameId);
    request.set_version(version);
    return logged(connection_->sendMessage(MessageGroup::SYSTEM, SystemHandler::COMMAND_LOGIN, request),
                  "login");
}

SendResult RelayLink::sendReady() {
    return logged(connection_->sendMessage(MessageGroup::INGAME, IngameHandler::COMMAND_READY), "ready");
}

SendResult RelayLink::sendInput(ByteView keys) {
    ig::MessageInput input;
    input.set_input(keys.data(), keys.size());
    return logged(connection_->sendMessage(MessageGroup::INGAME, IngameHandler::COMMAND_INPUT, input),
                  "input");
}

SendResult RelayLink::sendPause(sy::PauseStatusCode status) {
    sy::MessagePauseRequest request;
    // A value outside the enum leaves the field unset, and the request is still sent.
    if (sy::PauseStatusCode_IsValid(status))
        request.set_status(status);
    return logged(
        connection_->sendMessage(MessageGroup::SYSTEM, SystemHandler::COMMAND_MACHINE_PAUSE, request),
        "pause request");
}

SendResult RelayLink::sendResume() {
    return logged(connection_->sendMessage(MessageGroup::SYSTEM, SystemHandler::COMMAND_MACHINE_RESUME,
                                           sy::MessageResumeRequest()),
                  "resume request");
}

// The frame goes along with the state, matching the pair that doStart receives when a start
// carries a state.
SendResult RelayLink::sendUploadState(ByteView state, int frame) {
    sy::UploadGameState upload;
    upload.set_frame(frame);
    upload.set_state(state.data(), state.size());
    return logged(connection_->sendMessage(MessageGroup::SYSTEM, SystemHandler::COMMAND_UPLOAD_STATE, upload),
                  "state upload");
}

SendResult RelayLink::sendPing(int64_t index, const std::optional<std::string>& payload) {
    sy::PingRequest request;
    // Pinger::onPong accepts an answer only if it brings this same index back.
    request.set_index(index);
    if (payload)
        request.set_payload(*payload);
    return logged(connection_->sendMessage(MessageGroup::SYSTEM, SystemHandler::COMMAND_PING, request),
                  "ping");
}

SendResult RelayLink::sendNetworkCheckResponse() {
    return logged(connection_->sendMessage(MessageGroup::SYSTEM, SystemHandler::COMMAND_NETWORK_CHECK),
                  "network check answer");
}

bool RelayLink::pingConnected() const {
    // Gates the pinger: while this is false no ping is sent and Pinger::number() reads 0.
    return connection_->state() == NetworkStatus::CONNECTED;
}

}  // namespace multiplayer
