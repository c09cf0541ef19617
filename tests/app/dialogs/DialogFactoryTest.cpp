// The factory's keep-parent option: the word the stack reads, sent only when the data is free for it.
#include <gmock/gmock.h>

#include "app/Dialog2Buttons.h"
#include "app/DialogConfirmation.h"
#include "app/DialogFactory.h"
#include "app/DialogLoading.h"
#include "app/GameManager.h"
#include "tests/app/dialogs/DialogFixture.h"
#include "toolkit/OstrineDebug.h"

namespace {

// Checks when the factory's keepParentVisible option leaves the dialog below shown. The
// constructor opens a confirmation to be that dialog and then redirects the log, so errors holds
// error lines from the test body alone. Each test opens further dialogs on top and reads
// activeSelf() of the one beneath. The log output is shared and its callback captures this, so the
// destructor has to reset it.
class DialogFactoryTest : public DialogFixture {
  public:
    DialogFactoryTest() {
        addGameManager();
        load();
        parent = manager->Dialogs().OpenConfirmation({.content = "below"});
        MyClasses::OstrineDebug::SetOutput(
            [this](MyClasses::OstrineDebug::Level level, std::string_view, const std::string& text) {
                if (level == MyClasses::OstrineDebug::Level::Error)
                    errors.push_back(text);
            });
    }
    ~DialogFactoryTest() override { MyClasses::OstrineDebug::SetOutput(nullptr); }

    app::DialogConfirmation* parent = nullptr;
    std::vector<std::string> errors;
};

TEST_F(DialogFactoryTest, KeepParentVisibleLeavesTheDialogBelowShownButBehind) {
    ASSERT_TRUE(parent);
    auto* question = manager->Dialogs().OpenYesNo({.title = "Reset?", .keepParentVisible = true});
    ASSERT_TRUE(question);
    EXPECT_EQ(scene->TopDialog(), question);
    EXPECT_TRUE(parent->object().activeSelf());
    // Being visible does not keep the parent in front; that place belongs to the top dialog alone.
    EXPECT_FALSE(parent->IsForeground());
    EXPECT_TRUE(errors.empty());
}

TEST_F(DialogFactoryTest, EachKindTakesTheOptionAndWithoutItTheDialogBelowIsHidden) {
    ASSERT_TRUE(parent);
    auto* loading = manager->Dialogs().OpenLoading({.title = "Wait", .keepParentVisible = true});
    ASSERT_TRUE(loading);
    EXPECT_TRUE(parent->object().activeSelf());
    auto* notice = manager->Dialogs().OpenConfirmation({.content = "Done", .keepParentVisible = true});
    ASSERT_TRUE(notice);
    EXPECT_TRUE(loading->object().activeSelf());
    // Each dialog here opens on the one before, so the option concerns notice, directly below, and
    // not parent.
    auto* offline = manager->Dialogs().OpenNoInternet({.keepParentVisible = false});
    ASSERT_TRUE(offline);
    EXPECT_FALSE(notice->object().activeSelf()) << "hidden as usual";
}

TEST_F(DialogFactoryTest, DataOfTheDialogsOwnWinsOverKeepParentVisibleAndTheClashIsLogged) {
    ASSERT_TRUE(parent);
    // customData and the keep-visible word would both need the dialog's one data string. The
    // custom data is passed on unchanged, so the parent is hidden as without the option.
    auto* question = manager->Dialogs().OpenYesNo(
        {.customData = R"({"positiveColor":"Green"})", .title = "Reset?", .keepParentVisible = true});
    ASSERT_TRUE(question);
    EXPECT_EQ(question->dataString, R"({"positiveColor":"Green"})");
    EXPECT_FALSE(parent->object().activeSelf());
    EXPECT_THAT(errors,
                testing::ElementsAre(testing::HasSubstr("cannot also keep the dialog below it visible")));
}

}  // namespace
