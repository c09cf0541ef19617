/*
 * Finds the save store through the account manager, and gives an under-age account its own copy of
 * the regular files in "Save".
 */
#include "play/GameSave.h"

#include <filesystem>
#include <system_error>

#include "account/AccountManager.h"
#include "app/OstrineDebug.h"
#include "engine/core/World.h"

namespace play {

namespace fs = std::filesystem;

GameSave* GameSave::Instance() {
    auto* accounts = account::AccountManager::Instance();
    return accounts ? &accounts->GameSaveManager() : nullptr;
}

void GameSave::CopyFolderSaveToSaveUnderage() {
    auto* accounts = account::AccountManager::Instance();
    if (!accounts || !accounts->IsUnderAge())
        return;
    const fs::path root = engine::World::current().application().persistentDataPath();
    const fs::path from = root / "Save";
    const fs::path to = root / "Save_Underage";
    std::error_code ec;
    // An existing target ends the method, so files saved there later are not overwritten by a
    // second copy.
    if (!fs::is_directory(from, ec) || fs::exists(to, ec))
        return;
    fs::create_directories(to, ec);
    for (const auto& entry : fs::directory_iterator(from, ec)) {
        if (!entry.is_regular_file(ec))
            continue;
        // Each call sets ec anew: a file that fails is logged and the loop goes on with the next
        // one.
        fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
        if (ec)
            app::OstrineDebug::LogError(
                "SAVELOAD", "save not copied for under-age use: " + entry.path().filename().string() + ": " +
                                ec.message());
    }
}

}  // namespace play
