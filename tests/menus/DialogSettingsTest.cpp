// The settings dialog from the main menu: its rows by the opener's list, the named buttons by age and
// country class, the music row, and its small dialogs (graphics, credits).
#include <algorithm>

#include "app/DialogOpener.h"
#include "app/EventManager.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "emulation/GraphicFilter.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "menus/CreditAutoScroll.h"
#include "menus/DialogCredit.h"
#include "menus/DialogGraphicsSettings.h"
#include "menus/DialogSettings.h"
#include "tests/menus/MenuFixture.h"

namespace menus_test {
namespace {

using SettingsType = app::EnumCollection::SettingsType;

// Opens the settings dialog over the main menu and reads which rows and buttons show. Tests that
// need several cases build one of these per case, so no dialog or setting carries over within the
// loop.
class SettingsFixture : public MenuFixture {
  public:
    // No list and an empty list differ: nullopt gives the default rows, an empty vector gives
    // none. The result is null when the opener returns something other than a settings dialog.
    menus::DialogSettings* open(std::optional<std::vector<SettingsType>> rows = std::nullopt) {
        auto* opener = games().DIALOG_OPENER();
        auto* dialog =
            dynamic_cast<menus::DialogSettings*>(opener->OpenDialog("Templates/Menus/DialogSettings", ""));
        if (!dialog)
            return nullptr;
        // The rows are configured before the first frame runs, and the three frames then let the
        // dialog settle before a test looks at it.
        dialog->Preconfigure(menu, nullptr, "", rows);
        t.frames(3);
        return dialog;
    }
    // The enum value is used as the child index, so the order of the children under mGroupButton
    // has to match the order of SettingsType. A row moved in the template without the enum would
    // be checked under the wrong type.
    static bool rowShown(menus::DialogSettings& d, SettingsType type) {
        return d.mGroupButton->child(static_cast<size_t>(type))->activeSelf();
    }
    // Unlike the row check, this also needs every parent to be active, so a button inside a hidden
    // row counts as hidden.
    static bool shown(const engine::Ref<engine::SceneObject>& button) { return button->activeInHierarchy(); }
};

TEST(SettingsRows, TheListDecidesTheRowsAndCloudSaveNeverShows) {
    struct Row {
        const char* name;
        std::optional<std::vector<SettingsType>> list;
        std::vector<SettingsType> shown;
    };
    // This list asks for GameCenter and Invite too, yet the expected rows leave both out: being
    // listed is not enough for those two.
    const std::vector<SettingsType> pause{SettingsType::GameCenter, SettingsType::GooglePlus,
                                          SettingsType::Invite, SettingsType::Music,
                                          SettingsType::ControlSettings};
    for (const Row& row : {
             Row{"no list: every row",
                 std::nullopt,
                 {SettingsType::GooglePlus, SettingsType::Music, SettingsType::GraphicSetting,
                  SettingsType::ControlSettings, SettingsType::Notification, SettingsType::Information,
                  SettingsType::SendMessage}},
             Row{"the pause menu's",
                 pause,
                 {SettingsType::GooglePlus, SettingsType::Music, SettingsType::ControlSettings}},
             Row{"empty: none", std::vector<SettingsType>{}, {}},
             Row{"cloud save asked for",
                 std::vector<SettingsType>{SettingsType::CloudSave, SettingsType::Music},
                 {SettingsType::Music}},
         }) {
        SCOPED_TRACE(row.name);
        SettingsFixture f;
        f.enterMenu();
        auto* dialog = f.open(row.list);
        ASSERT_TRUE(dialog);
        // Walks the enum by value up to SendMessage, checking hidden rows as well as shown ones. A
        // type added after SendMessage would not be covered until this bound moves.
        for (int v = 0; v <= static_cast<int>(SettingsType::SendMessage); ++v) {
            auto type = static_cast<SettingsType>(v);
            bool expected = std::find(row.shown.begin(), row.shown.end(), type) != row.shown.end();
            EXPECT_EQ(SettingsFixture::rowShown(*dialog, type), expected) << "row " << v;
        }
        // The buttons outside the rows come whatever the list.
        EXPECT_TRUE(SettingsFixture::shown(dialog->mBtnWithdrawConsent));
    }
}

TEST(SettingsButtons, AgeAndCountryClassChooseTheNamedButtons) {
    using Type = app::GameConfigs::TYPE_COUNTRY_INDEX;
    struct Row {
        const char* name;
        int age;
        Type country;
        bool signIn, notification, changeAge;
    };
    // An age of 9 hides sign-in and notifications, while -1, no age entered, keeps them as for an
    // adult. Changing the age is offered to the under-age player and also in a coppa country, even
    // at 30.
    for (Row row : {Row{"under age", 9, Type::consent, false, false, true},
                    Row{"adult, consent country", 30, Type::consent, true, true, false},
                    Row{"adult, legal country", 30, Type::legal, true, true, false},
                    Row{"adult, coppa country", 30, Type::coppa, true, true, true},
                    Row{"no age", -1, Type::rest, true, true, false}}) {
        SCOPED_TRACE(row.name);
        SettingsFixture f;
        f.enterMenu();
        // Country class and age are set after the menu is up but before the dialog opens, because
        // the dialog chooses its buttons from them.
        app::GameConfigs::eCountryType() = row.country;
        f.accounts().SetUserAge(row.age);
        auto* dialog = f.open();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(SettingsFixture::shown(dialog->mBtnGooglePlus), row.signIn);
        EXPECT_EQ(SettingsFixture::shown(dialog->mBtnNotification), row.notification);
        EXPECT_EQ(SettingsFixture::shown(dialog->mBtnEditAge), row.changeAge);
        // The age and withdrawal buttons exclude each other: exactly one of them shows in each
        // row.
        EXPECT_EQ(SettingsFixture::shown(dialog->mBtnWithdrawConsent), !row.changeAge);
        // These four stay hidden for every age and country in the table.
        EXPECT_FALSE(SettingsFixture::shown(dialog->mBtnGameCenter));
        EXPECT_FALSE(SettingsFixture::shown(dialog->mBtnFilter));
        EXPECT_FALSE(SettingsFixture::shown(dialog->mBtnGameVersion));
        EXPECT_FALSE(SettingsFixture::shown(dialog->mBtnInvite));
    }
}

TEST(SettingsMusic, TheMusicRowFlipsTheSoundAndTheVideosAudio) {
    for (bool withClip : {false, true}) {
        SCOPED_TRACE(withClip ? "with a music clip" : "without one");
        SettingsFixture f;
        f.enterMenu();
        // The player exists before the music row is pressed, so the press has a video whose sound
        // it can mute.
        auto& video = engine::SceneObject::create("Video").addComponent<engine::VideoPlayer>();
        auto* dialog = f.open();
        ASSERT_TRUE(dialog);
        // A second Preconfigure hands over a clip of 64 silent samples. The press must give the
        // same result whether or not the menu has music of its own.
        if (withClip)
            dialog->Preconfigure(
                f.menu, std::make_shared<engine::AudioClip>("menu", 1, 44100, std::vector<float>(64, 0.0f)),
                "", std::nullopt);
        ASSERT_TRUE(f.games().SOUND_ENABLE());
        dialog->OnClickSound();
        EXPECT_FALSE(f.games().SOUND_ENABLE());
        // No frame runs between the press and this check, so the mute has to happen inside
        // OnClickSound and not in a later update.
        EXPECT_TRUE(video.getDirectAudioMute(0)) << "muted at once";
        EXPECT_EQ(dialog->mTxtSound->text(), text("_SETTINGS_MUSIC_OFF"));
        dialog->OnClickSound();
        EXPECT_TRUE(f.games().SOUND_ENABLE());
        EXPECT_FALSE(video.getDirectAudioMute(0));
        EXPECT_EQ(dialog->mTxtSound->text(), text("_SETTINGS_MUSIC_ON"));
        // Two presses end where they began, with 1 stored. The default of -1 would show that
        // nothing had been saved.
        EXPECT_EQ(f.world().prefs().getInt("SoundSetting", -1), 1);
    }
}

TEST(GraphicsDialog, TheFilterGoesRoundAndEachPressIsAnnounced) {
    using menus::DialogGraphicsSettings;
    // The filters form a ring, 0 to 1 to 2 and back to 0. Values outside it, above or below, also
    // lead to 0, so a bad stored value is mended by one press.
    EXPECT_EQ(DialogGraphicsSettings::NextFilter(0), 1);
    EXPECT_EQ(DialogGraphicsSettings::NextFilter(1), 2);
    EXPECT_EQ(DialogGraphicsSettings::NextFilter(2), 0);
    EXPECT_EQ(DialogGraphicsSettings::NextFilter(7), 0);
    EXPECT_EQ(DialogGraphicsSettings::NextFilter(-3), 0);

    SettingsFixture f;
    f.enterMenu();
    int changes = 0;
    MyClasses::Delegate<> counter(&changes, "count", [&changes] { ++changes; });
    app::EventManager::StartListening("ChangeFilter", counter);
    // The out-of-range value is stored before the dialog opens, so the dialog has to cope with it
    // on its first display.
    f.world().prefs().setInt(app::GameConfigs::KEY_FILTER_MODE, 7);
    auto* dialog = dynamic_cast<DialogGraphicsSettings*>(
        f.games().DIALOG_OPENER()->OpenDialog("Templates/Menus/DialogGraphicsSettings", ""));
    ASSERT_TRUE(dialog);
    f.t.frames(2);
    EXPECT_EQ(dialog->mTxtGraphicFilter->text(), text("_SETTINGS_FILTER_CLASSIC")) << "7 shows as classic";
    // From 7 the first press gives 0, classic, so the label stays the same although the setting
    // changes. The next two give 1 and 2, which accounts for three announcements and a stored
    // value of 2.
    for (const char* key :
         {"_SETTINGS_FILTER_CLASSIC", "_SETTINGS_FILTER_SMOOTH", "_SETTINGS_FILTER_SCANLINES"}) {
        SCOPED_TRACE(key);
        dialog->OnFilterOptionPressed();
        EXPECT_EQ(dialog->mTxtGraphicFilter->text(), text(key));
    }
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(f.world().prefs().getInt(app::GameConfigs::KEY_FILTER_MODE, -1), 2);
    // The delegate refers to the local counter, so it has to be removed before the test returns.
    app::EventManager::StopListening("ChangeFilter", counter);

    // The switch is read first instead of assumed, so the test holds from either starting value;
    // the expected label is the opposite of what was read.
    const bool before = emulation::GraphicFilterS::isUsePixelPerfect();
    dialog->OnPixelPerfectPressed();
    EXPECT_NE(emulation::GraphicFilterS::isUsePixelPerfect(), before);
    EXPECT_EQ(dialog->mTxtPixelPerfect->text(),
              text(before ? "_SETTINGS_PIXEL_PERFECT_OFF" : "_SETTINGS_PIXEL_PERFECT_ON"));
}

TEST(CreditsDialog, TheHeadingsAreColouredAndTheScrollRunsOneThousandStepsOnce) {
    SettingsFixture f;
    f.setOnline(true);  // no boot notice covers the credits
    f.enterMenu();
    const std::string credits = menus::DialogCredit::CreditsText();
    for (const char* key :
         {"_CREDITS_PUBLISHER", "_CREDITS_DEVELOPER", "_CREDITS_BRENWICK_TEAM", "_CREDITS_ZRK_QA"})
        EXPECT_NE(credits.find("<color=#3FA3F8>" + text(key) + "</color>"), std::string::npos) << key;
    // A placeholder left in the text would mean that a heading or line was never filled in.
    EXPECT_EQ(credits.find("{0}"), std::string::npos);

    auto* dialog = f.games().DIALOG_OPENER()->OpenDialog("Templates/Menus/DialogCredit", "");
    ASSERT_TRUE(dialog);
    auto* scroll = dialog->object().getComponentInChildren<engine::ScrollRect>();
    ASSERT_TRUE(scroll);
    // The position runs from 1 at the top to 0 at the bottom, so a value just under 1 allows for
    // the few steps already taken.
    f.t.seconds(0.2);
    EXPECT_GT(scroll->verticalNormalizedPosition(), 0.99f) << "from the top";
    f.t.seconds(25);
    // About 25.2 s of roughly 50 have passed, so the position should be near 0.5; the tolerance of
    // 0.03 covers about 1.5 s.
    const float halfway = scroll->verticalNormalizedPosition();
    EXPECT_NEAR(halfway, 0.5f, 0.03f);
    f.t.seconds(30);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f) << "at the bottom after about 50 s";
    f.t.seconds(5);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f) << "and it does not start again";
}

}  // namespace
}  // namespace menus_test

namespace menus_test {
namespace {

TEST(SettingsConsentButtons, AgeAndWithdrawalOpenTheirDialogsThatOnlyTheirOwnButtonsClose) {
    // Both choices go through the same checks, since each asks for an answer that must not be
    // skipped.
    for (bool changeAge : {true, false}) {
        SCOPED_TRACE(changeAge ? "age change" : "consent withdrawal");
        SettingsFixture f;
        f.enterMenu();
        auto* dialog = f.open();
        ASSERT_TRUE(dialog);
        if (changeAge)
            dialog->OnClickChangeAge();
        else
            dialog->OnClickWithdrawConsent();
        f.t.frames(3);
        auto* top = f.topDialog();
        ASSERT_TRUE(top);
        EXPECT_EQ(top->object().name(), changeAge ? "DialogAgeGate(Clone)" : "DialogWithdrawConsent(Clone)");
        // Refusing both the back button and indirect closing leaves the dialog's own buttons as
        // the way out.
        EXPECT_FALSE(top->CanBeClosedByPhysicalBackBtn());
        EXPECT_FALSE(top->CanBeClosedIndirectly());
    }
}

TEST(ScreenSettings, TheSafeAreaAndTheOrientationAreSettings) {
    struct Row {
        const char* area;
        const char* orientation;
        bool ok;
    };
    // The area is x, y, width, height and must fit the 2340 by 1080 screen: 70 + 2200 fits, 70 +
    // 2300 = 2370 does not. The other failures are a missing number, a value that is no number and
    // an unknown orientation.
    for (Row row : {Row{"70,0,2200,1080", "landscapeRight", true}, Row{"0,0,2340,1080", "portrait", true},
                    Row{"70,0,2300,1080", "landscapeLeft", false}, Row{"70,0,2200", "landscapeLeft", false},
                    Row{"a,0,1,1", "landscapeLeft", false}, Row{"0,0,10,10", "sideways", false}}) {
        SCOPED_TRACE(std::string(row.area) + " " + row.orientation);
        engine::Settings settings;
        settings.set("screen.width", "2340");
        settings.set("screen.height", "1080");
        settings.set("screen.safeArea", row.area);
        settings.set("screen.orientation", row.orientation);
        engine::Application app;
        std::string error;
        EXPECT_EQ(app.applySettings(settings, &error), row.ok) << error;
        if (row.ok) {
            EXPECT_TRUE(error.empty());
        } else {
            EXPECT_NE(error.find("screen."), std::string::npos) << "the message names the setting";
        }
    }
    // No screen size is set here, so the area has to fit the default one. The error text is left
    // out as well, which shows that it is optional.
    engine::Settings settings;
    settings.set("screen.safeArea", "70,0,1000,640");
    settings.set("screen.orientation", "landscapeRight");
    engine::Application app;
    ASSERT_TRUE(app.applySettings(settings));
    EXPECT_EQ(app.info().safeArea, (engine::Rect{70, 0, 1000, 640}));
    EXPECT_EQ(app.info().orientation, engine::ScreenOrientation::LandscapeRight);
}

}  // namespace
}  // namespace menus_test
