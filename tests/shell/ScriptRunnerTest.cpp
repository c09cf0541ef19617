/*
 * Tests step scripts at two levels. The parser is called directly on good and bad text; the other
 * tests run the fixture program as a child process, with a script and a data folder in a temporary
 * directory, and judge it by its exit code and printed output. The codes tell the outcomes apart:
 * 0 for a script that went through, 1 for a step that failed during the run, 2 for input refused
 * before it. run() replaces the stored output on each call, so checks on the output belong right
 * after their run.
 */
#include <gmock/gmock.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <fstream>
#include <functional>

#include "engine/core/Files.h"
#include "engine/graphics/ImageCodec.h"
#include "engine/input/KeyCode.h"
#include "shell/ScriptRunner.h"
#include "tests/support/TestWorld.h"

using shell::ScriptRunner;
using shell::ScriptStep;
using testing::HasSubstr;

namespace {

TEST(ScriptParse, ReadsEveryStepWithItsLine) {
    std::string error;
    auto steps = ScriptRunner::parse(
        "# a comment\n"
        "wait 1.5\n"
        "\n"
        "tap Canvas/BtnStart\n"
        "key press Escape\n"
        "key down upArrow\n"
        "pad press START\n"
        "pad up 3\n"
        "touch down Canvas/Pad/BtnA\n"
        "expect scene Game\n"
        "expect active Canvas/Label\n"
        "expect text Canvas/Label \"Playing \\\"now\\\"\"\n"
        "screenshot out.png\r\n",
        error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 11u);
    EXPECT_EQ((*steps)[0].seconds, 1.5);
    EXPECT_EQ((*steps)[0].line, 2);
    EXPECT_EQ((*steps)[1].path, "Canvas/BtnStart");
    EXPECT_EQ((*steps)[2].kind, ScriptStep::Kind::KeyPress);
    EXPECT_EQ((*steps)[3].code, static_cast<int>(engine::KeyCode::UpArrow)) << "key names ignore case";
    // A pad button may be given by name or by number: START becomes 9 here, while the 3 of the
    // next step stays 3.
    EXPECT_EQ((*steps)[4].code, 9) << "START in the standard layout";
    EXPECT_EQ((*steps)[5].code, 3);
    EXPECT_EQ((*steps)[6].kind, ScriptStep::Kind::TouchDown);
    EXPECT_EQ((*steps)[6].path, "Canvas/Pad/BtnA");
    EXPECT_EQ((*steps)[9].text, "Playing \"now\"");
    // The last line ends in a carriage return and a line feed; neither may become part of the file
    // name.
    EXPECT_EQ((*steps)[10].path, "out.png");
}

TEST(ScriptParse, ABadLineIsReportedByNumber) {
    struct Case {
        const char* script;
        const char* error;
    };
    // Each expected text is only a part of the message, so some rows leave out the line number.
    // The wait rows go round the range 0 to 86400: below it, just above it, far above it, and the
    // words inf and nan, which number parsers such as strtod accept and a plain range check may
    // let through.
    for (const Case& c :
         {Case{"wait\n", "line 1: expected: wait SECONDS"},
          Case{"wait 1\nwait soon\n", "line 2: 'soon' is not a number of seconds"},
          Case{"wait -1\n", "is not a number of seconds"},
          Case{"wait 1e300\n", "'1e300' is not a number of seconds from 0 to 86400"},
          Case{"wait inf\n", "'inf' is not a number of seconds"},
          Case{"wait nan\n", "'nan' is not a number of seconds"},
          Case{"wait 86400.5\n", "is not a number of seconds"},
          Case{"key press Hyper\n", "line 1: no key named 'Hyper'"},
          Case{"key hold A\n", "'hold' is not down, up or press"},
          Case{"pad press Z9\n", "no pad button 'Z9'"}, Case{"touch down\n", "expected: touch down|up PATH"},
          Case{"touch hold Canvas/BtnA\n", "touch takes down or up, not 'hold'"},
          Case{"expect text A/B\n", "expected: expect text PATH \"TEXT\""},
          Case{"expect text A \"open\n", "a quoted text is not closed"},
          Case{"type\n", "expected: type \"TEXT\""}, Case{"type a b\n", "expected: type \"TEXT\""},
          Case{"expect colour A\n", "expect scene|active|text"}, Case{"jump\n", "unknown step 'jump'"}}) {
        std::string error;
        EXPECT_FALSE(ScriptRunner::parse(c.script, error)) << c.script;
        EXPECT_THAT(error, HasSubstr(c.error)) << c.script;
    }
}

// Runs the fixture program (the headless host over a two-scene app) with a script.
class ScriptedRun : public testing::Test {
  protected:
    // Each test has a folder of its own, so settings and pictures from one cannot reach another.
    void SetUp() override { dir = testing_support::makeTempDir("ostrine-script"); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs the fixture on the script and returns its exit code, or -1 if the pipe cannot be opened
    // or the process did not exit normally. The extra arguments go into a shell command as they
    // are, so a caller with special characters must bring its own quotes, as the --set rows do.
    int run(const std::string& script, const std::string& extra = "") {
        auto file = dir / "steps.txt";
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the child opens the file.
        std::ofstream(file) << script;
        // popen offers one pipe, for stdout, so 2>&1 is needed to catch the messages written to
        // stderr.
        std::string command = std::string(SCRIPT_FIXTURE) + " --data-dir " + (dir / "data").string() +
                              " --script " + file.string() + " " + extra + " 2>&1";
        output.clear();
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return -1;
        std::array<char, 512> buffer;
        // Reads to the end before pclose, as closing early would lose output and could end the
        // child on its next write. A line longer than 511 characters comes in pieces, which the
        // appending joins again.
        while (fgets(buffer.data(), buffer.size(), pipe))
            output += buffer.data();
        int status = pclose(pipe);
        // pclose gives a wait status, not the exit code; a process ended by a signal has no code
        // to take out.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path dir;
    std::string output;
};

TEST_F(ScriptedRun, ClicksThroughTheScenesWithExpectationsAndScreenshots) {
    auto shot = dir / "game.png";
    // The waits after the tap and after Escape give the scene change some frames to happen in
    // before the next expectation looks at it.
    int code =
        run("wait 0.1\n"
            "expect scene Menu\n"
            "expect text Canvas/Title \"Welcome\"\n"
            "tap Canvas/BtnStart\n"
            "wait 0.1\n"
            "expect scene Game\n"
            "expect active Canvas/BtnBack\n"
            "expect text Canvas/Label \"Playing now\"\n"
            "expect text Canvas/Label \"Playing <color=#FFE400>now</color>\"\n"
            "screenshot " +
                shot.string() +
                "\n"
                "key press Escape\n"
                "wait 0.1\n"
                "expect scene Menu\n",
            "--screenshot " + (dir / "last.png").string());
    EXPECT_EQ(code, 0) << output;
    // The back button is red, 300 left and 200 below the centre of the 1136 x 640 screen.
    auto game = engine::image::decode(*engine::files::readBytes(shot));
    ASSERT_TRUE(game);
    // Rows count from the bottom here, so a place below the centre has a smaller y: this reads
    // column 268, row 120.
    engine::Color32 back = game->getPixel(568 - 300, 320 - 200);
    // The button's 0.8 red and 0.2 green come to 204 and 51 as bytes, well inside both limits.
    EXPECT_GT(back.r, 180);
    EXPECT_LT(back.g, 80);
    auto last = engine::image::decode(*engine::files::readBytes(dir / "last.png"));
    ASSERT_TRUE(last) << "--screenshot writes the last frame";
    // The start button sits in the centre and its 0.97 blue comes to about 247. As the script ends
    // on the menu, this also shows that the picture was taken after the return from the game.
    EXPECT_GT(last->getPixel(568, 320).b, 200) << "the menu's blue start button";
}

TEST_F(ScriptedRun, AFailingExpectationPrintsWhatWasFoundAndExitsNonZero) {
    // The last step by itself would hold, yet the code is 1: a failed expectation is not made good
    // by a later one.
    EXPECT_EQ(run("wait 0.1\nexpect text Canvas/Title \"Goodbye\"\nexpect scene Menu\n"), 1);
    EXPECT_THAT(output, HasSubstr("script line 2: expect text Canvas/Title \"Goodbye\""));
    EXPECT_THAT(output, HasSubstr("found: \"Welcome\""));

    EXPECT_EQ(run("wait 0.1\nexpect scene Game\n"), 1);
    EXPECT_THAT(output, HasSubstr("found: the active scene is \"Menu\""));
    EXPECT_EQ(run("wait 0.1\ntap Canvas/BtnNowhere\n"), 1);
    EXPECT_THAT(output, HasSubstr("no object at Canvas/BtnNowhere"));
    EXPECT_EQ(run("wait 0.1\ntap Canvas/BtnStart\nwait 0.1\nexpect active Canvas/BtnStart\n"), 1);
    EXPECT_THAT(output, HasSubstr("no object at Canvas/BtnStart")) << "the menu is gone";
}

// Inputs the run cannot honour end it before it starts, with exit code 2 and an escaped message.
TEST_F(ScriptedRun, InputsThatCannotBeMetStopTheRunWithCodeTwo) {
    struct Row {
        const char* name;
        std::function<void()> prepare;
        std::string extra;
        const char* said;
    };
    // A lambda cannot capture the member dir by itself, so the rows capture this local copy by
    // value.
    const auto d = dir;
    const std::vector<Row> rows = {
        {"missing resources folder", [] {}, "--resources " + (d / "nowhere").string(), "is not a folder"},
        {"resources given as a file", [d] { std::ofstream(d / "file.txt") << "x"; },
         "--resources " + (d / "file.txt").string(), "is not a folder"},
        {"a folder as settings.conf", [d] { std::filesystem::create_directories(d / "data/settings.conf"); },
         "", "settings.conf is not a readable file"},
        {"a huge screen", [] {}, "--set screen.width=100000",
         "screen.width takes a whole number from 16 to 16384, not '100000'"},
        {"a tiny screen in settings.conf",
         [d] {
             // The data folder has to exist first, as an ofstream does not create parent folders.
             // The 15 written next is one below the lowest height allowed.
             std::filesystem::create_directories(d / "data");
             std::ofstream(d / "data/settings.conf") << "screen.height=15\n";
         },
         "", "screen.height takes a whole number from 16 to 16384, not '15'"},
        {"an escaped setting", [] {}, "--set 'screen.width=9\x1b[2J'", "not '9\\x1b[2J'"},
        {"a key-less setting", [] {}, "--set =x", "--set takes KEY=VALUE, not '=x'"},
        {"a long wait", [] {}, "--seconds 1e300", "--seconds takes a number of seconds"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The folder is emptied before each row's prepare; otherwise a bad settings.conf from one
        // row would stop the rows after it as well, with the wrong message.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        row.prepare();
        EXPECT_EQ(run("wait 0.1\n", row.extra), 2) << output;
        EXPECT_THAT(output, HasSubstr(row.said));
        EXPECT_EQ(output.find('\x1b'), std::string::npos) << "no raw control byte in a message";
    }
}

// Every setting is checked, from the command line and from settings.conf alike: an unknown key and a
// value outside the setting's range stop the run with code 2 and say which key and what it takes; good
// ones (a family's key among them) run.
TEST_F(ScriptedRun, SettingsAreCheckedByKeyAndRangeFromBothSources) {
    struct Row {
        const char* name;
        const char* setting;
        int code;
        const char* said;  // for code 2
    };
    const std::vector<Row> rows = {
        {"a misspelt key", "netwrok=wifi", 2, "'netwrok' is not a setting (did you mean network?)"},
        {"a key of nothing", "colour=blue", 2, "'colour' is not a setting"},
        {"a family's prefix alone", "network.ping.=5", 2, "'network.ping.' is not a setting"},
        {"a choice outside the list", "network=lte", 2, "network takes none, carrier or wifi, not 'lte'"},
        {"a platform outside the list", "device.platform=dos", 2,
         "device.platform takes android, iphone or linux"},
        {"a ping that is no round trip", "network.ping.10.0.0.1=soon", 2,
         "network.ping.10.0.0.1 takes a round trip in milliseconds (0 to 86400000) or fail, not 'soon'"},
        {"an endless time-out", "http.timeout=inf", 2,
         "http.timeout takes a number of seconds from 0.001 to 86400, not 'inf'"},
        {"a time-out that is no number", "http.connectTimeout=nan", 2, "http.connectTimeout takes a number"},
        {"a time-out under a millisecond", "http.timeout=0.0001", 2,
         "http.timeout takes a number of seconds"},
        {"a time-out of no time", "http.connectTimeout=0", 2,
         "http.connectTimeout takes a number of seconds"},
        {"a time-out past a day", "http.timeout=1e6", 2, "http.timeout takes a number of seconds"},
        {"a hexadecimal time-out", "http.timeout=0x10", 2, "http.timeout takes a number of seconds"},
        {"a developer switch that is no switch", "dev.backendScreen=yes", 2,
         "dev.backendScreen takes 0 or 1"},
        {"a good choice", "network=wifi", 0, ""},
        {"a ping of the family", "network.ping.10.0.0.1=fail", 0, ""},
        {"a good time-out", "http.timeout=2.5", 0, ""},
        {"an empty country", "device.country=", 0, ""},
        {"a backend address", "backend.host=http://127.0.0.1:8080", 0, ""},
    };
    for (const auto& row : rows)
        for (bool inFile : {false, true}) {
            // Names the row and the source in a failure message, as each row runs twice.
            SCOPED_TRACE(std::string(row.name) + (inFile ? " in settings.conf" : " with --set"));
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir / "data");
            std::string extra;
            if (inFile)
                std::ofstream(dir / "data/settings.conf") << "# a comment\n\nnetwork=none\n"
                                                          << row.setting << "\n";
            else
                extra = std::string("--set '") + row.setting + "'";
            // A refused setting ends with 2 before the first step; a good one lets both steps pass
            // and gives 0.
            EXPECT_EQ(run("wait 0.1\nexpect scene Menu\n", extra), row.code) << output;
            if (row.code == 2) {
                EXPECT_THAT(output, HasSubstr(row.said));
                // The message has to name where the setting came from too: the file with its line,
                // or the option.
                EXPECT_THAT(output, HasSubstr(inFile ? "settings.conf line 4: " : "--set "));
            }
        }
}

// Builds its own command because run() would write steps.txt and pass that as the script.
TEST_F(ScriptedRun, AFolderAsTheScriptIsRefused) {
    std::filesystem::create_directories(dir / "folder");
    std::string command = std::string(SCRIPT_FIXTURE) + " --data-dir " + (dir / "data").string() +
                          " --script " + (dir / "folder").string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::array<char, 512> buffer;
    std::string said;
    while (fgets(buffer.data(), buffer.size(), pipe))
        said += buffer.data();
    int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_THAT(said, HasSubstr("cannot read the script"));
}

// The whole script is parsed before the first step, so a bad second line gives 2, not the 1 of a
// step that fails during the run.
TEST_F(ScriptedRun, ABadScriptStopsBeforeTheRun) {
    EXPECT_EQ(run("wait 0.1\nfly away\n"), 2);
    EXPECT_THAT(output, HasSubstr("line 2: unknown step 'fly'"));
}

}  // namespace
