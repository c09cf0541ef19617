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

// Each test writes a script, runs the real program on it in a child process and judges the run by
// its exit code: 0 when every expectation held, 1 when one did not. The two processes share only a
// temporary folder. What the app should find is saved to its preference file before the run, and
// what it stored is read from there afterwards. The program's output is kept in the same folder
// and printed when a check fails.
class HeadlessScriptTest : public testing::Test {
  protected:
    HeadlessScriptTest() : dir_(testing_support::makeTempDir("ostrine-script")) {}
    ~HeadlessScriptTest() override {
        // With an error code the removal reports trouble instead of throwing, and an exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Exit code of ostrine --headless with the script; its output goes to log.
    int run(const std::string& script, const std::string& extra = "") {
        engine::files::writeAtomic(dir_ / "run.script", script);
        // The paths are quoted so that spaces survive the shell. The extra options are not, so one
        // string can carry several of them.
        std::string command = std::string(OSTRINE_EXE) + " --headless " + extra + " --data-dir '" +
                              (dir_ / "data").string() + "' --resources '" +
                              testing_support::TestWorld::sourceResources().string() + "' --script '" +
                              (dir_ / "run.script").string() + "' > '" + (dir_ / "log").string() + "' 2>&1";
        // Blocks until the program has ended, so the log and the preferences are complete when the
        // caller reads them.
        int status = std::system(command.c_str());
        // Exit codes lie between 0 and 255, so -1 cannot be mistaken for one.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string log() { return engine::files::readText(dir_ / "log").value_or(""); }

    void storeConsent() {
        engine::Prefs prefs;
        ASSERT_TRUE(prefs.open(dir_ / "data" / "prefs.db"));
        prefs.setInt(app::GameConfigs::KEY_CONSENT_ACCEPTED, 1);
        prefs.setInt(app::GameConfigs::KEY_FIRST_LAUNCH, 0);
        // Saved and closed before the program starts, since another process sees only what has
        // reached the file.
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
    // The extra second before the tap leaves time for the menu to start taking input, which a
    // newly loaded scene does not do at once.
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
    // Offline, a fresh storage is at the age gate within 5 s; online the logo still stands at that
    // point, and the gate follows by 8 s.
    EXPECT_EQ(run("wait 5\n"
                  "expect scene Logo\n"
                  "wait 3\n"
                  "expect scene AgeGate\n",
                  "--set network=wifi"),
              0)
        << log();
}

// Through the age gate in a consent country: the keypad, the legal prompt, the main menu; then what the
// run stored.
std::string throughTheAgeGate(const std::string& digits) {
    // The dialogs are copies made at run time, so their names carry the "(Clone)" suffix and the
    // paths have to include it.
    std::string gate = "Canvas/DialogAgeGate(Clone)/Panel/";
    std::string script = "wait 11\nexpect scene AgeGate\nwait 1\n";
    // One tap for each digit: "30" presses Btn3, then Btn0, and the input box must read "30"
    // before OK is tapped.
    for (char d : digits)
        script += "tap " + gate + "Btn" + d + "\n";
    script += "expect text " + gate + "InputBox/Input \"" + digits + "\"\n";
    script += "tap " + gate + "BtnOK\nwait 1\n";
    script += "tap Canvas/DialogGDPRLegalPrompt(Clone)/Panel/BtnOK\n";
    script += "wait 3\nexpect scene MainMenu\nwait 1\n";
    return script;
}

TEST_F(HeadlessScriptTest, AnAdultGoesThroughTheAgeGateToTheMainMenu) {
    fs::create_directories(dir_ / "data");
    ASSERT_EQ(run(throughTheAgeGate("30"), "--set network=wifi --set device.country=DE"), 0) << log();
    engine::Prefs prefs;
    ASSERT_TRUE(prefs.open(dir_ / "data" / "prefs.db"));
    // The defaults passed here mostly differ from the expected values, so a key that was never
    // written fails the check instead of passing by luck.
    EXPECT_EQ(prefs.getInt(app::GameConfigs::KEY_USER_AGE, -1), 30);
    EXPECT_EQ(prefs.getInt(app::GameConfigs::KEY_CONSENT_ACCEPTED, 0), 1);
    EXPECT_EQ(prefs.getInt(app::GameConfigs::KEY_AGE_CONFIRMED, 0), 1);
    // The code is given as DE and stored in lower case.
    EXPECT_EQ(prefs.getString(app::GameConfigs::KEY_SAVED_COUNTRY_CODE, ""), "de");
    EXPECT_EQ(prefs.getInt(app::GameConfigs::KEY_SAVED_COUNTRY_TYPE, -1), 0);
    EXPECT_EQ(prefs.getInt("key_ads_available", -1), 1);
    EXPECT_EQ(prefs.getInt("key_socialnetworks_available", -1), 1);
    EXPECT_EQ(prefs.getInt(app::GameConfigs::KEY_ENABLE_NOTIFICATION, 1), 1);
}

TEST_F(HeadlessScriptTest, AChildGoesThroughTheAgeGateUnderAge) {
    fs::create_directories(dir_ / "data");
    // The same path as the adult's, legal prompt included; only the age differs. Consent is stored
    // here too, while ads and social networks are stored as 0.
    ASSERT_EQ(run(throughTheAgeGate("10"), "--set network=wifi --set device.country=DE"), 0) << log();
    engine::Prefs prefs;
    ASSERT_TRUE(prefs.open(dir_ / "data" / "prefs.db"));
    EXPECT_EQ(prefs.getInt(app::GameConfigs::KEY_USER_AGE, -1), 10);
    EXPECT_EQ(prefs.getInt(app::GameConfigs::KEY_CONSENT_ACCEPTED, 0), 1);
    EXPECT_EQ(prefs.getInt("key_ads_available", -1), 0);
    EXPECT_EQ(prefs.getInt("key_socialnetworks_available", -1), 0);
    // The default is 1, so the 0 must really have been written.
    EXPECT_EQ(prefs.getInt(app::GameConfigs::KEY_ENABLE_NOTIFICATION, 1), 0) << "notifications off";
}

TEST_F(HeadlessScriptTest, AWrongExpectationFails) {
    fs::create_directories(dir_ / "data");
    // Guards the other tests: a runner that ignored failed expectations would let them all pass. A
    // fresh storage is at the age gate after 5 s, so this expectation is false and the code must
    // be exactly 1.
    EXPECT_EQ(run("wait 5\nexpect scene MainMenu\n"), 1) << log();
}

}  // namespace
