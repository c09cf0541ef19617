/*
 * Runs the settings list: which rows appear, what their labels say and what each button does.
 * Preconfigure picks the rows and start() then hides buttons by age and country and closes up the
 * rows left empty. While the dialog is open, OnUpdateDialog scrolls the list to its start once and
 * refreshes the cloud and sound labels at intervals. Buttons either change a setting in place or
 * open another dialog from a template; those that need the network show a notice with a retry when
 * offline.
 */
#include "menus/DialogSettings.h"

#include <algorithm>
#include <cctype>

#include "account/AccountManager.h"
#include "account/ServicesManager.h"
#include "app/DialogOpener.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "app/IMenuNavigation.h"
#include "app/NetworkManager.h"
#include "consent/UserAge.h"
#include "engagement/notifications/FirebaseManager.h"
#include "engagement/notifications/PushNotificationManager.h"
#include "engagement/web/WebviewManager.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "input/runtime/GameInputController.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/OstrineDebug.h"
#include "toolkit/ui/MyUIScrollView.h"

namespace menus {

namespace {

std::string text(const char* key) {
    return MyClasses::MyLocalizationManager::LoadKey(key);
}

// Without a network manager the answer is offline.
bool online() {
    auto* network = app::NetworkManager::Instance();
    return network && network->IsConnect();
}

// Accepts null, so start() can go through buttons that a template leaves out.
void show(engine::SceneObject* o, bool visible) {
    if (o)
        o->setActive(visible);
}

}  // namespace

// Rows are matched by position: child v of the group is the row for the SettingsType with value v,
// so the children's order must follow the enum. No list at all shows the rows, an empty list hides
// them, and CloudSave is hidden even when listed. The scene and the music are stored first,
// because OnClickSound needs them even if there is no group.
void DialogSettings::Preconfigure(app::BaseGameScene* scene, std::shared_ptr<engine::AudioClip> music,
                                  const std::string& /*title*/,
                                  const std::optional<std::vector<SettingsType>>& rows) {
    mCurScene = scene;
    mCurAudioClip = std::move(music);
    auto* group = mGroupButton.get();
    if (!group)
        return;
    // SendMessage is the last value looked at. A group with fewer children ends the loop early,
    // and children beyond that value keep their state.
    for (int v = 0; v <= static_cast<int>(SettingsType::SendMessage); ++v) {
        if (static_cast<size_t>(v) >= group->childCount())
            break;
        engine::SceneObject& row = *group->child(static_cast<size_t>(v));
        auto type = static_cast<SettingsType>(v);
        bool listed = !rows || std::find(rows->begin(), rows->end(), type) != rows->end();
        row.setActive(listed && type != SettingsType::CloudSave);
    }
}

void DialogSettings::SetCapitalLabel(engine::SceneObject* button) {
    auto* label = button ? button->getComponentInChildren<engine::Text>(true) : nullptr;
    if (!label)
        return;
    std::string capitals = label->text();
    // Only the ASCII letters: a byte of a longer UTF-8 character is never changed.
    std::transform(capitals.begin(), capitals.end(), capitals.begin(), [](unsigned char c) {
        return c < 0x80 ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
    });
    label->setText(capitals);
}

void DialogSettings::start() {
    BaseGameDialog::start();
    // Read once and used for the whole method: an under-age player gets neither the mBtnGooglePlus
    // button nor the notification button.
    const bool underAge = consent::IsUnderAge();
    show(mBtnGooglePlus.get(), !underAge);
    show(mBtnGameCenter.get(), false);
    // The first selection goes to this button only when it is visible, so that the focus never
    // starts on a hidden one.
    if (auto* events = engine::EventSystem::current(world()); events && mBtnGooglePlus && !underAge)
        events->setSelectedGameObject(mBtnGooglePlus.get());
    show(mBtnControlSettings.get(), true);
    show(mBtnGameVersion.get(), false);
    // Exactly one of the two is offered: changing the age for an under-age player or a COPPA
    // country, withdrawing consent otherwise. Only the one shown has its label put in capitals.
    const bool ageButton =
        underAge || app::GameConfigs::eCountryType() == app::GameConfigs::TYPE_COUNTRY_INDEX::coppa;
    show(mBtnEditAge.get(), ageButton);
    show(mBtnWithdrawConsent.get(), !ageButton);
    SetCapitalLabel(ageButton ? mBtnEditAge.get() : mBtnWithdrawConsent.get());
    // The web view's container is in the scene and not in the template, so it is found by name;
    // OnClickSendMessage uses it later.
    if (!mWebviewVantor)
        if (auto* canvas = world().find("Canvas"))
            if (auto* container = canvas->findChild("WebviewVantor")) {
                mWebviewVantor = container;
                if (auto* page = container->findChild("NewsWebview"))
                    mWebviewRectTrans = engine::RectTransform::find(*page);
                mIconLoading = container->findChild("IconLoading");
                show(mIconLoading.get(), false);
            }
    show(mBtnGraphicSettings.get(), true);
    show(mBtnFilter.get(), false);
    if (underAge)
        show(mBtnNotification.get(), false);
    else
        ShowNotificationLabel();
    show(mBtnInvite.get(), false);
    // A row whose button is hidden would leave a hole in the list.
    if (auto* group = mGroupButton.get())
        for (auto* row : group->children()) {
            // This has to follow the show calls above, as it judges by their result. It only turns
            // rows off, so a row hidden by Preconfigure stays hidden, and a row with no children
            // at all is left alone.
            auto items = row->children();
            if (row->activeSelf() && !items.empty() &&
                std::none_of(items.begin(), items.end(),
                             [](engine::SceneObject* o) { return o->activeSelf(); }))
                row->setActive(false);
        }
}

void DialogSettings::ShowNotificationLabel() {
    if (auto* label = mTxtNotification.get())
        label->setText(text(engagement::PushNotificationManager::IsNotificationEnabled()
                                ? "_SETTINGS_NOTIFICATION_ON"
                                : "_SETTINGS_NOTIFICATION_OFF"));
}

// Each enabling starts both timers anew, so the list scrolls to its start again after the dialog
// has been hidden and shown.
void DialogSettings::onEnable() {
    BaseGameDialog::onEnable();
    if (!mplayerCtrl)
        mplayerCtrl = world().findObjectOfType<engine::VideoPlayer>();
    _Refresh();
    mTimeScroll = kScrollDelay;
    mTimeRefresh = kRefreshSeconds;
}

// The cloud label says "on" only when an account manager exists, the player is signed in and cloud
// saving is enabled; if one of these is missing it says "off".
void DialogSettings::_Refresh() {
    auto* accounts = account::AccountManager::Instance();
    if (auto* label = mTxtCloud.get())
        label->setText(text(accounts && accounts->IsAuthenticated() && accounts->IsCloudSave()
                                ? "_SETTINGS_CLOUD_ON"
                                : "_SETTINGS_CLOUD_OFF"));
    if (auto* label = mTxtSound.get())
        label->setText(text(SoundEnabled() ? "_SETTINGS_MUSIC_ON" : "_SETTINGS_MUSIC_OFF"));
}

void DialogSettings::OnUpdateDialog() {
    // Done on the first update only. The flag is set even when there is no current navigation, so
    // the call is not tried again.
    if (!issetnavigation) {
        issetnavigation = true;
        if (auto* navigation = app::IMenuNavigation::Current())
            navigation->SetNewStateName(&object());
    }
    const float dt = world().time().deltaTime;
    // A one-shot timer: once it reaches zero or less this test fails, until onEnable sets the
    // delay again.
    if (mTimeScroll > 0) {
        mTimeScroll -= dt;
        if (mTimeScroll <= 0)
            if (auto* scroll = mScrollView.get())
                scroll->MoveToStart(kScrollSeconds);
    }
    mTimeRefresh -= dt;
    if (mTimeRefresh <= 0) {
        // Set back to the full interval, not added to, so a long frame causes one refresh and not
        // several in a row. The repeated refresh lets the labels follow a sign-in or a sound
        // change made elsewhere.
        mTimeRefresh = kRefreshSeconds;
        _Refresh();
    }
}

// Gives null when the game manager or its opener is missing, so a caller that uses the dialog must
// check it.
app::BaseGameDialog* DialogSettings::Open(const std::string& dialogTemplate) {
    app::GameManager* manager = GameManager();
    app::DialogOpener* opener = manager ? manager->DIALOG_OPENER() : nullptr;
    return opener ? opener->OpenDialog(dialogTemplate, "") : nullptr;
}

// Keeps the retry in the network manager for the notice's button to run. signInRequired is passed
// on twice, as the custom data "SignInFB" and as a flag of its own. Without a network or game
// manager nothing happens.
void DialogSettings::ShowConnectionError(std::function<void(bool)> retry, bool signInRequired) {
    auto* network = app::NetworkManager::Instance();
    auto* manager = GameManager();
    if (!network || !manager)
        return;
    network->onRetryCallback = std::move(retry);
    manager->Dialogs().OpenNoInternet({
        .customData = signInRequired ? "SignInFB" : "",
        .onTryAgain =
            [](const std::string& data) {
                // The manager is looked up at the press and not captured, since the notice may
                // stay open for long.
                if (auto* net = app::NetworkManager::Instance())
                    net->OnConnectionRetry(data);
            },
        .closeWithEscape = true,
        .signInRequired = signInRequired,
    });
}

void DialogSettings::OnClickClose() {
    OnCloseClicked(std::vector<std::string>{"true", "Settings", BUTTON_ACTION_CLOSE});
}

// Saves the new setting first, then applies it to what is playing now: the scene's music and the
// video's audio track. The label comes last because _Refresh reads the setting back.
void DialogSettings::OnClickSound() {
    auto* manager = GameManager();
    if (!manager)
        return;
    const bool on = !manager->SOUND_ENABLE();
    manager->SaveSoundSetting(on);
    if (auto* scene = mCurScene.get()) {
        if (!on)
            scene->StopMusic();
        else if (mCurAudioClip)
            scene->PlayMusic(mCurAudioClip);
    }
    if (auto* video = mplayerCtrl.get())
        video->setDirectAudioMute(0, !on);
    _Refresh();
}

void DialogSettings::OnButtonGraphicsSettingsPressed() {
    Open(graphicsTemplate);
}

// The input mode is read at the press, so a player who has switched from touch to a controller
// gets the mapping dialog.
void DialogSettings::OnClickControl() {
    using Mode = input::GameInputController::InputMode;
    bool touch = input::GameInputController::currentInputMode() == Mode::TOUCH;
    Open(touch ? touchControlsTemplate : controllerMappingTemplate);
}

// The setting is stored first, since ShowNotificationLabel reads it back. Switching off clears the
// token and drops the subscriptions too; without a messaging service only the setting and its
// label change.
void DialogSettings::OnNotificationTogglePressed() {
    const bool on = !engagement::PushNotificationManager::IsNotificationEnabled();
    engagement::PushNotificationManager::SetIsNotificationEnabled(on);
    if (auto* messaging = world().container().tryResolve<engagement::FirebaseManager>()) {
        if (on) {
            messaging->SetToken();
        } else {
            messaging->ClearToken();
            messaging->UnsubscribeAll();
        }
    }
    ShowNotificationLabel();
}

// Passes itself as the retry. The bool is ignored and the connection is checked afresh, so a
// failed retry shows the notice again.
void DialogSettings::OnClickInformation(bool /*unused*/) {
    if (online())
        Open(informationTemplate);
    else
        ShowConnectionError(engine::bindRef(this, &DialogSettings::OnClickInformation));
}

// Opens the contact page in the web view, not sendMessageTemplate. Offline it shows the notice,
// and when online without a web view manager it plays only the sound.
void DialogSettings::OnClickSendMessage(bool /*unused*/) {
    auto* pages = world().container().tryResolve<engagement::WebviewManager>();
    if (online() && pages) {
        // Stays a zero rectangle if the container, the page area or the canvas is missing; the
        // page is requested all the same.
        engine::Rect area{};
        if (auto* container = mWebviewVantor.get()) {
            container->setAsLastSibling();
            container->setActive(true);
            auto* canvas = container->getComponentInParent<engine::Canvas>();
            if (auto* rect = mWebviewRectTrans.get(); rect && canvas)
                area = canvas->worldToScreen(rect->worldRect());
        }
        // Takes over the manager's single icon callback, which the information dialog also claims
        // when it opens.
        pages->onEnableIconLoading = engine::bindRef(this, &DialogSettings::OnEnableIconLoading);
        pages->Show(pages->LinkContact(),
                    {.area = area, .showTopBar = true, .hideBannerOnOpen = false, .showBannerOnClose = false},
                    engine::bindRef(this, &DialogSettings::OnCloseWebview));
        show(mIconLoading.get(), true);
    } else if (!online()) {
        ShowConnectionError(engine::bindRef(this, &DialogSettings::OnClickSendMessage));
    }
    PlayInterfaceSound(app::SFX_ID::OPEN);
}

// Hides the container and the icon together, as the page may be closed while it is still loading.
void DialogSettings::OnCloseWebview() {
    show(mWebviewVantor.get(), false);
    show(mIconLoading.get(), false);
    PlayInterfaceSound(app::SFX_ID::CLOSE);
}

void DialogSettings::OnEnableIconLoading(bool status) {
    show(mIconLoading.get(), status);
}

// With both flags off, neither the device's back button nor an indirect close can dismiss the age
// dialog. Open may give null, hence the check.
void DialogSettings::OnClickChangeAge() {
    if (auto* dialog = Open(ageGateTemplate)) {
        dialog->SetCanBeClosedByPhysicalBackBtn(false);
        dialog->SetCanBeClosedIndirectly(false);
    }
}

void DialogSettings::OnClickWithdrawConsent() {
    if (auto* dialog = Open(withdrawConsentTemplate)) {
        dialog->SetCanBeClosedByPhysicalBackBtn(false);
        dialog->SetCanBeClosedIndirectly(false);
    }
}

// The address comes from the settings and kShopFragment is added to it. With no address set, a
// warning is logged and no browser opens, though the sound still plays.
void DialogSettings::OnClickVantorShopButton() {
    const std::string shop = world().settings().get(kShopSetting, "");
    if (shop.empty())
        MyClasses::OstrineDebug::LogWarning("OSR", "no shop address is set (shop.address)");
    else
        world().application().openURL(shop + kShopFragment);
    PlayInterfaceSound(app::SFX_ID::OPEN);
}

// The offline notice is marked as needing a sign-in. When online, the handler is called only if
// one was set, and it gets this dialog's object name.
void DialogSettings::OnClickInvite(bool /*unused*/) {
    if (!online())
        ShowConnectionError(engine::bindRef(this, &DialogSettings::OnClickInvite), true);
    else if (onBtnFBInvitedClicked)
        onBtnFBInvitedClicked(object().name());
    PlayInterfaceSound(app::SFX_ID::OPEN);
}

void DialogSettings::OnClickCloud() {
    auto* services = account::ServicesManager::Instance();
    if (!online()) {
        // The retry is deliberately empty: it replaces one left by another button, and after
        // reconnecting the player presses the cloud button again.
        ShowConnectionError([](bool) {}, true);
        return;
    }
    if (services)
        services->ShowRequiredSignIn();
}

void DialogSettings::OnGameVersionButtonSelected() {
    Open(gameVersionTemplate);
}

// The strings are what templates use to fill fields and bind buttons, so a changed name breaks the
// templates that hold the old one. The web view members are left out because start() finds them in
// the scene.
void DialogSettings::RegisterTemplateType() {
    engine::ComponentTypes::define<DialogSettings>("DialogSettings")
        .inherits<app::BaseGameDialog>()
        .field("touchControlsTemplate", &DialogSettings::touchControlsTemplate)
        .field("controllerMappingTemplate", &DialogSettings::controllerMappingTemplate)
        .field("informationTemplate", &DialogSettings::informationTemplate)
        .field("sendMessageTemplate", &DialogSettings::sendMessageTemplate)
        .field("graphicsTemplate", &DialogSettings::graphicsTemplate)
        .field("gameVersionTemplate", &DialogSettings::gameVersionTemplate)
        .field("ageGateTemplate", &DialogSettings::ageGateTemplate)
        .field("withdrawConsentTemplate", &DialogSettings::withdrawConsentTemplate)
        .field("mBtnGooglePlus", &DialogSettings::mBtnGooglePlus)
        .field("mBtnGameCenter", &DialogSettings::mBtnGameCenter)
        .field("mBtnControlSettings", &DialogSettings::mBtnControlSettings)
        .field("mBtnGraphicSettings", &DialogSettings::mBtnGraphicSettings)
        .field("mBtnFilter", &DialogSettings::mBtnFilter)
        .field("mBtnEditAge", &DialogSettings::mBtnEditAge)
        .field("mBtnGameVersion", &DialogSettings::mBtnGameVersion)
        .field("mBtnInvite", &DialogSettings::mBtnInvite)
        .field("mBtnSendMessage", &DialogSettings::mBtnSendMessage)
        .field("mBtnInformation", &DialogSettings::mBtnInformation)
        .field("mBtnNotification", &DialogSettings::mBtnNotification)
        .field("mBtnWithdrawConsent", &DialogSettings::mBtnWithdrawConsent)
        .field("mScrollView", &DialogSettings::mScrollView)
        .field("mGroupButton", &DialogSettings::mGroupButton)
        .field("mTxtCloud", &DialogSettings::mTxtCloud)
        .field("mTxtSound", &DialogSettings::mTxtSound)
        .field("mTxtGraphicFilter", &DialogSettings::mTxtGraphicFilter)
        .field("mTxtNotification", &DialogSettings::mTxtNotification)
        .method("_Refresh", &DialogSettings::_Refresh)
        .method("OnClickClose", &DialogSettings::OnClickClose)
        .method("OnClickSound", &DialogSettings::OnClickSound)
        .method("OnButtonGraphicsSettingsPressed", &DialogSettings::OnButtonGraphicsSettingsPressed)
        .method("OnClickControl", &DialogSettings::OnClickControl)
        .method("OnNotificationTogglePressed", &DialogSettings::OnNotificationTogglePressed)
        .method("OnClickInformation", &DialogSettings::OnClickInformation)
        .method("OnClickSendMessage", &DialogSettings::OnClickSendMessage)
        .method("OnClickChangeAge", &DialogSettings::OnClickChangeAge)
        .method("OnClickWithdrawConsent", &DialogSettings::OnClickWithdrawConsent)
        .method("OnClickVantorShopButton", &DialogSettings::OnClickVantorShopButton)
        .method("OnClickInvite", &DialogSettings::OnClickInvite)
        .method("OnClickCloud", &DialogSettings::OnClickCloud)
        .method("OnGameVersionButtonSelected", &DialogSettings::OnGameVersionButtonSelected);
}

}  // namespace menus
