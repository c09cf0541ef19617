/*
 * Keeps each save slot as a file and a set of preference entries tied together by the slot number.
 * Slot paths are built on one root folder that is chosen once, while the start-up clean-up and the
 * under-age copy build their folders themselves. Saving hands the path to the emulation host;
 * copying reads the whole source and writes it atomically; moving is a rename. Delete, Copy and
 * Move touch only the file, so the time, language, cheat and playtime entries of a slot stay as
 * they were until their own setters are called.
 */
#include "saves/GameSave.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <system_error>

#include "app/AppServices.h"
#include "app/GameConfigs.h"
#include "emulation/OstrineManager.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Files.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "toolkit/DateTime.h"
#include "toolkit/MyTime.h"
#include "toolkit/MyUtilities.h"
#include "toolkit/OstrineDebug.h"

namespace saves {

namespace fs = std::filesystem;
using app::GameConfigs;

namespace {

// The save is a plain pointer without ownership; the owner reference beside it tells Instance
// whether it may still be used.
struct PublishedSave {
    GameSave* save = nullptr;
    engine::Ref<engine::Behaviour> owner;
};

engine::Prefs& prefs() {
    return engine::World::current().prefs();
}

std::string key(const char* prefix, int slot) {
    return prefix + std::to_string(slot);
}

std::optional<int64_t> parseInt64(const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be one number that fits: "12a" stops before the end, while " 12", "+12"
    // and an empty text do not parse at all. Each of them gives nullopt.
    if (ec != std::errc() || at != end || text.empty())
        return std::nullopt;
    return value;
}

// The file's last-write time in milliseconds since 1970 UTC; 0 when there is no file.
int64_t fileTimeMs(const fs::path& file) {
    std::error_code ec;
    auto written = fs::last_write_time(file, ec);
    if (ec)
        return 0;
    // The file clock may count from another epoch than 1970, so the time is converted to the
    // system clock before it is turned into milliseconds.
    auto system = std::chrono::file_clock::to_sys(written);
    return std::chrono::duration_cast<std::chrono::milliseconds>(system.time_since_epoch()).count();
}

// The bytes of `from` replace `to` in one rename; `to` is untouched when anything fails.
bool replaceByCopy(const fs::path& from, const fs::path& to) {
    auto bytes = engine::files::readBytes(from);
    if (!bytes)
        return false;
    return engine::files::writeAtomic(to, *bytes);
}

}  // namespace

GameSave* GameSave::Instance() {
    if (!engine::World::hasCurrent())
        return nullptr;
    auto& published = engine::World::current().runState<PublishedSave>();
    return published.owner ? published.save : nullptr;
}

void GameSave::SetInstance(GameSave* save, engine::Behaviour& owner) {
    auto& published = engine::World::current().runState<PublishedSave>();
    published.save = save;
    published.owner = &owner;
    emulation::IGameSaveSlots::Publish(save, owner);
}

std::string GameSave::GetRootPath() const {
    // The first call settles the folder for this object, and a later change of the account state
    // does not move it. CopyFolderSaveToSaveUnderage has to run before that call: the lines below
    // create the folder, and an existing under-age folder makes the copy return at once.
    if (mRootPath.empty()) {
        auto& world = engine::World::current();
        auto* accounts = world.container().tryResolve<app::IAccountState>();
        const char* folder = accounts && accounts->IsUnderAge() ? "Save_Underage" : "Save";
        mRootPath = (world.application().persistentDataPath() / folder).string() + "/";
    }
    std::error_code ec;
    // Checked at each call and not just the first, so a folder removed during the run is created
    // again before a path into it is used.
    if (!fs::is_directory(mRootPath, ec))
        fs::create_directories(mRootPath, ec);
    return mRootPath;
}

int GameSave::totalSlot() {
    // Three slots for each bundled game: with 2 games the answer is 6, for slots 0 to 5.
    return GameConfigs::numberRomInBundle * 3;
}

int GameSave::CountSave() const {
    // The games' slots lie one after another: for game index 1 the loop visits 3, 4 and 5.
    const int first = 3 * GameConfigs::indexGame();
    int count = 0;
    for (int slot = first; slot < first + 3; ++slot)
        count += IsExist(slot) ? 1 : 0;
    return count;
}

bool GameSave::IsExist(int slot) const {
    std::error_code ec;
    auto size = fs::file_size(GetSlotPath(slot), ec);
    // When file_size fails it returns the largest possible value, so the size alone would make a
    // missing file look like a save; the error code has to be tested too.
    return !ec && size > 0;
}

std::string GameSave::GetSlotPath(int slot) const {
    // Numbers out of range land on the nearest end. With 2 bundled games slot 9 becomes "5.sav"
    // and slot -4 becomes "-1.sav", so two different numbers can name the same file.
    return GetRootPath() + std::to_string(std::clamp(slot, -1, totalSlot() - 1)) + ".sav";
}

std::string GameSave::GetBramSlotPath() {
    return GetRootPath() + "Bram.sav";
}

std::string GameSave::GetSlotChecksum(int slot) const {
    if (!IsExist(slot))
        return {};
    // Hashing can fail with an empty result or with an exception; both end as an empty checksum,
    // but only the exception is logged.
    try {
        return MyClasses::MyUtilities::HashMD5Hex(GetSlotPath(slot)).value_or("");
    } catch (const std::exception& error) {
        MyClasses::OstrineDebug::LogError("SAVELOAD",
                                    "slot " + std::to_string(slot) + " unreadable: " + error.what());
        return {};
    }
}

std::string GameSave::CurrentSaveLanguage() const {
    return GameConfigs::ROMLanguageCode();
}

void GameSave::SetCurrentSaveLanguage(const std::string& code) {
    GameConfigs::SetROMLanguageCode(code);
}

void GameSave::SetSlotModifyTime(int slot, int64_t milliseconds) {
    // Kept as decimal text, which storedTimeOrFileTime parses back.
    prefs().setString(key(kSaveTimeKey, slot), std::to_string(milliseconds));
    if (OnSaveUpdateTimeChanged)
        OnSaveUpdateTimeChanged();
}

bool GameSave::SetSlotModifyTime(int slot, const std::string& date) {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    // The last %c matches only when something follows the seconds. "05/03/2024 10:20:30" fills 6
    // fields and passes; the same text with an "x" behind it fills 7 and is refused.
    if (std::sscanf(date.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%c", &day, &month, &year, &hour, &minute, &second,
                    &tail) != 6 ||
        month < 1 || month > 12 || day < 1 || day > 31 || year < 1 || hour > 23 || minute > 59 ||
        second > 59 || hour < 0 || minute < 0 || second < 0) {
        MyClasses::OstrineDebug::LogError("SAVELOAD", "not a slot date: " + date);
        return false;
    }
    // The range checks accept day 31 in any month, so "31/02/2024" gets this far. An exception
    // thrown from here on is reported like a text of the wrong form.
    try {
        MyClasses::DateTime at(year, month, day, hour, minute, second, 0, MyClasses::DateTimeKind::Utc);
        SetSlotModifyTime(slot, MyClasses::MyTime::ConvertDateTimeToUnixTime(at));
    } catch (const std::exception&) {
        MyClasses::OstrineDebug::LogError("SAVELOAD", "not a slot date: " + date);
        return false;
    }
    return true;
}

int64_t GameSave::storedTimeOrFileTime(const std::string& name, int slot) const {
    auto stored = parseInt64(prefs().getString(name, "0"));
    // Zero means "no time stored", the same as the default, so storing 0 puts the slot back on its
    // file's time.
    if (stored && *stored != 0)
        return *stored;
    return fileTimeMs(GetSlotPath(slot));
}

int64_t GameSave::GetSlotModifyTime(int slot) const {
    return storedTimeOrFileTime(key(kSaveTimeKey, slot), slot);
}

void GameSave::SetSlotLanguage(int slot, const std::string& code) {
    prefs().setString(key(kLanguageKey, slot), code.empty() ? "EN" : code);
}

std::string GameSave::GetSlotLanguage(int slot) const {
    return prefs().getString(key(kLanguageKey, slot), "EN");
}

void GameSave::SetSlotCheatStatus(int slot, const std::string& status) {
    prefs().setString(key(kCheatKey, slot), status);
}

bool GameSave::GetSlotCheatStatus(int slot) const {
    return prefs().getString(key(kCheatKey, slot), "false") == "true";
}

void GameSave::SetSlotPlaytime(int slot, int minutes) {
    prefs().setInt(key(kPlaytimeKey, slot), minutes);
}

int GameSave::GetSlotPlaytime(int slot) const {
    return prefs().getInt(key(kPlaytimeKey, slot), 0);
}

void GameSave::SetLastCloudSaveTimeOfSlot(int slot, int64_t milliseconds) {
    prefs().setString(key(kLastCloudSaveTimeKey, slot), std::to_string(milliseconds));
}

int64_t GameSave::GetLastCloudSaveTimeOfslot(int slot) const {
    // Uses the same fallback as the modify time: without a stored cloud time the file's last-write
    // time is returned, so a non-zero answer does not prove that a cloud save took place.
    return storedTimeOrFileTime(key(kLastCloudSaveTimeKey, slot), slot);
}

bool GameSave::Save(int slot, SaveStateCompleted callback) {
    const std::string path = GetSlotPath(slot);
    // The host is searched for on first use and again whenever the kept reference no longer tests
    // true.
    if (!mOstrineManager)
        mOstrineManager = engine::World::current().findObjectOfType<emulation::OstrineManager>();
    auto* host = mOstrineManager.get();
    if (!host) {
        MyClasses::OstrineDebug::LogError("SAVELOAD", "no game is running to save into " + path);
        if (callback)
            callback(false);
        return true;
    }
    host->SaveGame(path, callback);
    return true;
}

void GameSave::Delete(int slot) {
    std::error_code ec;
    // The error code form does not throw when the file is missing or cannot be removed; IsExist
    // tells whether the slot still holds a save.
    fs::remove(GetSlotPath(slot), ec);
}

bool GameSave::Copy(int from, int to) {
    const std::string source = GetSlotPath(from);
    const std::string target = GetSlotPath(to);
    // Paths are compared and not numbers, because clamping can turn two numbers into one file.
    // Nothing needs copying then, and the answer just says whether that file exists.
    if (source == target)
        return fs::exists(source);
    if (!replaceByCopy(source, target)) {
        MyClasses::OstrineDebug::LogError("SAVELOAD", "slot " + std::to_string(from) + " not copied to slot " +
                                                    std::to_string(to) + "; the target is unchanged");
        return false;
    }
    return true;
}

bool GameSave::Move(int from, int to) {
    const std::string source = GetSlotPath(from);
    const std::string target = GetSlotPath(to);
    if (source == target)
        return fs::exists(source);
    std::error_code ec;
    // Checked before the rename so that an empty slot answers false without an error in the log.
    if (!fs::is_regular_file(source, ec))
        return false;
    fs::rename(source, target, ec);  // replaces the target in one step on the same folder
    if (ec) {
        MyClasses::OstrineDebug::LogError("SAVELOAD",
                                    "slot " + std::to_string(from) + " not moved: " + ec.message());
        return false;
    }
    return true;
}

void GameSave::RemoveInterruptedWrites() {
    // The names engine::files::writeAtomic and the core give their temporary files, for our own files.
    static const std::regex kLeftover(R"((-?[0-9]+|Bram)\.sav\.tmp-[A-Za-z0-9]{6})");
    const fs::path root = engine::World::current().application().persistentDataPath();
    // Both folders are visited whatever the account state. GetRootPath is avoided on purpose here,
    // since calling it would fix the root for the run and create the folder.
    for (const char* folder : {"Save", "Save_Underage"}) {
        std::error_code ec;
        // For a missing folder the iterator starts at its end, so the loop body does not run.
        for (const auto& entry : fs::directory_iterator(root / folder, ec)) {
            const std::string name = entry.path().filename().string();
            // The whole name must match: "0.sav.tmp-a1B2c3" goes, "0.sav" stays. symlink_status
            // does not follow links, so a link with a matching name is left alone.
            if (!std::regex_match(name, kLeftover) || !fs::is_regular_file(entry.symlink_status(ec)))
                continue;
            std::error_code removed;
            fs::remove(entry.path(), removed);
            MyClasses::OstrineDebug::Log("SAVELOAD", "removed " + name + ", left by an interrupted save" +
                                                   (removed ? ": " + removed.message() : ""));
        }
    }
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
    // The existence of the target is the only record that the copy was done, so anything that
    // creates "Save_Underage" earlier, such as GetRootPath, prevents it.
    if (!fs::is_directory(from, ec) || fs::exists(to, ec))
        return;
    fs::create_directories(to, ec);
    for (const auto& entry : fs::directory_iterator(from, ec)) {
        if (!entry.is_regular_file(ec))
            continue;
        fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
        // One failed file is logged and the remaining files are still tried.
        if (ec)
            MyClasses::OstrineDebug::LogError(
                "SAVELOAD", "save not copied for under-age use: " + entry.path().filename().string() + ": " +
                                ec.message());
    }
}

}  // namespace saves
