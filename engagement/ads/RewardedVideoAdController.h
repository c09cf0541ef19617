#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "platform/adnetwork/AdNetwork.h"

namespace app {
class DialogLoading;
class GameManager;
}  // namespace app

namespace engagement {

// The rewarded placement "rewardedVideo": a loading dialog, a poll every frame until the placement is ready,
// the video, and at its end (or when nothing was ready within 10 s) the loading dialog closed and the
// reward slot raised, once per request whatever the outcome, so no caller waits for ever. Its text names
// the outcome: "reward_video_rewarded" only for a video watched to the end, "reward_video_skipped", or
// "reward_video_failed" (a failed show, nothing showable, the time-out). The started slot comes only when
// a video really starts.
//
// One request runs at a time: a request while one runs joins it. The time-out ends its request: a fill
// after it is neither shown nor reported.
class RewardedVideoAdController : public engine::Behaviour {
  public:
    using TextAction = std::function<void(const std::string&)>;
    static constexpr const char* rewardedVideo = "rewardedVideo";
    static constexpr const char* kRewarded = "reward_video_rewarded";
    static constexpr const char* kSkipped = "reward_video_skipped";
    static constexpr const char* kFailed = "reward_video_failed";
    static constexpr double kTimeOutSeconds = 10;

    engine::Ref<app::DialogLoading> dialogLoading;
    engine::Ref<app::GameManager> gameManager;
    TextAction onActionRewardedVideoReceivedRewardEvent;
    TextAction onActionRewardedVideoStartedEvent;
    bool isLoaded = false;

    void ShowRewardedVideoAd();
    bool IsRequestRunning() const { return requestRunning_; }

    void adStart();
    void AdFinished(platform::adnetwork::ShowResult result);

    void inject(engine::Container& container) override;
    void onDisable() override;

    static void RegisterTemplateType();

  private:
    engine::Routine ReadyPoll();
    engine::Routine TimeOutCheck();
    void onCloseAds(const std::string& outcome);

    bool requestRunning_ = false;
};

}  // namespace engagement
