#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
}

namespace app {
class BaseGameScene;
}

namespace engagement {

class AdClickedCallback;
class AnalyticsManager;

// The banner placement "Banner" at the bottom centre of the screen, kept clear of the main menu's
// right-hand panel. A banner that comes on screen stays only where the scene's dialogs allow it: over the
// main menu with no dialog open, over the play scene with the pause menu alone, and anywhere over another
// scene. One show request runs at a time: a new one replaces it, and a hide or destroy ends it, so a
// banner asked for by a menu that has closed never comes up later.
class BannerAdController : public engine::Behaviour {
  public:
    using TextAction = std::function<void(const std::string&)>;
    static constexpr const char* banner = "Banner";
    static constexpr double kPollSeconds = 0.5;

    // Which scene the controller serves, taken when it wakes from the active scene's name.
    enum class SceneKind { None, MainMenu, Play };

    // ---- Set in the scene ----
    engine::Ref<AdClickedCallback> adClickedCallback;
    engine::Ref<engine::RectTransform> rectPanelRight;

    // Raised with "onAdLoadedEvent" by OnLoadedAdsCallback; nothing assigns or raises it in this build.
    TextAction onActionBannerLoadedEvent;
    engine::Ref<AnalyticsManager> mAnalyticsManager;
    bool isCenterOfScene = false;
    engine::Ref<app::BaseGameScene> gameScene;
    SceneKind gameSceneKind = SceneKind::None;

    // Asks for the banner; it shows once the placement has filled (and the panel's width is known).
    void ShowAdsBanner(bool isCenterOfScene);
    // Ends a pending request and hides a loaded banner, destroying it when forcedestroy is set.
    void HideAdsBanner(bool forcedestroy);
    void DestroyBanner();
    // Whether a show request is waiting for its banner.
    bool IsShowPending() const;

    // Whether a banner on screen may stay over this scene with its dialogs.
    static bool MayStay(SceneKind kind, const app::BaseGameScene* scene);

    void OnShowAdsCallback();
    void OnHideAdsCallback() {}
    void OnClickCallBack();
    void OnLoadedAdsCallback(const std::string& placementId);
    void OnLoadErrorAdsCallback(const std::string& message);

    void inject(engine::Container& container) override;
    void awake() override;
    void onDisable() override;

    static void RegisterTemplateType();

  private:
    engine::Routine ShowRoutine();
    void EndPendingRequest();
};

}  // namespace engagement
