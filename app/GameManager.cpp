/*
 * Ties start-up, saved counters, scene references and shared dialogs together in one object that
 * outlives scene changes. Awake loads the settings; enabling compares the running version with the
 * stored one, resets the prompt counters after an update, and then listens for scene loads, which
 * are passed on to the dialog factory. The common dialogs are requests filled in here and opened
 * by that factory. Counters and the sound setting live in the world's preferences, while scene
 * references and the updated flag last only as long as this object.
 */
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
#include "app/GameConfigs.h"
#include "app/NetworkManager.h"
#include "engine/core/World.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/MyUtilities.h"
#include "toolkit/OstrineDebug.h"
#include "toolkit/TextFormat.h"

namespace app {

namespace {

// Part of the saved data: under another string, a rating already recorded would no longer be
// found.
constexpr const char* kHasRatedKey = "HasRated";
// Used when no version is stored yet, so a first run of 1.0.0 is not an update, while a first run
// of 1.2.0 is treated as one.
constexpr const char* kDefaultLastVersion = "1.0.0";

std::string text(const std::string& key) {
    return MyClasses::MyLocalizationManager::LoadKey(key);
}

// One part of a version; a part that is not a number counts as 0.
int64_t versionPart(const std::string& part) {
    // One bad part does not spoil the rest of the comparison: "1.x.3" compares like 1.0.3.
    try {
        return MyClasses::MyUtilities::ParseInteger(part, 0, INT32_MAX);
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

// ---- Life cycle ------------------------------------------------------------------------------------------

void GameManager::inject(engine::Container& container) {
    // The interface pointer alone can't tell whether its object is still alive, so the same object
    // is also held as a component Ref. An implementation that is not a component leaves the handle
    // empty, and FirebaseManager() then returns nullptr.
    firebaseManager = container.tryResolve<IPushMessaging>();
    firebaseHandle = dynamic_cast<engine::Component*>(firebaseManager);
}

void GameManager::awake() {
    LoadSoundSetting();
    // The configuration is shared state, so it is loaded only when nothing has loaded it before
    // this object woke.
    if (!GameConfigs::configLoaded())
        GameConfigs::LoadConfig();
    // Without this the manager would go with its scene, and the registrations, play mode and
    // dialog factory it holds would go too.
    engine::dontDestroyOnLoad(object());
}

// The version check must come first, because it sets the flag that decides whether the counters
// are reset. After an update the user counts as not having rated, and both prompt counters start
// again from 0.
void GameManager::onEnable() {
    CheckIfGameHasBeenUpdated();
    if (hasJusBeenUpdated) {
        SetDialogSubscribeShownCount(0);
        SetHasRated(false);
        HasShowedRateUsDialog = false;
        SetRateUsCount(0);
    }
    // The callback captures this, so the token must be kept: onDisable needs it to remove the
    // callback before the object can go away.
    sceneLoadedToken_ = world().sceneLoaded.add(
        [this](engine::Scene& scene, engine::LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
}

void GameManager::onDisable() {
    world().sceneLoaded.remove(sceneLoadedToken_);
    // 0 is also the field's initial value and means that no subscription is held.
    sceneLoadedToken_ = 0;
}

void GameManager::OnSceneLoaded(engine::Scene& /*scene*/, engine::LoadSceneMode /*mode*/) {
    // The opener the factory uses belongs to a scene, so it has to be brought up to date after a
    // load. Which scene was loaded, and how, makes no difference here.
    dialogs_.FollowLoadedScene();
}

// ---- Registrations ---------------------------------------------------------------------------------------

IStartupScene* GameManager::SplashScene() const {
    // Gives nullptr both when no scene is registered and when the registered one does not
    // implement IStartupScene.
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
// Tests the handle, not the raw pointer, which would stay non-null after its object was destroyed.
IPushMessaging* GameManager::FirebaseManager() const {
    return firebaseHandle ? firebaseManager : nullptr;
}

// The splash scene is not considered, so the result can be nullptr while only that one is
// registered. Callers have to check.
BaseGameScene* GameManager::CurrenetScene() const {
    if (auto* scene = chooseGameScene.get())
        return scene;
    if (auto* scene = mainMenuScene.get())
        return scene;
    return playGameScene.get();
}

// ---- Sound -----------------------------------------------------------------------------------------------

void GameManager::LoadSoundSetting() {
    // Sound is on until a choice is saved; after that, a stored value other than 1 means off.
    soundSetting = world().prefs().getInt(soundPref, 1) == 1;
}

void GameManager::SaveSoundSetting(bool enable) {
    soundSetting = enable;
    world().prefs().setInt(soundPref, enable ? 1 : 0);
    // Asks for the choice to be written out at once, which the counter setters below do not do.
    world().prefs().save();
}

// ---- Update detection ------------------------------------------------------------------------------------

int GameManager::GetVersionInNumber(const std::string& v) {
    if (v.empty())
        return 1;
    std::string digits;
    // Joining drops the dots, so different versions can meet: "1.1.0" and "11.0" both become
    // "110".
    for (const auto& part : MyClasses::MyUtilities::Split(v, '.'))
        digits += part;
    try {
        return static_cast<int>(MyClasses::MyUtilities::ParseInteger(digits, INT32_MIN, INT32_MAX));
    } catch (const std::exception&) {
        // A parse that throws gives 0, which differs from the 1 returned for an empty version.
        return 0;
    }
}

// An empty version counts as "1". The first differing part decides: for 2.0 against 1.9.9, 2 > 1
// gives true and the rest is not looked at.
bool GameManager::IsNewerVersion(const std::string& a, const std::string& b) {
    auto left = MyClasses::MyUtilities::Split(a.empty() ? "1" : a, '.');
    auto right = MyClasses::MyUtilities::Split(b.empty() ? "1" : b, '.');
    size_t count = std::max(left.size(), right.size());
    for (size_t i = 0; i < count; ++i) {
        // The shorter version is filled up with zeros, so 1.2 and 1.2.0 are equal and neither is
        // newer.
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
    // An equal or older running version leaves the stored one alone, so after going back from
    // 1.3.0 to 1.2.0 the stored value stays 1.3.0, and returning to 1.3.0 is not an update.
    if (!IsNewerVersion(current, last))
        return;
    // The joined numbers are only for the log; the decision above was made part by part.
    MyClasses::OstrineDebug::LogFormat("OSR",
                            "Current version is {0}, last version was {1}, game has just been updated ",
                            {GetVersionInNumber(current), GetVersionInNumber(last)});
    // Stored straight away, so the next start compares equal and the update is reported in this
    // run only. Whatever depends on the flag has to act before the app closes.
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

// The decision belongs to the prompts service, which is given this manager to work with. Without
// that service the answer is no.
bool GameManager::ShouldShowRateUsDialog(RateUsPlacement placement) const {
    auto* prompts = world().container().tryResolve<IEngagementPrompts>();
    return prompts && prompts->ShouldShowRateUsDialog(*this, placement);
}

Dialog2Buttons* GameManager::CreateRateUsDialog(TextAction onRateButtonClicked,
                                                TextAction onFeedbackButtonClicked,
                                                TextAction onCloseButtonClicked) {
    // Counted before the dialog is opened, so the attempt counts whatever the factory returns and
    // whichever button is pressed.
    SetRateUsCount(RateUsCount() + 1);
    HasShowedRateUsDialog = true;
    // The localized text is a pattern; the product name is filled in as its argument 0.
    std::string content =
        MyClasses::FormatText(text("_RATE_APP_CONTENT_ANDROID"), {world().application().info().productName});
    // Fields not named in a request keep their defaults. Those named must follow the order in
    // which the request type declares them, or the initializer does not compile.
    return dialogs_.OpenYesNo({.customData = R"({"negativeColor":"Blue"})",
                               .title = text("_RATE_APP_TITLE"),
                               .content = content,
                               .positiveButtonName = text("_RATE_APP_CONFIRM"),
                               .negativeButtonName = text("_RATE_APP_LEAVE_FEEDBACK"),
                               .onPositive = std::move(onRateButtonClicked),
                               .onNegative = std::move(onFeedbackButtonClicked),
                               .onClose = std::move(onCloseButtonClicked),
                               .showCloseButton = true,
                               .closeWithEscape = true});
}

void GameManager::OpenAppStore_Review(const std::string& /*data*/) {
    // Recorded when the store is opened, since nothing here learns whether a review was really
    // written.
    SetHasRated(true);
    // Has to run before openURL, which can send the app to the background. The cast gives nullptr
    // when no play scene is registered, and the step is then skipped.
    if (auto* play = dynamic_cast<IPlayGameScene*>(playGameScene.get()))
        play->SkipShowingAdOnResume();
    // The market scheme opens the store's page for this app's own package identifier on Android.
    world().application().openURL("market://details?id=" + world().application().info().identifier);
}

bool GameManager::ShouldShowSubscribeDialog() const {
    auto* prompts = world().container().tryResolve<IEngagementPrompts>();
    return prompts && prompts->ShouldShowSubscribeDialog(*this);
}

// Returns nullptr when there is no prompts service; neither callback is called in that case.
BaseGameDialog* GameManager::CreateSubscribeDialog(const std::string& customData,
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
    // The callbacks arrive by value and are moved into the request, so they must not be used here
    // afterwards.
    return dialogs_.OpenYesNo({.customData = customData,
                               .title = title,
                               .content = content,
                               .positiveButtonName = PositiveButtonName,
                               .negativeButtonName = NegativeButtonName,
                               .onPositive = std::move(onPositiveButtonClicked),
                               .onNegative = std::move(onNegativeButtonClicked),
                               .onClose = std::move(onCloseButtonClicked),
                               .showCloseButton = showCloseButton,
                               .closeWithEscape = closeWithEscape});
}

// The two-button form: the positive callback becomes "try again" and the negative one "cancel".
// The texts are left to the factory.
Dialog2Buttons* GameManager::CreateNoInternetDialog(const std::string& customData,
                                                    TextAction onPositiveButtonClicked,
                                                    TextAction onNegativeButtonClicked,
                                                    bool closeWithEscape) {
    return dialogs_.OpenNoInternet({.customData = customData,
                                    .onTryAgain = std::move(onPositiveButtonClicked),
                                    .onCancel = std::move(onNegativeButtonClicked),
                                    .closeWithEscape = closeWithEscape});
}

// The one-button form, chosen by passing a single callback. It is an ordinary confirmation with
// the no-internet texts, so the user can only try again.
DialogConfirmation* GameManager::CreateNoInternetDialog(TextAction confirmAction) {
    return dialogs_.OpenConfirmation({.title = text("_DIALOG_TITLE_NO_INTERNET"),
                                      .content = text("_DIALOG_CONTENT_NO_INTERNET"),
                                      .buttonName = text("_DIALOG_BUTTON_TRY_AGAIN"),
                                      .onConfirm = std::move(confirmAction),
                                      .logFailures = true});
}

// Differs from the two-button no-internet dialog by signInRequired. Mind the parameter order:
// customData comes after the callbacks here, but before them there.
Dialog2Buttons* GameManager::CreateNoInternetSignInRequiredDialog(TextAction onPositiveButtonClicked,
                                                                  TextAction onNegativeButtonClicked,
                                                                  const std::string& customData,
                                                                  bool closeWithEscape) {
    return dialogs_.OpenNoInternet({.customData = customData,
                                    .onTryAgain = std::move(onPositiveButtonClicked),
                                    .onCancel = std::move(onNegativeButtonClicked),
                                    .closeWithEscape = closeWithEscape,
                                    .signInRequired = true});
}

DialogLoading* GameManager::CreateLoadingDialog(const std::string& customData, const std::string& title,
                                                TextAction onCancelAction) {
    return dialogs_.OpenLoading(
        {.customData = customData, .title = title, .onCancel = std::move(onCancelAction)});
}

// The two overloads of this name are told apart by their argument count: five with a title and an
// anchor, four with showHeader.
DialogConfirmation* GameManager::CreateConfirmationDialog(const std::string& customData,
                                                          const std::string& title,
                                                          const std::string& content,
                                                          TextAction confirmAction,
                                                          engine::TextAnchor contentAnchor) {
    return dialogs_.OpenConfirmation({.customData = customData,
                                      .title = title,
                                      .content = content,
                                      .contentAnchor = contentAnchor,
                                      .onConfirm = std::move(confirmAction),
                                      .logFailures = true});
}

// The only confirmation here with a close button, and so with a separate callback for closing.
// Unlike the titled form above, it does not ask for failures to be logged.
DialogConfirmation* GameManager::CreateConfirmationDialogWithCloseButton(const std::string& customData,
                                                                         const std::string& title,
                                                                         const std::string& content,
                                                                         TextAction confirmAction,
                                                                         TextAction closeAction) {
    return dialogs_.OpenConfirmation({.customData = customData,
                                      .title = title,
                                      .content = content,
                                      .onConfirm = std::move(confirmAction),
                                      .onClose = std::move(closeAction),
                                      .showCloseButton = true});
}

// No title is passed, so the request's default title applies even when showHeader is true.
DialogConfirmation* GameManager::CreateConfirmationDialog(const std::string& customData,
                                                          const std::string& content, bool showHeader,
                                                          TextAction confirmAction) {
    return dialogs_.OpenConfirmation({.customData = customData,
                                      .content = content,
                                      .onConfirm = std::move(confirmAction),
                                      .showHeader = showHeader});
}

void GameManager::CreateEnableGameCenterDialog() {
    // A loading dialog still on show is finished first, so that it does not stay up together with
    // the notice. Clearing the shared reference keeps later flows from finishing the same dialog
    // again. This happens even if the notice is already open.
    if (auto* loading = mLoadingDialog().get()) {
        loading->FinishedLoading("");
        mLoadingDialog().reset();
    }
    // At most one notice at a time: repeated calls while it is on show open nothing new.
    if (dialogCheckingCallbackGameCenter())
        return;
    // Kept in the per-world run state, because the check above relies on it to find the open
    // notice.
    dialogCheckingCallbackGameCenter() =
        dialogs_.OpenConfirmation({.title = text("_SIGN_IN_APPLE_ID"),
                                   .content = text("_NOT_ENABLE_GAMECENTER_ON_DEVICE_SETTINGS"),
                                   .contentAnchor = engine::TextAnchor::UpperCenter,
                                   .logFailures = true});
}

// ---- Odds and ends ---------------------------------------------------------------------------------------

// The addresses of the device's own interfaces, read locally: nothing is asked of a name server.
std::string GameManager::getIP() const {
    // getifaddrs allocates the list and this function owns it, so each path after a successful
    // call has to reach freeifaddrs.
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return "";
    std::string last;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface may have no address at all, so the pointer is tested before its family is
        // read. Only IPv4 entries pass, which makes the cast to sockaddr_in below valid.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        // INET_ADDRSTRLEN is 16: room for the longest dotted form, 15 characters, and the closing
        // zero.
        char buffer[INET_ADDRSTRLEN] = {};
        auto* address = reinterpret_cast<sockaddr_in*>(entry->ifa_addr);
        // Each address that converts replaces the one before, so the last in the list wins. A
        // failed conversion keeps the earlier result.
        if (inet_ntop(AF_INET, &address->sin_addr, buffer, sizeof buffer))
            last = buffer;
    }
    // The result is a string of its own, so it stays valid after the list is freed.
    freeifaddrs(list);
    return last;
}

// Without an account service the answer is false. The sign-in state is looked at only once the
// account is known to be under age.
bool GameManager::checkUnderAgeNNotSignInGG() const {
    auto* accounts = world().container().tryResolve<IAccountState>();
    return accounts && accounts->IsUnderAge() && !GameConfigs::isSignInGG();
}

}  // namespace app
