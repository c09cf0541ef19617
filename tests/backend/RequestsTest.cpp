/*
 * Checks how the client talks to the backend: what each operation sends, which callback and code
 * each kind of answer leads to, and which hosts it refuses to contact. The tests are tables whose
 * rows each get a fresh rig, so that no token, fault or recorded request carries over. A row
 * starts one operation, runs frames until a callback has come, then runs a few more to prove that
 * it came exactly once. Settings that the client needs at creation are set on a rig that has not
 * started it, followed by make.
 */
#include <algorithm>
#include <functional>
#include <thread>

#include <httplib.h>

#include "engine/core/Files.h"
#include "tests/backend/BackendRig.h"

using Brenwick::OstrineSDK;
using testbackend::FaultKind;
using testbackend::TestBackend;

namespace {

// One row of the table: how to start the operation and what its request must look like. The path
// also serves to find the request among those recorded, fields must match in order, and an empty
// override means that the header is absent.
struct Operation {
    const char* name;
    std::function<void(BackendRig&, Outcome&)> run;
    const char* method;
    const char* path;
    bool authorised;  // "X-Authorization" and "X-Game"
    bool gameOnly;    // "X-Game" alone
    std::vector<std::string> fields;
    const char* override;
};

// Whether the operation succeeds does not matter here, only that it calls back once and that its
// request has the right form.
TEST(BackendRequests, EveryOperationSendsItsMethodAddressHeadersAndFields) {
    using V = std::vector<std::string>;
    const Operation operations[] = {
        {"sign-in",
         [](BackendRig& r, Outcome& o) {
             // Sign-in has no "X-Game" header. The game key goes out as a form field instead.
             r.sdk->AuthenticateGG("c1", o.succeeded<Brenwick::TokenResult>(), o.failed());
         },
         "POST", "/kelvo/api/auth/google", false, false, V{"gameKey", "authCode"}, ""},
        {"other sign-in",
         [](BackendRig& r, Outcome& o) {
             r.sdk->AuthenticateGameCenter("k", "p", "b", "t", "s", "g", "n",
                                           o.succeeded<Brenwick::TokenResult>(), o.failed());
         },
         "POST", "/kelvo/api/auth/apple", false, false,
         V{"publicKeyURL", "playerID", "bundleID", "timestamp", "salt", "signature", "playerName", "gameKey"},
         ""},
        {"site sign-in",
         [](BackendRig& r, Outcome& o) {
             // The caller gives two values but three fields are expected: businessToken is sent as
             // well.
             r.sdk->AuthenticateFB("fb", "u", o.succeeded<Brenwick::TokenResult>(), o.failed());
         },
         "POST", "/kelvo/api/auth/facebook", false, false, V{"facebookToken", "userId", "businessToken"}, ""},
        {"server time", [](BackendRig& r, Outcome& o) { r.sdk->GetServerTime(o.succeeded<bool>()); }, "POST",
         "/api/common/time", false, false, V{"T"}, ""},
        {"advertising id",
         [](BackendRig& r, Outcome& o) {
             r.sdk->trackingAdsId("ad-1", o.succeeded<std::string>(), o.failed());
         },
         "POST", "/api/games/players/advertising", true, false, V{"advertisingId"}, ""},
        {"player id",
         [](BackendRig& r, Outcome& o) { r.sdk->GetUserID_New(o.succeeded<std::string>(), o.failed()); },
         "GET", "/api/games/players/me", true, false, V{}, ""},
        {"age", [](BackendRig& r, Outcome& o) { r.sdk->GetUserAge(o.succeeded<int>(), o.failed()); }, "GET",
         "/api/games/players/me/age", true, false, V{}, ""},
        {"age update",
         [](BackendRig& r, Outcome& o) { r.sdk->UpdateUserAge(21, o.succeeded<int>(), o.failed()); }, "POST",
         "/api/games/players/me/age", true, false, V{"age"}, "PUT"},
        {"newsletter",
         [](BackendRig& r, Outcome& o) {
             // The address is escaped by the caller and must go out unchanged. Escaping it again
             // would turn "%40" into "%2540". The failure callback takes two strings, so
             // Outcome::failed does not fit.
             r.sdk->sendSubcriberMail(
                 "a%40b%2Ec", [&o](const std::string&) { ++o.successes; },
                 [&o](const std::string&, const std::string&) { ++o.failures; });
         },
         "GET", "/api/common/mailchimp/subscribed/a%40b%2Ec", false, true, V{}, ""},
        {"update check",
         [](BackendRig& r, Outcome& o) {
             // The platform and the version end up in the path: Android is sent as 3, which with
             // version 57 gives "/3/57".
             r.sdk->onCheckNewVersionAvaiable("k", 57, OstrineSDK::PlatformOS::Android,
                                              o.succeeded<Brenwick::ForceUpdateResponse>(), o.failed());
         },
         "GET", "/api/common/update/force/3/57", false, true, V{}, ""},
        {"cell list",
         [](BackendRig& r, Outcome& o) {
             r.sdk->GetGameCellList_New(o.succeeded<std::vector<Brenwick::GameCellDownloadDTO>>(),
                                        o.failed());
         },
         "GET", "/api/games/cloud/download/cells/data", true, false, V{}, ""},
        {"cell delete",
         [](BackendRig& r, Outcome& o) {
             // The id must be escaped as one path segment, so "cell 1/x" becomes "cell%201%2Fx". A
             // bare slash would split it in two. The form field carries the id as well, and DELETE
             // is named in the override header.
             r.sdk->DeleteSave_New("cell 1/x", o.succeeded<Brenwick::GameCellDTO>(), o.failed());
         },
         "POST", "/api/games/cloud/cells/cell%201%2Fx", true, false, V{"gameCellId"}, "DELETE"},
        {"older cell",
         [](BackendRig& r, Outcome& o) {
             r.sdk->GetGameCellInfo("old 1", o.succeeded<Brenwick::CloudCellDataResult>(), o.failed());
         },
         "GET", "/api/getGameCell", true, false, V{}, ""},
        {"older cell delete",
         [](BackendRig& r, Outcome& o) {
             r.sdk->DeleteSave("old-1", o.succeeded<Brenwick::CloudGameDataResult>(), o.failed());
         },
         "POST", "/api/deleteGameCell", true, false, V{"gameCellId"}, ""},
        {"controller configuration",
         [](BackendRig& r, Outcome& o) {
             r.sdk->GetControllerCongifInfo(OstrineSDK::ControllerConfigID,
                                            o.succeeded<Brenwick::CloudControllerConfigResult>(), o.failed());
         },
         "GET", "/api/getControllerConfig", true, false, V{}, ""},
        {"controller configuration upload (after sign-in, game data and a new configuration)",
         [](BackendRig& r, Outcome& o) {
             // A failed ASSERT leaves only this lambda. The test then stops at its own wait,
             // because no callback was counted.
             ASSERT_TRUE(r.signIn());
             auto file = r.t.storage() / "mapping.txt";
             engine::files::writeAtomic(file, std::string("{}"));
             // The empty id makes the client create a configuration first, so the request this row
             // looks for is the last of several.
             r.sdk->UploadControllerConfig(
                 file.string(), "", o.succeeded<Brenwick::CloudControllerConfigUploadResult>(), o.failed());
         },
         "POST", "/api/updateControllerConfig", true, false, V{"controllerConfigId"}, ""},
        {"room create",
         [](BackendRig& r, Outcome& o) {
             r.sdk->CreateMachineRequest("VL", "3", o.succeeded<Brenwick::LoobyDataResult>(), o.failed());
         },
         "POST", "/lobby/room/create", true, false, V{"gameId", "gameVersion"}, ""},
        {"room find",
         [](BackendRig& r, Outcome& o) {
             r.sdk->FindMachineRequest("VL", "3", "R1", o.succeeded<Brenwick::LoobyDataResult>(), o.failed());
         },
         "POST", "/lobby/room/find", true, false, V{"gameId", "gameVersion", "room"}, ""},
        {"quick join",
         [](BackendRig& r, Outcome& o) {
             r.sdk->QuickJoinMachineRequest("VL", "3", o.succeeded<Brenwick::LoobyDataResult>(), o.failed());
         },
         "POST", "/lobby/room/quick_join", true, false, V{"gameId", "gameVersion"}, ""},
    };
    for (const auto& op : operations) {
        SCOPED_TRACE(op.name);
        BackendRig rig;
        // Start-up sends a request of its own, which must be out of the way before the list is
        // cleared.
        rig.settle();
        rig.backend.clearRequests();
        Outcome outcome;
        op.run(rig, outcome);
        ASSERT_TRUE(rig.until([&] { return outcome.calls() > 0; }));
        rig.settle();
        EXPECT_EQ(outcome.calls(), 1);
        auto requests = rig.backend.requests();
        // An operation may send other requests on the way, so the one under test is looked up by
        // its path and not by position.
        auto sent =
            std::find_if(requests.begin(), requests.end(), [&](const auto& r) { return r.path == op.path; });
        ASSERT_NE(sent, requests.end());
        const auto& r = *sent;
        EXPECT_EQ(r.method, op.method);
        // Rows such as the player id run without a sign-in and must still carry the header, so
        // only its presence is checked and not its token.
        EXPECT_EQ(r.header("X-Authorization").has_value(), op.authorised);
        EXPECT_EQ(r.header("X-Game").has_value(), op.authorised || op.gameOnly);
        if (op.authorised || op.gameOnly) {
            EXPECT_EQ(r.header("X-Game"), "test-game-key");
        }
        EXPECT_EQ(r.fieldNames(), op.fields);
        EXPECT_EQ(r.header("X-HTTP-Method-Override").value_or(""), op.override);
        // The header belongs to a form body, so a request without fields must not have it.
        EXPECT_EQ(r.header("Content-Type").has_value(), !op.fields.empty());
    }
}

// A token kept in the preferences by an earlier run must work without a new sign-in and then leave
// the preferences. The rig starts without a client, so that the token is in place before the
// client is created.
TEST(BackendRequests, ARequestBeforeAnySignInSendsTheStoredTokenAndRecordsComeBack) {
    BackendRig rig({}, true, false);
    // The backend has to issue the token itself, or it could not match it to player-7.
    std::string token = rig.backend.issueToken("player-7");
    rig.world().prefs().setString(OstrineSDK::TOKEN_STRING, token);  // an older run kept it here
    rig.make();
    std::string id;
    rig.sdk->GetUserID_New([&](std::string v) { id = v; }, nullptr);
    ASSERT_TRUE(rig.until([&] { return !id.empty(); }));
    EXPECT_EQ(id, "player-7");
    EXPECT_EQ(rig.sdk->PlayerID(), "player-7");
    EXPECT_EQ(rig.backend.requestsTo("/players/me").front().header("X-Authorization"), "Bearer " + token);
    // The first use takes the token out of the plain preferences, so a later change must not count
    // on finding it there.
    EXPECT_FALSE(rig.world().prefs().hasKey(OstrineSDK::TOKEN_STRING));

    std::optional<Brenwick::LoobyDataResult> room;
    rig.sdk->CreateMachineRequest(
        "VL", "3", [&](Brenwick::LoobyDataResult r) { room = r; }, nullptr);
    ASSERT_TRUE(rig.until([&] { return room.has_value(); }));
    EXPECT_EQ(room->domain, "127.0.0.1");
    EXPECT_EQ(room->port, 9933);
    EXPECT_FALSE(room->token.empty());

    std::optional<Brenwick::ForceUpdateResponse> update;
    // Version 0 is below the version 1 that the answer names, so it is reported as no longer
    // supported.
    rig.sdk->onCheckNewVersionAvaiable(
        "", 0, OstrineSDK::PlatformOS::Android, [&](Brenwick::ForceUpdateResponse r) { update = r; },
        nullptr);
    ASSERT_TRUE(rig.until([&] { return update.has_value(); }));
    EXPECT_FALSE(update->supported);
    EXPECT_EQ(update->version, 1);
}

// Which callback and code each kind of answer gives, for a request of each status family.
TEST(BackendRequests, Outcomes) {
    // The time-out is text because it goes straight into the settings. The lobby flag picks the
    // room request instead of the player id request, since the two judge status values
    // differently.
    struct Case {
        const char* name;
        std::optional<FaultKind> fault;
        double delay;
        const char* timeout;
        bool lobby;
        bool signedIn;
        bool succeeds;
        int code;
    };
    // Only the answer without a token brings a code from the backend, 141. Broken or missing
    // answers all become 102. The lobby accepts 200 alone: its 201 is a failure with code 200,
    // while the player id request takes an envelope status of 201 as a success, as a later test
    // shows.
    const Case cases[] = {
        {"200 envelope", std::nullopt, 0, "5", false, true, true, 0},
        {"4xx envelope (no token)", std::nullopt, 0, "5", false, false, false, 141},
        {"HTTP 500", FaultKind::Http500, 0, "5", false, true, false, 102},
        {"empty body", FaultKind::Empty200, 0, "5", false, true, false, 102},
        {"bad JSON", FaultKind::BadJson, 0, "5", false, true, false, 102},
        {"captive page", FaultKind::CaptivePortal, 0, "5", false, true, false, 102},
        {"dropped connection", FaultKind::Drop, 0, "5", false, true, false, 102},
        {"slow within the time-out", FaultKind::Delay, 0.2, "5", false, true, true, 0},
        {"slow past the time-out", FaultKind::Delay, 6, "2", false, true, false, 102},
        {"lobby 200", std::nullopt, 0, "5", true, true, true, 0},
        {"lobby 201 is a failure", FaultKind::Lobby201, 0, "5", true, true, false, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestBackend::Options options;
        options.delaySeconds = c.delay;
        BackendRig rig(options, true, false);
        // The time-out is set before make, so that the client is created with it. A delay of 0.2
        // stays within 5 and succeeds, and a delay of 6 against 2 does not.
        rig.world().settings().set("http.timeout", c.timeout);
        rig.make();
        if (c.signedIn) {
            ASSERT_TRUE(rig.signIn());
        }
        if (c.fault)
            rig.backend.addFault(c.lobby ? "/room/create" : "/players/me", *c.fault);
        Outcome o;
        if (c.lobby)
            rig.sdk->CreateMachineRequest("VL", "3", o.succeeded<Brenwick::LoobyDataResult>(), o.failed());
        else
            rig.sdk->GetUserID_New(o.succeeded<std::string>(), o.failed());
        // The higher frame limit leaves room for the row that has to wait out its time-out.
        ASSERT_TRUE(rig.until([&] { return o.calls() > 0; }, 400));
        rig.settle();
        EXPECT_EQ(o.calls(), 1);
        EXPECT_EQ(o.successes == 1, c.succeeds);
        if (!c.succeeds) {
            EXPECT_EQ(o.code, c.code);
            // A caller may show or log the message, so a failure must not leave it empty, whatever
            // its cause.
            EXPECT_FALSE(o.message.empty());
        }
    }
}

// Answers the backend does not give by itself, each rewritten on its way out: the client reads what it
// needs by key, keeps a missing failure code at 0, and refuses what it cannot use.
TEST(BackendRequests, AnswersOutsideTheUsualShape) {
    using Json = nlohmann::ordered_json;
    // The rewrite edits the parsed envelope before it is sent, so everything it leaves alone is
    // still the backend's normal answer. For a success, message holds what the callback noted, or
    // stays empty if it noted nothing.
    struct Case {
        const char* name;
        const char* path;  // whose answers are rewritten
        std::function<void(Json&)> rewrite;
        std::function<void(BackendRig&, Outcome&)> run;
        bool succeeds;
        int code;             // of a failure
        const char* message;  // of a failure, or what the success saw
    };
    // Makes a success callback for either type of list and notes its size, so one cell gives "1
    // listed". The row can then check the content through the message.
    auto listed = [](Outcome& o) {
        return [&o](auto list) {
            ++o.successes;
            o.message = std::to_string(list.size()) + " listed";
        };
    };
    // Puts one older cell on the backend and waits for it, because a list asked for earlier could
    // come back without it.
    auto olderUpload = [](BackendRig& r) {
        auto file = r.t.storage() / "slot.sav";
        engine::files::writeAtomic(file, std::string("SAVE"));
        bool done = false;
        r.sdk->UploadSave(
            file.string(), "", 1, OstrineSDK::PlatformOS::Android,
            [&](Brenwick::CloudCellUploadResult) { done = true; }, nullptr);
        EXPECT_TRUE(r.until([&] { return done; }));
    };
    const Case cases[] = {
        {"a failure envelope without code", "/players/me",
         [](Json& e) {
             // Only the status and the code change, so the failure reports the "OK" of the normal
             // answer, and its code is 0 and not 102.
             e["status"] = 400;
             e.erase("code");
         },
         [](BackendRig& r, Outcome& o) { r.sdk->GetUserID_New(o.succeeded<std::string>(), o.failed()); },
         false, 0, "OK"},
        {"a sign-in failure without code", "/auth/google",
         [](Json& e) {
             e["status"] = 401;
             e.erase("code");
             e["message"] = "Refused";
         },
         [](BackendRig& r, Outcome& o) {
             r.sdk->AuthenticateGG("c2", o.succeeded<Brenwick::TokenResult>(), o.failed());
         },
         false, 0, "Refused"},
        {"a presigned-form failure without code", "/upload/header/cells/cell-1",
         [](Json& e) {
             // The failure comes from the middle of the upload chain and must reach the caller's
             // callback with its own code and message.
             e["status"] = 404;
             e.erase("code");
         },
         [](BackendRig& r, Outcome& o) {
             auto file = r.t.storage() / "slot.sav";
             engine::files::writeAtomic(file, std::string("SAVE"));
             // The empty id creates a cell first. On a fresh backend that is cell-1, the id in
             // this row's path.
             r.sdk->UploadSave_New(file.string(), "", "sum", 0, 0, "en", false,
                                   OstrineSDK::PlatformOS::Android, o.succeeded<Brenwick::GameCellDTO>(),
                                   o.failed());
         },
         false, 0, "OK"},
        {"status 201 is a success", "/players/me", [](Json& e) { e["status"] = 201; },
         [](BackendRig& r, Outcome& o) { r.sdk->GetUserID_New(o.succeeded<std::string>(), o.failed()); },
         true, 0, ""},
        {"status 202 is a success", "/players/me", [](Json& e) { e["status"] = 202; },
         [](BackendRig& r, Outcome& o) { r.sdk->GetUserID_New(o.succeeded<std::string>(), o.failed()); },
         true, 0, ""},
        {"data without playerId", "/players/me", [](Json& e) { e["data"].erase("playerId"); },
         [](BackendRig& r, Outcome& o) { r.sdk->GetUserID_New(o.succeeded<std::string>(), o.failed()); },
         false, 102, "Invalid answer from the backend"},
        {"a server time that is not a number: the device clock", "/common/time",
         [](Json& e) { e["data"]["time"] = "abc"; },
         [](BackendRig& r, Outcome& o) {
             // The rig starts both clocks together, so they could not be told apart. Moving the
             // backend 3,600,000 ms ahead, one hour, makes a wrong use of its time visible.
             r.backend.setClockMs(r.t.clock().utcNowMs() + 3600 * 1000);
             r.sdk->GetServerTime([&r, &o](bool) {
                 ++o.successes;
                 // A time that cannot be read still ends in the success callback, with the device
                 // clock in its place.
                 o.message =
                     r.sdk->ServerTimeMs() == r.t.clock().utcNowMs() ? "device clock" : "server clock";
             });
         },
         true, 0, "device clock"},
        {"a list whose message says data", "/cells/data",
         [](Json& e) { e["message"] = "no \"data\": [here]"; },
         [listed](BackendRig& r, Outcome& o) {
             auto file = r.t.storage() / "slot.sav";
             engine::files::writeAtomic(file, std::string("SAVE"));
             bool uploaded = false;
             r.sdk->UploadSave_New(
                 file.string(), "", "sum", 0, 0, "en", false, OstrineSDK::PlatformOS::Android,
                 [&](Brenwick::GameCellDTO) { uploaded = true; }, nullptr);
             // The cell must exist before the list is asked for. The rewritten message holds text
             // that looks like the data key, so a search through the raw answer would go wrong
             // where reading by key finds the 1 cell.
             ASSERT_TRUE(r.until([&] { return uploaded; }));
             r.sdk->GetGameCellList_New(listed(o), o.failed());
         },
         true, 0, "1 listed"},
        {"an older list whose message says datas", "/getGameCellByGameData",
         [](Json& e) { e["message"] = "\"datas\":[] ]"; },
         [listed, olderUpload](BackendRig& r, Outcome& o) {
             // The message here imitates an empty datas list. Finding the uploaded cell shows that
             // the real key was read.
             olderUpload(r);
             r.sdk->GetGameCellList(listed(o), o.failed());
         },
         true, 0, "1 listed"},
        {"game data whose message says datas", "/gameDataInfo",
         [](Json& e) {
             e["message"] = "datas ]";
             // This player has uploaded nothing, so the rewrite supplies one game data record. The
             // client then asks for the cells of gd-9, of which there are none, and 0 listed is a
             // success.
             e["data"]["datas"] =
                 Json::parse(R"([{"_id":"gd-9","gameId":"g","userId":"u","status":"ACTIVE"}])");
         },
         [listed](BackendRig& r, Outcome& o) {
             r.sdk->GetGameCellList(listed(o), o.failed());  // asks for the game data first
         },
         true, 0, "0 listed"},
        {"a plain-http storage address", "/upload/header/cells/cell-1",
         [](Json& e) {
             // Host, port and path stay as they were, so the scheme alone is what the client
             // refuses.
             std::string url = e["data"]["actionUrl"];
             e["data"]["actionUrl"] = "http://" + url.substr(std::string("https://").size());
         },
         [](BackendRig& r, Outcome& o) {
             auto file = r.t.storage() / "slot.sav";
             engine::files::writeAtomic(file, std::string("SAVE"));
             r.sdk->UploadSave_New(file.string(), "", "sum", 0, 0, "en", false,
                                   OstrineSDK::PlatformOS::Android, o.succeeded<Brenwick::GameCellDTO>(),
                                   o.failed());
         },
         false, 102, "the storage address is not https"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BackendRig rig;
        ASSERT_TRUE(rig.signIn());
        rig.settle();
        // The rewrite starts after the first sign-in, which therefore succeeds even in the row
        // that rewrites sign-in answers. That row signs in a second time.
        rig.backend.rewriteAnswers(c.path, c.rewrite);
        Outcome o;
        c.run(rig, o);
        ASSERT_TRUE(rig.until([&] { return o.calls() > 0; }, 100));
        rig.settle();
        EXPECT_EQ(o.calls(), 1);
        EXPECT_EQ(o.successes == 1, c.succeeds);
        EXPECT_EQ(o.message, c.message);
        if (!c.succeeds) {
            EXPECT_EQ(o.code, c.code);
        }
        // Without this check a row could pass because the operation failed earlier for some other
        // reason.
        EXPECT_FALSE(rig.backend.requestsTo(c.path).empty());  // the row reached its rewritten answer
    }
}

// Covers the ways a request can fail before the backend gives any answer. All of them must end in
// one failure with code 102.
TEST(BackendRequests, ARefusedPortOfflineAndNoHostFailWithOneCallback) {
    // atOnce means that the failure comes from inside the call, before a frame has run. A refused
    // port shows up only once a connection has been tried.
    struct Case {
        const char* name;
        std::function<void(BackendRig&)> arrange;
        bool atOnce;
    };
    const Case cases[] = {
        {"refused port", [](BackendRig& r) { r.backend.stop(); }, false},
        {"offline", [](BackendRig& r) { r.online(false); }, true},
        {"no host", [](BackendRig& r) { r.world().settings().set("backend.host", ""); }, true},
        {"plain http to another host",
         [](BackendRig& r) { r.world().settings().set("backend.host", "http://example.test"); }, true},
        {"plain http to another host behind user information",
         [](BackendRig& r) {
             r.world().settings().set("backend.host",
                                      "http://127.0.0.1:1@127.0.0.2:" + std::to_string(r.backend.port()));
         },
         true},
        {"user information before a loopback host",
         [](BackendRig& r) {
             // The host after "@" is the real backend, and the setting is refused all the same:
             // user information is not accepted with any host here.
             r.world().settings().set("backend.host",
                                      "user:pw@127.0.0.1:" + std::to_string(r.backend.port()));
         },
         true},
        {"a path after the host",
         [](BackendRig& r) {
             // The setting may hold a host and a port but no path, even when the host itself would
             // do.
             r.world().settings().set("backend.host", "127.0.0.1:" + std::to_string(r.backend.port()) + "/x");
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BackendRig rig({}, true, false);
        c.arrange(rig);
        // The client is created after the arrangement, so the stopped backend, the lost connection
        // or the changed host is there from its start.
        rig.make();
        Outcome o;
        rig.sdk->GetUserID_New(o.succeeded<std::string>(), o.failed());
        if (c.atOnce) {
            EXPECT_EQ(o.failures, 1);
        }
        ASSERT_TRUE(rig.until([&] { return o.calls() > 0; }));
        rig.settle();
        EXPECT_EQ(o.calls(), 1);
        EXPECT_EQ(o.code, 102);
    }
}

// A backend host that redirects every request to another host: the player's token never reaches it.
TEST(BackendRequests, ARedirectToAnotherHostDoesNotCarryTheToken) {
    // The redirecting server needs a certificate of its own, which the client will be told to
    // trust further down.
    auto certificate = testbackend::makeLoopbackCertificate();
    // A length of -1 makes OpenSSL measure the text up to its ending zero. The buffer is read in
    // place, so the PEM string must outlive the BIO.
    BIO* bio = BIO_new_mem_buf(certificate.certificatePem.data(), -1);
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    bio = BIO_new_mem_buf(certificate.keyPem.data(), -1);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    httplib::SSLServer hostile(cert, key);
    // The server's TLS context holds its own references to the certificate and the key, so these
    // can be released here.
    X509_free(cert);
    EVP_PKEY_free(key);

    BackendRig rig({}, true, false);  // its backend is the other host
    std::string target = "https://localhost:" + std::to_string(rig.backend.port());
    auto redirect = [&](const httplib::Request& req, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", target + req.path);
    };
    // Both methods are redirected on every path, so whatever the client sends gets the same
    // answer.
    hostile.Get(".*", redirect);
    hostile.Post(".*", redirect);
    // Binding comes before the thread starts, so the port is known when the settings are written.
    int port = hostile.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { hostile.listen_after_bind(); });

    std::string token = rig.backend.issueToken("player-5");
    rig.world().prefs().setString(OstrineSDK::TOKEN_STRING, token);
    std::string trust = (rig.t.storage() / "both.pem").string();
    // Both certificates go into one file. If the client did not trust the target, a followed
    // redirect would fail at the TLS step, and the empty request list below would prove nothing
    // about the token.
    std::ofstream(trust) << certificate.certificatePem << rig.backend.certificate().certificatePem;
    // This replaces the address the rig's constructor had set, which is why the client has not
    // been created yet.
    rig.world().settings().set("backend.host", "127.0.0.1:" + std::to_string(port));
    rig.world().settings().set("backend.trustCertificate", trust);
    rig.make();
    rig.settle();
    // Start-up requests may have reached the rig's backend, and the test needs an empty list to
    // start from.
    rig.backend.clearRequests();
    Outcome o;
    rig.sdk->GetUserID_New(o.succeeded<std::string>(), o.failed());
    // An ASSERT would return from the test while the thread is still joinable, and destroying such
    // a thread ends the program. The checks up to the join therefore have to be EXPECT.
    EXPECT_TRUE(rig.until([&] { return o.calls() > 0; }));
    EXPECT_EQ(o.failures, 1);
    EXPECT_EQ(o.code, 102);
    // The redirect is not followed at all: the request does not arrive even without its token.
    EXPECT_TRUE(rig.backend.requests().empty());
    // Stopping the server ends its listening loop, without which the join would wait forever.
    hostile.stop();
    serving.join();
}

// An HTTP 500 gives 401 for a sign-in, although the same fault gives 102 for the player id
// request. A page that is not an envelope gives 102 in both.
TEST(BackendRequests, SignInTransportFailuresAre401AndNonEnvelopesAre102) {
    for (auto [fault, code] :
         {std::pair{FaultKind::Http500, 401}, std::pair{FaultKind::CaptivePortal, 102}}) {
        BackendRig rig;
        rig.backend.addFault("/auth/google", fault);
        Outcome o;
        rig.sdk->AuthenticateGG("c", o.succeeded<Brenwick::TokenResult>(), o.failed());
        ASSERT_TRUE(rig.until([&] { return o.calls() > 0; }));
        EXPECT_EQ(o.code, code);
        // A failed sign-in must not leave the client believing that it has a player.
        EXPECT_FALSE(rig.sdk->IsAuthenticated());
    }
}

// The first rig does not tell its client about the certificate, so the connection fails before any
// HTTP request is sent and the backend records none.
TEST(BackendRequests, TheCertificateMustBeTrusted) {
    BackendRig untrusted({}, false);
    Outcome o;
    // This request is made without a callback, and its failure has to pass without one.
    untrusted.sdk->GetServerTime(nullptr);
    untrusted.sdk->GetUserID_New(o.succeeded<std::string>(), o.failed());
    ASSERT_TRUE(untrusted.until([&] { return o.calls() > 0; }));
    EXPECT_EQ(o.code, 102);
    EXPECT_TRUE(untrusted.backend.requestsTo("/players/me").empty());

    // The counterpart with the certificate in the settings shows that trust is what makes the
    // difference.
    BackendRig trusted;
    EXPECT_TRUE(trusted.signIn());
}

// The game code is "VL" and must appear as "vl" in the links.
TEST(BackendRequests, InvitationLinksCarryTheLowerCaseCodeAndTheEscapedRoom) {
    BackendRig rig;
    std::string base = rig.sdk->BaseCloudUrl();
    EXPECT_EQ(base, rig.backend.origin() + "/api/");
    // The room holds a space and an "&". Unescaped, the "&" would end the room value and start
    // another query parameter, so "Ab C&d" must become "Ab%20C%26d".
    std::string room = rig.sdk->GenerateLinkInviteToJoinRoom("Ab C&d");
    EXPECT_NE(room.find(base + "invite/vl?goto=multiplayer&room=Ab%20C%26d"), std::string::npos);
    std::string invite = rig.sdk->GenerateLinkInviteFriend();
    // The text "invite/vl?goto=invite" is 21 characters long, so this compares the end of the
    // message with the full address. Text may come before the link, but nothing may follow it.
    EXPECT_EQ(invite.substr(invite.size() - (base.size() + 21)), base + "invite/vl?goto=invite");
}

}  // namespace
