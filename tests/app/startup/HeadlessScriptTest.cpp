// The headless app from the command line, driven by input scripts: a fresh private storage reaches the
// age gate, a stored consent the main menu, whose start button goes through the loading scene to the
// game.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameConfigs.h"
#include "engine/core/Files.h"
#include "engine/core/Prefs.h"
#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary directory holding the script, the log and the app's data. The
// app runs as a separate process, so state passes only through those files, the command line and
// the exit code.
class HeadlessScriptTest : public testing::Test {
  protected:
    HeadlessScriptTest() : dir_(testing_support::makeTempDir("ostrine-script")) {}
    ~HeadlessScriptTest() override {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Exit code of ostrine --headless with the script; its output goes to log.
    int run(const std::string& script, const std::string& extra = "") {
        engine::files::writeAtomic(dir_ / "run.script", script);
        // The paths stand in single quotes for the shell, so they must not contain one themselves.
        // The extra text is left unquoted so that it can carry several arguments.
        std::string command = std::string(OSTRINE_EXE) + " --headless " + extra + " --data-dir '" +
                              (dir_ / "data").string() + "' --resources '" +
                              testing_support::TestWorld::sourceResources().string() + "' --script '" +
                              (dir_ / "run.script").string() + "' > '" + (dir_ / "log").string() + "' 2>&1";
        int status = std::system(command.c_str());
        // An app that did not exit normally gives -1, which matches neither the 0 nor the 1 that
        // the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A missing log reads as empty text, so a failure message can still be built.
    std::string log() { return engine::files::readText(dir_ / "log").value_or(""); }

    // Prepares the preferences that the app process will read, so it has to run before run(). They
    // are saved and closed here, before the other process opens them.
    void storeConsent() {
        engine::Prefs prefs;
        ASSERT_TRUE(prefs.open(dir_ / "data" / "prefs.db"));
        prefs.setInt(app::GameConfigs::KEY_CONSENT_ACCEPTED, 1);
        prefs.setInt(app::GameConfigs::KEY_FIRST_LAUNCH, 0);
        ASSERT_TRUE(prefs.save());
        prefs.close();
    }

    fs::path dir_;
};

TEST_F(HeadlessScriptTest, AFreshStorageReachesTheAgeGate) {
    fs::create_directories(dir_ / "data");
    EXPECT_EQ(run("wait 5\n"
                  "expect scene AgeGate\n"
                  "expect text Canvas/Title \"How old are you?\"\n"),
              0)
        << log();
}

TEST_F(HeadlessScriptTest, AStoredConsentReachesTheMainMenuWhoseStartButtonOpensTheGame) {
    fs::create_directories(dir_ / "data");
    storeConsent();
    EXPECT_EQ(run("wait 5\n"
                  "expect scene MainMenu\n"
                  "expect text Canvas/BtnStart \"Start\"\n"
                  "wait 1\n"
                  "tap Canvas/BtnStart\n"
                  "wait 3\n"
                  "expect scene Game\n"),
              0)
        << log();
}

TEST_F(HeadlessScriptTest, OnlineWithNoServerConfiguredTheFourStepsPassAndTheAgeGateFollows) {
    fs::create_directories(dir_ / "data");
    // Being online keeps the app in the Logo scene at 5 seconds, when the offline run already
    // shows the age gate; 3 seconds later the gate must be there.
    EXPECT_EQ(run("wait 5\n"
                  "expect scene Logo\n"
                  "wait 3\n"
                  "expect scene AgeGate\n",
                  "--set network=wifi"),
              0)
        << log();
}

// Backs up the other tests: a fresh storage leads to the age gate, so this script must fail, and
// the exit code 1 shows that unmet expectations are reported.
TEST_F(HeadlessScriptTest, AWrongExpectationFails) {
    fs::create_directories(dir_ / "data");
    EXPECT_EQ(run("wait 5\nexpect scene MainMenu\n"), 1) << log();
}

}  // namespace
