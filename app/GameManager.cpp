#include "app/GameManager.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <stdexcept>

#include "app/AppServices.h"
#include "app/BaseGameScene.h"
#include "app/Dialog2Buttons.h"
#include "app/DialogConfirmation.h"
#include "app/DialogLoading.h"
#include "app/DialogOpener.h"
#include "app/GameConfigs.h"
#include "app/NetworkManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/MyUtilities.h"
#include "toolkit/OstrineDebug.h"
#include "toolkit/TextFormat.h"

namespace app {

namespace {

constexpr const char* kHasRatedKey = "HasRated";
constexpr const char* kDefaultLastVersion = "1.0.0";

std::string text(const std::string& key) {
    return MyClasses::MyLocalizationManager::LoadKey(key);
}

void setText(const engine::Ref<engine::Text>& widget, const std::string& value) {
    if (auto* t = widget.get())
        t->setText(value);
}

// One part of a version; a part that is not a number counts as 0.
int64_t versionPart(const std::string& part) {
    try {
        return MyClasses::MyUtilities::ParseInteger(part, 0, INT32_MAX);
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

// ---- Life cycle ------------------------------------------------------------------------------------------

void GameManager::awake() {
    LoadSoundSetting();
    if (!GameConfigs::configLoaded)
        GameConfigs::LoadConfig();
    engine::dontDestroyOnLoad(object());
}

void GameManager::onEnable() {
    CheckIfGameHasBeenUpdated();
    if (hasJusBeenUpdated) {
        SetDialogSubscribeShownCount(0);
        SetHasRated(false);
        HasShowedRateUsDialog = false;
        SetRateUsCount(0);
    }
    sceneLoadedToken_ = world().sceneLoaded.add(
        [this](engine::Scene& scene, engine::LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
}

void GameManager::onDisable() {
    world().sceneLoaded.remove(sceneLoadedToken_);
    sceneLoadedToken_ = 0;
}

void GameManager::OnSceneLoaded(engine::Scene& /*scene*/, engine::LoadSceneMode /*mode*/) {
    mDialogOpener = world().findObjectOfType<DialogOpener>();
}

// ---- Registrations ---------------------------------------------------------------------------------------

IStartupScene* GameManager::SplashScene() const {
    return dynamic_cast<IStartupScene*>(splashScene.get());
}
void GameManager::SetSplashScene(BaseGameScene* scene) {
    splashScene = scene;
}
BaseGameScene* GameManager::ChooseGameScene() const {
    return chooseGameScene.get();
}
void GameManager::SetChooseGameScene(BaseGameScene* scene) {
    chooseGameScene = scene;
}
BaseGameScene* GameManager::MainMenuScene() const {
    return mainMenuScene.get();
}
void GameManager::SetMainMenuScene(BaseGameScene* scene) {
    mainMenuScene = scene;
}
BaseGameScene* GameManager::PlayGameScene() const {
    return playGameScene.get();
}
void GameManager::SetPlayGameScene(BaseGameScene* scene) {
    playGameScene = scene;
}
engagement::FirebaseManager* GameManager::FirebaseManager() const {
    return firebaseHandle ? firebaseManager : nullptr;
}
void GameManager::SetFirebaseManager(engagement::FirebaseManager* manager, engine::Behaviour& handle) {
    firebaseManager = manager;
    firebaseHandle = &handle;
}

BaseGameScene* GameManager::CurrenetScene() const {
    if (auto* scene = chooseGameScene.get())
        return scene;
    if (auto* scene = mainMenuScene.get())
        return scene;
    return playGameScene.get();
}

// ---- Sound -----------------------------------------------------------------------------------------------

void GameManager::LoadSoundSetting() {
    soundSetting = world().prefs().getInt(soundPref, 1) == 1;
}

void GameManager::SaveSoundSetting(bool enable) {
    soundSetting = enable;
    world().prefs().setInt(soundPref, enable ? 1 : 0);
    world().prefs().save();
}

// ---- Opener ----------------------------------------------------------------------------------------------

DialogOpener* GameManager::DIALOG_OPENER() {
    return EnsureOpener();
}

BaseGameDialog* GameManager::OpenFactoryDialog(const std::string& dialogTemplate, const std::string& data,
                                               bool logFailures) {
    auto* opener = EnsureOpener();
    if (!opener) {
        if (logFailures)
            engine::Log::error("Dialog Opener is null");
        return nullptr;
    }
    auto* dialog = opener->OpenDialog(dialogTemplate, data);
    if (!dialog && logFailures)
        engine::Log::error("Dialog is null");
    return dialog;
}

DialogOpener* GameManager::EnsureOpener() {
    if (!mDialogOpener)
        mDialogOpener = world().findObjectOfType<DialogOpener>();
    return mDialogOpener.get();
}

// ---- Update detection ------------------------------------------------------------------------------------

int GameManager::GetVersionInNumber(const std::string& v) {
    if (v.empty())
        return 1;
    std::string digits;
    for (const auto& part : MyClasses::MyUtilities::Split(v, '.'))
        digits += part;
    try {
        return static_cast<int>(MyClasses::MyUtilities::ParseInteger(digits, INT32_MIN, INT32_MAX));
    } catch (const std::exception&) {
        return 0;
    }
}

bool GameManager::IsNewerVersion(const std::string& a, const std::string& b) {
    auto left = MyClasses::MyUtilities::Split(a.empty() ? "1" : a, '.');
    auto right = MyClasses::MyUtilities::Split(b.empty() ? "1" : b, '.');
    size_t count = std::max(left.size(), right.size());
    for (size_t i = 0; i < count; ++i) {
        int64_t x = i < left.size() ? versionPart(left[i]) : 0;
        int64_t y = i < right.size() ? versionPart(right[i]) : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

void GameManager::CheckIfGameHasBeenUpdated() {
    const std::string current = world().application().info().version;
    const std::string last = world().prefs().getString(GameConfigs::KEY_LAST_VERSION, kDefaultLastVersion);
    if (!IsNewerVersion(current, last))
        return;
    OstrineDebug::LogFormat("OSR",
                            "Current version is {0}, last version was {1}, game has just been updated ",
                            {GetVersionInNumber(current), GetVersionInNumber(last)});
    world().prefs().setString(GameConfigs::KEY_LAST_VERSION, current);
    hasJusBeenUpdated = true;
}

// ---- Rate-us and newsletter ------------------------------------------------------------------------------

int GameManager::RateUsCount() const {
    return world().prefs().getInt(GameConfigs::KEY_RATE_US_COUNT, 0);
}
void GameManager::SetRateUsCount(int count) {
    world().prefs().setInt(GameConfigs::KEY_RATE_US_COUNT, count);
}
bool GameManager::HasRated() const {
    return world().prefs().getInt(kHasRatedKey, 0) > 0;
}
void GameManager::SetHasRated(bool rated) {
    world().prefs().setInt(kHasRatedKey, rated ? 1 : 0);
}
int GameManager::DialogSubscribeShownCount() const {
    return world().prefs().getInt(GameConfigs::KEY_EMAIL_SUBSCRIBE_COUNT, 0);
}
void GameManager::SetDialogSubscribeShownCount(int count) {
    world().prefs().setInt(GameConfigs::KEY_EMAIL_SUBSCRIBE_COUNT, count);
}

bool GameManager::ShouldShowRateUsDialog(RateUsPlacement placement) const {
    auto* prompts = world().container().tryResolve<IEngagementPrompts>();
    return prompts && prompts->ShouldShowRateUsDialog(*this, placement);
}

Dialog2Buttons* GameManager::CreateRateUsDialog(TextAction onRateButtonClicked,
                                                TextAction onFeedbackButtonClicked,
                                                TextAction onCloseButtonClicked) {
    SetRateUsCount(RateUsCount() + 1);
    HasShowedRateUsDialog = true;
    std::string content =
        MyClasses::FormatText(text("_RATE_APP_CONTENT_ANDROID"), {world().application().info().productName});
    return CreateYesNoDialog(R"({"negativeColor":"Blue"})", text("_RATE_APP_TITLE"), content,
                             text("_RATE_APP_CONFIRM"), text("_RATE_APP_LEAVE_FEEDBACK"),
                             std::move(onRateButtonClicked), std::move(onFeedbackButtonClicked), true, true,
                             std::move(onCloseButtonClicked));
}

void GameManager::OpenAppStore_Review(const std::string& /*data*/) {
    SetHasRated(true);
    if (auto* play = dynamic_cast<IPlayGameScene*>(playGameScene.get()))
        play->SkipShowingAdOnResume();
    world().application().openURL("market://details?id=" + world().application().info().identifier);
}

bool GameManager::ShouldShowSubscribeDialog() const {
    auto* prompts = world().container().tryResolve<IEngagementPrompts>();
    return prompts && prompts->ShouldShowSubscribeDialog(*this);
}

engagement::DialogSubscribeNews* GameManager::CreateSubscribeDialog(const std::string& customData,
                                                                    TextAction onSubscribeButtonClicked,
                                                                    TextAction onCloseAction) {
    auto* prompts = world().container().tryResolve<IEngagementPrompts>();
    if (!prompts)
        return nullptr;
    return prompts->CreateSubscribeDialog(*this, customData, std::move(onSubscribeButtonClicked),
                                          std::move(onCloseAction));
}

// ---- The dialog factory ----------------------------------------------------------------------------------

Dialog2Buttons* GameManager::CreateYesNoDialog(const std::string& customData, const std::string& title,
                                               const std::string& content,
                                               const std::string& PositiveButtonName,
                                               const std::string& NegativeButtonName,
                                               TextAction onPositiveButtonClicked,
                                               TextAction onNegativeButtonClicked, bool showCloseButton,
                                               bool closeWithEscape, TextAction onCloseButtonClicked) {
    const std::string& templ = customData == "usedialog2options" ? m2OptionsDialog : m2ButtonsDialog;
    auto* dialog = dynamic_cast<Dialog2Buttons*>(OpenFactoryDialog(templ, customData));
    if (!dialog)
        return nullptr;
    dialog->SetCanBeClosedByPhysicalBackBtn(false);
    setText(dialog->txtTitle, title);
    setText(dialog->txtContent, content);
    setText(dialog->txtButtonNamePositive, PositiveButtonName);
    setText(dialog->txtButtonNameNegative, NegativeButtonName);
    if (onPositiveButtonClicked)
        dialog->positiveAction = std::move(onPositiveButtonClicked);
    if (onNegativeButtonClicked)
        dialog->negativeAction = std::move(onNegativeButtonClicked);
    if (onCloseButtonClicked)
        dialog->closeAction = std::move(onCloseButtonClicked);
    dialog->ActiveCloseButton(showCloseButton);
    dialog->SetCanBeClosedByPhysicalBackBtn(closeWithEscape);
    return dialog;
}

Dialog2Buttons* GameManager::CreateNoInternetDialog(const std::string& customData,
                                                    TextAction onPositiveButtonClicked,
                                                    TextAction onNegativeButtonClicked,
                                                    bool closeWithEscape) {
    return OpenNoInternetYesNo(customData, "_DIALOG_TITLE_NO_INTERNET", "_DIALOG_CONTENT_NO_INTERNET",
                               std::move(onPositiveButtonClicked), std::move(onNegativeButtonClicked),
                               closeWithEscape);
}

Dialog2Buttons* GameManager::OpenNoInternetYesNo(const std::string& customData, const char* titleKey,
                                                 const char* contentKey, TextAction onPositiveButtonClicked,
                                                 TextAction onNegativeButtonClicked, bool closeWithEscape) {
    auto* dialog = dynamic_cast<Dialog2Buttons*>(OpenFactoryDialog(m2ButtonsDialog, customData));
    if (!dialog)
        return nullptr;
    dialog->SetCanBeClosedByPhysicalBackBtn(false);
    setText(dialog->txtTitle, text(titleKey));
    setText(dialog->txtContent, text(contentKey));
    setText(dialog->txtButtonNameNegative, text("_DIALOG_BUTTON_CANCEL"));
    setText(dialog->txtButtonNamePositive, text("_DIALOG_BUTTON_TRY_AGAIN"));
    if (onPositiveButtonClicked)
        dialog->positiveAction = std::move(onPositiveButtonClicked);
    if (onNegativeButtonClicked) {
        dialog->negativeAction = onNegativeButtonClicked;
        dialog->closeAction = std::move(onNegativeButtonClicked);
    }
    dialog->ActiveCloseButton(true);
    dialog->SetCanBeClosedByPhysicalBackBtn(closeWithEscape);
    return dialog;
}

DialogConfirmation* GameManager::CreateNoInternetDialog(TextAction confirmAction) {
    auto* dialog = dynamic_cast<DialogConfirmation*>(OpenFactoryDialog(mConfirmDialog, "", true));
    if (!dialog)
        return nullptr;
    setText(dialog->txtTitle, text("_DIALOG_TITLE_NO_INTERNET"));
    setText(dialog->txtContent, text("_DIALOG_CONTENT_NO_INTERNET"));
    setText(dialog->txtPositiveButton, text("_DIALOG_BUTTON_TRY_AGAIN"));
    if (confirmAction)
        dialog->confirmAction = std::move(confirmAction);
    return dialog;
}

Dialog2Buttons* GameManager::CreateNoInternetSignInRequiredDialog(TextAction onPositiveButtonClicked,
                                                                  TextAction onNegativeButtonClicked,
                                                                  const std::string& customData,
                                                                  bool closeWithEscape) {
    const char* contentKey = customData == "SignInFB" ? "_DIALOG_CONTENT_NO_INTERNET_SIGN_IN_REQUIRED_FB"
                             : customData == "OnlyInternetRequired"
                                 ? "_DIALOG_CONTENT_NO_INTERNET_SIGN_IN_REQUIRED_IOS"
                                 : "_DIALOG_CONTENT_NO_INTERNET_SIGN_IN_REQUIRED_ANDROID";
    return OpenNoInternetYesNo(customData, "_DIALOG_CONTENT_NO_INTERNET_SIGN_IN_REQUIRED", contentKey,
                               std::move(onPositiveButtonClicked), std::move(onNegativeButtonClicked),
                               closeWithEscape);
}

DialogLoading* GameManager::CreateLoadingDialog(const std::string& customData, const std::string& title,
                                                TextAction onCancelAction) {
    auto* dialog = dynamic_cast<DialogLoading*>(OpenFactoryDialog(mLoadingWaitingDialog, customData));
    if (!dialog)
        return nullptr;
    dialog->SetCanBeClosedByPhysicalBackBtn(false);
    setText(dialog->txtTitle, title);
    if (onCancelAction)
        dialog->loadingCancelAction = std::move(onCancelAction);
    return dialog;
}

DialogConfirmation* GameManager::CreateConfirmationDialog(const std::string& customData,
                                                          const std::string& title,
                                                          const std::string& content,
                                                          TextAction confirmAction,
                                                          engine::TextAnchor contentAnchor) {
    auto* dialog = dynamic_cast<DialogConfirmation*>(OpenFactoryDialog(mConfirmDialog, customData, true));
    if (!dialog)
        return nullptr;
    setText(dialog->txtTitle, title);
    setText(dialog->txtContent, content);
    dialog->setAlignLeft(contentAnchor);
    if (confirmAction)
        dialog->confirmAction = std::move(confirmAction);
    return dialog;
}

DialogConfirmation* GameManager::CreateConfirmationDialogWithCloseButton(const std::string& customData,
                                                                         const std::string& title,
                                                                         const std::string& content,
                                                                         TextAction confirmAction,
                                                                         TextAction closeAction) {
    auto* dialog = dynamic_cast<DialogConfirmation*>(OpenFactoryDialog(mConfirmDialog, customData));
    if (!dialog)
        return nullptr;
    setText(dialog->txtTitle, title);
    setText(dialog->txtContent, content);
    if (confirmAction)
        dialog->confirmAction = std::move(confirmAction);
    if (closeAction)
        dialog->closeAction = std::move(closeAction);
    dialog->ActiveCloseButton(true);
    return dialog;
}

DialogConfirmation* GameManager::CreateConfirmationDialog(const std::string& customData,
                                                          const std::string& content, bool showHeader,
                                                          TextAction confirmAction) {
    auto* dialog = dynamic_cast<DialogConfirmation*>(OpenFactoryDialog(mConfirmDialog, customData));
    if (!dialog)
        return nullptr;
    setText(dialog->txtContent, content);
    if (!showHeader)
        dialog->SetHeaderVisibility(false);
    if (confirmAction)
        dialog->confirmAction = std::move(confirmAction);
    return dialog;
}

void GameManager::CloseAllLoadingDialogs(const std::string& source) {
    auto dialogs = world().findObjectsOfType<DialogLoading>(true);
    OstrineDebug::LogErrorFormat(
        "SAVELOAD", "CloseAllLoadingDialogs - Closing {0} active loading dialogs. Called from {1}",
        {dialogs.size(), source});
    for (auto* dialog : dialogs) {
        engine::Ref<DialogLoading> alive(dialog);
        if (auto* d = alive.get())
            d->OnCloseClicked(std::string());
    }
}

void GameManager::CreateEnableGameCenterDialog() {
    if (auto* loading = mLoadingDialog.get()) {
        loading->FinishedLoading("");
        mLoadingDialog.reset();
    }
    if (dialogCheckingCallbackGameCenter)
        return;
    dialogCheckingCallbackGameCenter = CreateConfirmationDialog(
        "", text("_SIGN_IN_APPLE_ID"), text("_NOT_ENABLE_GAMECENTER_ON_DEVICE_SETTINGS"), nullptr,
        engine::TextAnchor::UpperCenter);
}

// ---- Odds and ends ---------------------------------------------------------------------------------------

// The addresses of the device's own interfaces, read locally: nothing is asked of a name server.
std::string GameManager::getIP() const {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return "";
    std::string last;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        char buffer[INET_ADDRSTRLEN] = {};
        auto* address = reinterpret_cast<sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, buffer, sizeof buffer))
            last = buffer;
    }
    freeifaddrs(list);
    return last;
}

bool GameManager::checkUnderAgeNNotSignInGG() const {
    auto* accounts = world().container().tryResolve<IAccountState>();
    return accounts && accounts->IsUnderAge() && !GameConfigs::isSignInGG;
}

}  // namespace app
