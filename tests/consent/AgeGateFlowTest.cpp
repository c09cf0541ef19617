// The age gate in the whole app, from a fresh start to the main menu: for each class of country, an adult
// and a child; and what the collectors were told on the way.
#include <gtest/gtest.h>

#include <tuple>

#include "account/AccountManager.h"
#include "app/Dialog2Buttons.h"
#include "app/DialogConfirmation.h"
#include "app/DialogOpener.h"
#include "app/GameManager.h"
#include "composition/SplashScene.h"
#include "consent/AgeGateScene.h"
#include "consent/DialogAgeGate.h"
#include "consent/DialogGDPRLegalPrompt.h"
#include "consent/DialogWithdrawConsent.h"
#include "engagement/ads/AdsManager.h"
#include "engagement/notifications/FirebaseManager.h"
#include "engagement/notifications/PushNotificationManager.h"
#include "engagement/web/WebviewManager.h"
#include "engine/core/Container.h"
#include "engine/core/Files.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRuntime.h"
#include "tests/composition/startup/AppFixture.h"
#include "toolkit/MyLocalizationManager.h"

namespace {

using app::GameConfigs;
using consent::AgeGatePolicy;
using MyClasses::MyLocalizationManager;
using Type = GameConfigs::TYPE_COUNTRY_INDEX;

// Drives the real dialogs by pressing their buttons and reads the outcome from the preferences and
// from the collectors' own records. Connection, country and stored index are set before the boot,
// since start-up acts on them. The helpers that look something up return null when it is not
// there, and the tests check for that before they go on.
class AgeGateFlow : public AppFixture {
  protected:
    // A device with a connection and no server: every download fails at once.
    void online() {
        world().application().setInternetReachability(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    void country(const std::string& code) { world().settings().set("device.country", code); }
    // Writes the index into the settings folder under the name start-up reads, so it has to be
    // called before the boot to have an effect.
    void storeIndex(const std::string& text) {
        ASSERT_TRUE(
            engine::files::writeAtomic(GameConfigs::SETTING_PATH() + "/country_regulation.txt", text));
    }
    template <class T>
    T* resolve() {
        return world().container().tryResolve<T>();
    }
    template <class T>
    T* dialog() {
        // A dialog that is closing can still be found in the world for a while. Skipping it makes
        // a null result mean that none is open to the user.
        for (auto* d : world().findObjectsOfType<T>())
            if (!d->IsClosing())
                return d;
        return nullptr;
    }
    // Calls the button directly, without a touch, and then runs one frame so that what the click
    // started can take effect. A failed assertion here leaves only this helper; the calling test
    // carries on.
    void press(app::BaseGameDialog& d, const std::string& path) {
        auto* target = d.object().findChild(path);
        ASSERT_TRUE(target) << path;
        auto* button = target->getComponent<engine::Button>();
        ASSERT_TRUE(button) << path;
        button->press();
        t.frame();
    }
    // Types the age on the keypad and presses OK.
    void enterAge(const std::string& digits) {
        auto* gate = dialog<consent::DialogAgeGate>();
        ASSERT_TRUE(gate);
        // Each character names its key: "30" presses Panel/Btn3, then Panel/Btn0, and then OK.
        // Digits are added to what is already in the field, so a field that is not empty has to be
        // cleared first.
        for (char c : digits)
            press(*gate, std::string("Panel/Btn") + c);
        press(*gate, "Panel/BtnOK");
    }
    // Boots to the age gate and waits for the hand-over and the scene's first prompt.
    void bootToAgeGate() {
        boot();
        ASSERT_TRUE(runUntilScene("AgeGate"));
        t.seconds(2);
    }

    engagement::AdsManager* ads() { return resolve<engagement::AdsManager>(); }
    engagement::FirebaseManager* messaging() { return resolve<engagement::FirebaseManager>(); }
    engagement::PushNotificationManager* push() { return resolve<engagement::PushNotificationManager>(); }
    // -1 tells an age that was never stored from a real one.
    int storedAge() { return world().prefs().getInt(GameConfigs::KEY_USER_AGE, -1); }
    // 1 is allowed and 0 refused; -1 means that nothing has been stored yet.
    int socialFlag() { return world().prefs().getInt(AgeGatePolicy::key_socialnetworks_available, -1); }
    int adsFlag() { return world().prefs().getInt(AgeGatePolicy::key_ads_available, -1); }
    // Consents are recorded as the texts "true" and "false". An empty result means that none has
    // been given, which differs from a refusal. The ads manager must already exist when this is
    // called.
    std::string lastAdsConsent() {
        return ads()->consentsGiven().empty() ? "" : ads()->consentsGiven().back();
    }
};

// One kind of user in one kind of country, with the dialogs that user should meet and whether the
// app should treat the user as under age.
struct FlowCase {
    std::string name;
    // Taken as the device would report it, so upper case is possible too.
    std::string country;
    std::string index;  // stored country index; "" for the shipped one
    std::string age;    // "" when no age may be asked
    bool ageGate;
    bool legalPrompt;
    // Stated for each row and not worked out from the age, because the limit depends on the
    // country.
    bool underAge;
};

// One row per test: the fixture is fresh for each.
class AgeGateFlowRow : public AgeGateFlow, public testing::WithParamInterface<FlowCase> {};

// Walks one row from boot to menu. Each dialog must appear exactly when the row says so, is
// answered as a user would answer it, and the stored flags and the collectors are compared once
// the menu is open.
TEST_P(AgeGateFlowRow, ReachesTheMainMenuWithTheFlagsOfItsClass) {
    const FlowCase& c = GetParam();
    online();
    country(c.country);
    // Nothing is written when the row has no index of its own, so the shipped one stays in use.
    if (!c.index.empty())
        storeIndex(c.index);
    bootToAgeGate();

    // Compared in both directions: a gate shown in a legal country is as wrong as one missing
    // elsewhere.
    ASSERT_EQ(dialog<consent::DialogAgeGate>() != nullptr, c.ageGate);
    if (c.ageGate) {
        auto* gate = dialog<consent::DialogAgeGate>();
        // Neither the back button nor an indirect close may get a user past the age question
        // without an answer.
        EXPECT_FALSE(gate->CanBeClosedByPhysicalBackBtn());
        EXPECT_FALSE(gate->CanBeClosedIndirectly());
        enterAge(c.age);
        EXPECT_EQ(storedAge(), std::stoi(c.age));
        EXPECT_TRUE(GameConfigs::AgeChanged());
        // The prompt replaces the gate only after the answer has been handled, so it is looked for
        // two frames later.
        t.frames(2);
    }
    auto* prompt = dialog<consent::DialogGDPRLegalPrompt>();
    ASSERT_EQ(prompt != nullptr, c.legalPrompt);
    if (prompt) {
        std::string text = prompt->content->text();
        // The prompt's wording follows from the age just entered, so a wrong age decision already
        // shows here.
        EXPECT_EQ(text, consent::DialogGDPRLegalPrompt::ContentText(c.underAge));
        if (!c.underAge) {
            // Three paragraphs have two gaps between them, and each gap takes two line breaks: 2 x
            // 2 = 4.
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << "three paragraphs";
        }
        // The link areas over the words of this text, once the prompt has opened: the under-age
        // profile's places are within the panel, the other's on the screen.
        t.seconds(1);
        const auto& profiles = c.underAge ? prompt->underAgeButtonProfiles : prompt->seniorButtonProfiles;
        ASSERT_FALSE(profiles.empty());
        const consent::ButtonProfile& p = profiles[0];
        for (auto [area, position, size] :
             {std::tuple{prompt->hyperLinkTOU.get(), p.buttonTOUPosition, p.buttonTOUSize},
              std::tuple{prompt->hyperLinkPP.get(), p.buttonPPPosition, p.buttonPPSize}}) {
            // An unset link area would otherwise be dereferenced in the lines that follow.
            ASSERT_TRUE(area);
            engine::Vector3 at = c.underAge ? area->object().localPosition : area->object().position();
            EXPECT_EQ((engine::Vector2{at.x, at.y}), position);
            EXPECT_EQ(area->sizeDelta, size);
        }
        press(*prompt, "Panel/BtnOK");
    }
    // In a coppa country no prompt was shown, so here the age alone has to lead on to the menu.
    ASSERT_TRUE(runUntilScene("MainMenu", 5));
    t.seconds(1);

    EXPECT_TRUE(GameConfigs::ConsentAccepted());
    EXPECT_FALSE(GameConfigs::LegalReferenceUpdated());
    EXPECT_EQ(consent::IsUnderAge(), c.underAge);
    EXPECT_EQ(engagement::PushNotificationManager::IsNotificationEnabled(), !c.underAge);
    // Analytics is expected to be on for children as well; the under-age rows differ in ads
    // consent and notifications.
    EXPECT_TRUE(messaging()->IsAnalyticsCollectionEnabled());
    EXPECT_TRUE(ads()->IsAdsManagerInited()) << "the menu starts the ads once consent is in";
    if (c.underAge) {
        EXPECT_EQ(lastAdsConsent(), "false");
        EXPECT_EQ(push()->registrations(), 0);
        // The default is 1, so a 0 can only come from a value that was really stored.
        EXPECT_EQ(world().prefs().getInt(GameConfigs::KEY_ENABLE_NOTIFICATION, 1), 0);
    } else if (GameConfigs::isInCountryIndex()) {
        // Checked only for adults whose country the index lists. For the others this test makes no
        // statement about the ads consent.
        EXPECT_EQ(lastAdsConsent(), "true");
    }
    if (c.legalPrompt && !c.underAge) {
        // Only an adult who accepted the prompt is counted. An adult in a coppa country saw no
        // prompt, and the number of registrations is left open there.
        EXPECT_EQ(push()->registrations(), 1);
    }
    if (c.ageGate) {
        int age = std::stoi(c.age);
        // These two flags turn at 13 whatever the country's own limit is. A user of 14 in "de" is
        // under age, with ads consent "false", and still has both flags at 1.
        EXPECT_EQ(socialFlag(), age >= 13 ? 1 : 0);
        EXPECT_EQ(adsFlag(), age >= 13 ? 1 : 0);
    }
    // Feeds the flags this run left behind into the splash's own choice, so the effect on the next
    // start is checked without booting again.
    EXPECT_EQ(composition::SplashScene::NextSceneName(GameConfigs::LegalReferenceUpdated(),
                                                      GameConfigs::ConsentAccepted(),
                                                      GameConfigs::AgeChanged(), GameConfigs::eCountryType()),
              "MainMenu")
        << "the next start goes straight to the menu";
}

// The rows sit around the limits: in "de" 16 passes and 14 does not, while the stored index for
// "xx" sets a limit of 15 through its default entry. "us" and "US" must lead to the same class.
// The first field becomes the test's name, so it has to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Classes, AgeGateFlowRow,
    testing::Values(FlowCase{"consent_adult", "de", "", "30", true, true, false},
                    FlowCase{"consent_child", "de", "", "10", true, true, true},
                    FlowCase{"consent_16_in_de", "de", "", "16", true, true, false},
                    FlowCase{"consent_14_in_de", "de", "", "14", true, true, true},
                    FlowCase{"coppa_adult", "us", "", "30", true, false, false},
                    FlowCase{"coppa_child", "US", "", "10", true, false, true},
                    FlowCase{"legal", "jp", "", "", false, true, false},
                    FlowCase{"rest_adult", "xx",
                             R"({"countries":[{"id":"default","type":"rest","age":"15"}]})", "30", true, true,
                             false},
                    FlowCase{"rest_child", "xx",
                             R"({"countries":[{"id":"default","type":"rest","age":"15"}]})", "10", true, true,
                             true}),
    [](const testing::TestParamInfo<FlowCase>& info) { return info.param.name; });

TEST_F(AgeGateFlow, TheKeypadTakesTwoDigitsAndOkWaitsForANonZeroAge) {
    online();
    country("de");
    bootToAgeGate();
    auto* gate = dialog<consent::DialogAgeGate>();
    ASSERT_TRUE(gate);
    auto* ok = gate->okButton.get();
    auto* del = gate->deleteButton.get();
    // A greyed button is recognised by the extra material on its image; a normal one has none.
    auto grey = [](engine::Image* image) { return image->material != nullptr; };
    EXPECT_FALSE(ok->interactable());
    EXPECT_FALSE(del->interactable());
    EXPECT_TRUE(grey(gate->okButtonImage.get()));
    EXPECT_TRUE(grey(gate->deleteButtonImage.get()));

    struct Case {
        std::string keys;  // digits, 'd' for delete
        std::string input;
        bool okOn;
    };
    // A leading zero takes up one of the two places but does not count as an age: "00" leaves OK
    // off, "05" is worth 5 and turns it on. The third digit of "123" is dropped, and in "12d" one
    // delete clears both digits.
    for (const Case& c : {Case{"0", "0", false}, Case{"00", "00", false}, Case{"05", "05", true},
                          Case{"123", "12", true}, Case{"12d", "", false}, Case{"d7", "7", true}}) {
        SCOPED_TRACE(c.keys);
        // The rounds share one dialog, so each begins by clearing the field. On an empty field the
        // press changes nothing.
        press(*gate, "Panel/BtnDelete");
        for (char k : c.keys)
            press(*gate, k == 'd' ? "Panel/BtnDelete" : std::string("Panel/Btn") + k);
        t.frame();
        EXPECT_EQ(gate->ageInput->text(), c.input);
        EXPECT_EQ(ok->interactable(), c.okOn);
        // Delete works as soon as anything is typed, even a lone zero, whereas OK needs a value
        // above zero.
        EXPECT_EQ(del->interactable(), !c.input.empty());
        EXPECT_EQ(grey(gate->deleteButtonImage.get()), c.input.empty());
    }
    // Confirms that the number is stored and not the typed text: the keys 0 and 5 give 5.
    press(*gate, "Panel/BtnDelete");
    press(*gate, "Panel/Btn0");
    press(*gate, "Panel/Btn5");
    press(*gate, "Panel/BtnOK");
    EXPECT_EQ(storedAge(), 5);
}

// The keypad shows with its scene: while the scene is handed over it is a picture that takes no tap, and
// the dialog that grows over it starts empty.
TEST_F(AgeGateFlow, TheKeypadShowsWithItsSceneAndATapDuringTheHandOverIsRefused) {
    online();
    country("de");
    boot();
    ASSERT_TRUE(runUntilScene("AgeGate"));
    t.seconds(0.3);  // the fade has uncovered the scene
    auto* scene = world().findObjectOfType<consent::AgeGateScene>();
    ASSERT_TRUE(scene);
    auto* preview = scene->object().findChild(consent::AgeGateScene::kKeypadPreview);
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->activeInHierarchy());
    EXPECT_FALSE(dialog<consent::DialogAgeGate>()) << "the dialog waits for the hand-over";

    auto* key = preview->findChild("Btn3");
    ASSERT_TRUE(key);
    // The picture carries no button at all, so a tap on it has nothing to press.
    EXPECT_FALSE(key->getComponent<engine::Button>()) << "the picture has no buttons";
    // The key's place on the screen is worked out from its rectangle, which has to be laid out
    // before it is read.
    engine::UIRuntime::of(world()).refreshLayout();
    engine::Rect r =
        scene->getComponent<engine::Canvas>()->worldToScreen(engine::RectTransform::find(*key)->worldRect());
    // The tap goes through the input system at the centre of the key. The press helper calls a
    // button directly and would bypass the refusal that is tested here.
    auto& input = engine::InputSystem::of(world());
    input.beginTouch(1, {r.x + r.width / 2, r.y + r.height / 2});
    input.endTouch(1, {r.x + r.width / 2, r.y + r.height / 2});
    t.frames(2);

    // The dialog opens only after the hand-over, so the field is read later to see whether the tap
    // was kept and delivered to it.
    t.seconds(2);
    auto* gate = dialog<consent::DialogAgeGate>();
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->ageInput->text(), "") << "the tap during the hand-over was refused";
    EXPECT_FALSE(preview->activeInHierarchy()) << "the dialog covers the picture and it goes";
}

// No connection is set up, so the start must pass the age gate by and still leave each collector
// idle.
TEST_F(AgeGateFlow, OfflineAFreshStartReachesTheMenuWithNothingStarted) {
    country("de");
    boot();
    ASSERT_TRUE(runUntilScene("MainMenu"));
    t.seconds(2);
    EXPECT_FALSE(GameConfigs::ConsentAccepted());
    EXPECT_EQ(GameConfigs::eCountryType(), Type::consent)
        << "the stored or shipped index applies at every start";
    EXPECT_FALSE(ads()->IsAdsManagerInited());
    // The ads manager is still waiting, and no consent of either kind has been passed to it. An
    // unanswered question must not be reported as a refusal.
    EXPECT_TRUE(ads()->IsWaitingForConsent());
    EXPECT_TRUE(ads()->consentsGiven().empty());
    EXPECT_FALSE(messaging()->IsAnalyticsCollectionEnabled());
    EXPECT_FALSE(engagement::PushNotificationManager::IsNotificationEnabled());
}

TEST_F(AgeGateFlow, OfflineInTheAgeGateTheRetryDialogComesBackUntilTheDeviceIsOnline) {
    // The connection is needed at first, because an offline start would go to the menu and never
    // show the gate.
    online();
    country("de");
    bootToAgeGate();
    auto* scene = world().findObjectOfType<consent::AgeGateScene>();
    ASSERT_TRUE(scene);
    ASSERT_TRUE(dialog<consent::DialogAgeGate>());

    // The connection is lost while the gate is open, and the scene has to notice that by itself
    // within two frames.
    world().application().setInternetReachability(engine::NetworkReachability::NotReachable);
    t.frames(2);
    EXPECT_FALSE(dialog<consent::DialogAgeGate>()) << "the retry replaces the age gate";
    auto* retry = scene->dialogNoInternet.get();
    ASSERT_TRUE(retry);
    EXPECT_FALSE(retry->CanBeClosedByPhysicalBackBtn());
    // Answered while still offline, so the scene has to ask again with a new dialog.
    retry->OnButtonClicked();  // still offline: asked again
    t.seconds(1);
    ASSERT_TRUE(scene->dialogNoInternet);
    // The old pointer is only compared here. Its dialog has been closed and must not be used any
    // more.
    EXPECT_NE(scene->dialogNoInternet.get(), retry);

    online();
    scene->dialogNoInternet->OnButtonClicked();
    t.seconds(1);
    EXPECT_TRUE(dialog<consent::DialogAgeGate>()) << "online again: the age gate";
    // The mark for a pending retry has to be down again, now that the gate is back.
    EXPECT_FALSE(scene->_willShowInternetDialog);
}

// Calls the choice directly with its inputs, without booting the app, so combinations that are
// hard to reach by playing can be covered.
TEST_F(AgeGateFlow, TheSceneChoosesItsPromptFromTheFlags) {
    using Choice = consent::AgeGateScene::Choice;
    struct Case {
        bool online, A, C, LU;
        Type type;
        Choice choice;
    };
    // The rows are best read in pairs. With the three flags false, type rest gives the age gate
    // online but the menu offline, while type legal gives the prompt either way. For coppa online,
    // setting A alone turns the age gate into the menu.
    const Case cases[] = {
        {true, false, false, false, Type::consent, Choice::AgeGate},
        {true, false, false, false, Type::rest, Choice::AgeGate},
        {true, false, false, false, Type::coppa, Choice::AgeGate},
        {true, false, false, false, Type::legal, Choice::LegalPrompt},
        {true, true, true, true, Type::consent, Choice::LegalPrompt},
        {true, true, false, false, Type::consent, Choice::LegalPrompt},
        {true, true, false, false, Type::coppa, Choice::MainMenu},
        {true, true, true, false, Type::coppa, Choice::MainMenu},
        {true, false, true, false, Type::legal, Choice::MainMenu},
        {false, false, false, false, Type::rest, Choice::MainMenu},
        {false, false, false, false, Type::legal, Choice::LegalPrompt},
        {false, true, false, false, Type::consent, Choice::LegalPrompt},
        {false, false, false, true, Type::coppa, Choice::LegalPrompt},
    };
    for (const Case& c : cases) {
        // The trace prints the row's inputs as digits, in the order in which they are passed,
        // since the rows have no names.
        SCOPED_TRACE(testing::Message() << c.online << c.A << c.C << c.LU << static_cast<int>(c.type));
        EXPECT_EQ(consent::AgeGateScene::ChooseStart(c.online, c.A, c.C, c.LU, c.type), c.choice);
    }
}

// Consent is first given through the dialogs, so that there is something to take back. The
// withdrawal must then undo each of its effects at once, and the notice must let the user return
// to the menu.
TEST_F(AgeGateFlow, AWithdrawalStopsWhatConsentAllowedAndItsNoticeCloses) {
    online();
    country("de");
    bootToAgeGate();
    enterAge("30");
    t.frames(2);
    press(*dialog<consent::DialogGDPRLegalPrompt>(), "Panel/BtnOK");
    ASSERT_TRUE(runUntilScene("MainMenu", 5));
    t.seconds(1);
    ASSERT_EQ(lastAdsConsent(), "true");
    // One topic is subscribed beforehand; without it the empty list after the withdrawal would
    // prove nothing.
    messaging()->Subscribe("game_alias");

    auto* opener = resolve<app::GameManager>()->DIALOG_OPENER();
    ASSERT_TRUE(opener);
    // The cast gives null when the opener returns nothing or a dialog of another type, and the
    // next line stops the test in both cases.
    auto* withdraw = dynamic_cast<consent::DialogWithdrawConsent*>(
        opener->OpenDialog("Templates/Dialogs/Consent/DialogWithdrawConsent", ""));
    ASSERT_TRUE(withdraw);
    t.seconds(1);
    EXPECT_EQ(withdraw->content->text(), consent::DialogWithdrawConsent::ContentText(false));
    press(*withdraw, "Panel/BtnYes");

    EXPECT_FALSE(GameConfigs::ConsentAccepted());
    // The withdrawal takes back the age confirmation as well as the consent, so the age is asked
    // again at the next start.
    EXPECT_FALSE(GameConfigs::AgeChanged());
    EXPECT_EQ(lastAdsConsent(), "false");
    EXPECT_FALSE(messaging()->IsAnalyticsCollectionEnabled());
    EXPECT_TRUE(messaging()->topics().empty());
    // Besides the topics the messaging token is dropped, so the device no longer holds one.
    EXPECT_EQ(messaging()->token(), "");
    EXPECT_FALSE(engagement::PushNotificationManager::IsNotificationEnabled());

    auto* notice = withdraw->resultNotice.get();
    ASSERT_TRUE(notice);
    // Without its button the notice would leave the user stuck in front of the menu.
    EXPECT_TRUE(notice->btnOK->activeSelf()) << "the notice can be closed";
    EXPECT_EQ(notice->txtContent->text(), MyLocalizationManager::LoadKey("_GDPR_WITHDRAW_RESULT_OVERAGE"));
    t.seconds(1);
    notice->OnButtonClicked();
    t.seconds(1);
    EXPECT_FALSE(dialog<consent::DialogWithdrawConsent>()) << "back where the user was";
    EXPECT_EQ(activeScene(), "MainMenu");
    // With consent and age confirmation both gone, the splash's choice falls back to the age gate,
    // although this session stays in the menu.
    EXPECT_EQ(composition::SplashScene::NextSceneName(GameConfigs::LegalReferenceUpdated(),
                                                      GameConfigs::ConsentAccepted(),
                                                      GameConfigs::AgeChanged(), GameConfigs::eCountryType()),
              "AgeGate");
    size_t sent = ads()->consentsGiven().size();
    // Consent is already false at this point. Setting it to false again is no change and must not
    // reach the ads a second time.
    GameConfigs::SetConsentAccepted(false);
    EXPECT_EQ(ads()->consentsGiven().size(), sent) << "nothing more is sent";
}

// Lowers the age after an adult has accepted. The consent given at 30 may not remain in force for
// a user of 12.
TEST_F(AgeGateFlow, AnAgeChangedFromTheMenuClearsConsentAndItsNoticeCloses) {
    online();
    country("de");
    bootToAgeGate();
    enterAge("30");
    t.frames(2);
    press(*dialog<consent::DialogGDPRLegalPrompt>(), "Panel/BtnOK");
    ASSERT_TRUE(runUntilScene("MainMenu", 5));
    t.seconds(1);

    auto* opener = resolve<app::GameManager>()->DIALOG_OPENER();
    auto* gate = dynamic_cast<consent::DialogAgeGate*>(
        opener->OpenDialog("Templates/Dialogs/Consent/DialogAgeGate", ""));
    ASSERT_TRUE(gate);
    t.seconds(1);
    EXPECT_EQ(gate->ageInput->text(), "30") << "the stored age is shown";
    // The stored "30" already fills both places. Without this press the new digits would be
    // dropped and 30 would be confirmed again.
    press(*gate, "Panel/BtnDelete");
    enterAge("12");
    // The new age alone withdraws the consent; the withdrawal dialog is not involved.
    EXPECT_FALSE(GameConfigs::ConsentAccepted());
    EXPECT_EQ(lastAdsConsent(), "false");
    EXPECT_FALSE(messaging()->IsAnalyticsCollectionEnabled());
    // As the default is 1, this shows that notifications were switched off explicitly.
    EXPECT_EQ(world().prefs().getInt(GameConfigs::KEY_ENABLE_NOTIFICATION, 1), 0);
    auto* notice = dialog<app::DialogConfirmation>();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->btnOK->activeSelf());
    // This notice may be closed with the back button, unlike the age gate at start-up, because the
    // age has already been taken.
    EXPECT_TRUE(notice->CanBeClosedByPhysicalBackBtn());
    t.seconds(1);
    // Closes by way of the scenes instead of the notice's own button, so this second way out is
    // covered too.
    world().findObjectOfType<app::BaseGameScene>()->CloseCurrentDialog("");
    auto* menu = resolve<app::GameManager>()->MainMenuScene();
    ASSERT_TRUE(menu);
    menu->CloseCurrentDialog("");
    t.seconds(1);
    EXPECT_FALSE(dialog<app::DialogConfirmation>());
    EXPECT_EQ(activeScene(), "MainMenu");
}

// The device reports no country, so the index's default entry applies and the type changes from
// consent to coppa. That change must not cost the user the consent already given.
TEST_F(AgeGateFlow, AnEmptyCountryCodeAfterConsentInGermanyKeepsConsent) {
    storeConsent();
    // Together with the stored consent, these lines form the state an earlier session in Germany
    // would have left, and they come before the boot that reads it.
    world().prefs().setInt(GameConfigs::KEY_AGE_CONFIRMED, 1);
    GameConfigs::SetSavedCountryType(Type::consent);
    GameConfigs::SetSavedCountryCode("de");
    storeIndex(
        R"({"countries":[{"id":"default","type":"coppa","age":13},{"id":"de","type":"consent","age":16}]})");
    online();
    country("");
    boot();
    ASSERT_TRUE(runUntilScene("MainMenu"));
    // Shows that the default entry really was applied, without which the kept consent below would
    // prove little.
    EXPECT_EQ(GameConfigs::eCountryType(), Type::coppa);
    EXPECT_TRUE(GameConfigs::ConsentAccepted());
    EXPECT_TRUE(GameConfigs::AgeChanged());
    // A legal update would make the splash disregard the consent at the next start, so the change
    // of type must not raise one.
    EXPECT_FALSE(GameConfigs::LegalReferenceUpdated());
}

// Signing out must not become a way for a child to shed the age limits.
TEST_F(AgeGateFlow, AChildsSignOutKeepsTheAgeAndBothFlags) {
    online();
    country("de");
    bootToAgeGate();
    enterAge("10");
    t.frames(2);
    press(*dialog<consent::DialogGDPRLegalPrompt>(), "Panel/BtnOK");
    ASSERT_TRUE(runUntilScene("MainMenu", 5));
    // Called on the account manager directly, without going through a dialog of the menu.
    account::AccountManager::Instance()->OnLogOut();
    EXPECT_EQ(storedAge(), 10);
    // Both flags must read 0 and not -1: they were stored as refused at the age gate and have to
    // stay stored.
    EXPECT_EQ(socialFlag(), 0);
    EXPECT_EQ(adsFlag(), 0);
    EXPECT_TRUE(consent::IsUnderAge());
    // The default is 0, so the 1 must have been stored.
    EXPECT_EQ(world().prefs().getInt(account::AccountManager::kShowCrossPromotionKey, 0), 1);
}

TEST_F(AgeGateFlow, TheLegalPagesOpenInTheWebViewAndMoreInformationIsModal) {
    ScriptedServer server;
    // The address has to be in the settings before the boot, so that the request is made and the
    // scripted server can answer it.
    world().settings().set("links.legals", "http://content.test/legals");
    online();
    // In a legal country the prompt comes first, without an age gate, which makes it the shortest
    // way to the links.
    country("jp");
    bootToAgeGate();
    // The addresses opened further down come from this answer, so it has to arrive before the
    // first link is pressed.
    server.answer("legals",
                  {true, R"({"TOU": "https://pages.test/tou", "PP": "https://pages.test/pp"})", ""});
    t.frame();
    auto* prompt = dialog<consent::DialogGDPRLegalPrompt>();
    ASSERT_TRUE(prompt);
    auto* web = resolve<engagement::WebviewManager>();
    ASSERT_TRUE(web);
    auto& view = prompt->Webview();
    ASSERT_TRUE(view.container);
    // The frame for the page stays hidden until a page is opened.
    EXPECT_FALSE(view.container->activeSelf());

    press(*prompt, "Panel/Links/BtnTermsOfUse");
    ASSERT_EQ(web->shownPages().size(), 1u);
    EXPECT_EQ(web->shownPages()[0].url, "https://pages.test/tou");
    EXPECT_TRUE(web->shownPages()[0].options.showTopBar);
    // The page is given a real area on the screen; a width of 0 would leave nothing to see.
    EXPECT_GT(web->shownPages()[0].options.area.width, 0);
    EXPECT_TRUE(view.container->activeSelf());
    // The loading sign is on from the moment the page is requested.
    EXPECT_TRUE(view.iconLoading->activeSelf());
    // The page is hidden through the manager, not by the prompt, yet the prompt must put away its
    // own frame and loading sign. Otherwise an empty frame would stay over the text.
    web->Hide();
    EXPECT_FALSE(view.container->activeSelf());
    EXPECT_FALSE(view.iconLoading->activeSelf());
    EXPECT_EQ(web->hideCount(), 1);

    // The link areas took the sizes of the current language's profile.
    ASSERT_FALSE(prompt->seniorButtonProfiles.empty());
    EXPECT_TRUE(prompt->buttonPositionLoaded);
    EXPECT_EQ(prompt->hyperLinkTOU->sizeDelta, prompt->seniorButtonProfiles[0].buttonTOUSize);
    EXPECT_EQ(prompt->hyperLinkMoreInfo->sizeDelta, prompt->seniorButtonProfiles[0].buttonMoreInfoSize);

    // More information: modal, with its own text; its OK goes back to the prompt.
    press(*prompt, "Panel/BtnMoreInfo");
    auto* more = dialog<consent::DialogGDPRMoreInfo>();
    ASSERT_TRUE(more);
    EXPECT_FALSE(more->CanBeClosedByPhysicalBackBtn());
    EXPECT_FALSE(more->CanBeClosedIndirectly());
    EXPECT_EQ(more->content->text(), consent::DialogGDPRMoreInfo::ContentText());
    // The second dialog opens pages through the same web view manager, so its page joins the same
    // list and is the last entry.
    press(*more, "Panel/BtnPrivacyPolicy");
    EXPECT_EQ(web->shownPages().back().url, "https://pages.test/pp");
    web->Hide();
    t.seconds(1);
    press(*more, "Panel/BtnOK");
    t.seconds(1);
    EXPECT_FALSE(dialog<consent::DialogGDPRMoreInfo>());
    // The very same prompt must still be open, not a new one, so it stayed in place beneath the
    // further information.
    EXPECT_EQ(dialog<consent::DialogGDPRLegalPrompt>(), prompt);
}

// The link has to remember what it was meant to do: accepting the retry opens the page without a
// second press on the link.
TEST_F(AgeGateFlow, OfflineALegalPageAsksToRetryAndTheRetryPressesAgain) {
    ScriptedServer server;
    world().settings().set("links.legals", "http://content.test/legals");
    // Stored consent takes the start straight to the menu, where the prompt can then be opened by
    // hand.
    storeConsent();
    online();
    country("de");
    boot();
    ASSERT_TRUE(runUntilScene("MainMenu"));
    server.answer("legals",
                  {true, R"({"TOU": "https://pages.test/tou", "PP": "https://pages.test/pp"})", ""});
    t.seconds(1);
    auto* prompt = dynamic_cast<consent::DialogGDPRLegalPrompt*>(
        resolve<app::GameManager>()->DIALOG_OPENER()->OpenDialog(
            "Templates/Dialogs/Consent/DialogGDPRLegalPrompt", ""));
    ASSERT_TRUE(prompt);
    t.seconds(1);
    auto* web = resolve<engagement::WebviewManager>();
    // The connection is cut only after the page addresses have arrived and the prompt is open, so
    // the lost connection is the only reason why no page can be shown.
    world().application().setInternetReachability(engine::NetworkReachability::NotReachable);
    press(*prompt, "Panel/Links/BtnPrivacyPolicy");
    auto* retry = dialog<app::Dialog2Buttons>();
    ASSERT_TRUE(retry);
    // The page is optional for the user, so this question may be dismissed with the back button;
    // the retry in the age gate may not.
    EXPECT_TRUE(retry->CanBeClosedByPhysicalBackBtn());
    EXPECT_TRUE(web->shownPages().empty());
    // Back online before the answer is given, since a retry made offline would have nothing to
    // succeed with.
    online();
    t.seconds(1);
    retry->OnButtonYesClicked();
    ASSERT_EQ(web->shownPages().size(), 1u);
    // Exactly one page, and the privacy policy that was pressed before, so the retry repeats the
    // right link.
    EXPECT_EQ(web->shownPages()[0].url, "https://pages.test/pp");
}

}  // namespace

namespace {

// The device setting grants the location and the stored preference says not to ask. The splash
// must report both, each in its own field.
TEST_F(AgeGateFlow, TheSplashReadsTheLocationPermissionThroughThePlugIn) {
    world().settings().set("device.location", "granted");
    world().prefs().setInt(GameConfigs::KEY_SHOULD_ASK_FOR_LOCATION_PERMISSION, 0);
    boot();
    // The result is negative when the time runs out, so this fails the test if the splash never
    // appears.
    ASSERT_GE(runUntil([this] { return world().findObjectOfType<composition::SplashScene>() != nullptr; }),
              0);
    // The splash has only just been found; two frames give it time to read the permission before
    // its fields are checked.
    t.frames(2);
    auto* splash = world().findObjectOfType<composition::SplashScene>();
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->isCoarseLocationGranted);
    EXPECT_FALSE(splash->shouldAskForLocationPermission);
}

}  // namespace
