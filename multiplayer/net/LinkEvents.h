#pragma once

#include <optional>
#include <string>
#include <variant>

#include "multiplayer/MultiEvent.h"
#include "multiplayer/protocol/ProtoSerializer.h"

namespace multiplayer {

// The match events that the relay link raises: the match's own events.
using LinkEvent = MultiEvent;

// What an event carries: nothing, a login answer, a cause, a machine status, whether the player named
// is this player, a player, or a frame number.
using LinkEventData =
    std::variant<std::monostate, proto::msg_system::LoginResponse, std::string,
                 proto::msg_system::MachineStatus, bool, proto::msg_system::PlayerInfo, int>;

// What the relay link needs of the match that owns it: event delivery and the lockstep frame buffer.
class RelayHost {
  public:
    virtual ~RelayHost() = default;
    // Delivers at once on the main thread; raised on another thread, queues the event alone.
    virtual void fire(LinkEvent event, LinkEventData data) = 0;
    // Delivers the events queued off the main thread (step 3 of the per-frame update).
    virtual void deliverQueuedEvents() {}
    // A frame update, with its frame info or none (emulation thread).
    virtual void FrameUpdate(const proto::msg_ingame::FrameInfo* info) = 0;
    // A start message (emulation thread).
    virtual void onCloudStart(int frame, const std::optional<Bytes>& state) = 0;
    // The other player left: the emulation thread must upload its state.
    virtual void setNeedBackupState(bool value) = 0;
};

}  // namespace multiplayer
