/*
 * Exercises the preference store, atomic file writes, resource lookup and device settings, mostly
 * on real files in temporary folders. Persistence is checked by writing through one Prefs object
 * and reading through another opened on the same path, so a value that stayed in memory shows up
 * as missing. One test forks, because a process killed outright runs no destructors and so shows
 * which calls had already put their data on disk.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

namespace {

class PrefsStore : public testing::Test {
  protected:
    // Runs after the test body, so Prefs objects local to it are already destroyed when their
    // folder goes.
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir = testing_support::makeTempDir("ostrine-prefs");
    // Must stay declared after dir: members are initialised in declaration order.
    std::filesystem::path file = dir / "prefs.db";
};

TEST_F(PrefsStore, TypedValuesWithCallerDefaults) {
    engine::Prefs prefs;
    ASSERT_TRUE(prefs.open(file));
    prefs.setInt("SoundSetting", 0);
    prefs.setFloat("volume", 0.25f);
    prefs.setString("ostrine_access_token", "abc");
    EXPECT_EQ(prefs.getInt("SoundSetting", 1), 0);
    EXPECT_EQ(prefs.getFloat("volume"), 0.25f);
    EXPECT_EQ(prefs.getString("ostrine_access_token"), "abc");
    EXPECT_EQ(prefs.getInt("missing", 7), 7);
    EXPECT_EQ(prefs.getInt("volume", 3), 3) << "a value of another type reads as the default";
    prefs.deleteKey("volume");
    EXPECT_FALSE(prefs.hasKey("volume"));
    ASSERT_TRUE(prefs.save());

    // The first store is still open, so these values must come from what save() wrote, not from a
    // close.
    engine::Prefs reopened;
    ASSERT_TRUE(reopened.open(file));
    EXPECT_EQ(reopened.getInt("SoundSetting", 1), 0);
    EXPECT_FALSE(reopened.hasKey("volume"));
    reopened.deleteAll();
    reopened.setInt("after", 1);
    // No save() comes before this, so close() itself has to write the deletion and the new key for
    // the third store to see them.
    reopened.close();

    engine::Prefs third;
    ASSERT_TRUE(third.open(file));
    EXPECT_FALSE(third.hasKey("SoundSetting"));
    EXPECT_EQ(third.getInt("after"), 1);
}

// A child process saves (or only changes values in a frame) and is killed without any clean-up.
TEST_F(PrefsStore, SavedValuesSurviveAKilledProcess) {
    // The child works on its own copy of the fixture and never returns to gtest, so its TearDown
    // cannot delete the folder the parent reads.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::ManualClock clock;
        engine::World world(clock);
        world.prefs().open(file);
        world.prefs().setString("saved", "yes");
        world.prefs().save();
        world.prefs().setInt("framed", 5);
        world.frame(0.016f);  // the end of the frame writes what changed
        world.prefs().setInt("lost", 1);
        kill(getpid(), SIGKILL);
        // Reached only if the kill fails; the ordinary exit then trips the WIFSIGNALED check in
        // the parent.
        _exit(3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    engine::Prefs prefs;
    ASSERT_TRUE(prefs.open(file));
    EXPECT_EQ(prefs.getString("saved"), "yes");
    EXPECT_EQ(prefs.getInt("framed"), 5);
    EXPECT_FALSE(prefs.hasKey("lost"));
}

TEST_F(PrefsStore, ACorruptFileIsSetAsideAndAFreshStoreStarts) {
    ASSERT_TRUE(engine::files::writeAtomic(file, std::string(4096, 'x')));
    engine::Log::startCapture();
    engine::Prefs prefs;
    EXPECT_TRUE(prefs.open(file));
    EXPECT_TRUE(engine::Log::capturedContains("is unreadable"));
    engine::Log::stopCapture();
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.db.corrupt"));
    // The replacement store has to accept and save values, not merely open.
    prefs.setInt("k", 1);
    EXPECT_TRUE(prefs.save());
}

TEST(FilesAndResources, AtomicWriteReplacesWholeFilesAndResourcesStayInTheirFolder) {
    auto dir = testing_support::makeTempDir("ostrine-res");
    ASSERT_TRUE(engine::files::writeAtomic(dir / "Configs/LOCALIZATION.csv", std::string("key,en\n")));
    ASSERT_TRUE(engine::files::writeAtomic(dir / "Configs/LOCALIZATION.csv", std::string("key,fr\n")));
    ASSERT_TRUE(engine::files::writeAtomic(dir / "secret.txt", std::string("no")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "Configs"), {}), 1)
        << "no temporary left";

    engine::Resources resources;
    resources.setRoot(dir / "Configs/..");
    EXPECT_EQ(resources.loadText("Configs/LOCALIZATION"), "key,fr\n");
    EXPECT_EQ(resources.loadText("Configs/LOCALIZATION.csv"), "key,fr\n");
    EXPECT_FALSE(resources.loadText("Configs/NOTHING"));
    resources.setRoot(dir / "Configs");
    EXPECT_FALSE(resources.loadText("../secret")) << "paths may not leave the resources folder";
    // An absolute path needs its own check, since joining one to a root with std::filesystem's /
    // operator discards the root.
    EXPECT_FALSE(resources.loadText((dir / "secret").string()));
    EXPECT_FALSE(engine::files::writeAtomic("/proc/no-such-dir/file", std::string("x")));
    std::filesystem::remove_all(dir);
}

TEST(ApplicationInfo, SettingsDescribeTheDeviceAndUrlsAreRecorded) {
    engine::Settings settings;
    EXPECT_EQ(settings.parse("# machine\nnetwork = wifi\n\ndevice.language=French\nscreen.width=800\n"), 0);
    // Zero means the whole text was accepted. Here the result is 2, and the second line is the one
    // without an equals sign.
    EXPECT_EQ(settings.parse("good=1\nnot an assignment\n"), 2);
    engine::Application app;
    EXPECT_EQ(app.internetReachability(), engine::NetworkReachability::NotReachable);
    app.applySettings(settings);
    EXPECT_EQ(app.internetReachability(), engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(app.info().systemLanguage, "French");
    EXPECT_EQ(app.info().screenWidth, 800);
    // Only screen.width was set; the safe area has to follow it.
    EXPECT_EQ(app.info().safeArea.width, 800);
    app.openURL("market://details?id=x");
    EXPECT_EQ(app.openedUrls().back(), "market://details?id=x");
}

}  // namespace
