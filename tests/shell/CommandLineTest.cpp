/*
 * Checks how a list of arguments becomes run options or is refused with a message. Each call
 * returns an optional: filled when the arguments are accepted, empty with the reason in the error
 * string when they are not. The first test covers the values and defaults, the second the limits
 * and the wording of refusals.
 */
#include <gtest/gtest.h>

#include "shell/CommandLine.h"

TEST(CommandLine, TakesAScriptAndAScreenshotBesideTheOtherOptions) {
    std::string error;
    auto o = shell::parseCommandLine({"--seconds", "2", "--script", "run.txt", "--screenshot", "out.png",
                                      "--set", "network=wifi", "--data-dir", "/tmp/x"},
                                     error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->seconds, 2);
    EXPECT_TRUE(o->secondsGiven);
    EXPECT_EQ(o->script, std::filesystem::path("run.txt"));
    EXPECT_EQ(o->screenshot, std::filesystem::path("out.png"));
    EXPECT_EQ(o->settings.size(), 1u);
    EXPECT_EQ(o->dataDir, "/tmp/x");
    // Without --headless or --window the choice of front stays automatic.
    EXPECT_EQ(o->front, shell::Front::Auto);
    EXPECT_EQ(shell::parseCommandLine({"--headless"}, error)->front, shell::Front::Headless);
    EXPECT_EQ(shell::parseCommandLine({"--window"}, error)->front, shell::Front::Window);
    EXPECT_TRUE(shell::parseCommandLine({"--stats"}, error)->stats);

    auto plain = shell::parseCommandLine({}, error);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->script);
    // Tells a run length that was asked for from the default one, which the number alone could not
    // show.
    EXPECT_FALSE(plain->secondsGiven);
    EXPECT_FALSE(plain->stats);
    // An option that needs a value is refused when it is the last argument.
    EXPECT_FALSE(shell::parseCommandLine({"--script"}, error));
    EXPECT_EQ(error, "--script needs a value");
}

TEST(CommandLine, RefusesRunLengthsAndSettingsThatCannotBeMet) {
    struct Row {
        std::vector<std::string> args;
        // Matched as a part of the message, so a row may give just its telling end.
        const char* error;  // nullptr: accepted
    };
    // Both ends of 0 to 86400 are allowed. A setting needs a key that is not blank, but its value
    // may be empty. Control characters are accepted inside a setting, whereas a refusal prints
    // them as text: the escape byte becomes \x1b and the line feed \x0a.
    const std::vector<Row> rows = {
        {{"--seconds", "86400"}, nullptr},
        {{"--seconds", "0"}, nullptr},
        {{"--seconds", "86401"}, "--seconds takes a number of seconds from 0 to 86400, not '86401'"},
        {{"--seconds", "1e300"}, "not '1e300'"},
        {{"--seconds", "inf"}, "not 'inf'"},
        {{"--seconds", "nan"}, "not 'nan'"},
        {{"--seconds", "-1"}, "not '-1'"},
        {{"--set", "=x"}, "--set takes KEY=VALUE, not '=x'"},
        {{"--set", " =x"}, "--set takes KEY=VALUE, not ' =x'"},
        {{"--set", "key="}, nullptr},
        {{"--set", "a\x1b[2Jb=1\n"}, nullptr},
        {{"--bad\x1b[31m\n"}, "unknown argument '--bad\\x1b[31m\\x0a'"},
        {{"--seconds", "9\x07"}, "not '9\\x07'"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args.back());
        std::string error;
        auto options = shell::parseCommandLine(row.args, error);
        if (!row.error) {
            EXPECT_TRUE(options) << error;
        } else {
            EXPECT_FALSE(options);
            EXPECT_NE(error.find(row.error), std::string::npos) << error;
        }
    }
}
