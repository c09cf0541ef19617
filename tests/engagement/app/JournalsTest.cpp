/*
 * Plays a game through the fixture and then compares what the platform journals recorded with the
 * order in which things happened. One test pauses, resumes, rewinds and goes to the background,
 * after which it reads the analytics, attribution and notifications journals. The other withdraws
 * consent before the first scene loads and expects the analytics and attribution journals to stay
 * empty. The steps share one running world, so each wait decides what the following step finds.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/Dialog2Buttons.h"
#include "composition/AppSetup.h"
#include "engagement/analytics/AnalyticsManager.h"
#include "platform/journal/CallJournal.h"
#include "play/DialogPause.h"
#include "play/DialogRewind.h"
#include "tests/play/PlayFixture.h"

namespace {

// Whether the names appear in this order in the list (others may come between).
bool inOrder(const std::vector<std::string>& list, const std::vector<std::string>& names) {
    // Counts how many names have been matched so far, so one pass is enough: for the list {a, x,
    // b} and the names {a, b} it goes 1, 1, 2. A name given twice needs two entries, and an empty
    // list of names matches anything.
    size_t at = 0;
    for (const auto& entry : list)
        if (at < names.size() && entry == names[at])
            ++at;
    return at == names.size();
}

class Journals : public play_test::PlayFixture {
  protected:
    // The storage path is set before a scene is loaded, because the tests look for analytics.jsonl
    // below it.
    Journals() { world().application().setPersistentDataPath(t.storage()); }

    // Collects one argument from the calls of one operation, in the order they were journalled.
    // Each of those calls must hold a string under the key, since the value is read as one.
    std::vector<std::string> field(const char* journal, const char* operation, const char* key) {
        std::vector<std::string> values;
        for (const auto& call : platform::journal::journalOf(world(), journal)->calls(operation))
            values.push_back(call.arguments[key].get<std::string>());
        return values;
    }
};

TEST_F(Journals, APlayedGameReachesTheJournalsInOrder) {
    enterGame();

    // The pause menu, opened and resumed.
    scene->OnSettingButtonClicked();
    t.seconds(2);
    auto* pause = world().findObjectOfType<play::DialogPause>();
    ASSERT_TRUE(pause);
    pause->OnResumeClicked();
    t.seconds(2);

    // A rewind once it is unlocked.
    t.seconds(31);
    auto* rewind = scene->dialogRewind.get();
    ASSERT_TRUE(rewind);
    ASSERT_TRUE(rewind->m_CanRewind);
    // The click alone does not rewind: it brings up a two-button question, and the Yes press below
    // confirms it.
    rewind->OnRewindButtonClicked("");
    t.seconds(1);
    auto* question = world().findObjectOfType<app::Dialog2Buttons>();
    ASSERT_TRUE(question);
    question->OnButtonYesClicked();
    t.seconds(3);

    // The background and back.
    world().applicationFocus(false);
    world().applicationPause(true);
    t.frame();
    world().applicationPause(false);
    world().applicationFocus(true);
    t.seconds(1);

    auto logged = field("analytics", "LogEvent", "parameter");
    EXPECT_TRUE(inOrder(logged, {"pause_start", "pause_duration"})) << testing::PrintToString(logged);
    auto sent = field("attribution", "SendEvent", "name");
    EXPECT_TRUE(inOrder(sent, {"pause_start", "pause_duration", "rewind", "sd_content_view_end"}))
        << testing::PrintToString(sent);
    auto reminders = platform::journal::journalOf(world(), "notifications")->calls();
    // Stops the test here if there are fewer than nine calls, because entries 0 to 8 are indexed
    // below: two cancels, then seven reminders at 2 to 8.
    ASSERT_GE(reminders.size(), 9u);
    EXPECT_EQ(reminders[0].operation, "Cancel");
    EXPECT_EQ(reminders[1].operation, "CancelAll");
    for (size_t i = 2; i < 9; ++i)
        EXPECT_EQ(reminders[i].operation, "SendNotification");
    EXPECT_FALSE(reminders[2].arguments["message"].get<std::string>().empty());
    EXPECT_EQ(testing_support::fileLines(t.storage() / "platform" / "analytics.jsonl").size(),
              platform::journal::journalOf(world(), "analytics")->calls().size());
    // This compares strings, not numbers: a missing key gives "0", which is not greater than "0"
    // and fails.
    EXPECT_GT(world().prefs().getString(engagement::AnalyticsManager::kSessionPauseKey, "0"), "0");
}

TEST_F(Journals, WithoutConsentTheAnalyticsJournalStaysEmpty) {
    // Must be stored before the scene loads, so that start-up already runs without consent.
    world().prefs().setInt(app::GameConfigs::KEY_CONSENT_ACCEPTED, 0);
    world().loadScene(composition::SceneNames().front());
    t.seconds(20);
    world().applicationFocus(false);
    world().applicationPause(true);
    t.frame();
    EXPECT_TRUE(platform::journal::journalOf(world(), "analytics")->calls().empty());
    EXPECT_TRUE(platform::journal::journalOf(world(), "attribution")->calls().empty());
    // The file must not even be created; an empty one would fail too.
    EXPECT_FALSE(std::filesystem::exists(t.storage() / "platform" / "analytics.jsonl"));
}

}  // namespace
