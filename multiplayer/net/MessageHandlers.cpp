/*
 * Maps the command numbers of the two relay message groups onto calls of RelayLink. A handler
 * decodes the body into the message its command names, then passes plain values or pointers on to
 * the link, which keeps the state and raises the events. False means only that a body did not
 * decode; a command with no case is logged and answered with true. The link treats that false
 * differently per group: a system message is dropped alone, an in-game one ends the connection.
 */
#include "multiplayer/net/MessageHandlers.h"

#include "toolkit/OstrineDebug.h"
#include "multiplayer/net/RelayLink.h"

namespace multiplayer {

namespace sy = proto::msg_system;
namespace ig = proto::msg_ingame;

namespace {

// The view points into the body's own storage, so it must not outlive the body.
ByteView view(const std::optional<Bytes>& body) {
    return body ? ByteView(body->data(), body->size()) : ByteView();
}

// A missing body decodes as an empty one: the message holds its defaults.
template <class T>
bool decode(const RelayLink& link, const std::optional<Bytes>& body, T& into, std::string* error) {
    return link.serializer().Deserialize(view(body), into, error);
}

// Tells an absent field from an empty one: player() alone would return a default instance when the
// field is not set. The pointer leads into m, so whoever receives it must copy what it keeps
// beyond the call.
template <class T>
const sy::PlayerInfo* playerOf(const T& m) {
    return m.has_player() ? &m.player() : nullptr;
}

// Null for an absent status lets RelayLink::keepStatus hold on to the last one instead of
// overwriting it with defaults.
template <class T>
const sy::MachineStatus* statusOf(const T& m) {
    return m.has_machinestatus() ? &m.machinestatus() : nullptr;
}

}  // namespace

bool SystemHandler::procMessage(int command, const std::optional<Bytes>& body, std::string* error) {
    switch (command) {
        case COMMAND_LOGIN: {
            sy::LoginResponse response;
            if (!decode(multiManager_, body, response, error))
                return false;
            // The cause is read only on a refusal; a successful answer is handed on whole.
            if (response.result())
                multiManager_.onLoginSuccess(response);
            else
                multiManager_.onLoginFailed(response.cause());
            return true;
        }
        case COMMAND_PING: {
            sy::PingResponse response;
            if (!decode(multiManager_, body, response, error))
                return false;
            multiManager_.pinger().onPong(response);
            return true;
        }
        case COMMAND_MACHINE_STATUS_CHANGED: {
            sy::MessageMachineStatusChanged changed;
            if (!decode(multiManager_, body, changed, error))
                return false;
            multiManager_.onStatusChange(changed.has_status() ? &changed.status() : nullptr);
            return true;
        }
        case COMMAND_MACHINE_PAUSE: {
            sy::MessagePauseResponse response;
            if (!decode(multiManager_, body, response, error))
                return false;
            multiManager_.onCloudPause(response.status(), playerOf(response), statusOf(response));
            return true;
        }
        case COMMAND_MACHINE_RESUME: {
            sy::MessageResumeResponse response;
            if (!decode(multiManager_, body, response, error))
                return false;
            multiManager_.onCloudResume(playerOf(response), statusOf(response));
            return true;
        }
        case COMMAND_PLAYER_LEAVE: {
            sy::PlayerLeaveResponse response;
            if (!decode(multiManager_, body, response, error))
                return false;
            multiManager_.onPlayerLeave(playerOf(response), statusOf(response));
            return true;
        }
        case COMMAND_PLAYER_JOIN: {
            sy::PlayerJoinResponse response;
            if (!decode(multiManager_, body, response, error))
                return false;
            multiManager_.onPlayerJoin(playerOf(response), statusOf(response));
            return true;
        }
        // The body is not looked at; the answer goes out at once under the same command.
        case COMMAND_NETWORK_CHECK:
            multiManager_.sendNetworkCheckResponse();
            return true;
        default:
            MyClasses::OstrineDebug::Log("MULTIPLAYER", "system command " + std::to_string(command) + " dropped");
            return true;
    }
}

bool IngameHandler::procMessage(int command, const std::optional<Bytes>& body, std::string* error) {
    switch (command) {
        case COMMAND_FRAME_UPDATE: {
            // No body must not reach decode here: that would yield a FrameInfo full of defaults,
            // while the host is told by null that the frame has no info.
            if (!body) {
                multiManager_.FrameUpdate(nullptr);
                return true;
            }
            ig::FrameInfo info;
            if (!decode(multiManager_, body, info, error))
                return false;
            multiManager_.FrameUpdate(&info);
            return true;
        }
        case COMMAND_START: {
            // A start without a body means frame 0 and no state to load.
            if (!body) {
                multiManager_.doStart(0, std::nullopt);
                return true;
            }
            ig::MessageFrameStart start;
            if (!decode(multiManager_, body, start, error))
                return false;
            // Stays empty unless the field was sent, so a state of zero bytes is still told from
            // no state.
            std::optional<Bytes> state;
            if (start.has_state())
                state = Bytes(start.state().begin(), start.state().end());
            multiManager_.doStart(start.frame(), state);
            return true;
        }
        default:  // ready and input travel only to the relay
            MyClasses::OstrineDebug::Log("MULTIPLAYER", "in-game command " + std::to_string(command) + " dropped");
            // False here would make RelayLink::OstrineUpdate drop the connection over a command
            // that is merely unknown.
            return true;
    }
}

}  // namespace multiplayer
