#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/AppServices.h"
#include "consent/ConsentCollectors.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "input/runtime/IPlayerActionReport.h"

namespace engagement {

class FirebaseManager;

// The analytics of the app core: a session that survives restarts, usage events queued and handed in
// batches to the analytics service, some of them (and some of its own) sent at once to the attribution
// service, and the user properties. Nothing is collected without consent: no event is queued, no
// attribution event sent and no property set, and when consent falls the queue is emptied.
class AnalyticsManager : public engine::Behaviour,
                         public app::IConnectivityReport,
                         public app::IUserAnalytics,
                         public input::IPlayerActionReport,
                         public consent::IConsentCollector {
  public:
    static constexpr const char* kAppOpenKey = "AppOpen";
    static constexpr const char* kLastVersionKey = "LastVersion";
    static constexpr const char* kSessionIdKey = "SessionID";
    static constexpr const char* kSessionStartKey = "SessionStart";
    static constexpr const char* kSessionEndKey = "SessionEnd";
    static constexpr const char* kSessionPauseKey = "SessionPause";
    static constexpr const char* kSessionSaveKey = "SessionSave";
    static constexpr const char* kFirstSessionKey = "FistSession";
    // The setting that holds the attribution developer key (22 letters and digits).
    static constexpr const char* kAttributionKeySetting = "attribution.devKey";

    static constexpr int EVENT_FLUSH_NUMBER = 5;
    static constexpr int64_t EVENT_FLUSH_TIME = 10000;
    static constexpr int64_t SESSION_MIN_DURATION = 10000;
    static constexpr int64_t SESSION_TIMEOUT_DURATION = 1800000;
    // Events kept while the service cannot take them; beyond it the oldest go.
    static constexpr size_t kQueueBound = 1000;

    enum class EEvent {
        first_open = 0,
        user_engagement = 2,
        session_start = 3,
        app_update = 4,
        app_remove = 5,
        os_update = 6,
        app_clear_data = 7,
        app_exception = 8,
        notification_foreground = 9,
        notification_receive = 10,
        notification_open = 11,
        dynamic_link_firt_open = 12,
        dynamic_link_app_open = 13,
        dynamic_link_app_update = 14,
        app_reopen = 15,
        game_update = 16,
        session_length = 17,
        session_with_connectivity = 18,
        session_without_connectivity = 19,
        age_gate = 20,
        emu_boot = 21,
        leaderboard = 22,
        ad_init = 23,
        ad_complete = 24,
        pause_start = 25,
        pause_duration = 26,
        saves_used = 27,
        ad_request = 28,
        ad_impression = 29,
        ad_banner_clicked = 30,
        ad_interstitial_clicked = 31,
        ad_native_clicked = 32,
    };
    enum class EParam {
        ses_id = 0,
        timestamp = 1,
        age = 2,
        sec_since_startup = 3,
        num_sec = 4,
        type = 5,
        with_connectivity = 6,
        app_version = 7,
        num_save = 8,
    };
    enum class EProperty {
        App_Version = 0,
        Device_Model = 1,
        Gender = 2,
        Age = 3,
        Interests = 4,
        New = 5,
        Established = 6,
        OS_Version = 7,
        user_id = 8,
        fcm_token = 9,
        soft_ver = 10,
        sex = 11,
    };
    enum class EAdType { banner = 0, interstitial = 1, native = 2, incent = 3 };
    enum class AdLocation {
        mainMenu = 0,
        adImpression = 1,
        saveSlot = 2,
        loadSlot = 3,
        rewind = 4,
        startNewGame = 5
    };

    static std::string NameOf(EEvent event);
    static std::string NameOf(EParam param);
    static std::string NameOf(EProperty property);
    static std::string NameOf(EAdType type);
    static std::string NameOf(AdLocation location);

    // Parameters by name, in the order they were added.
    using Values = std::vector<std::pair<std::string, std::string>>;
    struct Event {
        EEvent Type;
        Values Data;
        // Data as it is logged, written when the event is queued.
        std::string Json;
    };

    // A change of the network state: true when it became reachable (also at the first test), false when it
    // stopped being reachable.
    void OnInternetConnectChanged(bool isConnect) override;
    // A frame in which the player pressed anything: a running session goes on.
    void OnPlayerAction() override;
    int PlayerActionCount() const { return playerActionCount_; }

    // The events other parts report.
    void EmulationBoot();
    void LeaderboardOpen();
    void AdInitialize();
    void AdComplete();
    void AdRequest(EAdType type);
    void AdImpression(EAdType type);
    void AdClicked(EAdType type);
    void PauseMenuOpen();
    void PauseMenuClose();
    void sendAttributionAdClickEvent(const std::string& ad_id);
    void sendAttributionContentViewEndEvent(const std::string& ad_Type, const std::string& ad_Location);
    void sendAttributionAdViewEvent(const std::string& view_complete, const std::string& content_type,
                                    const std::string& ad_id, const std::string& ad_Type,
                                    const std::string& ad_Location);
    void SendRewindEvent(const std::string& rewindStatus);

    void UpdateUserProperties(const std::string* userID = nullptr,
                              const std::string* gender = nullptr) override;
    void CountSave() override;
    // The ad network has been started.
    virtual void OnAdsInitialised() { AdInitialize(); }

    // The sessions.
    void SessionStart(int64_t forceStartTime);
    void SessionEnd(int64_t forceEndTime);
    void AppReOpen();

    // The number of app opens, "AppOpen" (default 0).
    int CacheCountAppOpen() const;
    void SetCacheCountAppOpen(int count);
    std::string CurrentSessionID() const;
    // The stored session times; a value that is no decimal integer reads as 0.
    int64_t CacheSessionStartTime() const;
    int64_t CacheSessionEndTime() const;
    int64_t CacheSessionPauseTime() const;
    int CacheSessionCountSave() const;

    const std::deque<Event>& QueuedEvents() const { return mListEvent; }
    int64_t FlushTargetTime() const { return mFlushTargetTime; }
    int64_t SessionTargetEndTime() const { return mSessionTargetEndTime; }
    int64_t SessionTargetNewTime() const { return mSessionTargetNewTime; }
    // Whether the start routine has reached the app's reopening.
    bool ReachedAppReOpen() const { return reachedAppReOpen_; }

    // The JSON text of a parameter dictionary, as it is logged.
    static std::string ToJson(const Values& values);

    // consent::IConsentCollector
    void OnConsentFell() override;

    void inject(engine::Container& container) override;
    void start() override;
    void update() override;
    void onApplicationPause(bool paused) override;
    void onDestroy() override;

  private:
    engine::Routine StartRoutine();
    FirebaseManager* firebase();
    int64_t Now() const;
    bool CanCollect() const;

    void _AddIntoFirebase(EEvent type, Values data);
    void _FlushFirebaseEvents();
    void _SendToAttribution(const std::string& typeName, const Values& data);
    void _SendToAttribution(EEvent type, const Values& data) { _SendToAttribution(NameOf(type), data); }
    void _CalculateSessionEndTime();
    void StartAttribution();
    void ResumeOrRestartSession();
    Values SessionAndTime() const;
    int64_t storedTime(const char* key) const;
    void setStoredTime(const char* key, int64_t value);

    engine::Ref<FirebaseManager> firebase_;
    std::deque<Event> mListEvent;
    int64_t mFlushTargetTime = -1;
    int64_t mSessionTargetMinTime = -1;
    int64_t mSessionTargetEndTime = -1;
    int64_t mSessionTargetNewTime = -1;
    int64_t mPauseMenuOpenTime = -1;
    bool mIsAdInit = false;
    bool mIsAdInitCompleted = false;
    bool mIsEmulationBooted = false;
    std::optional<Values> trackdisconnect;
    size_t droppedEvents_ = 0;
    bool reachedAppReOpen_ = false;
    int playerActionCount_ = 0;
};

}  // namespace engagement
