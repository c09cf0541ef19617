#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

// The platform game service, as this machine stands in for it: a local user who signs in silently or
// through the service's own screens, server authorisation codes that name that user, and leaderboards
// kept in a file of the private storage. Every answer comes on the main thread, a few frames after the
// call (never inside it), and every call is written to the "gameservice" call journal.
//
// Settings: "gameservice.player" (the device's account; none: every sign-in fails),
// "gameservice.playerName" (its display name; the id when absent), "gameservice.signIn" (the answers
// of the interactive sign-ins in turn, comma-separated succeed, fail or cancel; the last one repeats;
// succeed when absent), "gameservice.delayFrames" (frames before an answer, 0 to 600, default 2) and
// "gameservice.leaderboard" (a JSON file that seeds the leaderboards when the device has none yet).
namespace platform::gameservice {

enum class SignInAnswer { Succeed, Fail, Cancel };
enum class LeaderboardStart { TopScores, PlayerCentered };
enum class LeaderboardCollection { Public, Social };
enum class LeaderboardTimeSpan { Daily, Weekly, AllTime };

// What the app configures before it activates the service.
struct Configuration {
    bool requestServerAuthCode = false;
    bool forceRefreshToken = false;
    std::vector<std::string> scopes;
    bool debugLog = false;
};

struct Score {
    int64_t value = 0;
    std::string playerId;
    int64_t rank = 0;
};

// One page of a leaderboard: the local user's own entry (when they have one in this collection and
// span), the page's entries, and the token of the next page (empty on the last page).
struct ScorePage {
    bool valid = false;
    std::optional<Score> playerScore;
    std::vector<Score> scores;
    std::string nextPageToken;
};

struct Profile {
    std::string id;
    std::string displayName;
};

// What the device's user does, when a test plays them instead of the settings.
struct Script {
    std::string playerId;
    std::string playerName;
    std::vector<SignInAnswer> answers;
    int delayFrames = 2;
};

class GameService {
  public:
    static constexpr const char* kPlayerSetting = "gameservice.player";
    static constexpr const char* kPlayerNameSetting = "gameservice.playerName";
    static constexpr const char* kSignInSetting = "gameservice.signIn";
    static constexpr const char* kDelaySetting = "gameservice.delayFrames";
    static constexpr const char* kLeaderboardSetting = "gameservice.leaderboard";
    // An authorisation code: this prefix, the player's id, ':' and a random part.
    static constexpr const char* kAuthCodePrefix = "gameservice:";

    // The service of a world, made on first use from its settings; it lives as long as the world.
    static GameService& of(engine::World& world);
    explicit GameService(engine::World& world);
    ~GameService();
    GameService(const GameService&) = delete;
    GameService& operator=(const GameService&) = delete;

    // The device's user as the settings give them; a test may change it before the calls it plays.
    Script& script() { return script_; }

    void Initialize(Configuration configuration);
    void Activate();
    bool IsActive() const { return active_; }
    const Configuration& configuration() const { return configuration_; }

    void Authenticate(bool silent, std::function<void(bool)> callback);
    bool IsAuthenticated() const { return !signedInPlayer_.empty(); }
    std::string LocalUserId() const { return signedInPlayer_; }
    std::string LocalUserName() const;
    void SignOut();
    // Re-authenticates silently first; an empty code when the local user is not authenticated.
    void GetAnotherServerAuthCode(bool reauthenticate, std::function<void(std::string)> callback);

    void LoadScores(const std::string& leaderboardId, LeaderboardStart start, int rowCount,
                    LeaderboardCollection collection, LeaderboardTimeSpan span,
                    std::function<void(ScorePage)> callback);
    void LoadMoreScores(const std::string& token, int rowCount, std::function<void(ScorePage)> callback);
    // The leaderboard keeps each player's best score.
    void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> callback);
    void LoadUsers(const std::vector<std::string>& playerIds,
                   std::function<void(std::vector<Profile>)> callback);

    // The file the leaderboards are kept in.
    std::filesystem::path leaderboardFile() const;

  private:
    struct Pending;
    void answerLater(std::function<void()> answer);
    void record(const std::string& operation, nlohmann::json arguments = nlohmann::json::object());
    SignInAnswer nextAnswer();
    bool rememberedOnDevice() const;
    void remember(const std::string& player);
    std::filesystem::path stateFile() const;
    nlohmann::json loadBoards() const;
    void storeBoards(const nlohmann::json& boards) const;
    ScorePage page(const std::string& leaderboardId, int64_t first, int rowCount, LeaderboardStart start,
                   LeaderboardCollection collection, LeaderboardTimeSpan span) const;

    engine::World& world_;
    Script script_;
    Configuration configuration_;
    bool initialised_ = false;
    bool active_ = false;
    size_t answersTaken_ = 0;
    std::string signedInPlayer_;
    std::shared_ptr<Pending> pending_;
};

}  // namespace platform::gameservice
