/*
 * Holds a world's push token, its two handlers and whether registration is on. The token goes out
 * when registration is on and a token handler is attached, in whichever order that comes about:
 * the call that completes the pair posts the delivery to the main thread. DeliverToken and
 * DeliverMessage journal the event even when no handler takes it.
 */
#include "platform/push/PushService.h"

#include "engine/core/World.h"

namespace platform::push {

LocalPushService& LocalPushService::of(engine::World& world) {
    auto& service = world.runState<LocalPushService>();
    if (!service.world_)
        service.attach(world);
    return service;
}

void LocalPushService::attach(engine::World& world) {
    world_ = &world;
    journal_ = journal::journalOf(world, "push");
    // Read once, at attach; a later change of the setting has no effect on this instance.
    token_ = world.settings().get("services.pushToken", kDefaultToken);
}

void LocalPushService::SetTokenRegistrationOnInitEnabled(bool enabled) {
    journal_->record("SetTokenRegistrationOnInitEnabled", {{"enabled", enabled}});
    registration_ = enabled;
    // Enabling again while a handler is attached delivers the token again.
    if (enabled && onToken_)
        deliverRegisteredToken();
}

void LocalPushService::SetTokenReceivedHandler(TokenHandler handler) {
    journal_->record("SetTokenReceivedHandler", {{"attached", static_cast<bool>(handler)}});
    onToken_ = std::move(handler);
    // A handler that replaces another gets the token too.
    if (registration_ && onToken_)
        deliverRegisteredToken();
}

void LocalPushService::SetMessageReceivedHandler(MessageHandler handler) {
    journal_->record("SetMessageReceivedHandler", {{"attached", static_cast<bool>(handler)}});
    onMessage_ = std::move(handler);
}

void LocalPushService::Subscribe(const std::string& topic) {
    journal_->record("Subscribe", {{"topic", topic}});
}

void LocalPushService::Unsubscribe(const std::string& topic) {
    journal_->record("Unsubscribe", {{"topic", topic}});
}

// The registered token comes a frame later, as the service's event would.
void LocalPushService::deliverRegisteredToken() {
    if (token_.empty())
        return;
    // The handler is looked up when the task runs, so one detached in the meantime is not called.
    world_->mainThread().post([world = world_, token = token_] { of(*world).DeliverToken(token); });
}

void LocalPushService::DeliverToken(const std::string& token) {
    journal_->record("TokenReceived", {{"token", token}});
    // The copy keeps the handler alive while it runs, even if it replaces or clears onToken_
    // itself.
    if (auto handler = onToken_)
        handler(token);
}

void LocalPushService::DeliverMessage(const std::string& from, const std::string& data) {
    journal_->record("MessageReceived", {{"from", from}, {"data", data}});
    if (auto handler = onMessage_)
        handler(from, data);
}

IPushService& ServiceOf(engine::World& world) {
    return LocalPushService::of(world);
}

}  // namespace platform::push
