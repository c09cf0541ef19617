#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/BaseGameScene.h"

namespace engine {
class Text;
}

namespace app {

// Fired with the close data on every close of a dialog; listeners may be set in the dialog's template.
using BaseGameDialogCloseEvent = engine::UIEvent<std::string>;
// Run with the scene's object when the back key closes a dialog.
using OnClosePopDialogAction = std::function<void(engine::SceneObject&)>;

// The base of every dialog: opened by the dialog opener (grows from scale 0 to 1 over 0.3 s, out-back,
// is stacked on the current scene, plays the open sound), closed through the scene's stack. Two
// permissions steer the stack: whether the back key may close it and whether a close-all started by
// another dialog may.
//
// A dialog taken off the stack stays drawn on top for the half second before its object goes; from the
// moment it is taken off it takes no more input, so its buttons cannot run their actions twice.
class BaseGameDialog : public BaseGameScene {
  public:
    // Control words of the data strings.
    static constexpr const char* BUTTON_ACTION_POSITIVE = "BUTTON_ACTION_POSITIVE";
    static constexpr const char* BUTTON_ACTION_NEGATIVE = "BUTTON_ACTION_NEGATIVE";
    static constexpr const char* BUTTON_ACTION_CLOSE = "BUTTON_ACTION_CLOSE";
    static constexpr const char* NO_SFX = "NO_SFX";
    static constexpr const char* CLOSE_PREVIOUS_DIALOGS = "CLOSE_PREVIOUS_DIALOGS";

    static constexpr float kOpenDuration = 0.3f;

    BaseGameDialogCloseEvent onCloseEvent;
    // When set, every close through OnCloseClicked closes all dialogs (may be set in the template).
    bool ClosePreviousDialogs = false;
    OnClosePopDialogAction onClosePopDialogAction;
    // Run by OnClose when the close data contains "BUTTON_ACTION_CLOSE".
    TextAction closeAction;

    bool CanBeClosedIndirectly() const { return canBeClosedIndirectly; }
    void SetCanBeClosedIndirectly(bool value) { canBeClosedIndirectly = value; }
    bool CanBeClosedByPhysicalBackBtn() const { return canBeClosedByPhysicalBackBtn; }
    void SetCanBeClosedByPhysicalBackBtn(bool value) { canBeClosedByPhysicalBackBtn = value; }

    // Fires the load event with data, nothing else.
    void OnLoaded(const std::string& data) override;

    // Joins the words with "," and closes with that.
    virtual void OnCloseClicked(const std::vector<std::string>& dataArray);
    // The normal way for a dialog to close itself; a close-all when ClosePreviousDialogs is set or the
    // data contains "CLOSE_PREVIOUS_DIALOGS".
    virtual void OnCloseClicked(const std::string& data);
    // Closes the dialog, then plays the select sound.
    virtual void OnDoneClicked(const std::string& data);
    // Called by the opener right after it created the dialog.
    virtual void OnOpen(const std::string& data = {});
    // Called by the stack when the dialog is taken off it; overrides call the base.
    virtual void OnClose(const std::string& data);

    // Set once the stack took the dialog off; from then on it takes no input.
    bool IsClosing() const { return isClosing; }

    void start() override;

    static void RegisterTemplateType();

  protected:
    // Template texts are localisation keys: shows the key's text in the current language. Dialogs do it
    // when they wake, before callers put texts of their own.
    static void ShowTextOfKey(engine::Text* text);
    // The scene this dialog stacks on: its scene controller's current scene.
    BaseGameScene* CurrentScene();
    void FindSceneController();

  private:
    friend class BaseGameScene;
    // The stack took the dialog off: no more input on it.
    void BeginClosing();

    bool canBeClosedIndirectly = true;
    bool canBeClosedByPhysicalBackBtn = true;
    bool isClosing = false;
};

}  // namespace app
