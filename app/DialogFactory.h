#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/graphics/TextLayout.h"

namespace engine {
class Component;
}

namespace app {

class BaseGameDialog;
class Dialog2Buttons;
class DialogConfirmation;
class DialogLoading;
class DialogOpener;

using DialogTextAction = std::function<void(const std::string&)>;

// What a yes/no dialog shows and does. Callbacks left empty keep the template's.
struct YesNoDialogOptions {
    std::string customData;
    std::string title;
    std::string content;
    std::string positiveButtonName;
    std::string negativeButtonName;
    DialogTextAction onPositive;
    DialogTextAction onNegative;
    DialogTextAction onClose;
    bool showCloseButton = false;
    bool closeWithEscape = false;
    // The dialog below stays visible (it only leaves the foreground).
    bool keepParentVisible = false;
    // The template to open; empty: the two-options one when customData asks for it, else the yes/no one.
    std::string dialogTemplate;
};

// The no-internet question: cancel and try again, with the close button; the cancel callback is also the
// close action. signInRequired asks for the connection a sign-in needs, its text chosen by customData
// ("SignInFB", "OnlyInternetRequired", else the general one).
struct NoInternetDialogOptions {
    std::string customData;
    DialogTextAction onTryAgain;
    DialogTextAction onCancel;
    bool closeWithEscape = false;
    bool signInRequired = false;
    bool keepParentVisible = false;
};

// What a confirmation dialog shows and does. Texts left unset keep the template's.
struct ConfirmationDialogOptions {
    std::string customData;
    std::optional<std::string> title;
    std::optional<std::string> content;
    std::optional<std::string> buttonName;
    std::optional<engine::TextAnchor> contentAnchor;
    DialogTextAction onConfirm;
    DialogTextAction onClose;
    bool showHeader = true;
    bool showCloseButton = false;
    bool keepParentVisible = false;
    // Log why nothing opened (the dialogs with a title do).
    bool logFailures = false;
};

// A blocking waiting dialog; the back key does not close it.
struct LoadingDialogOptions {
    std::string customData;
    std::string title;
    DialogTextAction onCancel;
    bool keepParentVisible = false;
};

// Opens the common dialogs through the current scene's dialog opener and fills in their texts, callbacks
// and flags. Every operation answers nullptr, and sets nothing, when there is no opener or the opener
// refuses (the scene still loading).
//
// keepParentVisible travels as the data word the stack reads ("DoNotHideParent", the whole data string),
// so it cannot go with data of the dialog's own: then the data wins, the parent is hidden as usual and the
// clash is logged.
class DialogFactory {
  public:
    // The dialog templates it opens (resource paths of the core's template set).
    struct Templates {
        std::string mLoadingWaitingDialog = "Templates/Dialogs/DialogLoading";
        std::string m2ButtonsDialog = "Templates/Dialogs/Dialog2Buttons";
        std::string m2OptionsDialog = "Templates/Dialogs/Dialog2Options";
        std::string mConfirmDialog = "Templates/Dialogs/DialogConfirmation";
    };

    // owner: the component whose world the opener is looked up in.
    explicit DialogFactory(const engine::Component& owner) : owner_(owner) {}

    Templates templates;

    // The current scene's opener, looked up again when it is gone.
    DialogOpener* Opener();
    // Follows the scene just loaded: its opener, or none.
    void FollowLoadedScene();

    Dialog2Buttons* OpenYesNo(YesNoDialogOptions options);
    Dialog2Buttons* OpenNoInternet(NoInternetDialogOptions options);
    DialogConfirmation* OpenConfirmation(ConfirmationDialogOptions options);
    DialogLoading* OpenLoading(LoadingDialogOptions options);
    // Any dialog template through the current opener; logFailures says why nothing opened.
    BaseGameDialog* Open(const std::string& dialogTemplate, const std::string& data,
                         bool logFailures = false);

    // Closes every loading dialog present (each only while it is the top one of its scene).
    void CloseAllLoadingDialogs(const std::string& source);

    // The data a dialog is opened with: customData, or the keep-parent word when asked for and free.
    static std::string OpenData(const std::string& customData, bool keepParentVisible);

  private:
    const engine::Component& owner_;
    engine::Ref<DialogOpener> opener_;
};

}  // namespace app
