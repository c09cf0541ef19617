#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/graphics/Camera.h"
#include "toolkit/ui/MyUIBase.h"
#include "toolkit/ui/MyUIEnums.h"
#include "toolkit/ui/MyUIOverlays.h"

namespace MyClasses {

// The toolkit's UI framework: a registry of scenes, each with an optional HUD panel and its panels, a
// layer of popups and two overlays (a waiting indicator and a toast), driven by per-frame state machines.
// The operations only set targets; the work happens in the manager's update, in this order each frame:
// the touch effect, one step of the scene, the current panel, the HUD, every open popup, the toast's
// countdown.
//
// Scene change: Unload (the old panels leave and are reset, the history and the popups are cleared, the
// unused assets are released) -> Unloading (that release is done the next frame; freed memory is handed
// back on a worker thread) -> Load (the engine scene is loaded unless it is the active one) -> Loading
// (canvases, camera and overlays are found) -> PosLoad (panels flagged to initialise at load, two a frame)
// -> Update.
//
// Panel switch: the current panel's Update sees another next panel and goes on to Exit; Invisible hides it
// and makes the next panel current at Init; Init, Enter and Visible follow, one a frame (Init goes on at
// once to Enter for a loaded panel). A loaded-to-loaded switch therefore takes four frames.
class MyUIManager : public engine::Behaviour {
  public:
    using ESceneState = MyClasses::ESceneState;
    using EBaseState = MyClasses::EBaseState;
    using ESceneID = MyClasses::ESceneID;
    using EPanelID = MyClasses::EPanelID;
    using EPopupID = MyClasses::EPopupID;
    using EWaitingPopupID = MyClasses::EWaitingPopupID;
    using EToastDuration = MyClasses::EToastDuration;

    static constexpr size_t LIMIT_STACK_PANEL = 8;

    // The single manager, on its own object "UIManager" kept across scene loads.
    static MyUIManager* Instance();
    // Forgets the manager; its object stays.
    static void DestroyInstance();

    const std::shared_ptr<MyUIScene>& CurrentScene() const { return mCurrentScene; }
    const std::shared_ptr<MyUIScene>& NextScene() const { return mNextScene; }
    const std::shared_ptr<MyUIPanel>& CurrentPanel() const { return mCurrentPanel; }
    const std::shared_ptr<MyUIPanel>& NextPanel() const { return mNextPanel; }
    engine::SceneObject* Canvas() const { return mCanvas.get(); }
    engine::SceneObject* CanvasOnTop() const { return mCanvasOnTop.get(); }
    engine::Camera* CameraUI() const { return mCameraUI.get(); }

    // A registry scene and, unless Empty, the panel to show in it. An unknown scene changes nothing, an
    // unknown panel leaves the panel targets alone. Asked for the current scene with one of its panels, it
    // shows that panel as ShowPanel does.
    void ShowScene(ESceneID sceneID, EPanelID panelID);
    // A panel of the current scene (not its HUD); any other ID changes nothing.
    void ShowPanel(EPanelID panelID);
    // Appends to the panel history, dropping the oldest entry beyond LIMIT_STACK_PANEL.
    void RegisterPanel(std::shared_ptr<MyUIPanel> panel);
    // The panel to go back to; every entry examined leaves the history.
    std::shared_ptr<MyUIPanel> GetPreviousPanel();

    // A new popup of that ID on top, already initialised; none (and an error line) for an ID outside the
    // popup table. A popup of the same ID still open leaves first.
    std::shared_ptr<MyUIPopup> ShowPopup(EPopupID popupID);
    void HideAllPopups(bool isHideWaitingPopup);
    void ShowWaitingPopup(EWaitingPopupID popupID);
    void HideWaitingPopup();
    void ShowToastNotification(const std::string& content, EToastDuration duration);
    void ShowToastNotification(const std::string& content, float duration);

    // The registry (filled when the manager is created), the panel history and the open popups.
    std::vector<std::shared_ptr<MyUIScene>>& ListScene() { return mListScene; }
    const std::vector<std::shared_ptr<MyUIPanel>>& ListPanel() const { return mListPanel; }
    const std::vector<std::shared_ptr<MyUIPopup>>& ListPopup() const { return mListPopup; }
    std::vector<std::shared_ptr<MyUIPopup>>& ListPopup() { return mListPopup; }
    MyUIWaitingPopup& WaitingPopup() { return mCurrentWaitingPopup; }
    MyUIToastNotification& ToastNotification() { return mCurrentToastNotification; }

    void awake() override;
    void update() override;

    // What the framework shows: its scenes with their panels, and the custom popup. The program that
    // starts the framework gives them (the framework has none of its own); kept process-wide, like the
    // component types registered beside them.
    struct Content {
        std::function<std::vector<std::shared_ptr<MyUIScene>>()> scenes;
        std::function<std::shared_ptr<MyUIPopup>(EPopupID, std::string templateName)> customPopup;
    };
    static void SetContent(Content content);

  private:
    struct PendingRelease {
        int64_t doneAfterFrame;
        bool isDone() const;
    };

    void _InitScene();
    void _UpdateTouch();
    void _UpdateScene();
    void _UpdatePanel(float deltaTime);
    void _UpdateHUDPanel(float deltaTime);
    void _UpdatePopup(std::shared_ptr<MyUIPopup>& popup, float deltaTime);
    std::shared_ptr<MyUIPopup> _CreatePopup(EPopupID popupID);
    void _InitCanvas();
    void _InitCamera();
    void _InitWaitingPopup();
    void _InitToastNotification();
    // Creates the overlay's root under the top canvas: the template, else a stand-in.
    engine::SceneObject* _LoadOverlay(const std::string& name, const std::string& path, const char* step,
                                      bool& isFake);
    static void _CollectGC();
    std::shared_ptr<MyUIScene> findScene(ESceneID id) const;
    static std::shared_ptr<MyUIPanel> findPanel(const MyUIScene& scene, EPanelID id);

    engine::Ref<engine::SceneObject> mCanvas;
    engine::Ref<engine::SceneObject> mCanvasOnTop;
    engine::Ref<engine::Camera> mCameraUI;
    std::vector<std::shared_ptr<MyUIScene>> mListScene;
    std::vector<std::shared_ptr<MyUIPanel>> mListPanel;
    std::vector<std::shared_ptr<MyUIPopup>> mListPopup;
    std::shared_ptr<MyUIScene> mCurrentScene, mNextScene;
    std::shared_ptr<MyUIPanel> mCurrentPanel, mNextPanel;
    MyUIWaitingPopup mCurrentWaitingPopup;
    MyUIToastNotification mCurrentToastNotification;
    std::unique_ptr<PendingRelease> mSceneUnloadUnusedAsset;
    std::shared_ptr<engine::AsyncLoad> mSceneLoad;
    size_t mCountPanelLoaded = 0;
};

// Placed in an engine scene: shows its default scene and panel once, at once when the delay is exactly 0,
// else on the first frame on which the delay has run down. Only the first of the run takes effect.
class MyUIStart : public engine::Behaviour {
  public:
    ESceneID mDefaultScene = ESceneID::Empty;
    EPanelID mDefaultPanel = EPanelID::Empty;
    float mDelayTime = 0;

    // Whether a MyUIStart has shown its default in this run (this world).
    static bool IsStarted();

    void start() override;
    void update() override;

  private:
    void _ShowDefaultScene();
};

}  // namespace MyClasses
