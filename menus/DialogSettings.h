#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/BaseGameDialog.h"
#include "app/EnumCollection.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class RectTransform;
class Text;
class VideoPlayer;
}  // namespace engine

namespace MyClasses {
class MyUIScrollView;
}

namespace menus {

// The settings dialog, opened by the main menu with every row and by the pause menu with its own. The row
// of SettingsType value v is child v of the row group; a row shows when the opener's list holds it (all
// rows without a list), the cloud-save row never. On its first frame it sets the named buttons: the
// platform sign-in unless the user is under age, the controls and graphics rows, the notification row
// unless under age, and the age change (under age, or a coppa country) or else the consent withdrawal.
// Its labels are refreshed every second.
class DialogSettings : public app::BaseGameDialog {
  public:
    using SettingsType = app::EnumCollection::SettingsType;

    static constexpr float kScrollDelay = 0.1f;
    static constexpr float kRefreshSeconds = 1.0f;
    static constexpr float kScrollSeconds = 0.2f;
    static constexpr const char* kShopSetting = "shop.address";
    static constexpr const char* kShopFragment =
        "#utm_source=VANTOR&utm_medium=Banner&utm_campaign=velmora&utm_content=vantorshop";

    std::string touchControlsTemplate = "Templates/Dialogs/DialogControls";
    std::string controllerMappingTemplate = "Templates/Dialogs/DialogControllerMapping";
    std::string informationTemplate = "Templates/Menus/DialogInformation";
    std::string sendMessageTemplate = "Templates/Menus/DialogSendMessage";
    std::string graphicsTemplate = "Templates/Menus/DialogGraphicsSettings";
    std::string gameVersionTemplate = "Templates/Menus/DialogSelectGameVersion";
    std::string ageGateTemplate = "Templates/Dialogs/Consent/DialogAgeGate";
    std::string withdrawConsentTemplate = "Templates/Dialogs/Consent/DialogWithdrawConsent";

    engine::Ref<engine::SceneObject> mBtnGooglePlus, mBtnGameCenter, mBtnControlSettings, mBtnGraphicSettings,
        mBtnFilter, mBtnEditAge, mBtnGameVersion, mBtnInvite, mBtnSendMessage, mBtnInformation,
        mBtnNotification, mBtnWithdrawConsent;
    engine::Ref<engine::SceneObject> mWebviewVantor;
    engine::Ref<engine::RectTransform> mWebviewRectTrans;
    engine::Ref<engine::SceneObject> mIconLoading;
    engine::Ref<MyClasses::MyUIScrollView> mScrollView;
    engine::Ref<engine::SceneObject> mGroupButton;
    engine::Ref<engine::Text> mTxtCloud, mTxtSound, mTxtGraphicFilter, mTxtNotification;
    // The invite listener, run by the invite row with the dialog's name.
    std::function<void(const std::string&)> onBtnFBInvitedClicked;
    engine::Ref<engine::VideoPlayer> mplayerCtrl;
    float mTimeScroll = kScrollDelay;
    float mTimeRefresh = kRefreshSeconds;
    bool issetnavigation = false;

    // Stores the scene and its music, and shows the rows of the list (every row with none).
    void Preconfigure(app::BaseGameScene* scene, std::shared_ptr<engine::AudioClip> music,
                      const std::string& title, const std::optional<std::vector<SettingsType>>& rows);

    app::BaseGameScene* OwnerScene() const { return mCurScene.get(); }

    void _Refresh();
    void OnClickClose();
    void OnClickSound();
    void OnButtonGraphicsSettingsPressed();
    // The controls row: the touch controls' help page while the touch screen is the input, the
    // controller mapping dialog while a hardware controller is.
    void OnClickControl();
    void OnNotificationTogglePressed();
    void OnClickInformation(bool unused);
    void OnClickSendMessage(bool unused);
    void OnCloseWebview();
    void OnEnableIconLoading(bool status);
    void OnClickChangeAge();
    void OnClickWithdrawConsent();
    void OnClickVantorShopButton();
    void OnClickInvite(bool unused);
    void OnClickCloud();
    void OnGameVersionButtonSelected();

    void onEnable() override;
    void start() override;
    void OnUpdateDialog() override;

    static void RegisterTemplateType();

  private:
    app::BaseGameDialog* Open(const std::string& dialogTemplate);
    // Offline: the no-internet dialog whose retry probes the connection, then runs retry.
    void ShowConnectionError(std::function<void(bool)> retry, bool signInRequired = false);
    void ShowNotificationLabel();
    static void SetCapitalLabel(engine::SceneObject* button);

    engine::Ref<app::BaseGameScene> mCurScene;
    std::shared_ptr<engine::AudioClip> mCurAudioClip;
};

}  // namespace menus
