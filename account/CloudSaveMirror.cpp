// The cloud mirror of the save slots: the part of the account manager that keeps the slots of the
// running game and the player's cells at the backend equal, without losing either side's save.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>

#include "account/AccountManager.h"
#include "app/GameConfigs.h"
#include "app/NetworkManager.h"
#include "backend/RemoteFetch.h"
#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/World.h"
#include "saves/GameSave.h"
#include "toolkit/MyTime.h"
#include "toolkit/MyUtilities.h"
#include "toolkit/OstrineDebug.h"

namespace account {

using app::GameConfigs;
namespace fs = std::filesystem;

namespace {

void log(const std::string& line) {
    MyClasses::OstrineDebug::Log("CLOUDSAVE", line);
}

void logError(const std::string& line) {
    MyClasses::OstrineDebug::LogError("CLOUDSAVE", line);
}

// Ignores letter case, so "9F" equals "9f". Two empty checksums are equal too, which is why
// callers test for empty where a missing save or record matters. The casts are needed because
// tolower is undefined for negative char values.
bool sameChecksum(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string lower(std::string textValue) {
    std::transform(textValue.begin(), textValue.end(), textValue.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return textValue;
}

// A name the slot folder's clean-up knows as a leftover of an interrupted write.
fs::path temporaryNextTo(const fs::path& file) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    // The range 0 to 35 covers the 26 letters and 10 digits of kLetters; both have to change
    // together.
    std::uniform_int_distribution<int> pick(0, 35);
    std::string suffix;
    for (int i = 0; i < 6; ++i)
        suffix += kLetters[pick(device)];
    // Staying in the file's own folder keeps both names on one file system, so the later rename
    // can replace the slot in a single step.
    return file.parent_path() / (file.filename().string() + ".tmp-" + suffix);
}

// Whatever is neither iOS nor Android, Linux included, is reported as PC.
Brenwick::OstrineSDK::PlatformOS runningPlatform(engine::World& world) {
    switch (world.application().platform()) {
        case engine::RuntimePlatform::IPhonePlayer:
            return Brenwick::OstrineSDK::PlatformOS::iOS;
        case engine::RuntimePlatform::Android:
            return Brenwick::OstrineSDK::PlatformOS::Android;
        case engine::RuntimePlatform::LinuxPlayer:
            break;
    }
    return Brenwick::OstrineSDK::PlatformOS::PC;
}

// The network manager's answer wins when there is one; the engine's reachability is only the
// fallback.
bool connected(engine::World& world) {
    if (auto* network = app::NetworkManager::Instance())
        return network->IsConnect();
    return world.application().internetReachability() != engine::NetworkReachability::NotReachable;
}

}  // namespace

// One upload of a slot's file into a cloud slot's cell, with up to three repeats while the backend
// answers that the file did not arrive.
struct AccountManager::Upload {
    // Decides what follows the end of an upload: a waiting completion is answered, or the next job
    // of the sync queue is started.
    enum class Purpose { AfterSave, LocalSave, Sync };
    Purpose purpose = Purpose::AfterSave;
    // The file is read from localSlot, and the result is booked under cloudSlot. They differ only
    // for LocalSave, where the file comes from -1.
    int localSlot = 0;
    int cloudSlot = 0;
    int hours = 0;
    int64_t date = 0;
    std::string language;
    bool cheat = false;
    // Empty asks for a new cell.
    std::string cellId;
    std::string checksum;
    // Counts repeats, not attempts: 3 allows four sends in all.
    int retries = 3;
    // Compared only for AfterSave jobs, to see whether a newer save has started since.
    int saveSerial = 0;
};

// ---- Slot bookkeeping -------------------------------------------------------------------------------------

std::string AccountManager::CloudChecksum(int slot) const {
    // Empty means that no match is on record: the slot was never in line with a cell, or a
    // sign-out removed the entry.
    return world().prefs().getString(kCloudChecksumKey + std::to_string(slot), "");
}

void AccountManager::SetCloudChecksum(int slot, const std::string& checksum) {
    world().prefs().setString(kCloudChecksumKey + std::to_string(slot), checksum);
}

// Takes over a cell's details without touching the save file. A date that cannot be parsed and an
// empty cheat text leave the slot's old values, while the language is written even when empty and
// the playtime goes back to 0.
void AccountManager::ApplyCellMetadata(int slot, const std::string& dateUpdate, const std::string& lang,
                                       const std::string& cheat) {
    auto& saves = GameSaveManager();
    if (auto ms = Brenwick::ParseBackendDate(dateUpdate))
        saves.SetSlotModifyTime(slot, *ms);
    saves.SetSlotPlaytime(slot, 0);
    saves.SetSlotLanguage(slot, lang);
    if (!cheat.empty())
        saves.SetSlotCheatStatus(slot, lower(cheat));
}

// Gives the game's cells in list order; the position in the result is the slot's place within the
// game. It also changes the list: for game 1, a category that is empty or made of the game code
// and "1" becomes plain "1". The indexes hold only until mListCell is replaced.
std::vector<size_t> AccountManager::filterCell(int game) {
    std::vector<size_t> taken;
    if (!mListCell)
        return taken;
    const std::string number = std::to_string(game);
    for (size_t i = 0; i < mListCell->size(); ++i) {
        auto& cell = (*mListCell)[i];
        const auto& category = cell.category;
        // The test for an empty game code is needed because each string starts with the empty one:
        // category "12" would then pass as coded for game 2.
        const bool coded = !GameConfigs::GameCode().empty() &&
                           category.starts_with(GameConfigs::GameCode()) && category.ends_with(number);
        if (category.empty() || coded) {
            // Once rewritten, the cell belongs to this game. A cell without category therefore
            // goes to the first game that asks, which is game 0 in SyncSave.
            cell.category = number;
            taken.push_back(i);
        } else if (category == number) {
            taken.push_back(i);
        }
    }
    return taken;
}

std::string AccountManager::_GetCellID(int slot) {
    const auto cells = filterCell(GameConfigs::indexGame());
    // Gives 0 to 2 for negative slots as well: slot 4 gives 1, and slot -1 gives 2, where a plain
    // remainder would be -1 and turn into a huge index.
    const size_t k = static_cast<size_t>(((slot % 3) + 3) % 3);
    // A place past the game's cells gives an empty id, which makes the upload create a cell.
    // Without a list, cells is empty, so mListCell is not read.
    return k < cells.size() ? (*mListCell)[cells[k]].gameCellId : std::string();
}

// ---- Sync ---------------------------------------------------------------------------------------------

bool AccountManager::IsSaveSyncing() const {
    return std::any_of(mIsDownloadingSaves.begin(), mIsDownloadingSaves.end(), [](bool on) { return on; });
}

// Only false acts. Raising the generation cuts running downloads off from the bookkeeping: they
// may still replace their slot, but they no longer clear flags or report an outcome.
void AccountManager::SetIsSaveSyncing(bool value) {
    if (value)
        return;
    std::fill(mIsDownloadingSaves.begin(), mIsDownloadingSaves.end(), false);
    ++syncGeneration_;
}

// Compares three checksums per slot: the slot's own, the cell's and the one stored when both last
// matched. With slot A and cell B, a stored A means only the cell changed, so it is downloaded; a
// stored B means only the slot changed, so it is uploaded; a stored C or none means neither may
// replace the other. Downloads start at once, uploads are queued after the loop.
void AccountManager::SyncSave() {
    if (!mListCell)
        return;
    auto& saves = GameSaveManager();
    // Grows the flags if they are fewer than the slots, since they are indexed by slot number
    // below.
    if (mIsDownloadingSaves.size() < static_cast<size_t>(saves::GameSave::totalSlot()))
        mIsDownloadingSaves.resize(static_cast<size_t>(saves::GameSave::totalSlot()), false);
    // Goes together with clearing the flags: a download of an earlier sync must not clear a flag
    // that this one sets.
    ++syncGeneration_;
    std::fill(mIsDownloadingSaves.begin(), mIsDownloadingSaves.end(), false);
    mSaveSyncingError = ESaveSyncingError::NONE;
    std::vector<std::shared_ptr<Upload>> uploads;
    for (int r = 0; r < GameConfigs::numberRomInBundle; ++r) {
        const auto cells = filterCell(r);
        // New cells are appended in slot order, so only the slots right after the last cell get one.
        size_t nextNewCell = cells.size();
        for (size_t k = 0; k < 3; ++k) {
            // Each game owns three slots in a row; game 2 has 6, 7 and 8.
            const int slot = 3 * r + static_cast<int>(k);
            const std::string local = saves.GetSlotChecksum(slot);
            const std::string synced = CloudChecksum(slot);
            // Captures the loop's variables by reference, so it may only be called within this
            // round. An empty cellId asks for a new cell.
            auto upload = [&](const std::string& cellId) {
                auto job = std::make_shared<Upload>();
                job->purpose = Upload::Purpose::Sync;
                job->localSlot = job->cloudSlot = slot;
                job->date = saves.GetSlotModifyTime(slot);
                job->language = saves.GetSlotLanguage(slot);
                job->cheat = saves.GetSlotCheatStatus(slot);
                job->cellId = cellId;
                job->checksum = local;
                uploads.push_back(std::move(job));
            };
            if (k >= cells.size()) {
                if (local.empty())
                    continue;
                // With one cell and saves in places 1 and 2, nextNewCell goes from 1 to 2 to 3 and
                // both are uploaded. If place 1 is empty it stays at 1 and place 2 is held back,
                // because its new cell would come second in the list and be read as the cell of
                // place 1.
                if (k == nextNewCell) {
                    ++nextNewCell;
                    upload("");
                } else {
                    log("slot " + std::to_string(slot) +
                        " stays on the device: a slot before it has no cell");
                }
                continue;
            }
            const Cell& cell = (*mListCell)[cells[k]];
            if (sameChecksum(local, cell.checksum)) {
                // Stored even though nothing moves: this is the base from which the next sync
                // tells which side changed. Two empty sides are no match worth keeping.
                if (!local.empty())
                    SetCloudChecksum(slot, cell.checksum);
            } else if (local.empty() || sameChecksum(local, synced)) {
                // An empty slot has nothing to lose, and an unchanged one is already in the cloud
                // in its older form. The flag is set before the request so that the completion has
                // something to clear.
                mIsDownloadingSaves[static_cast<size_t>(slot)] = true;
                _DownloadFileSave(slot, cell);
            } else if (!synced.empty() && sameChecksum(cell.checksum, synced)) {
                // Reuses the cell's own id, so its content is replaced and the number of cells
                // stays the same. The test for a stored checksum keeps a cell with no checksum
                // from passing as unchanged.
                upload(cell.gameCellId);
            } else {
                log("slot " + std::to_string(slot) +
                    " and its cell both changed since they last matched; both stay");
            }
        }
    }
    // Asks for a new cell list once the last of these downloads has ended.
    if (IsSaveSyncing())
        mIsNeedUpdateCellList = true;
    // One after the other, so that new cells come in slot order.
    syncUploads_.insert(syncUploads_.end(), uploads.begin(), uploads.end());
    // A chain that is already running will reach the jobs just added. Starting a second one would
    // put two uploads in flight, and new cells could then arrive out of slot order.
    if (!syncUploadRunning_)
        StartNextSyncUpload();
}

// Sends the first waiting job. OnUploaded and OnUploadFailed call it again for Sync jobs, so one
// failure does not hold up the rest, and the running flag falls only when the queue is empty.
void AccountManager::StartNextSyncUpload() {
    if (syncUploads_.empty()) {
        syncUploadRunning_ = false;
        return;
    }
    syncUploadRunning_ = true;
    auto job = syncUploads_.front();
    syncUploads_.pop_front();
    // The slot may have changed since the sync looked at it: send what it holds now.
    job->checksum = GameSaveManager().GetSlotChecksum(job->localSlot);
    // The save was deleted while the job waited, so the job is dropped and the next one gets its
    // turn.
    if (job->checksum.empty()) {
        StartNextSyncUpload();
        return;
    }
    StartUpload(job);
}

// Replaces the slot only at the very end: the body goes into a temporary file, its MD5 must equal
// the cell's checksum, the slot must still be what it was at the start, and only then is the file
// renamed over it. If a step fails, the slot keeps its save.
void AccountManager::_DownloadFileSave(int slot, const Cell& cell) {
    const int generation = syncGeneration_;
    // Taken now and compared when the download ends, to notice a save made in between.
    const std::string before = GameSaveManager().GetSlotChecksum(slot);
    // The argument refers into mListCell, which a new list or an added cell may replace or move
    // before the answer comes, so the callback needs its own copy.
    const Cell copy = cell;
    Brenwick::RemoteFetch::Get(
        cell.url, engine::bindRef(this, [slot, generation, before, copy](AccountManager& accounts,
                                                                         Brenwick::FetchResult result) {
            auto& saves = accounts.GameSaveManager();
            bool verified = false;
            if (!result.ok) {
                logError("slot " + std::to_string(slot) + " was not downloaded: " + result.error);
            } else {
                const fs::path target = saves.GetSlotPath(slot);
                const fs::path temporary = temporaryNextTo(target);
                std::error_code ec;
                // The error is not looked at here; a folder that could not be made shows up as a
                // failed write just below.
                fs::create_directories(target.parent_path(), ec);
                if (!engine::files::writeAtomic(temporary, result.body)) {
                    logError("slot " + std::to_string(slot) + ": the download could not be written");
                } else if (!sameChecksum(MyClasses::MyUtilities::HashMD5Hex(temporary).value_or(""),
                                         copy.checksum)) {
                    logError("slot " + std::to_string(slot) +
                             ": the download does not match its cell; the slot keeps its save");
                } else if (saves.GetSlotChecksum(slot) != before) {
                    // The player's newer save wins. The download counts as failed, and the stored
                    // checksum stays as it was, so a later sync compares all three again.
                    log("slot " + std::to_string(slot) +
                        " was saved while its cell downloaded; the slot keeps its save");
                } else {
                    fs::rename(temporary, target, ec);
                    // Read right after the rename, because the clean-up below reuses ec.
                    verified = !ec;
                    if (ec)
                        logError("slot " + std::to_string(slot) +
                                 ": the download was not put in place: " + ec.message());
                }
                // Removes the file that a failed check or rename left behind. After a successful
                // rename it no longer exists, which remove does not treat as an error.
                fs::remove(temporary, ec);
            }
            if (verified) {
                // Only once the file is in place. Stored earlier, it would claim a match that the
                // slot does not have, and the next sync could take the wrong side as changed.
                accounts.SetCloudChecksum(slot, copy.checksum);
                accounts.ApplyCellMetadata(slot, copy.dateUpdate, copy.lang, copy.cheat);
            }
            // A download from before the last sync or reset has written its slot, but the flags
            // now belong to a newer generation.
            if (generation == accounts.syncGeneration_)
                accounts._OnDownloadSaveComplete(slot, verified);
        }));
}

// Clears the slot's flag and reports a failure at once, even while other downloads run. The last
// one to end asks for the new cell list and returns; in that case the success is told by
// UpdateSyncTimeout on a later frame.
void AccountManager::_OnDownloadSaveComplete(int slot, bool verified) {
    if (slot >= 0 && static_cast<size_t>(slot) < mIsDownloadingSaves.size())
        mIsDownloadingSaves[static_cast<size_t>(slot)] = false;
    if (!verified)
        _SetSaveSyncingError(ESaveSyncingError::FAILED);
    if (IsSaveSyncing())
        return;
    if (mIsNeedUpdateCellList) {
        mIsNeedUpdateCellList = false;
        RefreshCellList();
        return;
    }
    if (mSaveSyncingError != ESaveSyncingError::NONE)
        return;
    if (auto success = std::move(mOnSaveSyncingSuccessed)) {
        mOnSaveSyncingSuccessed = nullptr;
        // Stops the countdown before the listener runs, so that it cannot report a timeout
        // afterwards and a timer the listener starts itself is kept.
        mTimerSyncTimeout.reset();
        success();
    }
}

// Fetches the list again after downloads and takes over dates, languages and cheat marks. It
// compares checksums but starts no transfers, so it cannot set off another round of syncing.
void AccountManager::RefreshCellList() {
    auto* sdk = Sdk();
    if (!sdk) {
        _SetSaveSyncingError(ESaveSyncingError::FAILED);
        return;
    }
    sdk->GetGameCellList_New(
        engine::bindRef(
            this,
            [](AccountManager& accounts, std::vector<Cell> cells) {
                accounts.mListCell = std::move(cells);
                auto& saves = accounts.GameSaveManager();
                for (int r = 0; r < GameConfigs::numberRomInBundle; ++r) {
                    const auto taken = accounts.filterCell(r);
                    // Cells beyond the third have no slot and are left out.
                    for (size_t k = 0; k < taken.size() && k < 3; ++k) {
                        const int slot = 3 * r + static_cast<int>(k);
                        const Cell& cell = (*accounts.mListCell)[taken[k]];
                        // Only a slot that holds this very cell takes its details.
                        if (saves.IsExist(slot) && sameChecksum(saves.GetSlotChecksum(slot), cell.checksum))
                            accounts.ApplyCellMetadata(slot, cell.dateUpdate, cell.lang, cell.cheat);
                    }
                }
            }),
        engine::bindRef(this, [](AccountManager& accounts, int code, const std::string& message) {
            logError("the cloud cells were not listed again (" + std::to_string(code) + "): " + message);
            // Counts as a failed sync although the downloads may all be in place; a listener still
            // waiting is told FAILED.
            accounts._SetSaveSyncingError(ESaveSyncingError::FAILED);
        }));
}

void AccountManager::RegisterSaveSyncingCallback(std::function<void()> onSuccess,
                                                 std::function<void(ESaveSyncingError)> onFailure,
                                                 float seconds) {
    // Replaces the earlier pair and its countdown. With no download running, the next
    // UpdateSyncTimeout normally answers: success, or the error of a sync that has already failed.
    mOnSaveSyncingSuccessed = std::move(onSuccess);
    mOnSaveSyncingFailed = std::move(onFailure);
    mTimerSyncTimeout = MyClasses::MyTimer(seconds);
}

// Keeps the error for later listeners and answers the present one. Both callbacks are emptied
// before the call, so neither can be called again and the listener may register a new pair. The
// explicit nullptr is needed because a moved-from std::function has no guaranteed state.
void AccountManager::_SetSaveSyncingError(ESaveSyncingError error) {
    mSaveSyncingError = error;
    auto failure = std::move(mOnSaveSyncingFailed);
    mOnSaveSyncingFailed = nullptr;
    mOnSaveSyncingSuccessed = nullptr;
    if (failure)
        failure(error);
}

void AccountManager::_SetSaveSyncingSuccess() {
    mSaveSyncingError = ESaveSyncingError::NONE;
    auto success = std::move(mOnSaveSyncingSuccessed);
    mOnSaveSyncingSuccessed = nullptr;
    mOnSaveSyncingFailed = nullptr;
    if (success)
        success();
}

// The timeout is tested first, so if the time ends on the frame where the downloads are also
// finished, the listener hears TIMEOUT.
void AccountManager::UpdateSyncTimeout(float dt) {
    if (!mTimerSyncTimeout)
        return;
    mTimerSyncTimeout->Update(dt);
    if (mTimerSyncTimeout->IsDone()) {
        // Must come before the callback: a listener that registers again from within it starts a
        // new timer, which a later reset would throw away.
        mTimerSyncTimeout.reset();
        _SetSaveSyncingError(ESaveSyncingError::TIMEOUT);
        return;
    }
    // Uploads do not hold up the answer; only download flags are looked at.
    if (IsSaveSyncing())
        return;
    mTimerSyncTimeout.reset();
    // A sync that already failed told its failure; a later listener hears that failure, not a success.
    if (mSaveSyncingError == ESaveSyncingError::NONE)
        _SetSaveSyncingSuccess();
    else
        _SetSaveSyncingError(mSaveSyncingError);
}

// ---- Saving and uploading -------------------------------------------------------------------------------

void AccountManager::SaveGame(int slot, std::function<void(bool)> completion) {
    auto& saves = GameSaveManager();
    int target = slot;
    if (!connected(world())) {
        target = -1;
    } else {
        // The offline save stays until it has been moved into the cloud: it may be the only copy.
        if (world().prefs().getInt(kHasLocalSaveForReconnectKey, 0) != 1)
            saves.Delete(-1);
        // For game 1 and slot 5 the places 3 and 4 are tried. If 3 holds a save and 4 does not,
        // the game goes into 4; if both are taken, it goes into 5.
        for (int place = 3 * GameConfigs::indexGame(); place < slot; ++place) {
            if (!saves.IsExist(place)) {
                target = place;
                break;
            }
        }
    }
    // mSaveSlotIndex tells OnSaveCompleted and the delayed upload which slot is meant; saveTarget_
    // is the copy for callers.
    saveTarget_ = mSaveSlotIndex = target;
    // From here on, an upload belonging to an earlier save no longer matches and cannot answer the
    // completion stored next.
    ++saveSerial_;
    mOnSaveCompleted = std::move(completion);
    // Comes last because OnSaveCompleted reads the slot and the completion set above.
    saves.Save(target, engine::bindRef(this, &AccountManager::OnSaveCompleted));
}

void AccountManager::OnSaveCompleted(bool saved) {
    auto& saves = GameSaveManager();
    // An upload still waiting from an earlier save is dropped.
    mTimerUploadSave.reset();
    const int slot = mSaveSlotIndex;
    if (saved) {
        saves.SetSlotModifyTime(slot, MyClasses::MyTime::CurrentUnixTime());
        saves.SetSlotLanguage(slot, saves.CurrentSaveLanguage());
        saves.SetSlotCheatStatus(slot, saves.CheatEnabled ? "true" : "false");
        // An offline save raises the flag that keeps SaveGame from deleting slot -1. A signed-in
        // save with a known cell list starts the delay before its upload. Other saves end here.
        if (slot == -1)
            SetHasLocalSaveForReconnect(true);
        else if (IsAuthenticated() && mListCell)
            mTimerUploadSave = MyClasses::MyTimer(kUploadDelaySeconds);
        if (auto* analytics = Analytics())
            analytics->CountSave();
        // The completion stays stored and is answered by the upload, so it can receive false
        // although the file was written to the device.
        if (mTimerUploadSave)
            return;
    } else {
        logError("the game was not saved into slot " + std::to_string(slot));
    }
    if (auto completion = std::move(mOnSaveCompleted)) {
        mOnSaveCompleted = nullptr;
        completion(saved);
    }
}

// Sends the save once its delay has run out. The slot's details are read at this moment, and the
// serial ties the job to the latest save.
void AccountManager::UpdatePendingUpload(float dt) {
    if (!mTimerUploadSave)
        return;
    mTimerUploadSave->Update(dt);
    if (!mTimerUploadSave->IsDone())
        return;
    // Removed before the upload starts, so the next frame does not send it again.
    mTimerUploadSave.reset();
    auto& saves = GameSaveManager();
    auto job = std::make_shared<Upload>();
    job->purpose = Upload::Purpose::AfterSave;
    job->localSlot = job->cloudSlot = mSaveSlotIndex;
    job->date = saves.GetSlotModifyTime(mSaveSlotIndex);
    job->language = saves.GetSlotLanguage(mSaveSlotIndex);
    job->cheat = saves.GetSlotCheatStatus(mSaveSlotIndex);
    job->cellId = _GetCellID(mSaveSlotIndex);
    job->checksum = saves.GetSlotChecksum(mSaveSlotIndex);
    job->saveSerial = saveSerial_;
    StartUpload(job);
}

void AccountManager::UploadLocalSave(int slot, std::function<void(bool)> completion) {
    mOnUploadLocalSaveCompleted = std::move(completion);
    auto& saves = GameSaveManager();
    auto job = std::make_shared<Upload>();
    job->purpose = Upload::Purpose::LocalSave;
    // The date, language, cheat mark and checksum below are also those of slot -1; only the cell
    // id comes from the target slot. OnUploaded then copies the file over that slot, but neither
    // method lowers the reconnect flag.
    job->localSlot = -1;
    job->cloudSlot = slot;
    job->date = saves.GetSlotModifyTime(-1);
    job->language = saves.GetSlotLanguage(-1);
    job->cheat = saves.GetSlotCheatStatus(-1);
    job->cellId = _GetCellID(slot);
    job->checksum = saves.GetSlotChecksum(-1);
    StartUpload(job);
}

void AccountManager::StartUpload(std::shared_ptr<Upload> upload) {
    auto* sdk = Sdk();
    if (!sdk) {
        // Takes the ordinary failure path, so a waiting completion is still answered and a sync
        // queue still moves on.
        OnUploadFailed(upload, "no backend client");
        return;
    }
    sdk->UploadSave_New(
        GameSaveManager().GetSlotPath(upload->localSlot), upload->cellId, upload->checksum, upload->hours,
        upload->date, upload->language, upload->cheat, runningPlatform(world()),
        engine::bindRef(this,
                        [upload](AccountManager& accounts, Brenwick::GameCellDTO record) {
                            accounts.OnUploaded(upload, record);
                        }),
        engine::bindRef(this, [upload](AccountManager& accounts, int code, const std::string& message) {
            accounts.OnUploadFailed(upload, std::to_string(code) + " " + message);
        }));
}

namespace {

// Calls the completion waiting in slot once, with ok, and empties the slot first (the completion may set
// a new one).
void answerOnce(std::function<void(bool)>& slot, bool ok) {
    if (auto completion = std::move(slot)) {
        slot = nullptr;
        completion(ok);
    }
}

}  // namespace

void AccountManager::OnUploaded(std::shared_ptr<Upload> upload, const Brenwick::GameCellDTO& record) {
    if (record.gameCellId.empty() || record.status == Brenwick::OstrineSDK::NOT_UPLOADED) {
        // A repeat goes into the cell the first attempt made, never into yet another new one.
        if (!record.gameCellId.empty())
            upload->cellId = record.gameCellId;
        // Tested before it is lowered: 3, 2 and 1 each allow another send, and at 0 the job fails.
        if (upload->retries-- > 0) {
            StartUpload(upload);
            return;
        }
        OnUploadFailed(upload, "the backend did not take the file");
        return;
    }
    RecordUpload(upload->cloudSlot, record);
    // Uses the checksum the job was sent with, not one read now. If the slot was saved again
    // during the upload, it differs from this value and the next sync sees it as changed.
    SetCloudChecksum(upload->cloudSlot, upload->checksum);
    ApplyCellMetadata(upload->cloudSlot, record.dateUpdate, record.lang, record.cheat);
    switch (upload->purpose) {
        case Upload::Purpose::LocalSave:
            // Only now, after the cloud has the file, is the target slot overwritten on the
            // device; after a failed upload it keeps its old save.
            GameSaveManager().Copy(-1, upload->cloudSlot);
            answerOnce(mOnUploadLocalSaveCompleted, true);
            break;
        case Upload::Purpose::AfterSave:
            // A newer SaveGame has put its own completion into mOnSaveCompleted, and this older
            // upload must not answer it. The cell and checksum are recorded all the same.
            if (upload->saveSerial != saveSerial_)
                break;
            answerOnce(mOnSaveCompleted, true);
            break;
        case Upload::Purpose::Sync:
            log("slot " + std::to_string(upload->cloudSlot) + " was uploaded into cell " + record.gameCellId);
            StartNextSyncUpload();
            break;
    }
}

// Leaves the stored checksum as it was, so a changed slot still counts as changed at the next
// sync. The completion hears false, or the sync queue goes on with its next job.
void AccountManager::OnUploadFailed(std::shared_ptr<Upload> upload, const std::string& why) {
    logError("slot " + std::to_string(upload->localSlot) + " was not uploaded: " + why);
    switch (upload->purpose) {
        case Upload::Purpose::LocalSave:
            answerOnce(mOnUploadLocalSaveCompleted, false);
            break;
        case Upload::Purpose::AfterSave:
            if (upload->saveSerial != saveSerial_)
                break;
            answerOnce(mOnSaveCompleted, false);
            break;
        case Upload::Purpose::Sync:
            StartNextSyncUpload();
            break;
    }
}

// Brings the cell list up to date from the upload's answer, without asking the backend for it
// again. The position counts: place k of the game must stay the k-th of its cells.
void AccountManager::RecordUpload(int cloudSlot, const Brenwick::GameCellDTO& record) {
    if (!mListCell)
        mListCell.emplace();
    const int game = GameConfigs::indexGame();
    const auto cells = filterCell(game);
    const size_t k = static_cast<size_t>(((cloudSlot % 3) + 3) % 3);
    auto fill = [&](Cell& cell) {
        cell.gameCellId = record.gameCellId;
        cell.checksum = record.checksum;
        cell.dateUpdate = record.dateUpdate;
        cell.lang = record.lang;
        cell.cheat = record.cheat;
        // An answer without a category is booked under the running game, so that filterCell finds
        // it.
        cell.category = record.category.empty() ? std::to_string(game) : record.category;
    };
    if (k < cells.size()) {
        fill((*mListCell)[cells[k]]);
    } else if (k == cells.size()) {
        Cell cell;
        fill(cell);
        mListCell->push_back(std::move(cell));
        // Called for its side effect: a category made of the game code and number is reduced to
        // the plain number.
        filterCell(game);
    } else {
        // With one cell known and place 2 uploaded, an added cell would become the second and be
        // taken for that of place 1, so it is left out of the list.
        log("slot " + std::to_string(cloudSlot) +
            " was uploaded past the game's cells; the list keeps its order");
    }
}

bool AccountManager::HasLocalSaveForReconnect() const {
    // Looks at the member directly, as GameSaveManager() may create the object and cannot be
    // called from a const method. Without a save object the answer is false, and so it is when the
    // flag is set but slot -1 is empty.
    return world().prefs().getInt(kHasLocalSaveForReconnectKey, 0) == 1 && mGameSave &&
           mGameSave->IsExist(-1);
}

void AccountManager::SetHasLocalSaveForReconnect(bool value) {
    world().prefs().setInt(kHasLocalSaveForReconnectKey, value ? 1 : 0);
}

}  // namespace account
