/*
 * Opens the yes/no, no-internet, confirmation and loading dialogs, each from one options struct.
 * Each goes through Open, which gets the scene's DialogOpener and hands it a template path and a
 * data string, and the result is cast to the expected dialog type. OpenNoInternet only builds
 * options for OpenYesNo. Texts, callbacks and flags are set after the dialog has opened, so its
 * own opening step sees the data string but not them.
 */
#include "app/DialogFactory.h"

#include "app/BaseGameScene.h"
#include "app/Dialog2Buttons.h"
#include "app/DialogConfirmation.h"
#include "app/DialogLoading.h"
#include "app/DialogOpener.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/OstrineDebug.h"

namespace app {

namespace {

std::string text(const std::string& key) {
    return MyClasses::MyLocalizationManager::LoadKey(key);
}

// Skips a widget that the template left unset.
void setText(const engine::Ref<engine::Text>& widget, const std::string& value) {
    if (auto* t = widget.get())
        t->setText(value);
}

// customData counts only when a sign-in is required, and it must match exactly: "SignInFB" gives
// the FB text, while "signinfb" or empty data gives the ANDROID one.
const char* noInternetContentKey(const NoInternetDialogOptions& options) {
    if (!options.signInRequired)
        return "_DIALOG_CONTENT_NO_INTERNET";
    if (options.customData == "SignInFB")
        return "_DIALOG_CONTENT_NO_INTERNET_SIGN_IN_REQUIRED_FB";
    if (options.customData == "OnlyInternetRequired")
        return "_DIALOG_CONTENT_NO_INTERNET_SIGN_IN_REQUIRED_IOS";
    return "_DIALOG_CONTENT_NO_INTERNET_SIGN_IN_REQUIRED_ANDROID";
}

}  // namespace

// ---- Opener ----------------------------------------------------------------------------------------------

DialogOpener* DialogFactory::Opener() {
    // The search runs only while the cached reference is empty or its opener is gone, so repeated
    // openings in one scene reuse the first result.
    if (!opener_)
        opener_ = owner_.world().findObjectOfType<DialogOpener>();
    return opener_.get();
}

// Replaces the cached opener even if it still exists; Opener alone would go on using the old one.
void DialogFactory::FollowLoadedScene() {
    opener_ = owner_.world().findObjectOfType<DialogOpener>();
}

// For example, ("", true) gives "DoNotHideParent", ("SignInFB", true) logs the clash and gives
// "SignInFB", and with false customData comes back unchanged, even when empty.
std::string DialogFactory::OpenData(const std::string& customData, bool keepParentVisible) {
    if (!keepParentVisible)
        return customData;
    if (customData.empty())
        return BaseGameScene::kDoNotHideParent;
    MyClasses::OstrineDebug::LogError("a dialog opened with data \"" + customData +
                           "\" cannot also keep the dialog below it visible");
    return customData;
}

BaseGameDialog* DialogFactory::Open(const std::string& dialogTemplate, const std::string& data,
                                    bool logFailures) {
    // The two messages tell the failures apart: the scene has no opener, or the opener returned no
    // dialog. Both give nullptr, logged or not.
    auto* opener = Opener();
    if (!opener) {
        if (logFailures)
            MyClasses::OstrineDebug::LogError("Dialog Opener is null");
        return nullptr;
    }
    auto* dialog = opener->OpenDialog(dialogTemplate, data);
    if (!dialog && logFailures)
        MyClasses::OstrineDebug::LogError("Dialog is null");
    return dialog;
}

// ---- The common dialogs ----------------------------------------------------------------------------------

Dialog2Buttons* DialogFactory::OpenYesNo(YesNoDialogOptions options) {
    // An explicit template wins over customData, so "usedialog2options" counts only when
    // dialogTemplate is empty. The reference is bound to a string in options or templates, both of
    // which outlive the call to Open.
    const std::string& templ = !options.dialogTemplate.empty()             ? options.dialogTemplate
                               : options.customData == "usedialog2options" ? templates.m2OptionsDialog
                                                                           : templates.m2ButtonsDialog;
    // dynamic_cast passes a null from Open through, so the one check below covers a failed opening
    // and a dialog of another type.
    auto* dialog =
        dynamic_cast<Dialog2Buttons*>(Open(templ, OpenData(options.customData, options.keepParentVisible)));
    if (!dialog)
        return nullptr;
    // The back key stays off while the dialog is filled in; the caller's closeWithEscape is
    // applied as the last step.
    dialog->SetCanBeClosedByPhysicalBackBtn(false);
    setText(dialog->txtTitle, options.title);
    setText(dialog->txtContent, options.content);
    setText(dialog->txtButtonNamePositive, options.positiveButtonName);
    setText(dialog->txtButtonNameNegative, options.negativeButtonName);
    if (options.onPositive)
        dialog->positiveAction = std::move(options.onPositive);
    if (options.onNegative)
        dialog->negativeAction = std::move(options.onNegative);
    if (options.onClose)
        dialog->closeAction = std::move(options.onClose);
    dialog->ActiveCloseButton(options.showCloseButton);
    dialog->SetCanBeClosedByPhysicalBackBtn(options.closeWithEscape);
    return dialog;
}

Dialog2Buttons* DialogFactory::OpenNoInternet(NoInternetDialogOptions options) {
    // Copied before the initialisers below move onCancel away, because the cancel button and the
    // close action both need it.
    DialogTextAction onClose = options.onCancel;
    // customData is copied and not moved, since noInternetContentKey reads it for a later field
    // and the initialisers run in order. The template is named outright, so customData cannot
    // switch to the two-options one.
    return OpenYesNo({.customData = options.customData,
                      .title = text(options.signInRequired ? "_DIALOG_CONTENT_NO_INTERNET_SIGN_IN_REQUIRED"
                                                           : "_DIALOG_TITLE_NO_INTERNET"),
                      .content = text(noInternetContentKey(options)),
                      .positiveButtonName = text("_DIALOG_BUTTON_TRY_AGAIN"),
                      .negativeButtonName = text("_DIALOG_BUTTON_CANCEL"),
                      .onPositive = std::move(options.onTryAgain),
                      .onNegative = std::move(options.onCancel),
                      .onClose = std::move(onClose),
                      .showCloseButton = true,
                      .closeWithEscape = options.closeWithEscape,
                      .keepParentVisible = options.keepParentVisible,
                      .dialogTemplate = templates.m2ButtonsDialog});
}

DialogConfirmation* DialogFactory::OpenConfirmation(ConfirmationDialogOptions options) {
    auto* dialog = dynamic_cast<DialogConfirmation*>(
        Open(templates.mConfirmDialog, OpenData(options.customData, options.keepParentVisible),
             options.logFailures));
    if (!dialog)
        return nullptr;
    if (options.title)
        setText(dialog->txtTitle, *options.title);
    if (options.content)
        setText(dialog->txtContent, *options.content);
    if (options.buttonName)
        setText(dialog->txtPositiveButton, *options.buttonName);
    if (options.contentAnchor)
        dialog->setAlignLeft(*options.contentAnchor);
    // The header and the close button are touched only when the option differs from its default,
    // so otherwise the template's own state stands. OpenYesNo, in contrast, sets the close button
    // both ways.
    if (!options.showHeader)
        dialog->SetHeaderVisibility(false);
    if (options.onConfirm)
        dialog->confirmAction = std::move(options.onConfirm);
    if (options.onClose)
        dialog->closeAction = std::move(options.onClose);
    if (options.showCloseButton)
        dialog->ActiveCloseButton(true);
    return dialog;
}

DialogLoading* DialogFactory::OpenLoading(LoadingDialogOptions options) {
    auto* dialog = dynamic_cast<DialogLoading*>(
        Open(templates.mLoadingWaitingDialog, OpenData(options.customData, options.keepParentVisible)));
    if (!dialog)
        return nullptr;
    dialog->SetCanBeClosedByPhysicalBackBtn(false);
    setText(dialog->txtTitle, options.title);
    if (options.onCancel)
        dialog->loadingCancelAction = std::move(options.onCancel);
    return dialog;
}

// The log entry is written even when there is nothing to close, and its count is taken before the
// first dialog closes.
void DialogFactory::CloseAllLoadingDialogs(const std::string& source) {
    auto dialogs = owner_.world().findObjectsOfType<DialogLoading>(true);
    MyClasses::OstrineDebug::LogErrorFormat(
        "SAVELOAD", "CloseAllLoadingDialogs - Closing {0} active loading dialogs. Called from {1}",
        {dialogs.size(), source});
    for (auto* dialog : dialogs) {
        engine::Ref<DialogLoading> alive(dialog);
        if (auto* d = alive.get())
            d->OnCloseClicked(std::string());
    }
}

}  // namespace app
