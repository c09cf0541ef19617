/*
 * Plays a game service from a scripted user and two JSON files under the persistent data path.
 * Initialize, then Activate, then a successful Authenticate must come first; until then scores,
 * codes and profiles are refused or empty. A request with a callback journals the call, works out
 * its result at once from the current state and queues the callback, so later changes do not alter
 * that result. The world's frame hook counts the queued answers down and runs them. Leaderboards
 * are read from disk for each operation, so the file, not the object, holds the scores.
 */
#include "platform/gameservice/GameService.h"

#include <algorithm>
#include <charconv>
#include <random>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "platform/journal/CallJournal.h"

namespace platform::gameservice {

namespace {

constexpr int64_t kDayMs = 24LL * 3600 * 1000;

// The slot in the world's run state. It can be made empty, which GameService cannot because it
// needs its world; of() fills it on first use.
struct Holder {
    std::unique_ptr<GameService> service;
};

// Matches whole lower-case words without trimming, so " fail" or "Fail" gives nothing, and
// scriptFrom then warns and leaves it out of the script.
std::optional<SignInAnswer> parseAnswer(const std::string& text) {
    if (text == "succeed")
        return SignInAnswer::Succeed;
    if (text == "fail")
        return SignInAnswer::Fail;
    if (text == "cancel")
        return SignInAnswer::Cancel;
    return std::nullopt;
}

Script scriptFrom(const engine::Settings& settings) {
    Script script;
    script.playerId = settings.get(GameService::kPlayerSetting, "");
    script.playerName = settings.get(GameService::kPlayerNameSetting, "");
    std::stringstream answers(settings.get(GameService::kSignInSetting, ""));
    for (std::string item; std::getline(answers, item, ',');) {
        if (auto answer = parseAnswer(item))
            script.answers.push_back(*answer);
        else if (!item.empty())
            engine::Log::warning("gameservice: unknown sign-in answer '" + engine::Log::printable(item, 20) +
                                 "'");
    }
    const std::string delay = settings.get(GameService::kDelaySetting, "");
    int frames = 0;
    // from_chars accepts leading digits and ignores what follows, so "12x" gives 12; "900" is then
    // held to 600 and "-3" to 0. Text with no number, or one too large for an int, leaves the
    // Script's default delay in place.
    if (!delay.empty() &&
        std::from_chars(delay.data(), delay.data() + delay.size(), frames).ec == std::errc())
        script.delayFrames = std::clamp(frames, 0, 600);
    return script;
}

std::string randomPart() {
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string text;
    for (int i = 0; i < 16; ++i)
        text += "0123456789abcdef"[digit(device)];
    return text;
}

// These names, like those of spanName, go into the journal and into page tokens. LoadMoreScores
// compares against the same words, so a change here must be made there too.
const char* collectionName(LeaderboardCollection collection) {
    return collection == LeaderboardCollection::Public ? "public" : "social";
}

const char* spanName(LeaderboardTimeSpan span) {
    switch (span) {
        case LeaderboardTimeSpan::Daily:
            return "daily";
        case LeaderboardTimeSpan::Weekly:
            return "weekly";
        case LeaderboardTimeSpan::AllTime:
            break;
    }
    return "allTime";
}

}  // namespace

// Answers waiting for their frame. Shared with the world's frame hook, which may outlive the service.
struct GameService::Pending {
    struct Answer {
        int framesLeft;
        std::function<void()> run;
    };
    std::deque<Answer> answers;

    // Due answers are moved out of the queue before any of them runs. A callback may make another
    // service call, which appends to answers; doing that inside the loop would invalidate its
    // iterator. An answer queued that way is first counted down on the next tick.
    void tick() {
        std::vector<std::function<void()>> due;
        for (auto it = answers.begin(); it != answers.end();) {
            if (--it->framesLeft <= 0) {
                due.push_back(std::move(it->run));
                it = answers.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& run : due)
            run();
    }
};

GameService& GameService::of(engine::World& world) {
    auto& holder = world.runState<Holder>();
    if (!holder.service)
        holder.service = std::make_unique<GameService>(world);
    return *holder.service;
}

GameService::GameService(engine::World& world)
    : world_(world), script_(scriptFrom(world.settings())), pending_(std::make_shared<Pending>()) {
    // The hook captures its own share of the queue and not this, so it can still tick after the
    // service is gone.
    world.join(engine::FramePhase::AfterUpdate, engine::FramePriority::kAfterEngine,
               [pending = pending_] { pending->tick(); });
}

GameService::~GameService() {
    // Queued sign-in answers hold a pointer to this service. Emptying the queue keeps the
    // surviving frame hook from running them on a destroyed object.
    pending_->answers.clear();
}

void GameService::answerLater(std::function<void()> answer) {
    // A delay of 0 is raised to 1, so the answer still waits for a tick and is not given inside
    // the call. With the default of 2 it runs on the second tick.
    pending_->answers.push_back({std::max(1, script_.delayFrames), std::move(answer)});
}

void GameService::record(const std::string& operation, nlohmann::json arguments) {
    journal::journalOf(world_, "gameservice")->record(operation, std::move(arguments));
}

void GameService::Initialize(Configuration configuration) {
    // Journalled before the move below, which would leave the scopes empty or unspecified.
    record("initialize", {{"requestServerAuthCode", configuration.requestServerAuthCode},
                          {"forceRefreshToken", configuration.forceRefreshToken},
                          {"scopes", configuration.scopes},
                          {"debugLog", configuration.debugLog}});
    configuration_ = std::move(configuration);
    initialised_ = true;
}

void GameService::Activate() {
    record("activate");
    // Activation takes effect only after Initialize. Called too early it leaves the service
    // inactive, and Activate has to be called again once the configuration is in.
    active_ = initialised_;
    if (!initialised_)
        engine::Log::warning("gameservice: activated before it was initialised");
}

std::string GameService::LocalUserName() const {
    if (signedInPlayer_.empty())
        return "";
    return script_.playerName.empty() ? signedInPlayer_ : script_.playerName;
}

SignInAnswer GameService::nextAnswer() {
    if (script_.answers.empty())
        return SignInAnswer::Succeed;
    // The counter moves on with each scripted answer while the index stops at the last one: Fail,
    // Succeed plays as Fail, Succeed, Succeed and so on. The empty case has returned above, so
    // size() - 1 cannot wrap.
    const size_t index = std::min(answersTaken_++, script_.answers.size() - 1);
    return script_.answers[index];
}

std::filesystem::path GameService::stateFile() const {
    return world_.application().persistentDataPath() / "platform" / "gameservice_account.json";
}

bool GameService::rememberedOnDevice() const {
    auto text = engine::files::readText(stateFile());
    if (!text)
        return false;
    auto state = nlohmann::json::parse(*text, nullptr, false);
    // The stored account must be the script's current one, so changing the player makes a silent
    // sign-in fail until an interactive one has succeeded. Unparsable text becomes a discarded
    // value, not an exception, and counts as not remembered.
    return state.is_object() && state.value("signedIn", std::string()) == script_.playerId;
}

void GameService::remember(const std::string& player) {
    nlohmann::json state = {{"signedIn", player}};
    engine::files::writeAtomic(stateFile(), state.dump());
}

// Success is settled here but takes effect in the queued answer, so IsAuthenticated stays
// unchanged until the callback's frame. A silent attempt, or one made while inactive or with no
// player, uses up no scripted answer. A failed attempt leaves a user who is already signed in as
// they were.
void GameService::Authenticate(bool silent, std::function<void(bool)> callback) {
    record("authenticate", {{"silent", silent}});
    bool success = false;
    if (active_ && !script_.playerId.empty()) {
        // The service's screens are only shown to an interactive sign-in; a silent one needs the
        // account this device signed in with before.
        success = silent ? rememberedOnDevice() : nextAnswer() == SignInAnswer::Succeed;
    }
    const std::string player = success ? script_.playerId : std::string();
    answerLater([this, success, player, callback = std::move(callback)] {
        // The state is set before the callback runs, so the callback can already make calls that
        // need a signed-in user.
        if (success) {
            signedInPlayer_ = player;
            remember(player);
        }
        if (callback)
            callback(success);
    });
}

// Takes effect at once, unlike the queued answers. Removing the file also makes the next silent
// sign-in fail; the error code overload keeps a missing file from throwing.
void GameService::SignOut() {
    record("signOut");
    signedInPlayer_.clear();
    std::error_code ec;
    std::filesystem::remove(stateFile(), ec);
}

void GameService::GetAnotherServerAuthCode(bool reauthenticate, std::function<void(std::string)> callback) {
    record("getAnotherServerAuthCode", {{"reauthenticate", reauthenticate}});
    std::string code;
    // For player "p1" the code is "gameservice:p1:" and 16 random hex digits, different on each
    // call. If a condition fails, the callback still comes, with an empty code.
    if (active_ && configuration_.requestServerAuthCode && IsAuthenticated())
        code = kAuthCodePrefix + signedInPlayer_ + ":" + randomPart();
    answerLater([code, callback = std::move(callback)] {
        if (callback)
            callback(code);
    });
}

std::filesystem::path GameService::leaderboardFile() const {
    return world_.application().persistentDataPath() / "platform" / "gameservice_leaderboards.json";
}

// The device's own file wins, and the seed is read only while that file cannot be read. A device
// file that is not a JSON object gives empty boards with a warning and does not fall back to the
// seed.
nlohmann::json GameService::loadBoards() const {
    auto text = engine::files::readText(leaderboardFile());
    if (!text) {
        const std::string seed = world_.settings().get(kLeaderboardSetting, "");
        if (!seed.empty())
            text = engine::files::readText(seed);
    }
    auto boards = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json::object();
    if (!boards.is_object()) {
        engine::Log::warning("gameservice: the leaderboards are not a JSON object; starting empty");
        boards = nlohmann::json::object();
    }
    return boards;
}

void GameService::storeBoards(const nlohmann::json& boards) const {
    if (!engine::files::writeAtomic(leaderboardFile(), boards.dump(1)))
        engine::Log::warning("gameservice: the leaderboards were not stored");
}

// Filters, sorts and ranks the whole board, then cuts out the rows asked for, so ranks count
// within the chosen collection and span. An unknown leaderboard gives a valid page without scores;
// valid stays false when the user is not signed in or rowCount is not positive.
ScorePage GameService::page(const std::string& leaderboardId, int64_t first, int rowCount,
                            LeaderboardStart start, LeaderboardCollection collection,
                            LeaderboardTimeSpan span) const {
    ScorePage result;
    if (!active_ || !IsAuthenticated() || rowCount <= 0)
        return result;
    result.valid = true;
    struct Entry {
        int64_t value, time;
        std::string player;
    };
    std::vector<Entry> entries;
    const auto boards = loadBoards();
    const int64_t now = world_.clock().utcNowMs();
    // The spans are rolling windows of 24 hours and 7 days back from now, not calendar days or
    // weeks. An entry without a time counts as time 0, so in practice it appears only in the
    // all-time span.
    const int64_t since = span == LeaderboardTimeSpan::Daily    ? now - kDayMs
                          : span == LeaderboardTimeSpan::Weekly ? now - 7 * kDayMs
                                                                : INT64_MIN;
    if (auto board = boards.find(leaderboardId); board != boards.end() && board->is_array()) {
        for (const auto& item : *board) {
            if (!item.is_object() || !item.contains("score") || !item["score"].is_number_integer())
                continue;
            Entry entry{item["score"].get<int64_t>(), item.value("time", int64_t{0}),
                        item.value("playerId", "")};
            const bool own = entry.player == signedInPlayer_;
            if (entry.player.empty() || entry.time < since)
                continue;
            // The social collection holds the local user and the entries marked as friends.
            if (collection == LeaderboardCollection::Social && !own && !item.value("friend", false))
                continue;
            entries.push_back(std::move(entry));
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Higher scores come first, and of equal scores the older one. Ties still get different
        // ranks, because a rank is the position plus one.
        return a.value != b.value ? a.value > b.value : a.time < b.time;
    });
    int64_t own = -1;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].player == signedInPlayer_) {
            own = static_cast<int64_t>(i);
            result.playerScore = Score{entries[i].value, entries[i].player, own + 1};
        }
    // Replaces the caller's first row. With the user at index 7 and 5 rows, first becomes 7 - 2 =
    // 5 and the page shows ranks 6 to 10. A user near the top, or without an entry, gets the page
    // from the first row.
    if (start == LeaderboardStart::PlayerCentered)
        first = own < 0 ? 0 : std::max<int64_t>(0, own - rowCount / 2);
    const int64_t count = static_cast<int64_t>(entries.size());
    for (int64_t i = std::max<int64_t>(0, first); i < count && i < first + rowCount; ++i)
        result.scores.push_back({entries[i].value, entries[i].player, i + 1});
    // The token carries all that the next call needs except the row count. With 12 entries, first
    // 5 and 5 rows, it holds 10; the next page of 5 then gives ranks 11 and 12 and no token.
    if (first + rowCount < count)
        result.nextPageToken = nlohmann::json::array({leaderboardId, first + rowCount,
                                                      collectionName(collection), spanName(span)})
                                   .dump();
    return result;
}

void GameService::LoadScores(const std::string& leaderboardId, LeaderboardStart start, int rowCount,
                             LeaderboardCollection collection, LeaderboardTimeSpan span,
                             std::function<void(ScorePage)> callback) {
    record("loadScores", {{"leaderboardId", leaderboardId},
                          {"start", start == LeaderboardStart::TopScores ? "top" : "playerCentered"},
                          {"rowCount", rowCount},
                          {"collection", collectionName(collection)},
                          {"timeSpan", spanName(span)}});
    ScorePage result = page(leaderboardId, 0, rowCount, start, collection, span);
    answerLater([result = std::move(result), callback = std::move(callback)]() mutable {
        if (callback)
            callback(std::move(result));
    });
}

void GameService::LoadMoreScores(const std::string& token, int rowCount,
                                 std::function<void(ScorePage)> callback) {
    record("loadMoreScores", {{"token", token}, {"rowCount", rowCount}});
    ScorePage result;
    auto parts = nlohmann::json::parse(token, nullptr, false);
    // The shape is checked before any element is read, since get on a wrong type throws. A token
    // that does not fit gives a page with valid false.
    if (parts.is_array() && parts.size() == 4 && parts[0].is_string() && parts[1].is_number_integer() &&
        parts[2].is_string() && parts[3].is_string()) {
        const auto collection =
            parts[2] == "public" ? LeaderboardCollection::Public : LeaderboardCollection::Social;
        const auto span = parts[3] == "daily"    ? LeaderboardTimeSpan::Daily
                          : parts[3] == "weekly" ? LeaderboardTimeSpan::Weekly
                                                 : LeaderboardTimeSpan::AllTime;
        // TopScores makes page use the token's row as it is; PlayerCentered would compute the
        // first row again and return the same page. The board is read anew, so scores reported
        // since the last page can shift the rows.
        result = page(parts[0].get<std::string>(), parts[1].get<int64_t>(), rowCount,
                      LeaderboardStart::TopScores, collection, span);
    }
    answerLater([result = std::move(result), callback = std::move(callback)]() mutable {
        if (callback)
            callback(std::move(result));
    });
}

void GameService::ReportScore(int64_t score, const std::string& leaderboardId,
                              std::function<void(bool)> callback) {
    record("reportScore", {{"score", score}, {"leaderboardId", leaderboardId}});
    const bool accepted = active_ && IsAuthenticated() && !leaderboardId.empty();
    if (accepted) {
        auto boards = loadBoards();
        auto& board = boards[leaderboardId];
        // A leaderboard not seen before is created as null by the lookup above, and becomes an
        // array here.
        if (!board.is_array())
            board = nlohmann::json::array();
        const int64_t now = world_.clock().utcNowMs();
        auto own = std::find_if(board.begin(), board.end(), [&](const nlohmann::json& item) {
            return item.is_object() && item.value("playerId", "") == signedInPlayer_;
        });
        if (own == board.end()) {
            // One entry is kept for the player. With 120 stored, a report of 100 or of 120 changes
            // neither score nor time, so an equal score keeps its earlier place in a tie, yet the
            // callback still gets true.
            board.push_back(
                {{"playerId", signedInPlayer_}, {"name", LocalUserName()}, {"score", score}, {"time", now}});
        } else if (!(*own)["score"].is_number_integer() || (*own)["score"].get<int64_t>() < score) {
            (*own)["score"] = score;
            (*own)["time"] = now;
        }
        // Writes the whole set, including boards that came from the seed, so once this succeeds
        // the device's file is used in place of the seed.
        storeBoards(boards);
    }
    answerLater([accepted, callback = std::move(callback)] {
        if (callback)
            callback(accepted);
    });
}

// Profiles follow the order of the ids, but an id found on no board is left out, so the result can
// be shorter than the request and must be matched by id, not by position.
void GameService::LoadUsers(const std::vector<std::string>& playerIds,
                            std::function<void(std::vector<Profile>)> callback) {
    record("loadUsers", {{"playerIds", playerIds}});
    std::vector<Profile> profiles;
    if (active_ && IsAuthenticated()) {
        const auto boards = loadBoards();
        for (const auto& id : playerIds) {
            if (id == signedInPlayer_) {
                profiles.push_back({id, LocalUserName()});
                continue;
            }
            // Other players are known only through their leaderboard entries. The first board that
            // lists the id supplies the name, and the id itself stands in when that entry has
            // none.
            for (const auto& [name, board] : boards.items()) {
                if (!board.is_array())
                    continue;
                auto found = std::find_if(board.begin(), board.end(), [&](const nlohmann::json& item) {
                    return item.is_object() && item.value("playerId", "") == id;
                });
                if (found != board.end()) {
                    profiles.push_back({id, found->value("name", id)});
                    break;
                }
            }
        }
    }
    answerLater([profiles = std::move(profiles), callback = std::move(callback)]() mutable {
        if (callback)
            callback(std::move(profiles));
    });
}

}  // namespace platform::gameservice
