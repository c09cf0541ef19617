/*
 * Runs the backend SDK against a scripted backend and a clock the tests control, checking how an
 * access token is judged, stored, cleared and replaced. The tests change preferences, connectivity
 * or the backend's answers, then pump the rig until a callback has arrived. Where something must
 * be in place before the SDK exists, the rig is built first and make() creates the SDK afterwards.
 * The secure store tests need no rig: they reopen a store on the same file to prove what reached
 * the disk.
 */
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engine/core/Files.h"
#include "platform/securestore/SecureStore.h"
#include "tests/backend/BackendRig.h"

using app::GameConfigs;
using Brenwick::OstrineSDK;
using testbackend::FaultKind;

namespace {

int64_t kHour = 3600 * 1000;

// Reads raw bytes, so sealed content is compared unchanged. A file that cannot be opened gives an
// empty string, in which a search finds nothing.
std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The callback form returns true here even though the answer is false, so its return value must
// not be read as the token's validity.
TEST(BackendToken, ValidityWithoutATokenOrOffline) {
    BackendRig rig;
    EXPECT_FALSE(rig.sdk->isAccessTokenValid());
    int calls = 0;
    // Starts as true, so a false can come from the callback alone.
    bool answer = true;
    EXPECT_TRUE(rig.sdk->isAccessTokenValid([&](bool v) {
        ++calls;
        answer = v;
    }));
    // Nothing is pumped between the call and this check: the callback has to run inside the call.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(answer);

    ASSERT_TRUE(rig.signIn());
    rig.online(false);
    calls = 0;
    answer = true;
    EXPECT_TRUE(rig.sdk->isAccessTokenValid([&](bool v) {
        ++calls;
        answer = v;
    }));
    EXPECT_EQ(calls, 1);  // at once, not never
    EXPECT_FALSE(answer);
}

// A token is valid up to and including its expiry, measured on the estimated backend clock. When
// the time request fails, the device clock decides instead.
TEST(BackendToken, ExpiryAgainstTheEstimatedServerClock) {
    struct Case {
        const char* name;
        // Takes precedence over rawExpiry. With neither set, the stored key is deleted.
        std::optional<int64_t> expiryFromServerMs;  // none: no expiry stored
        const char* rawExpiry;                      // stored as it stands instead
        int64_t serverAheadMs;                      // backend clock minus device clock
        std::optional<FaultKind> timeFault;
        bool valid;
    };
    // In the failed refresh rows the expiry is 30 minutes before the server time, and the server
    // is 60 minutes ahead, so it lies 30 minutes after the device time. Expired by one clock and
    // valid by the other, it shows which was used. Without an expiry, the result is as if the
    // token expired at the device's own time: valid with the server behind, not with it ahead.
    const Case cases[] = {
        {"equal to the estimate is valid", 0, nullptr, kHour, std::nullopt, true},
        {"a second before the estimate", -1000, nullptr, kHour, std::nullopt, false},
        {"no expiry, server behind", std::nullopt, nullptr, -kHour, std::nullopt, true},
        {"no expiry, server ahead", std::nullopt, nullptr, kHour, std::nullopt, false},
        {"failed refresh: the device clock", -kHour / 2, nullptr, kHour, FaultKind::Http500, true},
        {"server time not JSON: a failed refresh", -kHour / 2, nullptr, kHour, FaultKind::BadJson, true},
        {"an expiry that does not parse", std::nullopt, "2026-01-01 05:00", -kHour, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BackendRig rig;
        // Letting it finish here keeps it from meeting the clock and the fault set up below.
        rig.settle();  // the start-up refresh
        ASSERT_TRUE(rig.signIn());
        // Cut to whole seconds because the stored pattern has no milliseconds: 5999 becomes 5000.
        // Otherwise the expiry in the "equal" row would land slightly before the server time.
        int64_t server = (rig.t.clock().utcNowMs() + c.serverAheadMs) / 1000 * 1000;
        rig.backend.setClockMs(server);
        // Follows the sign-in, which stores an expiry of its own that would overwrite the one
        // under test.
        if (c.expiryFromServerMs)
            rig.world().prefs().setString(
                OstrineSDK::TOKEN_EXPIRE,
                Brenwick::FormatDate(server + *c.expiryFromServerMs, "%d/%m/%Y %H:%M:%S"));
        else if (c.rawExpiry)
            rig.world().prefs().setString(OstrineSDK::TOKEN_EXPIRE, c.rawExpiry);
        else
            rig.world().prefs().deleteKey(OstrineSDK::TOKEN_EXPIRE);
        if (c.timeFault)
            rig.backend.addFault("/common/time", *c.timeFault);
        // Unlike the offline case, the answer may need a server round trip. The optional tells
        // "not answered yet" from "answered false".
        std::optional<bool> answer;
        EXPECT_TRUE(rig.sdk->isAccessTokenValid([&](bool v) { answer = v; }));
        ASSERT_TRUE(rig.until([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, c.valid);
    }
}

TEST(BackendDates, OnlyTheExactPatternParses) {
    // One second past the epoch gives 1000, so the text is read as UTC and the result is in
    // milliseconds.
    EXPECT_EQ(Brenwick::ParseBackendDate("01/01/1970 00:00:01"), 1000);
    EXPECT_EQ(Brenwick::ParseBackendDate("29/02/2024 23:59:59"), 1709251199000);
    // Each string breaks the pattern in one way: a one-digit day, a day February lacks, month 13,
    // hour 24, a T as separator, no text, a trailing space.
    for (const char* bad : {"1/01/2026 00:00:00", "31/02/2026 00:00:00", "01/13/2026 00:00:00",
                            "01/01/2026 24:00:00", "01/01/2026T00:00:00", "", "01/01/2026 00:00:00 "})
        EXPECT_FALSE(Brenwick::ParseBackendDate(bad)) << bad;
}

TEST(BackendToken, ClearTokenSignsOutWhileTheExpiryStays) {
    BackendRig rig;
    ASSERT_TRUE(rig.signIn());
    EXPECT_TRUE(rig.sdk->IsAuthenticated());
    EXPECT_TRUE(rig.sdk->isAccessTokenValid());
    rig.sdk->ClearToken();
    EXPECT_FALSE(rig.sdk->IsAuthenticated());
    EXPECT_FALSE(rig.sdk->isAccessTokenValid());
    // The expiry left behind must not count as a token: validity is already false above while this
    // key still exists.
    EXPECT_TRUE(rig.world().prefs().hasKey(OstrineSDK::TOKEN_EXPIRE));
}

TEST(BackendToken, ASignInAlreadyExpiredOnTheBackendClockFails) {
    BackendRig rig;
    rig.backend.addFault("/auth/google", FaultKind::ExpiredSignIn);
    Outcome o;
    // Taken inside the callback, since the clock may move on while the rig is pumped, and the
    // expiry is compared to the exact millisecond.
    int64_t failedAt = 0;
    rig.sdk->AuthenticateGG("c", o.succeeded<Brenwick::TokenResult>(),
                            [&](int code, const std::string& message) {
                                o.failed()(code, message);
                                failedAt = rig.t.clock().utcNowMs();
                            });
    ASSERT_TRUE(rig.until([&] { return o.calls() > 0; }));
    // Keeps running after the first callback, so that a second one would show in the count.
    rig.settle();
    EXPECT_EQ(o.calls(), 1);
    EXPECT_EQ(o.code, 142);
    EXPECT_EQ(o.message, "Token expired");
    EXPECT_FALSE(rig.sdk->IsAuthenticated());
    EXPECT_TRUE(rig.sdk->AccessToken().empty());
    EXPECT_EQ(rig.sdk->ExpireDateMs(), failedAt);
}

// The second sign-in starts before the first has been pumped. Both results then go to the later
// callback, which runs twice, and the earlier one is dropped.
TEST(BackendToken, ALaterSignInTakesTheCallbacksOfBoth) {
    BackendRig rig;
    int first = 0, second = 0;
    rig.sdk->AuthenticateGG(
        "a", [&](Brenwick::TokenResult) { ++first; }, nullptr);
    rig.sdk->AuthenticateGG(
        "b", [&](Brenwick::TokenResult) { ++second; }, nullptr);
    ASSERT_TRUE(rig.until([&] { return second == 2; }));
    EXPECT_EQ(first, 0);
}

TEST(BackendToken, TokensLiveOnlyInTheSealedSecureStore) {
    BackendRig rig({}, true, false);
    // Left by an earlier run, in the preferences before the SDK is made. It must be gone from
    // there afterwards.
    rig.world().prefs().setString(OstrineSDK::TOKEN_REFRESH, "old-refresh");
    rig.world().prefs().save();
    rig.make();
    engine::Log::startCapture();
    ASSERT_TRUE(rig.signIn("secret-code"));
    std::string token = rig.sdk->AccessToken();
    ASSERT_FALSE(token.empty());
    // Writes the preferences out, so the search of prefs.db below sees their current state.
    rig.world().prefs().save();

    EXPECT_FALSE(rig.world().prefs().hasKey(OstrineSDK::TOKEN_STRING));
    EXPECT_FALSE(rig.world().prefs().hasKey(OstrineSDK::TOKEN_REFRESH));
    EXPECT_FALSE(engine::Log::capturedContains(token));
    EXPECT_FALSE(engine::Log::capturedContains("secret-code"));
    engine::Log::stopCapture();
    EXPECT_EQ(fileText(rig.t.storage() / "prefs.db").find(token), std::string::npos);
    auto secure = platform::SecureStore::DefaultFile(rig.t.storage());
    std::string sealed = fileText(secure);
    // Needed before the search: an empty text would pass it without proving anything.
    ASSERT_FALSE(sealed.empty());
    EXPECT_EQ(sealed.find(token), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(secure.c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type. 0600 is read and write for the
    // owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A new run reads the token back from the store.
    platform::SecureStore again(secure);
    EXPECT_EQ(again.get(OstrineSDK::TOKEN_STRING), token);
}

// The store cannot be written (its file's place is taken by a folder): the token stays in the
// preferences, is still used in this run, and moves once a later run can write the store.
TEST(BackendToken, AFailedMigrationKeepsTheTokenInThePreferencesUntilAWriteSucceeds) {
    BackendRig rig({}, true, false);
    std::string token = rig.backend.issueToken("player-3");
    rig.world().prefs().setString(OstrineSDK::TOKEN_STRING, token);
    auto secure = platform::SecureStore::DefaultFile(rig.t.storage());
    std::filesystem::create_directories(secure);
    engine::Log::startCapture();
    rig.make();
    engine::Log::stopCapture();
    EXPECT_EQ(rig.world().prefs().getString(OstrineSDK::TOKEN_STRING), token);
    EXPECT_EQ(rig.sdk->AccessToken(), token);

    std::filesystem::remove_all(secure);
    // Makes the SDK anew over the same storage, with the path free again, so the move is retried.
    rig.make();  // the next run
    EXPECT_FALSE(rig.world().prefs().hasKey(OstrineSDK::TOKEN_STRING));
    // A separate store object reads the file, which proves the token was written and not just held
    // in memory.
    EXPECT_EQ(platform::SecureStore(secure).get(OstrineSDK::TOKEN_STRING), token);
    EXPECT_EQ(rig.sdk->AccessToken(), token);
}

TEST(SecureStore, FilesReadableByOthersAreMadeTheUsersAlone) {
    auto dir = testing_support::makeTempDir("secure-mode");
    auto file = platform::SecureStore::DefaultFile(dir);
    ASSERT_TRUE(platform::SecureStore(file).set("k", "v"));
    auto key = file;
    // Appends to the file name itself, without a separator: the key lies beside the sealed file.
    key += ".key";
    for (const auto& p : {file, key})
        ASSERT_EQ(chmod(p.c_str(), 0644), 0);
    // Opening and reading through the store is enough to tighten both modes, and the value
    // survives it.
    EXPECT_EQ(platform::SecureStore(file).get("k"), "v");
    for (const auto& p : {file, key}) {
        struct stat st {};
        ASSERT_EQ(stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << p;
    }
}

TEST(BackendToken, TheAdvertisingIdIsPostedAfterSignInOnlyWithConsentTrackingAndAnAdult) {
    struct Case {
        const char* name;
        bool consent;
        const char* tracking;
        const char* id;
        std::optional<bool> underAge;  // none: nobody says
        bool posted;
    };
    // The rows after the first each change one condition, so a missing check shows up in its own
    // row. An unknown age blocks the post just as being under age does.
    const Case cases[] = {
        {"everything allows it", true, "1", "ad-42", false, true},
        {"no consent", false, "1", "ad-42", false, false},
        {"tracking off", true, "0", "ad-42", false, false},
        {"platform error (no id)", true, "1", "", false, false},
        {"under age", true, "1", "ad-42", true, false},
        {"age unknown", true, "1", "ad-42", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BackendRig rig({}, true, false);
        rig.world().settings().set("device.adTracking", c.tracking);
        rig.world().settings().set("device.advertisingId", c.id);
        rig.make();
        GameConfigs::SetConsentAccepted(c.consent);
        if (c.underAge)
            rig.sdk->isUnderAge = [u = *c.underAge] { return u; };
        ASSERT_TRUE(rig.signIn());
        // Gives a post time to arrive, which matters most for the rows that expect none.
        rig.settle();
        auto posts = rig.backend.requestsTo("/players/advertising");
        ASSERT_EQ(posts.size(), c.posted ? 1u : 0u);
        if (c.posted) {
            EXPECT_EQ(posts[0].field("advertisingId"), "ad-42");
        }
    }
}

TEST(SecureStore, ADamagedFileReadsAsAbsent) {
    auto dir = testing_support::makeTempDir("secure");
    auto file = platform::SecureStore::DefaultFile(dir);
    {
        platform::SecureStore store(file);
        EXPECT_TRUE(store.set("k", "v"));
    }
    EXPECT_EQ(platform::SecureStore(file).get("k"), "v");
    std::string sealed = fileText(file);
    // Flips a single bit in the middle of the file, leaving its length as it was.
    sealed[sealed.size() / 2] ^= 0x40;
    engine::files::writeAtomic(file, sealed);
    platform::SecureStore damaged(file);
    EXPECT_FALSE(damaged.get("k"));
    // Damage does not lock the store: a new value can be written, and a fresh store reads it back.
    EXPECT_TRUE(damaged.set("k", "w"));
    EXPECT_EQ(platform::SecureStore(file).get("k"), "w");
}

}  // namespace
