/*
 * Records each attribution call in the world's "attribution" journal. Callers get the service
 * through of(), which sets the journal on first use; the other methods write to it without
 * checking.
 */
#include "platform/analytics/Attribution.h"

#include "engine/core/World.h"

namespace platform::analytics {

LocalAttribution& LocalAttribution::of(engine::World& world) {
    auto& attribution = world.runState<LocalAttribution>();
    if (!attribution.journal_)
        attribution.journal_ = journal::journalOf(world, "attribution");
    return attribution;
}

void LocalAttribution::AddCallbackReceiver(const std::string& objectName) {
    receiver_ = objectName;
    journal_->record("AddCallbackReceiver", {{"object", objectName}});
}

void LocalAttribution::SetIsDebug(bool debug) {
    journal_->record("SetIsDebug", {{"debug", debug}});
}

void LocalAttribution::InitSDK(const std::string& devKey, const std::string& appId) {
    journal_->record("InitSDK", {{"devKeyGiven", !devKey.empty()}, {"appId", appId}});
}

void LocalAttribution::StartSDK() {
    journal_->record("StartSDK");
}

void LocalAttribution::SendEvent(const std::string& name, const EventValues& values) {
    // Starting from an object makes an empty list read "{}" instead of "null". A repeated key
    // keeps its first place but takes the last value: a=1, b=2, a=3 gives {"a":"3","b":"2"}.
    nlohmann::ordered_json ordered = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values)
        ordered[key] = value;
    // The journal keeps the parameters as the JSON text, so their order survives.
    journal_->record("SendEvent", {{"name", name}, {"values", ordered.dump()}});
}

IAttribution& AttributionOf(engine::World& world) {
    return LocalAttribution::of(world);
}

}  // namespace platform::analytics
