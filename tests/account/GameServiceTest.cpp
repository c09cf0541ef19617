// The game-service stand-in: its sign-in answers, its server codes and its leaderboards.
#include <gmock/gmock.h>

#include <optional>

#include "engine/core/Files.h"
#include "platform/gameservice/GameService.h"
#include "tests/support/TestWorld.h"

namespace {

using namespace platform::gameservice;

class GameServiceTest : public testing::Test {
  public:
    GameServiceTest() {
        auto& script = service().script();
        script.playerId = "ada";
        script.playerName = "Ada";
        // Has to stay within the five frames that signIn() and await() are willing to run.
        script.delayFrames = 2;
        service().Initialize({.requestServerAuthCode = true});
        service().Activate();
    }
    GameService& service() { return GameService::of(t.world()); }
    // Returns false both for a refusal and for no answer within five frames. The callback writes
    // to a local variable, so the answer has to arrive before this returns.
    bool signIn(bool silent) {
        std::optional<bool> answer;
        service().Authenticate(silent, [&](bool ok) { answer = ok; });
        for (int i = 0; i < 5 && !answer; ++i)
            t.frame();
        return answer.value_or(false);
    }
    // Runs up to five frames until the callback has filled the value. A missing answer is recorded
    // as a test failure and a default T is returned, so the caller goes on without reading an
    // empty optional.
    template <class T>
    T await(std::optional<T>& value) {
        for (int i = 0; i < 5 && !value; ++i)
            t.frame();
        EXPECT_TRUE(value.has_value());
        return value.value_or(T{});
    }
    void report(int64_t score) {
        std::optional<bool> ok;
        service().ReportScore(score, "board", [&](bool accepted) { ok = accepted; });
        EXPECT_TRUE(await(ok));
    }

    testing_support::TestWorld t;
};

TEST_F(GameServiceTest, AnswersComeFramesLaterAndInteractiveOnesFollowTheScript) {
    // Interactive sign-ins take these in order: the first call below gets Cancel, the next gets
    // Fail, and the later ones get Succeed, which stays in force as the last entry.
    service().script().answers = {SignInAnswer::Cancel, SignInAnswer::Fail, SignInAnswer::Succeed};
    bool answered = false;
    service().Authenticate(false, [&](bool) { answered = true; });
    EXPECT_FALSE(answered) << "never inside the call";
    t.frame();
    EXPECT_FALSE(answered);
    t.frame();
    EXPECT_TRUE(answered) << "after the scripted two frames";
    EXPECT_FALSE(signIn(false)) << "then fail";
    EXPECT_FALSE(signIn(true)) << "a silent sign-in needs an account this device signed in with";
    EXPECT_TRUE(signIn(false));
    EXPECT_TRUE(signIn(false)) << "the last answer repeats";
    EXPECT_EQ(service().LocalUserName(), "Ada");
}

TEST_F(GameServiceTest, ASilentSignInFindsTheAccountOfAnEarlierRunUntilSignOut) {
    EXPECT_TRUE(signIn(false));
    // With Fail scripted, a silent sign-in that still succeeds shows that it goes by the
    // remembered account and not by the scripted answers.
    service().script().answers = {SignInAnswer::Fail};
    EXPECT_TRUE(signIn(true));
    service().SignOut();
    EXPECT_FALSE(service().IsAuthenticated());
    // Signing out drops the remembered account as well as the session, so there is nothing left
    // for a silent sign-in to find.
    EXPECT_FALSE(signIn(true));
}

TEST_F(GameServiceTest, ServerCodesNameTheSignedInPlayerAndAreNeverTheSame) {
    // An optional tells an empty code that was delivered from a callback that has not run yet.
    std::optional<std::string> none;
    service().GetAnotherServerAuthCode(true, [&](std::string code) { none = code; });
    EXPECT_EQ(await(none), "") << "nobody signed in";
    ASSERT_TRUE(signIn(false));
    std::optional<std::string> first, second;
    // Both requests are issued before either is awaited, so the codes must differ even when asked
    // for in the same frame.
    service().GetAnotherServerAuthCode(true, [&](std::string code) { first = code; });
    service().GetAnotherServerAuthCode(true, [&](std::string code) { second = code; });
    EXPECT_THAT(await(first), testing::StartsWith("gameservice:ada:"));
    EXPECT_NE(await(second), *first);
}

TEST_F(GameServiceTest, WithoutAPlayerOrBeforeActivationNothingSignsIn) {
    service().script().playerId.clear();
    EXPECT_FALSE(signIn(false));
    testing_support::TestWorld other;
    auto& inactive = GameService::of(other.world());
    // Given a player so that a missing id cannot be the reason for the refusal.
    inactive.script().playerId = "ada";
    std::optional<bool> answer;
    inactive.Authenticate(false, [&](bool ok) { answer = ok; });
    // The frames are stepped by hand because await() advances the fixture's own world, not this
    // one.
    for (int i = 0; i < 5; ++i)
        other.frame();
    // Comparing the optional itself demands an answer of false; a callback that did not run would
    // fail here.
    EXPECT_EQ(answer, false);
}

TEST_F(GameServiceTest, LeaderboardPagesByStartCollectionAndTimeSpan) {
    const int64_t now = t.clock().utcNowMs();
    const int64_t day = 24LL * 3600 * 1000;
    auto seed = t.storage() / "seed.json";
    nlohmann::json board = nlohmann::json::array();
    // Gives p0 to p4 the scores 1000, 900, 800, 700 and 600, set 0, 3, 6, 9 and 12 days ago, with
    // p1 as the one friend.
    for (int i = 0; i < 5; ++i)
        board.push_back({{"playerId", "p" + std::to_string(i)},
                         {"name", "P" + std::to_string(i)},
                         {"score", 1000 - 100 * i},
                         {"time", now - i * 3 * day},
                         {"friend", i == 1}});
    engine::files::writeAtomic(seed, nlohmann::json{{"board", board}}.dump());
    t.world().settings().set(GameService::kLeaderboardSetting, seed.string());
    ASSERT_TRUE(signIn(false));
    // Ada's 850 falls between p1's 900 and p2's 800, which makes six entries with her in third
    // place.
    report(850);
    report(10);  // lower: the best stays

    auto load = [&](LeaderboardStart start, int rows, LeaderboardCollection collection,
                    LeaderboardTimeSpan span) {
        std::optional<ScorePage> page;
        service().LoadScores("board", start, rows, collection, span, [&](ScorePage p) { page = p; });
        return await(page);
    };
    // Two rows end before ada's third place, so her own entry has to come in playerScore, apart
    // from the rows.
    auto top =
        load(LeaderboardStart::TopScores, 2, LeaderboardCollection::Public, LeaderboardTimeSpan::AllTime);
    ASSERT_EQ(top.scores.size(), 2u);
    EXPECT_EQ(top.scores[0].playerId, "p0");
    EXPECT_EQ(top.scores[1].rank, 2);
    ASSERT_TRUE(top.playerScore);
    EXPECT_EQ(top.playerScore->value, 850);
    EXPECT_EQ(top.playerScore->rank, 3) << "after 1000 and 900";
    ASSERT_FALSE(top.nextPageToken.empty());
    std::optional<ScorePage> more;
    // The token carries on where the first page stopped: ranks 3 and 4, with ranks counted over
    // the whole board and not within the page.
    service().LoadMoreScores(top.nextPageToken, 2, [&](ScorePage p) { more = p; });
    auto next = await(more);
    ASSERT_EQ(next.scores.size(), 2u);
    EXPECT_EQ(next.scores[0].playerId, "ada");
    EXPECT_EQ(next.scores[0].rank, 3);

    auto centred = load(LeaderboardStart::PlayerCentered, 1, LeaderboardCollection::Public,
                        LeaderboardTimeSpan::AllTime);
    ASSERT_EQ(centred.scores.size(), 1u);
    EXPECT_EQ(centred.scores[0].playerId, "ada");

    // Asking for 20 rows exceeds the six entries, so here and below the number of rows returned
    // depends on the filter alone.
    auto friends =
        load(LeaderboardStart::TopScores, 20, LeaderboardCollection::Social, LeaderboardTimeSpan::AllTime);
    EXPECT_EQ(friends.scores.size(), 2u) << "the friend and ada";
    auto week =
        load(LeaderboardStart::TopScores, 20, LeaderboardCollection::Public, LeaderboardTimeSpan::Weekly);
    EXPECT_EQ(week.scores.size(), 4u) << "p0, p1, p2 and ada are within a week";
    auto today =
        load(LeaderboardStart::TopScores, 20, LeaderboardCollection::Public, LeaderboardTimeSpan::Daily);
    EXPECT_EQ(today.scores.size(), 2u) << "p0 and ada";

    std::optional<std::vector<Profile>> profiles;
    // Ids that are not known are left out without an error, and the profiles found keep the order
    // of the request.
    service().LoadUsers({"p1", "ada", "nobody"}, [&](std::vector<Profile> p) { profiles = p; });
    auto found = await(profiles);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].displayName, "P1");
    EXPECT_EQ(found[1].displayName, "Ada");
    EXPECT_TRUE(std::filesystem::exists(service().leaderboardFile())) << "kept in private storage";
}

}  // namespace
