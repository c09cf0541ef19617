/*
 * Checks the journal of calls that a world keeps under a name. Calls stay in memory in the order
 * recorded, and each is also written as one JSON line to platform/<name>.jsonl below the
 * persistent data path. Asking the same world for the same name again gives the same journal.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/journal/CallJournal.h"
#include "tests/support/TestWorld.h"

using platform::journal::journalOf;

namespace {

TEST(CallJournal, KeepsCallsInOrderAndWritesOneLineEach) {
    testing_support::TestWorld t;
    auto dir = testing_support::makeTempDir("journal");
    t.world().application().setPersistentDataPath(dir);
    auto journal = journalOf(t.world(), "analytics");
    journal->record("logEvent", {{"name", "app_reopen"}});
    journal->record("setUserProperty", {{"soft_ver", "1.0"}});

    EXPECT_EQ(journalOf(t.world(), "analytics"), journal);
    ASSERT_EQ(journal->calls().size(), 2u);
    EXPECT_EQ(journal->calls("logEvent").at(0).arguments["name"], "app_reopen");
    EXPECT_EQ(testing_support::fileLines(dir / "platform" / "analytics.jsonl"),
              (std::vector<std::string>{R"({"args":{"name":"app_reopen"},"op":"logEvent"})",
                                        R"({"args":{"soft_ver":"1.0"},"op":"setUserProperty"})"}));
}

TEST(CallJournal, RefusesANameThatIsNotPlain) {
    testing_support::TestWorld t;
    // The name becomes part of a file name, so an empty one and ones with a slash or a dot throw.
    for (const char* name : {"", "../x", "a/b", "a.jsonl"})
        EXPECT_THROW(journalOf(t.world(), name), std::invalid_argument) << name;
}

TEST(CallJournal, TakesCallsFromSeveralThreads) {
    testing_support::TestWorld t;
    auto journal = journalOf(t.world(), "push");
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([journal] {
            for (int n = 0; n < 100; ++n)
                journal->record("token");
        });
    // All threads are joined before the count is read; 4 threads with 100 calls each must give
    // exactly 400, with none lost.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(journal->calls().size(), 400u);
}

}  // namespace
