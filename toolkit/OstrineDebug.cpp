/*
 * Routes log lines to the output set for the current world. Each world's sink sits in its shared
 * run state, and its mutex keeps replacing the output and writing a line apart. All sinks add to
 * one process-wide count of set outputs.
 */
#include "toolkit/OstrineDebug.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace MyClasses {

namespace {
struct Tags {
    std::string list;
};
}  // namespace

void OstrineDebug::Initialise() {
    auto& world = engine::World::current();
    auto text = world.resources().loadText("Configs/debugTags");
    if (!text) {
        engine::Log::warning("Configs/debugTags is missing: the log tag filter stays empty");
        return;
    }
    world.runState<Tags>().list = *text;
}

const std::string& OstrineDebug::tagsList() {
    return engine::World::current().runState<Tags>().list;
}

void OstrineDebug::SetOutput(Output output) {
    engine::World::current().sharedRunState<Sink>()->set(std::move(output));
}

void OstrineDebug::emit(Level level, std::string_view tag, const std::string& text) {
    if (auto sink = engine::World::currentSharedRunState<Sink>())
        sink->emit(level, tag, text);
}

OstrineDebug::Sink::~Sink() {
    if (output_)
        liveOutputs_.fetch_sub(1, std::memory_order_relaxed);
}

void OstrineDebug::Sink::set(Output output) {
    // Declared outside the locked block, so the old output is destroyed only after the mutex is
    // released.
    Output replaced;
    {
        std::lock_guard lock(mutex_);
        // Adds 1 when an output appears, -1 when it is removed and 0 when one replaces another.
        liveOutputs_.fetch_add(
            static_cast<int>(static_cast<bool>(output)) - static_cast<int>(static_cast<bool>(output_)),
            std::memory_order_relaxed);
        replaced = std::exchange(output_, std::move(output));
    }
}

void OstrineDebug::Sink::emit(Level level, std::string_view tag, const std::string& text) {
    std::lock_guard lock(mutex_);
    if (output_)
        output_(level, tag, text);
}

}  // namespace MyClasses
