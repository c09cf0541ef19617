/*
 * Checks the newsletter dialog, from its address rule to the presses a player makes. The fixture
 * opens the dialog from its template, and the tests then press children by path and read the
 * dialog's own fields. Subscribing passes two gates: both agreements enable the button, and the
 * address is checked when it is pressed. The choice not to show the dialog again goes straight to
 * the preferences.
 */
#include <gtest/gtest.h>

#include "app/FrameTypes.h"
#include "app/GameConfigs.h"
#include "engagement/DialogSubscribeNews.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/app/dialogs/DialogFixture.h"

using engagement::DialogSubscribeNews;

namespace {

// The rule is loose on purpose of these cases: "player@example." passes because the dot may come
// last, while "first.last@example" fails because its dot stands before the at sign.
TEST(NewsletterAddress, AnAtSignNotFirstWithADotAfterIt) {
    struct Case {
        const char* email;
        bool valid;
    };
    for (const Case& c :
         {Case{"player@example.com", true}, Case{"first.last@example.com", true},
          Case{"player@example.", true}, Case{"@example.com", false}, Case{"first.last@example", false},
          Case{"player@examplecom", false}, Case{"player.example.com", false}, Case{"", false}}) {
        EXPECT_EQ(DialogSubscribeNews::IsValidEmail(c.email), c.valid) << c.email;
    }
}

class Newsletter : public DialogFixture {
  protected:
    // The types are registered before the dialog is opened, since its template is built from them.
    // The cast gives null if the opened dialog is of another type, so the tests assert the pointer
    // before using it.
    Newsletter() {
        DialogSubscribeNews::RegisterTemplateType();
        app::RegisterFrameTypes();
        addGameManager();
        load();
        dialog = dynamic_cast<DialogSubscribeNews*>(
            opener->OpenDialog("Templates/Engagement/DialogSubscribeNews", ""));
        t.frames(2);
    }
    bool okEnabled() { return dialog->okButton->interactable(); }
    // Presses the button at a path below the dialog. A failed assertion leaves just this helper,
    // so the calling test still runs on.
    void press(const char* path) {
        auto* target = dialog->object().findChild(path);
        ASSERT_TRUE(target) << path;
        target->getComponent<engine::Button>()->press();
    }

    DialogSubscribeNews* dialog = nullptr;
};

TEST_F(Newsletter, TheTemplateHoldsEveryPartWithItsText) {
    ASSERT_TRUE(dialog);
    for (auto* text :
         {dialog->txtTitle.get(), dialog->txtContent.get(), dialog->txtPrivacyPolicy_1.get(),
          dialog->txtPrivacyPolicy_2.get(), dialog->txtDisagree.get(), dialog->txtEmailPlaceholder.get()}) {
        ASSERT_TRUE(text);
        EXPECT_FALSE(text->text().empty());
        EXPECT_NE(text->text().front(), '_') << text->text();
    }
    EXPECT_TRUE(dialog->emailInputField);
    EXPECT_EQ(dialog->emailInputField->contentType, engine::InputField::ContentType::EmailAddress);
    EXPECT_FALSE(okEnabled()) << "no agreement yet";
    EXPECT_FALSE(dialog->doNotShowThisAgainCheck->activeSelf());
}

TEST_F(Newsletter, BothAgreementsInEitherOrderEnableSubscribe) {
    ASSERT_TRUE(dialog);
    // Agreement 2 is pressed first to show that the order does not matter. Each press toggles: 2
    // on, 1 on (enabled), 2 off (disabled), 2 on (enabled), 1 off (disabled).
    press("Panel/Agreement2");
    EXPECT_FALSE(okEnabled());
    press("Panel/Agreement1");
    EXPECT_TRUE(okEnabled());
    EXPECT_TRUE(dialog->privacyPolicy1AgreementCheck->activeSelf());
    press("Panel/Agreement2");
    EXPECT_FALSE(okEnabled());
    press("Panel/Agreement2");
    EXPECT_TRUE(okEnabled());
    press("Panel/Agreement1");
    EXPECT_FALSE(okEnabled());
}

TEST_F(Newsletter, OnlyAValidAddressReachesSubscribe) {
    ASSERT_TRUE(dialog);
    std::vector<std::string> subscribed;
    dialog->onSubscribe = [&](const std::string& email) { subscribed.push_back(email); };
    // Both agreements are given first, so the button is enabled and the address alone decides the
    // outcome.
    press("Panel/Agreement1");
    press("Panel/Agreement2");
    dialog->emailInputField->setText("@example.com");
    press("Panel/BtnOK");
    EXPECT_TRUE(subscribed.empty());
    EXPECT_FALSE(dialog->txtError->text().empty());
    // The same dialog is used again after the refusal: a valid address must get through and also
    // clear the earlier error text.
    dialog->emailInputField->setText("first.last@example.com");
    press("Panel/BtnOK");
    EXPECT_EQ(subscribed, std::vector<std::string>{"first.last@example.com"});
    EXPECT_TRUE(dialog->txtError->text().empty());
}

TEST_F(Newsletter, DoNotShowIsStoredAtOnce) {
    ASSERT_TRUE(dialog);
    press("Panel/DoNotShow");
    // Read before the dialog is closed, so the value cannot come from the closing; the second read
    // shows that closing leaves it alone.
    EXPECT_EQ(world().prefs().getInt(app::GameConfigs::KEY_HIDE_SUBSCRIBE_DIALOG, 0), 1);
    EXPECT_TRUE(dialog->doNotShowThisAgainCheck->activeSelf());
    dialog->OnCloseClicked(app::BaseGameDialog::BUTTON_ACTION_CLOSE);
    t.seconds(1);
    EXPECT_EQ(world().prefs().getInt(app::GameConfigs::KEY_HIDE_SUBSCRIBE_DIALOG, 0), 1);
}

}  // namespace
