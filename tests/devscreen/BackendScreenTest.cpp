/*
 * Drives the backend developer screen through its own fields and buttons and checks what its
 * widgets show, which requests reached a test backend and what ended up on disk. ScreenRig carries
 * the flow: it starts the backend, puts the backend's settings into a world, sets the app up and
 * runs frames until the screen is found. A test then signs in, types into fields by path and
 * presses buttons; a press also runs the frames in which the answer arrives. The function panel
 * takes touches only after a successful sign-in, so the upload, list and download tests sign in
 * first. Table-driven tests build a fresh world for each case, so nothing carries over between
 * them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/OstrineSDK.h"
#include "composition/AppSetup.h"
#include "devscreen/BackendScreen.h"
#include "devscreen/BackendScreenCell.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestWorld.h"
#include "tools/test-backend/TestBackend.h"

using Screen = devscreen::Test;
using testbackend::FaultKind;

namespace {

// Takes the key from the config file in the source tree instead of repeating it here. A missing
// file or a missing "gameKey" throws, so the backend is not started with an empty key.
std::string shippedGameKey() {
    std::ifstream in(testing_support::TestWorld::sourceResources() / "Configs" / "GameConfig.json");
    return nlohmann::json::parse(in).at("gameKey").get<std::string>();
}

testbackend::TestBackend::Options backendOptions() {
    testbackend::TestBackend::Options options;
    options.gameKey = shippedGameKey();
    return options;
}

// The app opened on the developer screen, the backend client of the screen pointed at a test backend on
// loopback.
struct ScreenRig {
    // The order matters: the backend must be running before its settings can be read, and the
    // settings must be in the world before setUp, so that whatever setUp reads from them already
    // points at the test backend.
    ScreenRig() : backend(backendOptions()) {
        engine::Log::setEcho(false);
        // The download test looks for its outcome in this capture. The destructor ends it, so each
        // rig has a capture of its own.
        engine::Log::startCapture();
        EXPECT_TRUE(backend.start());
        backend.setClockMs(t.clock().utcNowMs());
        std::string certificate = (t.storage() / "backend.pem").string();
        // The stream is a temporary, closed at the end of this statement, so the certificate is
        // complete on disk before a client opens it.
        std::ofstream(certificate) << backend.certificate().certificatePem;
        for (const auto& line : backend.appSettings(certificate))
            world().settings().parseAssignment(line);
        world().settings().set(Screen::kSetting, "1");
        world().application().setInternetReachability(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        composition::setUp(world());
        // Stops at the first frame that shows the screen and gives up after ten. EXPECT_TRUE does
        // not leave the constructor, so settle() may still run with a null screen; until() allows
        // for that.
        for (int i = 0; i < 10 && !screen; ++i) {
            t.frame();
            if (auto* scene = world().activeScene(); scene && scene->name() == Screen::kScene)
                for (auto* root : scene->rootObjects())
                    if (auto* test = root->getComponent<Screen>())
                        screen = test;
        }
        EXPECT_TRUE(screen);
        settle();
        // Drops what start-up sent, so that a test counting requests sees just those it caused.
        backend.clearRequests();
    }
    ~ScreenRig() { engine::Log::stopCapture(); }

    engine::World& world() { return t.world(); }
    // The paths given to type, press and text start below the object that carries the screen
    // component.
    engine::SceneObject& canvas() { return screen->object(); }

    // Runs frames until the condition holds, letting the screen's HTTP client finish between frames.
    template <class F>
    bool until(F condition, int frames = 60) {
        // The condition is tested before each frame and once more after the last one, so a change
        // made by the final frame still counts. With 60 frames that is up to 61 tests.
        for (int i = 0; i < frames; ++i) {
            if (condition())
                return true;
            // Screen, SDK and client are each checked because any of them may be null here; frames
            // then run without waiting for requests.
            if (screen && screen->Sdk() && screen->Sdk()->Http())
                screen->Sdk()->Http()->waitFinished(20);
            t.frame();
        }
        return condition();
    }
    void settle() {
        // The condition is never true, so this runs exactly 8 frames and the result does not
        // matter.
        until([] { return false; }, 8);
    }

    void type(const std::string& field, const std::string& text) {
        canvas().findChild(field)->getComponent<engine::InputField>()->setText(text);
    }
    // Assertions can follow a press directly, because it returns after the settling frames. Work
    // that may take longer needs until() as well, as in the download test.
    void press(const std::string& button) {
        canvas().findChild(button)->getComponent<engine::Button>()->press();
        settle();
    }
    // The root is a parameter because rows of the list are read by the same helper as the canvas:
    // "Log/Text" below the canvas, "Id" below a row.
    std::string text(engine::SceneObject& root, const std::string& path) {
        return root.findChild(path)->getComponent<engine::Text>()->text();
    }
    // Compares whole lines. A line with a changing tail has to be searched by its prefix in
    // debugLog.texts() instead.
    bool logged(const std::string& line) const {
        auto lines = debugLog.texts();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Returns the SDK's state after settling, so a refused sign-in gives false. The sign-in test
    // expects these two values in the request it finds at the backend.
    bool signIn() {
        type("SignIn/AccessToken", "fb-token");
        type("SignIn/AppId", "fb-user");
        press("SignIn/BtnSignIn");
        return screen->Sdk()->IsAuthenticated();
    }
    // Uploads a file through the screen; the id of the cell it went to, when it did.
    void upload(const std::string& cellId, const std::filesystem::path& file) {
        type("FunctionPanel/UploadCellId", cellId);
        type("FunctionPanel/UploadPath", file.string());
        press("FunctionPanel/BtnUpload");
    }
    std::vector<engine::SceneObject*> rows() {
        return canvas().findChild("CellList/Viewport/Content")->children();
    }

    testbackend::TestBackend backend;  // outlives the world, whose clients close their connections first
    testing_support::TestWorld t;
    // Null until the constructor has found the screen in the active scene.
    Screen* screen = nullptr;
    // Declared after the world, so it is created once the world exists and is destroyed before it.
    testing_support::LogCapture debugLog;
};

TEST(BackendScreen, IsASceneOnlyWithTheDevelopmentSettingAtOne) {
    struct Case {
        std::optional<std::string> setting;
        bool opens;
    };
    // Nothing but the exact text "1" opens the screen; "true" counts as off, just like "0" or no
    // setting.
    for (const auto& c :
         std::vector<Case>{{std::nullopt, false}, {"0", false}, {"true", false}, {"1", true}}) {
        SCOPED_TRACE(c.setting.value_or("(none)"));
        engine::Log::setEcho(false);
        testing_support::TestWorld t;
        if (c.setting)
            t.world().settings().set(Screen::kSetting, *c.setting);
        composition::setUp(t.world());
        t.frames(2);
        EXPECT_EQ(t.world().hasScene(Screen::kScene), c.opens);
        t.world().loadScene(Screen::kScene);  // asked for by name, as a script or a scene opener would
        t.frames(2);
        // A refused load must still leave some scene active; it just may not be this one.
        ASSERT_TRUE(t.world().activeScene());
        EXPECT_EQ(t.world().activeScene()->name() == Screen::kScene, c.opens);
    }
}

TEST(BackendScreen, SignInShowsTheOutcomeAndOpensTheFunctionPanel) {
    struct Case {
        const char* name;
        bool fail;
        const char* shown;
        bool panel;
    };
    // A failed sign-in is shown with code 401 whatever the server said; the server's own status,
    // 500 here, appears in the message part.
    for (const auto& c : {Case{"refused", true, "errorCode: 401 errorMessage: HTTP 500", false},
                          Case{"accepted", false, "OK", true}}) {
        SCOPED_TRACE(c.name);
        ScreenRig rig;
        EXPECT_FALSE(rig.screen->FunctionPanelTakesTouches());  // not signed in at the start
        if (c.fail)
            rig.backend.addFault("/api/auth/facebook", FaultKind::Http500);
        EXPECT_EQ(rig.signIn(), !c.fail);
        EXPECT_EQ(rig.text(rig.canvas(), "SignIn/Result"), c.shown);
        EXPECT_EQ(rig.text(rig.canvas(), "SignIn/AccessToken/Text"), "********");  // the token is not shown
        EXPECT_EQ(rig.screen->FunctionPanelTakesTouches(), c.panel);
        auto sent = rig.backend.requestsTo("/api/auth/facebook");
        // Exactly one request in both cases: a refused sign-in is not sent again while the frames
        // settle. The assertion also guards the sent[0] below.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].field("facebookToken"), "fb-token");
        EXPECT_EQ(sent[0].field("userId"), "fb-user");
        EXPECT_EQ(sent[0].field("businessToken"), "");
    }
}

TEST(BackendScreen, UploadWithoutACellIdAsksForANewCell) {
    struct Case {
        const char* typedId;
        bool newCell;
        const char* sentId;
        const char* logLine;  // "" for the success line
    };
    // With an empty field the screen first creates a cell and saves to the id it gets, "old-1". A
    // typed id is used as it is: "old-99" goes out without a check, and the backend's 404 ends in
    // the log.
    for (const auto& c : {Case{"", true, "old-1", ""},
                          Case{"old-99", false, "old-99", "ErrorCode: 404 msg: Cell not found"}}) {
        SCOPED_TRACE(c.typedId);
        ScreenRig rig;
        ASSERT_TRUE(rig.signIn());
        auto file = rig.t.storage() / "slot.sav";
        // The length is given because the content has a zero byte: 4 + 1 + 4 = 9. Without it the
        // string would end after "SAVE".
        engine::files::writeAtomic(file, std::string("SAVE\0DATA", 9));
        rig.backend.clearRequests();
        rig.upload(c.typedId, file);
        EXPECT_EQ(rig.backend.requestsTo("/api/createGameCell").size(), c.newCell ? 1u : 0u);
        auto saves = rig.backend.requestsTo("/api/saveGameCell");
        ASSERT_EQ(saves.size(), 1u);
        EXPECT_EQ(saves[0].field("gameCellId"), c.sentId);
        EXPECT_EQ(saves[0].field("hoursNumber"), "1");
        EXPECT_EQ(saves[0].field("platformOs"), "Android");
        if (*c.logLine)
            EXPECT_TRUE(rig.logged(c.logLine));
        else
            EXPECT_TRUE(std::ranges::any_of(rig.debugLog.texts(), [](const std::string& l) {
                // rfind with position 0 matches only at the start of the line, so this is a prefix
                // test; the rest of the line is left open.
                return l.rfind("CloudCellUploadResult id: old-1 ", 0) == 0;
            }));
    }
}

TEST(BackendScreen, ListingTwiceShowsEveryCellTwiceInTheListsOrder) {
    ScreenRig rig;
    ASSERT_TRUE(rig.signIn());
    auto file = rig.t.storage() / "slot.sav";
    engine::files::writeAtomic(file, std::string("SAVE"));
    // An empty id creates a cell each time, so two uploads give old-1 and old-2.
    rig.upload("", file);
    rig.upload("", file);
    rig.press("FunctionPanel/BtnList");
    rig.press("FunctionPanel/BtnList");
    auto rows = rig.rows();
    // A second listing appends to the rows already there: 2 cells times 2 presses are 4 rows.
    ASSERT_EQ(rows.size(), 4u);
    std::vector<std::string> ids;
    for (auto* row : rows) {
        ids.push_back(rig.text(*row, "Id"));
        EXPECT_EQ(row->localScale.x, 1.0f);
        EXPECT_EQ(row->localScale.z, 1.0f);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"ID: old-1", "ID: old-2", "ID: old-1", "ID: old-2"}));
    auto& first = *rows[0];
    EXPECT_EQ(rig.text(first, "Hours"), "Hours: 1");
    EXPECT_EQ(rig.text(first, "Synched"), "IsSynched: True");
    // Only the label and the presence of some text after it are checked, not the date itself.
    EXPECT_EQ(rig.text(first, "DateUpdated").rfind("DateUpdated: ", 0), 0u);
    EXPECT_GT(rig.text(first, "DateUpdated").size(), std::string("DateUpdated: ").size());
    EXPECT_EQ(rig.text(first, "Url"), "URL: " + rig.backend.origin() + "/storage/old/old-1");
    EXPECT_EQ(rig.text(first, "Checksum"), "CKS: ");
}

// A refused request shows in the log area, newest first, instead of leaving the screen as it was.
TEST(BackendScreen, RefusedRequestsShowInTheLogArea) {
    ScreenRig rig;
    ASSERT_TRUE(rig.signIn());
    rig.backend.addFault("/api/gameDataInfo", FaultKind::Http500, 1);
    rig.press("FunctionPanel/BtnList");
    rig.type("FunctionPanel/DownloadCellId", "old-9");
    rig.type("FunctionPanel/DownloadPath", (rig.t.storage() / "never.sav").string());
    // The download begins with a lookup of the cell. An unknown id ends it there, before any file
    // is created at the typed path.
    rig.press("FunctionPanel/BtnDownload");
    EXPECT_EQ(rig.text(rig.canvas(), "Log/Text"),
              "Cell lookup failed: ErrorCode: 404 msg: Cell not found\n"
              "List failed: ErrorCode: 102 msg: HTTP 500");
    EXPECT_TRUE(rig.rows().empty());
    EXPECT_FALSE(std::filesystem::exists(rig.t.storage() / "never.sav"));
}

// The download replaces the typed file only with a whole 2xx answer; otherwise the old file stays and
// nothing else is left beside it.
TEST(BackendScreen, DownloadReplacesTheFileOnlyWithACompleteAnswer) {
    struct Case {
        const char* name;
        std::optional<FaultKind> fault;
        bool uploaded;  // false: the cell has no file, and so no address
        bool written;
    };
    // The faults are set on the storage address, not on the API, so the cell lookup succeeds and
    // it is the transfer that fails. The last case has no fault: its cell was created, but the
    // upload found no file.
    for (const auto& c : std::vector<Case>{{"complete", std::nullopt, true, true},
                                           {"not found", FaultKind::NotFound, true, false},
                                           {"cut connection", FaultKind::Drop, true, false},
                                           {"server error", FaultKind::Http500, true, false},
                                           {"no address", std::nullopt, false, false}}) {
        SCOPED_TRACE(c.name);
        ScreenRig rig;
        ASSERT_TRUE(rig.signIn());
        const std::string body("CLOUD\0SAVE", 10);
        auto source = rig.t.storage() / "upload.sav";
        engine::files::writeAtomic(source, body);
        rig.upload("", c.uploaded ? source : rig.t.storage() / "missing.sav");
        auto folder = rig.t.storage() / "downloads";
        auto target = folder / "slot.sav";
        // The old content makes a partial write visible: the target must hold either all 10 bytes
        // of the body or still "OLD".
        engine::files::writeAtomic(target, std::string("OLD"));
        if (c.fault)
            rig.backend.addFault("/storage/old/old-1", *c.fault);

        rig.type("FunctionPanel/DownloadCellId", "old-1");
        rig.type("FunctionPanel/DownloadPath", target.string());
        rig.press("FunctionPanel/BtnDownload");
        rig.type("FunctionPanel/DownloadPath", "");  // the path as typed at the press counts
        // The transfer may outlast the press, so this waits for either outcome; if neither is
        // logged within the frame limit, the test stops here.
        ASSERT_TRUE(rig.until([] {
            return engine::Log::capturedContains("Download done") ||
                   engine::Log::capturedContains("Download failed");
        }));
        // The address is logged even when the cell has none, which leaves the bare label.
        EXPECT_TRUE(rig.logged(c.uploaded ? "URL: " + rig.backend.origin() + "/storage/old/old-1" : "URL: "));
        EXPECT_EQ(engine::files::readText(target), c.written ? body : std::string("OLD"));
        EXPECT_EQ(engine::Log::capturedContains("Download done"), c.written);
        // Only slot.sav may be in the folder; a leftover temporary file would make the count 2.
        size_t entries = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
            ++entries;
        EXPECT_EQ(entries, 1u);
    }
}

}  // namespace
