#pragma once

#include <optional>
#include <string>

#include "multiplayer/protocol/ProtoSerializer.h"

namespace multiplayer {

class RelayLink;

// The handler of one message group. procMessage returns false, with the reason in error, when the body
// does not decode as the message its command names.
class MessageGroupHandler {
  public:
    virtual ~MessageGroupHandler() = default;
    virtual bool procMessage(int command, const std::optional<Bytes>& body, std::string* error) = 0;
};

// Group 1: login, ping, status, pause, resume, leave, join and network checks. Main thread.
class SystemHandler final : public MessageGroupHandler {
  public:
    static constexpr int COMMAND_LOGIN = 0;
    static constexpr int COMMAND_PING = 1;
    static constexpr int COMMAND_MACHINE_STATUS_CHANGED = 2;
    static constexpr int COMMAND_MACHINE_PAUSE = 3;
    static constexpr int COMMAND_MACHINE_RESUME = 4;
    static constexpr int COMMAND_PLAYER_LEAVE = 5;
    static constexpr int COMMAND_PLAYER_JOIN = 6;
    static constexpr int COMMAND_UPLOAD_STATE = 7;
    static constexpr int COMMAND_NETWORK_CHECK = 8;

    explicit SystemHandler(RelayLink& multiManager) : multiManager_(multiManager) {}
    bool procMessage(int command, const std::optional<Bytes>& body, std::string* error) override;

  private:
    RelayLink& multiManager_;
};

// Group 0: frame updates and starts. Emulation thread.
class IngameHandler final : public MessageGroupHandler {
  public:
    static constexpr int COMMAND_FRAME_UPDATE = 0;
    static constexpr int COMMAND_READY = 1;
    static constexpr int COMMAND_START = 2;
    static constexpr int COMMAND_INPUT = 3;

    explicit IngameHandler(RelayLink& multiManager) : multiManager_(multiManager) {}
    bool procMessage(int command, const std::optional<Bytes>& body, std::string* error) override;

  private:
    RelayLink& multiManager_;
};

}  // namespace multiplayer
