/*
 * Keeps one save-slots pointer per world, together with its owner, so that users of the slots need
 * not depend on whoever implements them.
 */
#include "emulation/IGameSaveSlots.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace emulation {

namespace {
struct PublishedSlots {
    IGameSaveSlots* slots = nullptr;
    engine::Ref<engine::Behaviour> owner;
};
}  // namespace

IGameSaveSlots* IGameSaveSlots::Current() {
    if (!engine::World::hasCurrent())
        return nullptr;
    auto& published = engine::World::current().runState<PublishedSlots>();
    // The slots are held by a plain pointer, so the owner's reference decides whether it may still
    // be handed out.
    return published.owner ? published.slots : nullptr;
}

void IGameSaveSlots::Publish(IGameSaveSlots* slots, engine::Behaviour& owner) {
    auto& published = engine::World::current().runState<PublishedSlots>();
    published.slots = slots;
    published.owner = &owner;
}

}  // namespace emulation
