/*
 * Collects app events and sends them by two routes: a queue flushed in batches to the analytics
 * service, and direct calls to the attribution service. Both routes are closed without consent.
 * start launches a coroutine that waits for consent, starts attribution, resumes or restarts the
 * stored session, then waits for messaging before counting the launch. From then on update drives
 * everything by target times in UTC milliseconds, where -1 means not set: a session passes through
 * its minimum time, its end and the start of the next one. Session times and counts live in the
 * preferences, so they survive a restart.
 */
#include "engagement/analytics/AnalyticsManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include <nlohmann/json.hpp>

#include "app/GameConfigs.h"
#include "engagement/notifications/FirebaseManager.h"
#include "engine/core/Container.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/analytics/Attribution.h"
#include "toolkit/OstrineDebug.h"

namespace engagement {

namespace {

constexpr int64_t kDayMs = 86'400'000;
constexpr double kPollSeconds = 0.5;

// Tests the shape alone, 22 characters that are letters or digits. The cast to unsigned char
// matters because isalnum is undefined for negative values.
bool isDeveloperKey(const std::string& key) {
    return key.size() == 22 &&
           std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

}  // namespace

std::string AnalyticsManager::NameOf(EEvent event) {
    // The returned texts are what the services receive, so they repeat the enumerators letter for
    // letter, firt included; changing one would split an event's data under two names. With no
    // default label, compilers can warn about an enumerator left out, and a value outside the enum
    // gives an empty text.
    switch (event) {
        case EEvent::first_open:
            return "first_open";
        case EEvent::user_engagement:
            return "user_engagement";
        case EEvent::session_start:
            return "session_start";
        case EEvent::app_update:
            return "app_update";
        case EEvent::app_remove:
            return "app_remove";
        case EEvent::os_update:
            return "os_update";
        case EEvent::app_clear_data:
            return "app_clear_data";
        case EEvent::app_exception:
            return "app_exception";
        case EEvent::notification_foreground:
            return "notification_foreground";
        case EEvent::notification_receive:
            return "notification_receive";
        case EEvent::notification_open:
            return "notification_open";
        case EEvent::dynamic_link_firt_open:
            return "dynamic_link_firt_open";
        case EEvent::dynamic_link_app_open:
            return "dynamic_link_app_open";
        case EEvent::dynamic_link_app_update:
            return "dynamic_link_app_update";
        case EEvent::app_reopen:
            return "app_reopen";
        case EEvent::game_update:
            return "game_update";
        case EEvent::session_length:
            return "session_length";
        case EEvent::session_with_connectivity:
            return "session_with_connectivity";
        case EEvent::session_without_connectivity:
            return "session_without_connectivity";
        case EEvent::age_gate:
            return "age_gate";
        case EEvent::emu_boot:
            return "emu_boot";
        case EEvent::leaderboard:
            return "leaderboard";
        case EEvent::ad_init:
            return "ad_init";
        case EEvent::ad_complete:
            return "ad_complete";
        case EEvent::pause_start:
            return "pause_start";
        case EEvent::pause_duration:
            return "pause_duration";
        case EEvent::saves_used:
            return "saves_used";
        case EEvent::ad_request:
            return "ad_request";
        case EEvent::ad_impression:
            return "ad_impression";
        case EEvent::ad_banner_clicked:
            return "ad_banner_clicked";
        case EEvent::ad_interstitial_clicked:
            return "ad_interstitial_clicked";
        case EEvent::ad_native_clicked:
            return "ad_native_clicked";
    }
    return "";
}

std::string AnalyticsManager::NameOf(EParam param) {
    switch (param) {
        case EParam::ses_id:
            return "ses_id";
        case EParam::timestamp:
            return "timestamp";
        case EParam::age:
            return "age";
        case EParam::sec_since_startup:
            return "sec_since_startup";
        case EParam::num_sec:
            return "num_sec";
        case EParam::type:
            return "type";
        case EParam::with_connectivity:
            return "with_connectivity";
        case EParam::app_version:
            return "app_version";
        case EParam::num_save:
            return "num_save";
    }
    return "";
}

std::string AnalyticsManager::NameOf(EProperty property) {
    switch (property) {
        case EProperty::App_Version:
            return "App_Version";
        case EProperty::Device_Model:
            return "Device_Model";
        case EProperty::Gender:
            return "Gender";
        case EProperty::Age:
            return "Age";
        case EProperty::Interests:
            return "Interests";
        case EProperty::New:
            return "New";
        case EProperty::Established:
            return "Established";
        case EProperty::OS_Version:
            return "OS_Version";
        case EProperty::user_id:
            return "user_id";
        case EProperty::fcm_token:
            return "fcm_token";
        case EProperty::soft_ver:
            return "soft_ver";
        case EProperty::sex:
            return "sex";
    }
    return "";
}

std::string AnalyticsManager::NameOf(EAdType type) {
    switch (type) {
        case EAdType::banner:
            return "banner";
        case EAdType::interstitial:
            return "interstitial";
        case EAdType::native:
            return "native";
        case EAdType::incent:
            return "incent";
    }
    return "";
}

std::string AnalyticsManager::NameOf(AdLocation location) {
    switch (location) {
        case AdLocation::mainMenu:
            return "mainMenu";
        case AdLocation::adImpression:
            return "adImpression";
        case AdLocation::saveSlot:
            return "saveSlot";
        case AdLocation::loadSlot:
            return "loadSlot";
        case AdLocation::rewind:
            return "rewind";
        case AdLocation::startNewGame:
            return "startNewGame";
    }
    return "";
}

std::string AnalyticsManager::ToJson(const Values& values) {
    // The ordered type keeps the names in the order the caller listed them; the plain json type
    // would sort them. A repeated name keeps its first place and takes the last value.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [name, value] : values)
        object[name] = value;
    // With the default handler dump throws on invalid UTF-8; replace puts the replacement
    // character in its place, so a badly encoded value does not stop the event.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// --- stored values ---

int AnalyticsManager::CacheCountAppOpen() const {
    return world().prefs().getInt(kAppOpenKey, 0);
}

void AnalyticsManager::SetCacheCountAppOpen(int count) {
    world().prefs().setInt(kAppOpenKey, count);
}

std::string AnalyticsManager::CurrentSessionID() const {
    return world().prefs().getString(kSessionIdKey, "");
}

int64_t AnalyticsManager::storedTime(const char* key) const {
    // Times are kept as text because a UTC time in milliseconds is too large for a 32-bit integer.
    // A key not yet stored reads as "0", which the session code takes as no time set.
    std::string text = world().prefs().getString(key, "0");
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit and still reports success, so the
    // end pointer is checked too: "12x" would otherwise pass as 12. Empty text fails as well and
    // gives 0.
    if (error != std::errc() || end != text.data() + text.size()) {
        MyClasses::OstrineDebug::LogError("ANALYTICS", std::string(key) + " holds no integer; read as 0");
        return 0;
    }
    return value;
}

void AnalyticsManager::setStoredTime(const char* key, int64_t value) {
    world().prefs().setString(key, std::to_string(value));
}

int64_t AnalyticsManager::CacheSessionStartTime() const {
    return storedTime(kSessionStartKey);
}
int64_t AnalyticsManager::CacheSessionEndTime() const {
    return storedTime(kSessionEndKey);
}
int64_t AnalyticsManager::CacheSessionPauseTime() const {
    return storedTime(kSessionPauseKey);
}
int AnalyticsManager::CacheSessionCountSave() const {
    return world().prefs().getInt(kSessionSaveKey, 0);
}

// --- collaborators ---

void AnalyticsManager::inject(engine::Container& container) {
    // Messaging may not be registered yet at injection time; firebase() then looks it up again at
    // each call until it is found.
    if (auto* messaging = container.tryResolve<FirebaseManager>())
        firebase_ = messaging;
}

FirebaseManager* AnalyticsManager::firebase() {
    if (!firebase_)
        if (auto* messaging = world().container().tryResolve<FirebaseManager>())
            firebase_ = messaging;
    return firebase_.get();
}

int64_t AnalyticsManager::Now() const {
    return world().clock().utcNowMs();
}

bool AnalyticsManager::CanCollect() const {
    return app::GameConfigs::CanCollectData();
}

// --- queue ---

void AnalyticsManager::_AddIntoFirebase(EEvent type, Values data) {
    // Events raised without consent are dropped here and not held back for later, so consent given
    // afterwards does not send them.
    if (!CanCollect())
        return;
    // Bounds the queue while it cannot be flushed, for example before messaging is ready. The
    // oldest event makes room for the new one, and droppedEvents_ keeps the tally.
    if (mListEvent.size() >= kQueueBound) {
        MyClasses::OstrineDebug::LogError(
            "ANALYTICS", "event queue full: dropped the oldest (" + NameOf(mListEvent.front().Type) + ")");
        mListEvent.pop_front();
        ++droppedEvents_;
    }
    // The text has to be made before data is moved into the queue; after the move data would have
    // nothing dependable to write.
    std::string json = ToJson(data);
    mListEvent.push_back({type, std::move(data), std::move(json)});
    // A full batch is flushed at once. Below that, each new event pushes the flush time back, so a
    // burst is sent together once it has been quiet for EVENT_FLUSH_TIME.
    if (mListEvent.size() >= static_cast<size_t>(EVENT_FLUSH_NUMBER))
        _FlushFirebaseEvents();
    else
        mFlushTargetTime = Now() + EVENT_FLUSH_TIME;
    // An event counts as activity and moves the end of a running session; with no end time set
    // there is no session to extend.
    if (mSessionTargetEndTime >= 0)
        _CalculateSessionEndTime();
}

void AnalyticsManager::_FlushFirebaseEvents() {
    auto* messaging = firebase();
    // Returning here leaves both the queue and the flush time as they are, so update tries again
    // on its next pass once the time is due.
    if (!CanCollect() || !messaging || messaging->IsFBinit() != 1)
        return;
    auto& service = platform::analytics::ServiceOf(world());
    const std::string name = "firebase-" + world().application().info().productName;
    for (const auto& event : mListEvent)
        service.LogEvent(name, NameOf(event.Type), event.Json);
    // Emptied after the whole queue has been handed over, and the timer is switched off with it;
    // the next queued event sets it again.
    mListEvent.clear();
    mFlushTargetTime = -1;
}

void AnalyticsManager::_SendToAttribution(const std::string& typeName, const Values& data) {
    if (!CanCollect())
        return;
    // Event names go out in lower case, so "Ad_View" and "ad_view" count as one event. Nothing is
    // queued on this route: the call goes straight to the service.
    std::string lower = typeName;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    platform::analytics::AttributionOf(world()).SendEvent(lower, data);
}

AnalyticsManager::Values AnalyticsManager::SessionAndTime() const {
    // The session ID comes from the preferences and is empty until a first SessionStart has stored
    // one.
    return {{NameOf(EParam::ses_id), CurrentSessionID()}, {NameOf(EParam::timestamp), std::to_string(Now())}};
}

// --- events ---

void AnalyticsManager::EmulationBoot() {
    // Reported once per manager, so later boots of the emulation leave the first start-up time
    // alone.
    if (mIsEmulationBooted)
        return;
    mIsEmulationBooted = true;
    // The cast cuts off the fraction, so 12.7 seconds is reported as 12.
    auto seconds = static_cast<int64_t>(engine::Time::realtimeSinceStartup());
    Values data{{NameOf(EParam::sec_since_startup), std::to_string(seconds)}};
    _AddIntoFirebase(EEvent::emu_boot, data);
    _SendToAttribution(EEvent::emu_boot, data);
}

void AnalyticsManager::LeaderboardOpen() {
    _AddIntoFirebase(EEvent::leaderboard, SessionAndTime());
}

void AnalyticsManager::AdInitialize() {
    if (mIsAdInit)
        return;
    mIsAdInit = true;
    _AddIntoFirebase(EEvent::ad_init, {});
}

void AnalyticsManager::AdComplete() {
    if (mIsAdInitCompleted)
        return;
    mIsAdInitCompleted = true;
    _AddIntoFirebase(EEvent::ad_complete, {});
}

void AnalyticsManager::AdRequest(EAdType type) {
    Values data = SessionAndTime();
    // The type is added once and the same values go to both routes, so the two reports carry the
    // same timestamp.
    data.emplace_back(NameOf(EParam::type), NameOf(type));
    _AddIntoFirebase(EEvent::ad_request, data);
    _SendToAttribution(EEvent::ad_request, data);
}

void AnalyticsManager::AdImpression(EAdType type) {
    Values data = SessionAndTime();
    data.emplace_back(NameOf(EParam::type), NameOf(type));
    _AddIntoFirebase(EEvent::ad_impression, std::move(data));
    // One impression makes three reports: the queued event above, then an attribution view and a
    // content view end, both with this location and the same type name.
    const std::string location = NameOf(AdLocation::adImpression);
    sendAttributionAdViewEvent("successful_view", "launch_game", "", NameOf(type), location);
    sendAttributionContentViewEndEvent(NameOf(type), location);
}

void AnalyticsManager::AdClicked(EAdType type) {
    switch (type) {
        case EAdType::banner:
            _AddIntoFirebase(EEvent::ad_banner_clicked, SessionAndTime());
            break;
        case EAdType::interstitial:
            _AddIntoFirebase(EEvent::ad_interstitial_clicked, SessionAndTime());
            break;
        case EAdType::native:
            _AddIntoFirebase(EEvent::ad_native_clicked, SessionAndTime());
            break;
        // This type has no click event of its own in EEvent, so a click on it is left unreported
        // here.
        case EAdType::incent:
            break;
    }
}

void AnalyticsManager::PauseMenuOpen() {
    Values data = SessionAndTime();
    _AddIntoFirebase(EEvent::pause_start, data);
    _SendToAttribution(EEvent::pause_start, data);
    // Marks the pause as open; PauseMenuClose measures from here and puts the value back to -1.
    mPauseMenuOpenTime = Now();
}

void AnalyticsManager::PauseMenuClose() {
    // A close without an open has no start to measure from and reports nothing; this also stops a
    // second close from repeating the event.
    if (mPauseMenuOpenTime < 0)
        return;
    Values data = SessionAndTime();
    // Integer division drops the part of a second: a pause of 12,900 ms is sent as 12.
    data.emplace_back(NameOf(EParam::num_sec), std::to_string((Now() - mPauseMenuOpenTime) / 1000));
    _AddIntoFirebase(EEvent::pause_duration, data);
    _SendToAttribution(EEvent::pause_duration, data);
    mPauseMenuOpenTime = -1;
}

void AnalyticsManager::sendAttributionAdClickEvent(const std::string& ad_id) {
    _SendToAttribution("ad_cpp_click", {{"source", app::GameConfigs::gameName()}, {"ad_id", ad_id}});
}

void AnalyticsManager::sendAttributionContentViewEndEvent(const std::string& ad_Type,
                                                          const std::string& ad_Location) {
    _SendToAttribution("sd_content_view_end", {{"adLocation", ad_Location}, {"af_ad_type", ad_Type}});
}

void AnalyticsManager::sendAttributionAdViewEvent(const std::string& view_complete,
                                                  const std::string& content_type, const std::string& ad_id,
                                                  const std::string& ad_Type,
                                                  const std::string& ad_Location) {
    _SendToAttribution("ad_view", {{"adLocation", ad_Location},
                                   {"af_ad_type", ad_Type},
                                   {"view_complete", view_complete},
                                   {"content_type", content_type},
                                   {"ad_id", ad_id}});
}

void AnalyticsManager::SendRewindEvent(const std::string& rewindStatus) {
    _SendToAttribution("rewind", {{"rewind_status", rewindStatus}});
}

void AnalyticsManager::CountSave() {
    // The count lives in the preferences and goes out with the saves_used event; SessionStart and
    // SessionEnd both set it back to 0.
    world().prefs().setInt(kSessionSaveKey, CacheSessionCountSave() + 1);
}

void AnalyticsManager::UpdateUserProperties(const std::string* userID, const std::string* gender) {
    if (!CanCollect())
        return;
    auto& service = platform::analytics::ServiceOf(world());
    service.SetUserProperty(NameOf(EProperty::soft_ver), world().application().info().version);
    auto* messaging = firebase();
    // Without messaging the token property is still set, to an empty text, whereas the two
    // properties below are left untouched when their argument is null.
    service.SetUserProperty(NameOf(EProperty::fcm_token), messaging ? messaging->token() : std::string());
    if (userID)
        service.SetUserProperty(NameOf(EProperty::user_id), *userID);
    if (gender)
        service.SetUserProperty(NameOf(EProperty::sex), *gender);
}

// --- connectivity and activity ---

void AnalyticsManager::OnInternetConnectChanged(bool isConnect) {
    // Without consent a remembered loss of connection is forgotten too, so it cannot be sent if
    // consent comes back later.
    if (!CanCollect()) {
        trackdisconnect.reset();
        return;
    }
    Values data{{NameOf(EParam::ses_id), CurrentSessionID()}};
    if (!isConnect) {
        // The loss can't be sent while offline, so it is kept with the session ID of that moment.
        // A second loss before a reconnection replaces the first.
        trackdisconnect = std::move(data);
        return;
    }
    // On reconnection the kept loss goes out first, under the session in which it happened, and
    // then the event for the current one.
    if (trackdisconnect) {
        _SendToAttribution(EEvent::session_without_connectivity, *trackdisconnect);
        trackdisconnect.reset();
    }
    _SendToAttribution(EEvent::session_with_connectivity, data);
}

void AnalyticsManager::OnPlayerAction() {
    ++playerActionCount_;
    // The end moves just when one is set; an action between two sessions is counted but does not
    // open a new one.
    if (mSessionTargetEndTime >= 0)
        _CalculateSessionEndTime();
}

// --- sessions ---

void AnalyticsManager::_CalculateSessionEndTime() {
    const int64_t now = Now();
    // Milliseconds left until midnight UTC: at 23:50 the day is 85,800,000 ms old, which leaves
    // 600,000. Adding a day and taking the remainder again keeps the result right for a negative
    // time. At midnight itself a full day is left, not 0.
    const int64_t untilMidnight = kDayMs - ((now % kDayMs) + kDayMs) % kDayMs;
    // The sooner of the two wins, so activity late in the day extends the session to midnight at
    // most.
    mSessionTargetEndTime = now + std::min(SESSION_TIMEOUT_DURATION, untilMidnight);
}

void AnalyticsManager::SessionStart(int64_t forceStartTime) {
    const int64_t now = Now();
    // A start above 0 continues a stored session; 0 begins one now. With 3 counted opens and a
    // start of 1700000000000 the ID is "ses3_1700000000000".
    const int64_t start = forceStartTime > 0 ? forceStartTime : now;
    world().prefs().setString(kSessionIdKey,
                              "ses" + std::to_string(CacheCountAppOpen()) + "_" + std::to_string(start));
    // The two targets count from now even when the start is an older one, so a resumed session
    // gets a fresh minimum time and timeout in this run.
    mSessionTargetMinTime = now + SESSION_MIN_DURATION;
    mSessionTargetEndTime = now + SESSION_TIMEOUT_DURATION;
    mSessionTargetNewTime = -1;
    // Stored so that the next launch can tell whether a session was left open and when it was due
    // to end.
    setStoredTime(kSessionStartKey, start);
    setStoredTime(kSessionEndKey, mSessionTargetEndTime);
    world().prefs().setInt(kSessionSaveKey, 0);
}

void AnalyticsManager::SessionEnd(int64_t forceEndTime) {
    const int64_t start = CacheSessionStartTime();
    const int64_t now = Now();
    // A forced end replaces the clock and skips the minimum length tested below, so a short
    // session closed at its pause time still gets reported. An end before the start changes
    // nothing in either case.
    const int64_t end = forceEndTime > 0 ? forceEndTime : now;
    // A start of 0 is no session at all (none stored, or one already ended).
    if (end < start || start <= 0 || end < 0 || (forceEndTime <= 0 && end - start < SESSION_MIN_DURATION))
        return;
    Values length{{NameOf(EParam::ses_id), CurrentSessionID()},
                  {NameOf(EParam::num_sec), std::to_string((end - start) / 1000)}};
    _AddIntoFirebase(EEvent::session_length, length);
    _SendToAttribution(EEvent::session_length, length);
    // The zeros mark the session as ended, so a second call stops at the guard above. The targets
    // are cleared after the events are queued, because queueing one sets the end time again.
    setStoredTime(kSessionStartKey, 0);
    setStoredTime(kSessionEndKey, 0);
    mSessionTargetMinTime = -1;
    mSessionTargetEndTime = -1;
    // The next session is left to update, which opens it about a second later unless SessionStart
    // is called sooner and clears this target.
    mSessionTargetNewTime = now + 1000;
    // The ended session's ID is still the stored one, as only SessionStart replaces it, and the
    // save count has to be read before the reset below.
    _SendToAttribution(EEvent::saves_used,
                       {{NameOf(EParam::ses_id), CurrentSessionID()},
                        {NameOf(EParam::num_save), std::to_string(CacheSessionCountSave())}});
    world().prefs().setInt(kSessionSaveKey, 0);
}

void AnalyticsManager::ResumeOrRestartSession() {
    const int64_t start = CacheSessionStartTime();
    const int64_t pause = CacheSessionPauseTime();
    const int64_t end = CacheSessionEndTime();
    // A session left open past its stored end is closed at the time the app was last paused. With
    // start 1,000,000, pause 1,300,000, end 2,800,000 and now 5,000,000, it is reported as 300
    // seconds and a new one starts at 5,000,000.
    if (start > 0 && pause > 0 && end > 0 && end < Now()) {
        SessionEnd(pause);
        SessionStart(0);
    } else {
        // Covers two cases: a stored session that isn't overdue goes on from its own start, and a
        // start of 0 makes SessionStart begin a new one at the present time.
        SessionStart(start);
    }
}

void AnalyticsManager::AppReOpen() {
    reachedAppReOpen_ = true;
    const int opens = CacheCountAppOpen();
    // The first launch is no reopening: it just sets the count to 1 and leaves out the event and
    // the user properties that later launches send.
    if (opens == 0) {
        SetCacheCountAppOpen(1);
        return;
    }
    _AddIntoFirebase(EEvent::app_reopen, {{NameOf(EParam::timestamp), std::to_string(Now())}});
    SetCacheCountAppOpen(opens + 1);
    const std::string package = world().application().info().identifier;
    const std::string last = world().prefs().getString(kLastVersionKey, "");
    if (!last.empty() && last != package)
        _AddIntoFirebase(EEvent::game_update, {{NameOf(EParam::app_version), package}});
    world().prefs().setString(kLastVersionKey, package);
    UpdateUserProperties();
}

// --- life cycle ---

void AnalyticsManager::StartAttribution() {
    auto& attribution = platform::analytics::AttributionOf(world());
    // Asked first so that a second start does not add another receiver; callbacks are addressed to
    // this object by its name.
    if (!attribution.HasCallbackReceiver())
        attribution.AddCallbackReceiver(object().name());
    attribution.SetIsDebug(false);
    std::string key = world().settings().get(kAttributionKeySetting, "");
    // A key that is set but has the wrong shape is logged and not passed on, while the calls below
    // still run.
    if (!key.empty() && !isDeveloperKey(key)) {
        MyClasses::OstrineDebug::LogError("ANALYTICS", "the attribution key is not 22 letters and digits");
        key.clear();
    }
    attribution.InitSDK(key, app::GameConfigs::android_AppId());
    attribution.StartSDK();
}

engine::Routine AnalyticsManager::StartRoutine() {
    // Nothing is sent to attribution and no stored session is touched before consent, which is
    // polled every half second for as long as it takes.
    while (!CanCollect())
        co_await engine::waitRealSeconds(kPollSeconds);
    StartAttribution();
    co_await engine::nextFrame();
    // The session is settled before AppReOpen raises the open count, so the ID made here carries
    // the count from before this launch.
    ResumeOrRestartSession();
    // The wait is for messaging alone; the session already runs, and events raised meanwhile are
    // queued.
    while (true) {
        auto* messaging = firebase();
        if (messaging && messaging->IsFBinit() > 0)
            break;
        co_await engine::waitRealSeconds(kPollSeconds);
    }
    AppReOpen();
}

void AnalyticsManager::start() {
    // The check is requested before the coroutine starts, since the coroutine later waits for
    // messaging to report that it is ready.
    if (auto* messaging = firebase())
        messaging->CheckDepencies();
    startRoutine("StartRoutine", StartRoutine());
}

void AnalyticsManager::update() {
    const int64_t now = Now();
    // The three targets act as stages and one is handled per frame. During the minimum time
    // touches are not looked at and the end is not tested; those begin in the frame after it has
    // passed.
    if (mSessionTargetMinTime >= 0) {
        if (now >= mSessionTargetMinTime)
            mSessionTargetMinTime = -1;
    } else if (mSessionTargetEndTime >= 0) {
        // A mouse press or a newly begun touch counts as activity; a finger merely held down does
        // not. The loop ends at the first touch found.
        bool touched = engine::Input::getMouseButtonDown(0);
        for (int i = 0; !touched && i < engine::Input::touchCount(); ++i)
            touched = engine::Input::getTouch(i).phase == engine::TouchPhase::Began;
        // Extended before the end is tested, so a touch in the very frame where the session would
        // run out keeps it going.
        if (touched)
            _CalculateSessionEndTime();
        if (now >= mSessionTargetEndTime)
            SessionEnd(0);
    } else if (mSessionTargetNewTime >= 0 && now >= mSessionTargetNewTime) {
        SessionStart(0);
    }
    // Outside the chain above, so the queue is flushed on time in whichever stage the session is,
    // and also between sessions.
    if (mFlushTargetTime >= 0 && now >= mFlushTargetTime)
        _FlushFirebaseEvents();
}

void AnalyticsManager::onApplicationPause(bool paused) {
    if (!paused)
        return;
    // A pause time is worth keeping just while a session is open; ResumeOrRestartSession uses it
    // as the end if the app does not come back in time.
    if (CacheSessionStartTime() > 0)
        setStoredTime(kSessionPauseKey, Now());
    // The system may end a paused app without further notice, and the queue lives in memory alone,
    // so it is sent now and not at its flush time.
    _FlushFirebaseEvents();
}

void AnalyticsManager::onDestroy() {
    // A missing value counts as 1, so the first time the manager is destroyed 2 is stored, then 3
    // and so on.
    world().prefs().setInt(kFirstSessionKey, world().prefs().getInt(kFirstSessionKey, 1) + 1);
}

void AnalyticsManager::OnConsentFell() {
    if (!mListEvent.empty())
        MyClasses::OstrineDebug::Log("ANALYTICS", "consent withdrawn: " + std::to_string(mListEvent.size()) +
                                                      " queued events dropped");
    // Events gathered while consent held are discarded as well, together with the flush timer and
    // a kept loss of connection, so none of them go out if consent returns.
    mListEvent.clear();
    mFlushTargetTime = -1;
    trackdisconnect.reset();
}

}  // namespace engagement
