// The cloud mirror of the save slots against the test backend: what a sync does for each pair of slot and
// cell, how it fails without losing a save, the upload after a save, and the sync notifications.
#include <gmock/gmock.h>

#include <optional>

#include "tests/account/AccountRig.h"

namespace account_test {
namespace {

using testbackend::FaultKind;
using Error = account::AccountManager::ESaveSyncingError;

// The id under which the backend keeps the cells of the rig's scripted player "ada". It must match
// the account the sign-in yields, or cells put in by a test would belong to someone else and the
// sync would not see them.
constexpr const char* kPlayer = "gs-ada";

class Mirror : public AccountRig {
  public:
    // Makes the fixture a concrete class, so that tests and table rows can create their own rig.
    void TestBody() override {}

    // The hash function reads a file, so the bytes go through a scratch file that the next call
    // overwrites.
    std::string md5(const std::string& bytes) { return md5Of(bytes, t.storage() / "scratch.bin"); }
    // Makes the mirror believe that the slot was last synced with these bytes. The remembered
    // checksum is the third party in its comparison: it tells which of slot and cell has changed
    // since.
    void lastSynced(int slot, const std::string& bytes) {
        world().prefs().setString("Save_CloudChecksum_" + std::to_string(slot), md5(bytes));
    }
    // Puts a cell straight into the backend, as another device's upload would leave it. The
    // checksum matches the bytes, so a plain download passes its check.
    std::string putCell(const std::string& bytes, const std::string& cellId = "") {
        return backend.putCellFile(kPlayer, cellId, bytes, md5(bytes));
    }
    std::vector<std::string> cells() { return backend.cellIds(kPlayer); }
    std::string cellFile(size_t k) {
        auto ids = cells();
        return k < ids.size() ? backend.storedFile(ids[k]).value_or("<none>") : "<no cell>";
    }
    // Reads the manager's own list, unlike cellFile, and so shows whether the client learned of an
    // upload.
    std::string cellChecksum(size_t k) {
        auto& list = accounts->ListCloudSaveInfo();
        return list && k < list->size() ? (*list)[k].checksum : "";
    }
    // A save of the running game into place `place`, with the upload that follows it when signed in.
    std::optional<bool> save(int place, const std::string& content) {
        // Needs playing() first: core is null until the host has asked the factory for an
        // emulator. The file written holds a counter before the content, such as "state 1 one", so
        // tests compare slot and cell with each other rather than with the content.
        core->content = content;
        std::optional<bool> result;
        accounts->SaveGame(place, [&result](bool ok) { result = ok; });
        // The result stays without a value if no answer comes within 200 frames, and then equals
        // neither true nor false in the callers' checks.
        until([&] { return result.has_value(); }, 200);
        return result;
    }
};

// The outcome follows from three checksums: slot, cell and the one remembered from the last sync.
// The side that still equals the remembered one gives way to the other. With "base" remembered and
// "mine" in the slot, a cell holding "base" is overwritten by an upload, while a cell holding
// "theirs" has changed as well, so both sides stay as they are.
TEST(CloudMirror, EachPairOfSlotAndCellEndsWithNeitherSaveLost) {
    enum class Local { Empty, AsLastSynced, SavedSince, NeverSynced };
    enum class CellState { None, SameAsSlot, AsLastSynced, Other };
    struct Row {
        const char* name;
        Local local;
        CellState cell;
        std::string slot;   // the slot's file afterwards ("<none>": no file)
        std::string cloud;  // the first cell's file afterwards ("<no cell>": no cell)
    };
    const std::vector<Row> rows = {
        {"empty slot, no cell: nothing", Local::Empty, CellState::None, "<none>", "<no cell>"},
        {"empty slot, a cell: download", Local::Empty, CellState::Other, "theirs", "theirs"},
        {"empty slot, the cell as last synced: download", Local::Empty, CellState::AsLastSynced, "base",
         "base"},
        {"slot as last synced, no cell: uploaded into a new cell", Local::AsLastSynced, CellState::None,
         "base", "base"},
        {"slot as last synced, the same cell: nothing", Local::AsLastSynced, CellState::SameAsSlot, "base",
         "base"},
        {"slot as last synced, another device's upload: download", Local::AsLastSynced, CellState::Other,
         "theirs", "theirs"},
        {"slot saved since, no cell: uploaded, not deleted", Local::SavedSince, CellState::None, "mine",
         "mine"},
        {"slot saved since, the same cell: nothing", Local::SavedSince, CellState::SameAsSlot, "mine",
         "mine"},
        {"slot saved since, cell as last synced: upload", Local::SavedSince, CellState::AsLastSynced, "mine",
         "mine"},
        {"slot saved since, cell changed too: both kept", Local::SavedSince, CellState::Other, "mine",
         "theirs"},
        {"never synced slot, no cell: uploaded", Local::NeverSynced, CellState::None, "mine", "mine"},
        {"never synced slot, the same cell: nothing", Local::NeverSynced, CellState::SameAsSlot, "mine",
         "mine"},
        {"never synced slot, another cell: both kept", Local::NeverSynced, CellState::Other, "mine",
         "theirs"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Mirror rig;
        rig.make();
        std::string slot;
        switch (row.local) {
            case Local::Empty:
                // A remembered checksum without a slot file could be read as a deletion by the
                // player. The row demands the opposite: the cell stays and its file comes back.
                if (row.cell == CellState::AsLastSynced)
                    rig.lastSynced(0, "base");
                break;
            case Local::AsLastSynced:
                slot = "base";
                rig.lastSynced(0, "base");
                break;
            case Local::SavedSince:
                slot = "mine";
                rig.lastSynced(0, "base");
                break;
            // Nothing is remembered here, so the mirror cannot tell which side is newer and may
            // not overwrite either one when they differ.
            case Local::NeverSynced:
                slot = "mine";
                break;
        }
        if (!slot.empty())
            rig.slotFile(0, slot);
        switch (row.cell) {
            case CellState::None:
                break;
            // Uses the bytes chosen by the switch above, which therefore has to run first.
            case CellState::SameAsSlot:
                rig.putCell(slot);
                break;
            case CellState::AsLastSynced:
                rig.putCell("base");
                break;
            case CellState::Other:
                rig.putCell("theirs");
                break;
        }
        // Slot, remembered checksum and cell must all be in place by now, because signing in runs
        // the first sync.
        rig.signIn();
        // An upload may still be going on after the sign-in; the extra frames let it end and let a
        // wrongly made second cell appear.
        rig.settle(20);
        EXPECT_EQ(rig.slotText(0), row.slot);
        EXPECT_EQ(rig.cellFile(0), row.cloud);
        EXPECT_LE(rig.cells().size(), 1u) << "no cell is made twice";
        // Rows that keep both saves are left out, as their slot and cell differ and there is no
        // common checksum to remember.
        if (row.slot == row.cloud && row.slot != "<none>") {
            EXPECT_EQ(rig.world().prefs().getString("Save_CloudChecksum_0"), rig.md5(row.slot))
                << "a slot equal to its cell remembers it";
        }
    }
}

TEST(CloudMirror, AFirstSignInWithAnEmptyCloudUploadsEverySlotInOrder) {
    Mirror rig;
    rig.make();
    for (int slot : {0, 1, 2})
        rig.slotFile(slot, "slot " + std::to_string(slot));
    rig.signIn();
    // A cell can exist before its file does, so the wait asks for the third file as well as for
    // three cells.
    ASSERT_TRUE(rig.until([&] { return rig.cells().size() == 3 && rig.cellFile(2) != "<none>"; }, 300));
    for (size_t k = 0; k < 3; ++k) {
        // Cell k holding slot k shows the order of the uploads: slot 1, for instance, must have
        // gone into the second cell made.
        EXPECT_EQ(rig.cellFile(k), "slot " + std::to_string(k));
        EXPECT_EQ(rig.slotText(static_cast<int>(k)), "slot " + std::to_string(k));
    }
}

TEST(CloudMirror, ADownloadThatCannotBeTrustedLeavesTheSlotAndReportsFailed) {
    enum class Trouble { WrongBytes, ServerError, SavedMeanwhile };
    for (Trouble trouble : {Trouble::WrongBytes, Trouble::ServerError, Trouble::SavedMeanwhile}) {
        SCOPED_TRACE(static_cast<int>(trouble));
        Mirror rig;
        rig.make();
        // Slot and remembered checksum agree while the cell differs, which is the case in which
        // the mirror chooses a download.
        rig.slotFile(0, "base");
        rig.lastSynced(0, "base");
        rig.putCell("theirs");
        // The delay keeps the download under way long enough for the slot to change beneath it.
        const auto kind = trouble == Trouble::WrongBytes    ? FaultKind::WrongDownload
                          : trouble == Trouble::ServerError ? FaultKind::Http500
                                                            : FaultKind::Delay;
        rig.backend.addFault("/storage/files/" + rig.cells()[0], kind);
        std::optional<Error> heard;
        // The steps of signIn() are written out because it returns only after the sync has ended,
        // and the callbacks must be registered while it runs.
        rig.service().Authenticate(false, nullptr);
        rig.settle(3);
        rig.services->SignInTessaroServer();
        ASSERT_TRUE(rig.until([&] { return rig.accounts->IsSaveSyncing(); }, 200));
        // Success is recorded too, as NONE, so a wrong success ends the wait below and fails the
        // comparison instead of running out of frames.
        rig.accounts->RegisterSaveSyncingCallback([&] { heard = Error::NONE; }, [&](Error e) { heard = e; },
                                                  15);
        // This must come after the sync has begun. Written earlier, the slot would count as saved
        // since the last sync, and no download would be chosen at all.
        if (trouble == Trouble::SavedMeanwhile)
            rig.slotFile(0, "saved during the download");
        ASSERT_TRUE(rig.until([&] { return heard.has_value(); }, 400));
        EXPECT_EQ(heard, Error::FAILED);
        EXPECT_EQ(rig.slotText(0), trouble == Trouble::SavedMeanwhile ? "saved during the download" : "base");
        // The remembered checksum must not move to that of "theirs": the slot never received those
        // bytes, and a later sync would misjudge which side changed.
        EXPECT_EQ(rig.world().prefs().getString("Save_CloudChecksum_0"), rig.md5("base"));
        EXPECT_EQ(rig.cellFile(0), "theirs");
    }
}

TEST(CloudMirror, SyncNotificationsSuccessAfterTheLastDownloadAndATimeOut) {
    {
        Mirror rig;
        rig.make();
        rig.putCell("theirs");
        rig.service().Authenticate(false, nullptr);
        rig.settle(3);
        rig.services->SignInTessaroServer();
        ASSERT_TRUE(rig.until([&] { return rig.accounts->IsSaveSyncing(); }, 200));
        int successes = 0;
        rig.accounts->RegisterSaveSyncingCallback([&] { ++successes; }, [](Error) { ADD_FAILURE(); }, 15);
        ASSERT_TRUE(rig.until([&] { return successes > 0; }, 200));
        // Success is told only when the sync is over and the slot is written, so a listener may
        // read the slot at once.
        EXPECT_FALSE(rig.accounts->IsSaveSyncing());
        EXPECT_EQ(rig.slotText(0), "theirs");
        // Runs on past the first call, so that a repeated notification would be counted.
        rig.settle(20);
        EXPECT_EQ(successes, 1) << "each pair is told once";
    }
    {
        Mirror rig;
        rig.make();
        rig.putCell("theirs");
        rig.service().Authenticate(false, nullptr);
        rig.settle(3);
        rig.services->SignInTessaroServer();
        ASSERT_TRUE(rig.until([&] { return rig.accounts->IsSaveSyncing(); }, 200));
        std::optional<Error> heard;
        // The deadline of 0.5 s lies within the single frame of 0.6 s that follows, so the answer
        // and the time-out fall into the same frame and the time-out has to win.
        rig.accounts->RegisterSaveSyncingCallback([&] { heard = Error::NONE; }, [&](Error e) { heard = e; },
                                                  0.5f);
        rig.t.frame(0.6f);  // the download's answer comes in a frame whose time passes the deadline
        EXPECT_EQ(heard, Error::TIMEOUT);
        // The time-out ends the listener's wait, not the sync, which goes on to its own end.
        ASSERT_TRUE(rig.until([&] { return !rig.accounts->IsSaveSyncing(); }, 400));
        EXPECT_EQ(rig.slotText(0), "theirs") << "the download still writes its slot";
    }
}

TEST(CloudMirror, ARefreshThatFailsAfterTheDownloadsIsRecordedAsFailed) {
    Mirror rig;
    rig.make();
    rig.putCell("theirs");
    // The delay holds the sync in its download, which leaves time to break the cell list for the
    // refresh that comes after it.
    rig.backend.addFault("/storage/files/" + rig.cells()[0], FaultKind::Delay);
    rig.service().Authenticate(false, nullptr);
    rig.settle(3);
    rig.services->SignInTessaroServer();
    ASSERT_TRUE(rig.until([&] { return rig.accounts->IsSaveSyncing(); }, 200));
    // Added only now because the first reading of the list has to succeed; an earlier fault would
    // hit that one and there would be no download.
    rig.backend.addFault("cloud/download/cells/data", FaultKind::Http500);
    ASSERT_TRUE(rig.until([&] { return rig.accounts->SaveSyncingError() == Error::FAILED; }, 400));
    EXPECT_EQ(rig.slotText(0), "theirs");
}

TEST(CloudMirror, AnUploadAfterASaveWaitsATenthOfASecondAndAnswersTheSave) {
    Mirror rig;
    rig.make();
    rig.playing();
    rig.signIn();
    // Drops the requests of the sign-in, so that the uploads seen later belong to the save.
    rig.backend.clearRequests();
    rig.core->content = "one";
    std::optional<bool> result;
    rig.accounts->SaveGame(0, [&](bool ok) { result = ok; });
    rig.t.frame();
    EXPECT_FALSE(result) << "the save waits for its upload";
    // One frame and 0.05 s stay below the tenth of a second, so no upload may have started.
    rig.t.seconds(0.05);
    EXPECT_TRUE(rig.backend.requestsTo("/storage/upload").empty());
    ASSERT_TRUE(rig.until([&] { return result.has_value(); }, 200));
    EXPECT_EQ(result, true);
    ASSERT_EQ(rig.cells().size(), 1u);
    EXPECT_EQ(rig.cellFile(0), rig.slotText(0));
    // Hex digits may come in either case, so the comparison ignores it. The manager's list must
    // carry the new checksum without another sync.
    EXPECT_THAT(rig.cellChecksum(0), testing::StrCaseEq(rig.md5(rig.slotText(0))));
}

TEST(CloudMirror, GoingToTheBackgroundRestartsThePendingUploadAtFifteenSeconds) {
    Mirror rig;
    rig.make();
    rig.playing();
    rig.signIn();
    rig.backend.clearRequests();
    std::optional<bool> result;
    rig.accounts->SaveGame(0, [&](bool ok) { result = ok; });
    rig.t.frame();
    rig.t.seconds(0.05);
    // The upload was due after a tenth of a second; the pause replaces what is left of that by a
    // full fifteen seconds.
    rig.accounts->onApplicationPause(true);
    rig.t.frame(120);  // a long time away shows as one long frame
    // The long frame must not use up the wait. After 14.5 s the upload is still pending; 0.6 s
    // more makes 15.1 s and lets it go.
    rig.t.seconds(14.5);
    EXPECT_TRUE(rig.backend.requestsTo("/storage/upload").empty());
    EXPECT_FALSE(result);
    rig.t.seconds(0.6);
    ASSERT_TRUE(rig.until([&] { return result.has_value(); }, 200));
    EXPECT_EQ(result, true);
}

TEST(CloudMirror, RefusedUploadsRepeatIntoTheSameCellThenAnswerFalse) {
    Mirror rig;
    rig.make();
    rig.playing();
    rig.signIn();
    // Four refusals cover the first attempt and its three repeats; with three, the last repeat
    // would succeed and the save would answer true.
    rig.backend.addFault("/api/games/cloud/cells/cell-1", FaultKind::NotUploaded, 4);
    rig.backend.clearRequests();
    EXPECT_EQ(rig.save(0, "one"), false);
    EXPECT_EQ(rig.backend.requestsTo("/storage/upload").size(), 4u) << "the first attempt and three repeats";
    EXPECT_EQ(rig.cells().size(), 1u) << "every repeat goes into the cell the first attempt made";
    EXPECT_TRUE(rig.saves().IsExist(0)) << "the slot keeps its save";
}

TEST(CloudMirror, AFailedUploadIsNotRepeatedAndAnswersFalse) {
    for (FaultKind kind : {FaultKind::Http500, FaultKind::NoCellId}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Mirror rig;
        rig.make();
        rig.playing();
        rig.signIn();
        // The two faults strike at different steps: one at the transfer of the file, the other at
        // the making of the cell, whose answer then carries no id.
        rig.backend.addFault(kind == FaultKind::Http500 ? "/storage/upload" : "/api/games/cloud/cells", kind);
        rig.backend.clearRequests();
        EXPECT_EQ(rig.save(0, "one"), false);
        // An upper bound suits both faults, as the one without a cell id need not reach the
        // upload; a repeated upload would count two.
        EXPECT_LE(rig.backend.requestsTo("/storage/upload").size(), 1u);
        EXPECT_TRUE(rig.saves().IsExist(0));
    }
}

TEST(CloudMirror, ASaveBeforeTheCellListIsKeptAndUploadedAtTheNextSync) {
    Mirror rig;
    rig.make();
    rig.playing();
    // One failure is enough to leave the player signed in without a cell list; the second sign-in
    // below then reads the list normally.
    rig.backend.addFault("cloud/download/cells/data", FaultKind::Http500, 1);
    rig.service().Authenticate(false, nullptr);
    rig.settle(3);
    rig.services->SignInTessaroServer();
    ASSERT_TRUE(rig.until([&] { return rig.accounts->IsAuthenticated(); }));
    rig.settle(20);
    rig.confirm();
    // The precondition of the test: without a list the manager cannot know which cell belongs to
    // the slot.
    ASSERT_FALSE(rig.accounts->ListCloudSaveInfo());
    rig.backend.clearRequests();
    EXPECT_EQ(rig.save(0, "early"), true) << "answered at once";
    EXPECT_TRUE(rig.backend.requestsTo("/storage/upload").empty());
    // The new sync finds a slot that was never synced and no cell, which is the case that uploads.
    rig.services->SignInTessaroServer();
    ASSERT_TRUE(rig.until([&] { return rig.cellFile(0) == rig.slotText(0); }, 300));
}

TEST(CloudMirror, AnOfflineSaveGoesToTheOfflineSlotAndItsUploadCopiesItOverTheSlot) {
    Mirror rig;
    rig.make();
    rig.playing();
    rig.signIn();
    rig.online(false);
    rig.backend.clearRequests();
    EXPECT_EQ(rig.save(0, "offline"), true);
    // The save was asked for place 0 but went to slot -1, so an offline save cannot overwrite the
    // slot that is mirrored.
    EXPECT_TRUE(rig.saves().IsExist(-1));
    EXPECT_FALSE(rig.saves().IsExist(0));
    EXPECT_TRUE(rig.accounts->HasLocalSaveForReconnect());
    EXPECT_TRUE(rig.backend.requestsTo("/storage/upload").empty());

    rig.online(true);
    std::optional<bool> uploaded;
    // Slot -1 is copied over slot 0 and uploaded, so all three places must hold the same bytes
    // afterwards.
    rig.accounts->UploadLocalSave(0, [&](bool ok) { uploaded = ok; });
    ASSERT_TRUE(rig.until([&] { return uploaded.has_value(); }, 200));
    EXPECT_EQ(uploaded, true);
    EXPECT_EQ(rig.slotText(0), rig.slotText(-1));
    EXPECT_EQ(rig.cellFile(0), rig.slotText(-1));
}

TEST(CloudMirror, AnExpiredSignInRunsNoMirrorAndLosesNoSlot) {
    Mirror rig;
    rig.backend.addFault("auth/google", FaultKind::ExpiredSignIn);
    rig.make();
    rig.slotFile(0, "mine");
    rig.service().Authenticate(false, nullptr);
    rig.settle(3);
    rig.services->SignInTessaroServer();
    // Nothing is expected to happen, so a fixed number of frames gives a mirror that runs by
    // mistake the time to upload the slot.
    rig.settle(40);
    EXPECT_FALSE(rig.accounts->IsAuthenticated());
    EXPECT_EQ(rig.slotText(0), "mine");
    EXPECT_TRUE(rig.cells().empty());
}

TEST(CloudMirror, AfterASignOutAnotherPlayersCellDoesNotReplaceTheSlot) {
    Mirror rig;
    rig.make();
    rig.slotFile(0, "mine");
    // Marks the slot as synced. If that mark outlived the sign-out, the next player's "theirs"
    // would look like a newer upload and be downloaded over "mine".
    rig.lastSynced(0, "mine");
    rig.services->SignOut();
    rig.putCell("theirs");
    rig.signIn();
    EXPECT_EQ(rig.slotText(0), "mine") << "the slot no longer counts as synced with this player's cell";
    EXPECT_EQ(rig.cellFile(0), "theirs");
}

TEST(CloudMirror, TheGameFilterReadsAnEmptyOrCodedCategoryAsTheFirstGame) {
    Mirror rig;
    rig.make();
    rig.putCell("other game");
    // The answers are rewritten on the test backend's own thread: the game's code is read here.
    const std::string coded = app::GameConfigs::GameCode() + "0";
    // Turns the one cell into two: the first gets category "1", its copy the game code followed by
    // 0, such as "VL0". The code is captured by value because the rewrite runs on another thread.
    rig.backend.rewriteAnswers("cloud/download/cells/data", [coded](nlohmann::ordered_json& envelope) {
        auto& list = envelope["data"];
        if (list.is_array() && list.size() == 1) {
            auto first = list[0];
            list[0]["category"] = "1";
            first["category"] = coded;
            first["gameCellId"] = "coded";
            list.push_back(first);
        }
    });
    rig.signIn();
    const auto& cells = rig.accounts->ListCloudSaveInfo();
    ASSERT_TRUE(cells && cells->size() == 2);
    EXPECT_EQ((*cells)[1].category, "0");
    // The filter returns positions in the list, not cell ids: the first cell belongs to category
    // "1" and drops out, which leaves position 1.
    EXPECT_EQ(rig.accounts->filterCell(0), (std::vector<size_t>{1}));
}

}  // namespace
}  // namespace account_test
