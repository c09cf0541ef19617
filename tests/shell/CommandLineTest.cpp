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
    EXPECT_EQ(o->front, shell::Front::Auto);
    EXPECT_EQ(shell::parseCommandLine({"--headless"}, error)->front, shell::Front::Headless);
    EXPECT_EQ(shell::parseCommandLine({"--window"}, error)->front, shell::Front::Window);

    auto plain = shell::parseCommandLine({}, error);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->script);
    EXPECT_FALSE(plain->secondsGiven);
    EXPECT_FALSE(shell::parseCommandLine({"--script"}, error));
    EXPECT_EQ(error, "--script needs a value");
}
