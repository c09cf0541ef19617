#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/SFX_ID.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UIEvent.h"

namespace engine {
class AudioClip;
class Canvas;
class Component;
class Container;
class Image;
}  // namespace engine

namespace app {

class AudioController;
class BaseGameDialog;
class DialogConfirmation;
class GameManager;
class ISceneController;

// Fired with the scene's data when the scene is loaded; listeners may be set in the scene's template.
using BaseGameSceneLoadEvent = engine::UIEvent<std::string>;

// A dialog that arrived before its scene finished loading, with the data it was opened with.
struct DialogItem {
    engine::Ref<BaseGameDialog> dialog;
    std::string data;
    std::string objectName;  // for the message when the dialog is gone by the time of the load
};

// The controller of a scene that hosts dialogs, and through BaseGameDialog the base of every dialog.
//
// It keeps the scene's stack of open dialogs under the scene's UI canvas (the root object "Canvas"): a
// new dialog backgrounds and hides the one it covers (unless opened with the exact data
// "DoNotHideParent"), a dim overlay lies just below the top dialog, and only the top dialog closes. The
// scene itself is in the foreground exactly while its stack is empty. Dialogs opened before the scene's
// OnLoaded wait and are stacked, in their order, right after it.
class BaseGameScene : public engine::Behaviour {
  public:
    using TextAction = std::function<void(const std::string&)>;

    static constexpr float kOverlayFadeIn = 0.4f;
    static constexpr float kOverlayFadeOut = 0.2f;
    static constexpr double kDestroyDelay = 0.5;
    static constexpr double kRetryDelay = 0.5;
    static constexpr const char* kDoNotHideParent = "DoNotHideParent";

    BaseGameSceneLoadEvent onLoadEvent;
    // The dim overlay's colour, shared by all scenes.
    static constexpr engine::Color overlayColor{10 / 255.0f, 10 / 255.0f, 10 / 255.0f, 0.6f};
    engine::Ref<engine::Image> background;

    // The forced-update prompt while it is shown, and whether its routine is running.
    engine::Ref<DialogConfirmation> dialogForceUpdateNewVersion;
    bool isCallingShowDialogUpdate = false;
    // The location-access notice while it is shown, and whether its routine is running.
    engine::Ref<DialogConfirmation> dialogLocationDeclaration;
    bool isCallingLocationDeclaration = false;

    bool IsLoaded() const { return isLoaded; }
    bool IsForeground() const { return isForeground; }

    // The app core's managers; injected, and handed over by the dialog opener to the dialogs it creates.
    app::GameManager* GameManager() const;
    void SetGameManager(app::GameManager* manager);
    ISceneController* SceneController() const { return sceneController_; }
    void SetSceneController(ISceneController* controller) { sceneController_ = controller; }
    app::AudioController* AudioController() const;
    void SetAudioController(app::AudioController* controller);

    // The scene's shared widget object, registered by the scenes that have one, as the type T it has
    // (nullptr when it has none or another).
    template <class T>
    T* GameSceneComponent() const {
        return dynamic_cast<T*>(gameSceneComponent_.get());
    }
    void SetGameSceneComponent(engine::Component* component);

    // ---- Life of a scene or dialog ----
    // Called once by the scene controller after the load (then OnBecomeForeground).
    virtual void OnLoaded(const std::string& data);
    // Hook for the back key; scenes call it from their per-frame step.
    virtual void OnBackButtonPressed() {}
    virtual void OnBecomeForeground();
    virtual void OnBecomeBackground();
    virtual void OnHide();
    virtual void OnShow();
    // Every frame, from the base's per-frame step.
    virtual void OnUpdateDialog() {}

    // ---- The dialog stack ----
    void AddDialog(BaseGameDialog* dialog, const std::string& data);
    // Closes dialog when it is the top one.
    void CloseDialog(BaseGameDialog* dialog, const std::string& data);
    // The back key: closes the top dialog when it allows that, running its pop action first.
    void CloseCurrentDialog(const std::string& data);
    // Closes dialog (the top) and every dialog below it that may be closed indirectly; the others stay,
    // in their order.
    void CloseAllDialog(BaseGameDialog* dialog, const std::string& data);
    // Closes every dialog, whatever it allows.
    void CloseAllDialog(const std::string& data);
    // Lays the overlay at index among the canvas's children (stack not empty) or fades it out (empty).
    void UpdateOverlay(int index, const std::string& data = {});

    // The open dialogs, bottom first; the last is the one in front.
    const std::vector<engine::Ref<BaseGameDialog>>& DialogStack() const { return dStack; }
    BaseGameDialog* TopDialog() const;
    size_t PreservedDialogCount() const { return preservedDialogs.size(); }
    engine::SceneObject* Overlay() const { return overlay.get(); }
    engine::Image* OverlayImage() const;
    // The canvas dialogs are parented to, looked up on first need (nullptr, logged, when there is none).
    engine::Canvas* FindCanvas();

    // ---- Sound ----
    // Only while the game manager's sound setting is on.
    void PlayMusic(std::shared_ptr<engine::AudioClip> clip);
    void PlaySfx(std::shared_ptr<engine::AudioClip> clip);
    void StopMusic();
    void SetMusicVolume(float value);

    // Runs action once, delayInSeconds of game time later (never inside this call); lost when the object
    // is destroyed or deactivated first.
    void CallActionDelay(std::function<void()> action, float delayInSeconds);
    // The UI's size in canvas units; zero without a canvas.
    engine::Vector2 GetUIScreenSize();

    // ---- Forced update (the account's prompt, IForcedUpdatePrompt; nothing without one) ----
    engine::Routine ShowDialogUpdateNewVersion();
    // Opens the stored new-version address when it is a web or store address (url is ignored).
    void ForceUpdateNewVerion(const std::string& url);
    void CloseUpdateDialogCallBack(const std::string& msg);

    // ---- Location access ----
    engine::Routine ShowDialogLocationAccessDeclaration();
    void ShowNativeRequestLocationDialog(const std::string& data);
    void OnPermissionResponded(const std::string& message);

    void inject(engine::Container& container) override;
    void update() override { OnUpdateDialog(); }

    // Registers the type with the templates.
    static void RegisterTemplateType();

  protected:
    // Plays an interface sound when sound is on.
    void PlayInterfaceSound(SFX_ID id);
    bool SoundEnabled() const;

    bool isLoaded = false;
    bool isForeground = false;
    std::vector<engine::Ref<BaseGameDialog>> dStack;
    std::vector<DialogItem> preservedDialogs;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Image> overlayImg;
    engine::Ref<engine::SceneObject> overlay;
    std::vector<engine::Ref<BaseGameDialog>> restoredDialogs;

  private:
    void RevealNextDialog(BaseGameDialog& closed);
    void RemoveFromStack(BaseGameDialog& dialog);
    // Dialogs destroyed by other code leave the stack without a close.
    void PruneDestroyedDialogs();
    void CreateOverlay(engine::Canvas& target);
    void DestroyLater(BaseGameDialog& dialog);

    engine::Ref<app::GameManager> gameManager_;
    ISceneController* sceneController_ = nullptr;
    engine::Ref<app::AudioController> audioController_;
    engine::Ref<engine::Component> gameSceneComponent_;
};

}  // namespace app
