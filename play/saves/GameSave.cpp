/*
 * Publishes one GameSave for the current world and works out where its files live. Publishing
 * stores a raw pointer beside a reference to the owning behaviour, and Instance goes by that
 * reference. The folder choice and the under-age copy each ask the account state anew, so a change
 * of account shows in the next path.
 */
#include "play/saves/GameSave.h"

#include <filesystem>
#include <system_error>

#include "app/AppServices.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "toolkit/OstrineDebug.h"

namespace play {

namespace fs = std::filesystem;

namespace {

struct PublishedSave {
    GameSave* save = nullptr;
    engine::Ref<engine::Behaviour> owner;
};

}  // namespace

GameSave* GameSave::Instance() {
    if (!engine::World::hasCurrent())
        return nullptr;
    auto& published = engine::World::current().runState<PublishedSave>();
    // The owner reference decides whether the raw pointer may be handed out: once it tests false,
    // callers get nullptr.
    return published.owner ? published.save : nullptr;
}

void GameSave::SetInstance(GameSave* save, engine::Behaviour& owner) {
    auto& published = engine::World::current().runState<PublishedSave>();
    published.save = save;
    published.owner = &owner;
    emulation::IGameSaveSlots::Publish(save, owner);
}

std::string GameSave::GetRootPath() const {
    auto& world = engine::World::current();
    auto* accounts = world.container().tryResolve<app::IAccountState>();
    // Without a registered account state the user counts as not under age.
    const char* folder = accounts && accounts->IsUnderAge() ? "Save_Underage" : "Save";
    return (world.application().persistentDataPath() / folder).string() + "/";
}

std::string GameSave::GetBramSlotPath() {
    return GetRootPath() + "Bram.sav";
}

void GameSave::CopyFolderSaveToSaveUnderage() {
    auto& world = engine::World::current();
    auto* accounts = world.container().tryResolve<app::IAccountState>();
    if (!accounts || !accounts->IsUnderAge())
        return;
    const fs::path root = world.application().persistentDataPath();
    const fs::path from = root / "Save";
    const fs::path to = root / "Save_Underage";
    std::error_code ec;
    // An under-age folder that already exists ends the copy, so a later start cannot overwrite
    // saves made there.
    if (!fs::is_directory(from, ec) || fs::exists(to, ec))
        return;
    fs::create_directories(to, ec);
    for (const auto& entry : fs::directory_iterator(from, ec)) {
        if (!entry.is_regular_file(ec))
            continue;
        fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
        // A file that fails is logged and the loop goes on to the next.
        if (ec)
            app::OstrineDebug::LogError(
                "SAVELOAD", "save not copied for under-age use: " + entry.path().filename().string() + ": " +
                                ec.message());
    }
}

}  // namespace play
