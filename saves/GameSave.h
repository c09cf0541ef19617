#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "emulation/IGameSaveSlots.h"
#include "engine/core/Ref.h"

namespace engine {
class Behaviour;
}
namespace emulation {
class OstrineManager;
}

namespace saves {

// The save slots of the game. Slot place k (0, 1, 2) of the current game is slot number
// n = k + 3 * indexGame; -1 is the offline slot. Each slot is the file n + ".sav" in the slot root
// ("Save/" or "Save_Underage/" under the private storage, chosen once per run) and a few preference keys
// that end with n. Only file names clamp n into -1 .. totalSlot - 1; the keys keep n as given.
class GameSave : public emulation::IGameSaveSlots {
  public:
    using SaveStateCompleted = std::function<void(bool)>;

    // The account manager's one GameSave (nullptr while there is no account manager).
    static GameSave* Instance();
    // The account manager publishes its GameSave when it wakes; it is gone with its owner.
    static void SetInstance(GameSave* save, engine::Behaviour& owner);

    static constexpr const char* kSaveTimeKey = "Save_Savetime_";
    static constexpr const char* kLanguageKey = "Save_Language_";
    static constexpr const char* kCheatKey = "Save_Cheat_";
    static constexpr const char* kPlaytimeKey = "Save_Playtime_";
    static constexpr const char* kLastCloudSaveTimeKey = "key_last_cloud_save_time_";

    // The first start as an under-age user begins with a copy of the saves made before ("Save/" to
    // "Save_Underage/", files directly in the folder); once the under-age folder exists the two stay apart.
    void CopyFolderSaveToSaveUnderage();
    // Removes what an interrupted write of ours left beside the slots: the temporary file a slot, the
    // battery memory or a slot copy is written to before it is renamed over its target ("0.sav.tmp-" and
    // six letters or digits), in both slot folders. Called at the start of a run, before anything writes.
    void RemoveInterruptedWrites();

    // The folder of the slot files, fixed at its first use in the run and created when missing.
    std::string GetRootPath() const;
    std::string RootPath() const { return GetRootPath(); }
    static int totalSlot();
    // How many of the current game's three slots hold a save.
    int CountSave() const;
    // The slot file exists and is not empty.
    bool IsExist(int slot) const;
    std::string GetSlotPath(int slot) const;
    // The battery memory: the root folder's "Bram.sav".
    std::string GetBramSlotPath() override;
    // MD5 of the slot file as 32 upper-case hex digits; empty when the slot holds no save.
    std::string GetSlotChecksum(int slot) const;

    // The slot file the next play session loads; empty for a fresh start.
    std::string CurFilePath() const override { return mCurFilePath; }
    void SetCurFilePath(std::string path) override { mCurFilePath = std::move(path); }
    // The language new saves are tagged with.
    std::string CurrentSaveLanguage() const;
    void SetCurrentSaveLanguage(const std::string& code);

    // Milliseconds since 1970 UTC. Storing a time raises OnSaveUpdateTimeChanged.
    void SetSlotModifyTime(int slot, int64_t milliseconds);
    // "dd/MM/yyyy HH:mm:ss" read as UTC; a text of another form stores nothing and answers false.
    bool SetSlotModifyTime(int slot, const std::string& date);
    // The stored time; without one (absent, "0" or not an integer) the slot file's last-write time, 0
    // when there is no file either.
    int64_t GetSlotModifyTime(int slot) const;
    void SetSlotLanguage(int slot, const std::string& code);  // empty is stored as "EN"
    std::string GetSlotLanguage(int slot) const;              // default "EN"
    void SetSlotCheatStatus(int slot, const std::string& status);
    bool GetSlotCheatStatus(int slot) const;  // only exactly "true"
    void SetSlotPlaytime(int slot, int minutes);
    int GetSlotPlaytime(int slot) const;
    void SetLastCloudSaveTimeOfSlot(int slot, int64_t milliseconds);
    int64_t GetLastCloudSaveTimeOfslot(int slot) const;

    // Has the emulation host write the running game into the slot file. Answers true at once; the
    // callback reports whether the core wrote the file (false at once when no host is running).
    bool Save(int slot, SaveStateCompleted callback);
    void Delete(int slot);
    // Replace the target slot's file by the source's. The target changes in one step (a temporary file
    // renamed over it); without a source file, or when the copy fails, the target stays as it was.
    bool Copy(int from, int to);
    bool Move(int from, int to);

    std::function<void()> OnSaveUpdateTimeChanged;
    bool CheatEnabled = false;

  private:
    int64_t storedTimeOrFileTime(const std::string& key, int slot) const;

    std::string mCurFilePath;
    mutable std::string mRootPath;
    engine::Ref<emulation::OstrineManager> mOstrineManager;
};

}  // namespace saves
