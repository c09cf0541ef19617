/*
 * Checks the client's cloud saves, in the newer and the older form, and the files it downloads
 * into the settings folder. The upload tests run a whole chain of requests, then compare what the
 * backend recorded with what the callback reported, and count requests to see where a failing
 * chain stopped. The download tests put a file in place first, so that a bad answer can be seen to
 * leave it alone. Recorded requests are cleared after set-up wherever they are counted or indexed,
 * since sign-in and start-up send some of their own.
 */
#include "app/GameConfigs.h"
#include "backend/RemoteFetch.h"
#include "engine/core/Files.h"
#include "tests/backend/BackendRig.h"

using app::GameConfigs;
using Brenwick::GameCellDTO;
using Brenwick::OstrineSDK;
using testbackend::FaultKind;

namespace {

// A signed-in client with a save file on disk.
struct UploadRig : BackendRig {
    // The base constructor has already created the client, so its hooks can be set here. Signing
    // in is left to each test, because some need a signed-out client.
    UploadRig() {
        save = t.storage() / "slot1.sav";
        // The length is given because the data holds a zero byte: without it the string would stop
        // after "SAVE", 4 bytes instead of 9.
        engine::files::writeAtomic(save, std::string("SAVE\0DATA", 9));
        sdk->saveLanguage = [] { return std::string("fr"); };
        sdk->cheatEnabled = [] { return true; };
    }

    // Runs one upload to its end. An empty cellId makes the chain create a cell first, and an
    // empty file stands for the rig's own save. The cell reaches result only on success, so a
    // caller's optional stays empty after a failure.
    Outcome upload(const std::string& cellId, std::optional<GameCellDTO>* result = nullptr,
                   std::filesystem::path file = {}) {
        Outcome o;
        sdk->UploadSave_New((file.empty() ? save : file).string(), cellId, "sum-1", 0, 1767225600000, "en",
                            false, OstrineSDK::PlatformOS::Android,
                            [&o, result](GameCellDTO cell) {
                                ++o.successes;
                                if (result)
                                    *result = cell;
                            },
                            o.failed());
        EXPECT_TRUE(until([&] { return o.calls() > 0; }, 100));
        // Extra frames after the first callback give a wrong second one the chance to raise
        // calls() above 1.
        settle();
        return o;
    }

    std::filesystem::path save;
};

TEST(CloudUpload, TheChainCreatesPresignsPostsToStorageAndWritesTheCell) {
    UploadRig rig;
    ASSERT_TRUE(rig.signIn());
    // Drops the sign-in request, so that index 0 below is the creation of the cell.
    rig.backend.clearRequests();
    std::optional<GameCellDTO> cell;
    Outcome o = rig.upload("", &cell);
    ASSERT_EQ(o.successes, 1);
    EXPECT_EQ(o.calls(), 1);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->status, "UPLOADED");
    EXPECT_EQ(cell->checksum, "sum-1");

    auto r = rig.backend.requests();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].path, "/api/games/cloud/cells");
    EXPECT_EQ(r[0].fieldNames(), (std::vector<std::string>{"platform", "lang", "cheat", "category"}));
    EXPECT_EQ(r[0].field("platform"), "3");
    // The upload call passes "en" while the rig's hook returns "fr", so this value shows that the
    // field is filled from the hook.
    EXPECT_EQ(r[0].field("lang"), "fr");
    EXPECT_EQ(r[0].field("cheat"), "True");
    std::string id = cell->gameCellId;
    // The id from the first answer is part of every later step: this address, the file name in the
    // storage form and the final cell address.
    EXPECT_EQ(r[1].path, "/api/games/cloud/upload/header/cells/" + id);

    EXPECT_EQ(r[2].path, "/storage/upload");
    EXPECT_EQ(r[2].fieldNames(), (std::vector<std::string>{"key", "policy", "x-signature", "Content-Type"}));
    EXPECT_EQ(r[2].field("Content-Type"), "text/plain");
    // Four fields and the file make five parts, as fieldNames leaves the file out. The file comes
    // last in this form.
    ASSERT_EQ(r[2].parts.size(), 5u);
    EXPECT_EQ(r[2].parts.back().name, "file");
    EXPECT_EQ(r[2].parts.back().fileName, id);
    EXPECT_EQ(r[2].parts.back().contentType, "application/octet-stream");
    // The storage form must go out without the player's token and the game key, which belong to
    // the backend's own requests.
    EXPECT_FALSE(r[2].header("X-Authorization"));
    EXPECT_FALSE(r[2].header("X-Game"));
    // Comparing all 9 bytes shows that the zero byte did not cut the upload short.
    EXPECT_EQ(rig.backend.storedFile(id), std::string("SAVE\0DATA", 9));

    EXPECT_EQ(r[3].path, "/api/games/cloud/cells/" + id);
    // The update travels as another method, with the intended PUT named in this header.
    EXPECT_EQ(r[3].header("X-HTTP-Method-Override"), "PUT");
    EXPECT_EQ(r[3].fieldNames(), (std::vector<std::string>{"id", "checksum", "hoursNumber", "updateDate",
                                                           "platform", "lang", "cheat", "category"}));
    EXPECT_EQ(r[3].field("updateDate"), "1767225600000");
    EXPECT_TRUE(rig.world().prefs().hasKey(OstrineSDK::CLOUD_SAVE_LAST_TIMESTAMP));

    // The list shows the cell, in creation order, with its address.
    std::vector<Brenwick::GameCellDownloadDTO> cells;
    bool listed = false;
    rig.sdk->GetGameCellList_New(
        [&](std::vector<Brenwick::GameCellDownloadDTO> v) {
            cells = v;
            listed = true;
        },
        nullptr);
    ASSERT_TRUE(rig.until([&] { return listed; }));
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].gameCellId, id);
    EXPECT_EQ(cells[0].checksum, "sum-1");
}

// Each row breaks the chain at one step and counts the requests that got out, which shows that
// nothing is sent after the break. A null message means the text is not checked.
TEST(CloudUpload, Failures) {
    struct Case {
        const char* name;
        bool signIn;
        std::optional<FaultKind> fault;
        const char* faultPath;
        bool missingFile;
        int code;
        const char* message;
        size_t requests;
    };
    // The chain starts at the presign step here, because the cell already exists. A missing file
    // therefore still costs 1 request, as the file is read after presigning, and a storage error
    // costs 2, with no cell update following. Signed out, the client answers 401 itself and sends
    // nothing.
    const Case cases[] = {
        {"signed out", false, std::nullopt, "", false, 401, "Unauthorized", 0},
        {"unreadable local file", true, std::nullopt, "", true, 404, "File not found", 1},
        {"no actionUrl", true, FaultKind::NoActionUrl, "/upload/header/cells/cell-1", false, 102, nullptr, 1},
        {"storage answers HTTP 500", true, FaultKind::Http500, "/storage/upload", false, 102, "HTTP 500", 2},
        {"presign answers a captive page", true, FaultKind::CaptivePortal, "/upload/header/cells/cell-1",
         false, 102, nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UploadRig rig;
        if (c.signIn) {
            ASSERT_TRUE(rig.signIn());
            // This upload has to succeed, so the fault is added only after it.
            ASSERT_EQ(rig.upload("").successes, 1);  // creates cell-1
        }
        if (c.fault)
            rig.backend.addFault(c.faultPath, *c.fault);
        // Anything still under way must arrive before the list is cleared, or it would be counted
        // against the row.
        rig.settle();
        rig.backend.clearRequests();
        Outcome o = rig.upload("cell-1", nullptr,
                               c.missingFile ? rig.t.storage() / "absent.sav" : std::filesystem::path{});
        EXPECT_EQ(o.calls(), 1);
        EXPECT_EQ(o.failures, 1);
        EXPECT_EQ(o.code, c.code);
        if (c.message) {
            EXPECT_EQ(o.message, c.message);
        }
        EXPECT_EQ(rig.backend.requests().size(), c.requests);
    }
}

// Without an id there is no address to presign, so the chain must stop after its first request and
// report the failure itself.
TEST(CloudUpload, ACreatedCellWithoutAnIdEndsTheChainWith102) {
    UploadRig rig;
    ASSERT_TRUE(rig.signIn());
    rig.backend.addFault("/api/games/cloud/cells", FaultKind::NoCellId, 1);
    rig.settle();
    rig.backend.clearRequests();
    Outcome o = rig.upload("");
    EXPECT_EQ(o.calls(), 1);
    EXPECT_EQ(o.code, 102);
    EXPECT_EQ(rig.backend.requests().size(), 1u);
}

// The success callback means that the chain ran to its end, not that the file was stored. A caller
// has to read the status of the cell to tell the two apart.
TEST(CloudUpload, NotUploadedStillReachesTheSuccessCallback) {
    UploadRig rig;
    ASSERT_TRUE(rig.signIn());
    // The path names the final cell update alone: the creation address has no id, and the presign
    // address has other segments before "cells".
    rig.backend.addFault("/api/games/cloud/cells/cell-1", FaultKind::NotUploaded);
    std::optional<GameCellDTO> cell;
    Outcome o = rig.upload("", &cell);
    ASSERT_EQ(o.successes, 1);
    EXPECT_EQ(cell->status, OstrineSDK::NOT_UPLOADED);
}

// ---- downloads -------------------------------------------------------------------------------------

struct DownloadRig : BackendRig {
    DownloadRig() {
        settle();  // the link table's own start-up fetch
        // These values are global and the start-up work may have touched them, so they are put
        // back only after settling. The hooks come last for the same reason, which lets both
        // counters start at 0.
        app::GameConfigs::countProcessInit() = 0;
        app::GameConfigs::isDownloadedCountryIndex() = false;
        sdk->onLegalReferenceDownloaded = [this](const std::string&) { ++legalHooks; };
        sdk->onCountryRegulationIndexDownloaded = [this](const std::string&) { ++countryHooks; };
    }
    // A missing file reads as an empty string, so a test that cares about the difference must
    // store something first.
    std::string stored(const std::string& name) {
        return engine::files::readText(GameConfigs::SETTING_PATH() + "/" + name).value_or("");
    }
    int legalHooks = 0;
    int countryHooks = 0;
};

// A bad answer still moves the start-up count on and calls the hook, so that start-up is not held
// up by it, but the stored file stays. The empty answer is the exception: neither the count nor
// the hook moves.
TEST(Downloads, TheLegalIndexIsStoredOnlyWhenItReadsAsOne) {
    struct Case {
        const char* name;
        std::optional<FaultKind> fault;
        const char* body;
        bool stored;
        float counter;
        int hooks;
    };
    // The row with "L":"x" is well-formed JSON and is still refused, so parsing alone does not
    // make an answer a legal index.
    const Case cases[] = {
        {"a legal index", std::nullopt, R"({"L":1,"C":2})", true, 1, 1},
        {"captive page", FaultKind::CaptivePortal, nullptr, false, 1, 1},
        {"bad JSON", FaultKind::BadJson, nullptr, false, 1, 1},
        {"no integer L", std::nullopt, R"({"L":"x","C":2})", false, 1, 1},
        {"HTTP 500", FaultKind::Http500, nullptr, false, 1, 1},
        {"empty answer", FaultKind::Empty200, nullptr, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadRig rig;
        // The old file has "C":1 and the new answer "C":2, so the comparison below can tell a kept
        // file from a replaced one.
        engine::files::writeAtomic(GameConfigs::SETTING_PATH() + "/legal.txt", R"({"L":1,"C":1})");
        if (c.body)
            rig.backend.setFile("/links/legal-index", c.body);
        if (c.fault)
            rig.backend.addFault("/links/legal-index", *c.fault);
        rig.sdk->DownloadLegalReferenceFromServer();
        // For the empty answer no hook comes, and this wait simply runs out of frames.
        rig.until([&] { return rig.legalHooks > 0; });
        rig.settle();
        EXPECT_EQ(rig.stored("legal.txt"), c.stored ? c.body : R"({"L":1,"C":1})");
        EXPECT_EQ(GameConfigs::countProcessInit(), c.counter);
        EXPECT_EQ(rig.legalHooks, c.hooks);
        EXPECT_EQ(GameConfigs::CountryRefenrenceUpdated(), c.stored);
    }
}

TEST(Downloads, TheCountryIndexAndThePresetsKeepTheStoredFileOnABadAnswer) {
    for (auto fault : {FaultKind::CaptivePortal, FaultKind::BadJson}) {
        DownloadRig rig;
        engine::files::writeAtomic(GameConfigs::SETTING_PATH() + "/country_regulation.txt", "stored");
        engine::files::writeAtomic(GameConfigs::SETTING_PATH() + "/updated_controller_mapping.txt", "stored");
        rig.backend.addFault("/links/country-index", fault);
        rig.backend.addFault("/controller_mapping.txt", fault);
        rig.sdk->DownloadCountryRegulationIndexFromServer();
        rig.sdk->DownloadControllerMappingFromServer();
        // The controller mapping has no hook to wait for, so the settle that follows is what gives
        // it time to finish.
        rig.until([&] { return rig.countryHooks > 0; });
        rig.settle();
        EXPECT_EQ(rig.stored("country_regulation.txt"), "stored");
        EXPECT_EQ(rig.stored("updated_controller_mapping.txt"), "stored");
        EXPECT_TRUE(GameConfigs::isDownloadedCountryIndex());  // counts as a failed download
        // Two downloads ran but the count rose by one, so only one of them takes part in it.
        EXPECT_EQ(GameConfigs::countProcessInit(), 1);
    }

    // The same two downloads with good answers, on a fresh rig without faults, show that the files
    // are written when the content is usable.
    DownloadRig rig;
    std::string index = R"({"countries":[{"id":"default","type":"standard","age":13}]})";
    rig.backend.setFile("/links/country-index", index);
    rig.sdk->DownloadCountryRegulationIndexFromServer();
    rig.sdk->DownloadControllerMappingFromServer();
    rig.until([&] { return rig.countryHooks > 0; });
    rig.settle();
    EXPECT_EQ(rig.stored("country_regulation.txt"), index);
    // No file was set for the mapping, so this is the answer the test backend gives by itself.
    EXPECT_EQ(rig.stored("updated_controller_mapping.txt"), R"({"Android":[]})");
}

TEST(Downloads, TheRegionListFillsTheBlockedCountriesAndTheTitle) {
    DownloadRig rig;
    EXPECT_TRUE(rig.sdk->GetUnderAgeAdBlockedRegions().empty());  // starts the download
    // The title is empty until the answer has been read, which makes it a usable sign that the
    // download is over.
    rig.until([&] { return !rig.sdk->GetGameTitle().empty(); });
    EXPECT_EQ(rig.sdk->GetUnderAgeAdBlockedRegions(), (std::vector<std::string>{"US", "KR"}));
    EXPECT_EQ(rig.sdk->GetGameTitle(), "Test Title");

    rig.backend.addFault("/config.txt", FaultKind::CaptivePortal);
    rig.sdk->DownloadGameConfigFromServer();
    rig.settle();
    EXPECT_EQ(rig.sdk->GetUnderAgeAdBlockedRegions().size(), 2u);  // a failed download keeps them
}

// The downloads keep the rule of the backend's own addresses: plain http only to a loopback host, read
// as the transport reads it.
TEST(Downloads, PlainHttpGoesOnlyToALoopbackHost) {
    testbackend::TestBackend::Options plain;
    // Without https the backend's own origin is a plain http address, which the rows that must be
    // fetched need.
    plain.https = false;
    BackendRig rig(plain);
    rig.settle();
    std::string port = std::to_string(rig.backend.port());
    struct Case {
        std::string url;
        bool fetched;
    };
    const Case cases[] = {
        {rig.backend.origin() + "/links/news", true},
        {"http://localhost:" + port + "/links/news", true},
        {"http://example.test/links/news", false},
        {"http://127.0.0.1:1@127.0.0.2:" + port + "/links/news", false},
        {"http://127.0.0.1@localhost:" + port + "/links/news", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        rig.backend.clearRequests();
        std::optional<Brenwick::FetchResult> result;
        Brenwick::RemoteFetch::Get(c.url, [&](Brenwick::FetchResult r) { result = std::move(r); });
        if (!c.fetched) {
            ASSERT_TRUE(result.has_value());  // refused at once, nothing sent
            EXPECT_FALSE(result->ok);
            EXPECT_NE(result->error.find("plain http is refused"), std::string::npos);
        }
        ASSERT_TRUE(rig.until([&] { return result.has_value(); }));
        EXPECT_EQ(result->ok, c.fetched);
        // The result alone would not show whether a refused address was contacted, so the
        // backend's record is checked as well.
        EXPECT_EQ(rig.backend.requests().size(), c.fetched ? 1u : 0u);
        if (c.fetched) {
            EXPECT_EQ(result->body, "news-1");
        }
    }
}

}  // namespace

namespace {

// An empty cell id makes this chain run in full: it gets a game data id, creates a cell under it
// and posts the file to that cell.
TEST(OlderCloudSave, TheUploadChainObtainsAGameDataIdCreatesACellAndPostsTheFile) {
    UploadRig rig;
    rig.sdk->Setup("0123456789abcdef01234567");
    Outcome signedOut;
    rig.sdk->UploadSave(rig.save.string(), "", 2, OstrineSDK::PlatformOS::Android,
                        signedOut.succeeded<Brenwick::CloudCellUploadResult>(), signedOut.failed());
    // No frame has run yet, so the refusal must have come from inside the call, without asking the
    // backend.
    EXPECT_EQ(signedOut.code, 401);

    ASSERT_TRUE(rig.signIn());
    rig.settle();
    rig.backend.clearRequests();
    std::optional<Brenwick::CloudCellUploadResult> uploaded;
    rig.sdk->UploadSave(
        rig.save.string(), "", 2, OstrineSDK::PlatformOS::Android,
        [&](Brenwick::CloudCellUploadResult r) { uploaded = r; }, nullptr);
    ASSERT_TRUE(rig.until([&] { return uploaded.has_value(); }));
    auto r = rig.backend.requests();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].path, "/api/createGameData");
    EXPECT_EQ(r[0].field("gameInfoId"), "0123456789abcdef01234567");
    EXPECT_EQ(r[1].path, "/api/createGameCell");
    EXPECT_EQ(r[2].path, "/api/saveGameCell");
    // Here the file is the first of the parts and the three fields follow, the reverse of the
    // newer storage form.
    ASSERT_EQ(r[2].parts.size(), 4u);
    EXPECT_EQ(r[2].parts[0].name, "file");
    EXPECT_EQ(r[2].parts[0].fileName, "save");
    EXPECT_EQ(r[2].parts[0].contentType, "text/plain");
    EXPECT_EQ(r[2].fieldNames(), (std::vector<std::string>{"gameCellId", "hoursNumber", "platformOs"}));
    EXPECT_EQ(r[2].field("platformOs"), "Android");
    // The client keeps the id from the first answer, and the list request below is made without
    // passing one.
    EXPECT_EQ(rig.sdk->GameDataID(), "gd-player-1");

    std::vector<Brenwick::CloudCellDataResult> cells;
    bool listed = false;
    rig.sdk->GetGameCellList(
        [&](std::vector<Brenwick::CloudCellDataResult> v) {
            cells = v;
            listed = true;
        },
        nullptr);
    ASSERT_TRUE(rig.until([&] { return listed; }));
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0]._id, uploaded->id);
    EXPECT_EQ(cells[0].hoursNumber, 2);
}

// This player has never uploaded, so there is no game data to list cells for. The client reports
// that as a failure and not as an empty list.
TEST(OlderCloudSave, AListWithoutGameDataFailsWithException) {
    UploadRig rig;
    ASSERT_TRUE(rig.signIn());
    Outcome o;
    rig.sdk->GetGameCellList(o.succeeded<std::vector<Brenwick::CloudCellDataResult>>(), o.failed());
    ASSERT_TRUE(rig.until([&] { return o.calls() > 0; }));
    EXPECT_EQ(o.code, 102);
    EXPECT_EQ(o.message, "Exception");
}

}  // namespace
