#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "toolkit/ui/MyUIEnums.h"

namespace engine {
class Button;
}

namespace MyClasses {

class MyUIButton;

// The base of the UI framework's panels and popups: a plain object with a life-cycle state and a root
// object in the engine scene, found by name or made from a template.
class MyUIBase : public std::enable_shared_from_this<MyUIBase> {
  public:
    explicit MyUIBase(std::string templateName) : mTemplateName(std::move(templateName)) {}
    virtual ~MyUIBase() = default;
    MyUIBase(const MyUIBase&) = delete;
    MyUIBase& operator=(const MyUIBase&) = delete;

    EBaseState State() const { return mState; }
    void State(EBaseState state) { mState = state; }
    const std::string& TemplateName() const { return mTemplateName; }
    engine::SceneObject* Root() const { return mRoot.get(); }
    void Root(engine::SceneObject* root) { mRoot = root; }
    bool IsLoaded() const { return mIsLoaded; }
    void IsLoaded(bool isLoaded) { mIsLoaded = isLoaded; }

    virtual void OnUIInit() { mIsLoaded = true; }
    virtual void OnUIEnter();
    // False keeps the element in Visible; it is asked again next frame.
    virtual bool OnUIVisible() { return true; }
    virtual void OnUIUpdate(float /*deltaTime*/) {}
    virtual void OnUIExit() {}
    // False keeps the element in Invisible; it is asked again next frame.
    virtual bool OnUIInvisible() { return true; }
    virtual void OnUIDestroy() { mIsLoaded = false; }

  protected:
    // The root: the holder's direct child named after the template, else a copy of the template folder +
    // name placed there; deactivated. A missing parent or template is logged and leaves no root.
    void _FindOrCreateRoot(engine::SceneObject* parent, const std::string& holderName, bool holderFirst,
                           const std::string& templateFolder, const char* className);
    // A click listener that runs only while this element exists; removed by RemoveListeners.
    void AddClick(engine::Button* button, std::function<void()> action);
    void RemoveClicks(engine::Button* button);
    // Guards an action so that it runs only while this element exists.
    std::function<void()> Guarded(std::function<void()> action);

    EBaseState mState = EBaseState::Idle;
    engine::Ref<engine::SceneObject> mRoot;
    std::string mTemplateName;
    bool mIsLoaded = false;
};

// A screen of a scene. Non-HUD panels live on the "Canvas" object and join the panel history when they
// enter; a HUD panel lives on "CanvasOnTop" and runs beside the current panel.
class MyUIPanel : public MyUIBase {
  public:
    MyUIPanel(EPanelID id, std::string templateName, bool isInitWhenLoadScene, bool isEnableTouchFX,
              bool isHUD)
        : MyUIBase(std::move(templateName)),
          mID(id),
          mIsInitWhenLoadScene(isInitWhenLoadScene),
          mIsEnableTouchFX(isEnableTouchFX),
          mIsHUD(isHUD) {}

    EPanelID ID() const { return mID; }
    bool IsInitWhenLoadScene() const { return mIsInitWhenLoadScene; }
    bool IsEnableTouchFX() const { return mIsEnableTouchFX; }
    bool IsHUD() const { return mIsHUD; }

    void OnUIInit() override;
    void OnUIEnter() override;

    static constexpr const char* kTemplateFolder = "Templates/UI/Panels/";

  protected:
    EPanelID mID;
    bool mIsInitWhenLoadScene;
    bool mIsEnableTouchFX;
    bool mIsHUD;
};

// A popup on the top canvas, stacked over the others; a new object for each showing.
class MyUIPopup : public MyUIBase {
  public:
    MyUIPopup(EPopupID id, std::string templateName) : MyUIBase(std::move(templateName)), mID(id) {}

    EPopupID ID() const { return mID; }
    // Asks the popup to leave: Exit, then Invisible, then it is gone.
    void Hide() { mState = EBaseState::Exit; }

    void OnUIInit() override;
    void OnUIExit() override { mIsLoaded = false; }

    static constexpr const char* kTemplateFolder = "Templates/UI/Popups/";

  protected:
    EPopupID mID;
};

// A scene of the framework: the engine scene that shows it, an optional HUD panel and its other panels.
class MyUIScene {
  public:
    MyUIScene(ESceneID sceneID, std::string sceneName) : mID(sceneID), mSceneName(std::move(sceneName)) {}

    ESceneID ID() const { return mID; }
    ESceneState State() const { return mState; }
    void State(ESceneState state) { mState = state; }
    const std::shared_ptr<MyUIPanel>& HUDPanel() const { return mHUDPanel; }
    const std::vector<std::shared_ptr<MyUIPanel>>& ListPanel() const { return mListPanel; }
    const std::string& SceneName() const { return mSceneName; }

    // Files a panel: a HUD becomes the scene's HUD unless it has one (refused with an error line); any
    // other panel is appended. An empty argument is ignored.
    void AddPanel(std::shared_ptr<MyUIPanel> panel);

  private:
    ESceneID mID;
    ESceneState mState = ESceneState::Idle;
    std::shared_ptr<MyUIPanel> mHUDPanel;
    std::vector<std::shared_ptr<MyUIPanel>> mListPanel;
    std::string mSceneName;
};

}  // namespace MyClasses
