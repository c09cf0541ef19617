// The dialog opener and the three common dialogs, built from their templates.
#include <gmock/gmock.h>

#include "app/Dialog2Buttons.h"
#include "app/DialogConfirmation.h"
#include "app/DialogLoading.h"
#include "app/GameManager.h"
#include "engine/graphics/Sprite.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/StandaloneInputModule.h"
#include "engine/ui/Text.h"
#include "tests/app/dialogs/DialogFixture.h"
#include "tests/support/LogCapture.h"
#include "toolkit/MyLocalizationManager.h"

namespace {

using testing::ElementsAre;

// Opens dialogs from their templates through app::DialogOpener and checks how each behaves on the
// fixture scene's stack. CommonDialogsTest adds an opener to DialogFixture; openTemplate goes
// through it and narrows the result to the concrete dialog, and tap presses a button by pointer
// once enableTouches has run. Except where a refusal is being provoked, a test calls load() first,
// because the opener refuses a scene that is not loaded. The tests then call button handlers or
// tap, and compare the stack, the callbacks that ran and the data those received.
constexpr const char* kYesNo = "Templates/Dialogs/Dialog2Buttons";
constexpr const char* kTwoOptions = "Templates/Dialogs/Dialog2Options";
constexpr const char* kConfirmation = "Templates/Dialogs/DialogConfirmation";
constexpr const char* kLoading = "Templates/Dialogs/DialogLoading";

class CommonDialogsTest : public DialogFixture {
  public:
    // The base constructor has already built the scene and its controller, so the opener can be
    // pointed at the controller here. addGameManager() is not called, so manager and audio stay
    // null in these tests.
    CommonDialogsTest() {
        opener = &engine::SceneObject::create("DialogOpener").addComponent<app::DialogOpener>();
        opener->sceneController = controller;
    }

    // Gives null both when the opener refuses and when the template carries another dialog type.
    // EXPECT_TRUE records the failure with the path but does not stop the test, so a caller that
    // dereferences the result needs its own ASSERT_TRUE.
    template <class T>
    T* openTemplate(const char* path, const std::string& data = "") {
        auto* dialog = opener->OpenDialog(path, data);
        T* typed = dynamic_cast<T*>(dialog);
        EXPECT_TRUE(typed) << path;
        return typed;
    }

    // Searches the world instead of the scene's stack, so a dialog object that exists without
    // being stacked is counted too.
    size_t dialogObjects() { return world().findObjectsOfType<app::BaseGameDialog>(true).size(); }

    // Pointer input on the canvas.
    void enableTouches() {
        canvas->object().addComponent<engine::GraphicRaycaster>();
        auto& events = engine::SceneObject::create("EventSystem");
        events.addComponent<engine::EventSystem>();
        events.addComponent<engine::StandaloneInputModule>();
        // One frame passes with the new components in place before a test sends its first touch.
        t.frame();
    }

    // Presses and releases in separate frames, so the input module meets the touch once as down
    // and once as up. The centre is read once, before the press, so both ends of the touch land on
    // the same point even if the target moves between them. Needs enableTouches() first.
    void tap(const engine::SceneObject& target) {
        engine::Vector2 at =
            engine::RectTransform::of(const_cast<engine::SceneObject&>(target)).worldCenter();
        auto& input = engine::InputSystem::of(world());
        input.beginTouch(3, at);
        t.frame();
        input.endTouch(3, at);
        t.frame();
    }
};

// Each case on a fresh fixture: what it arranges, and a check that the opener then meets the case's own
// reason to refuse (not one an earlier step left behind).
struct RefusalCase {
    std::string name;
    std::function<void(CommonDialogsTest&)> arrange;
    // Gets the errors logged from before arrange up to the end of the frame after the open.
    std::function<void(CommonDialogsTest&, const std::vector<std::string>& errors)> reached;
};

class OpenerRefusalTest : public CommonDialogsTest, public testing::WithParamInterface<RefusalCase> {};

// Starts from a setup with a template that opens normally, lets the case spoil one condition, and
// then requires that the refusal left no dialog object, canvas child, stack entry or clone behind.
TEST_P(OpenerRefusalTest, TheOpenerReturnsNoneAndLeavesNothingWhenItCannotStackTheDialog) {
    const RefusalCase& c = GetParam();
    std::vector<std::string> errors;
    auto log = std::make_unique<testing_support::LogCapture>();
    // Set before arrange, so the two template cases can replace it and the others are refused with
    // a good template in place.
    opener->dialogTemplate = kConfirmation;
    c.arrange(*this);
    // Counted after arrange, so a difference at the end can only come from the refused open and
    // the frame that follows it.
    size_t objectsBefore = canvas->object().childCount();
    EXPECT_EQ(opener->OpenDialog(), nullptr);
    // Whatever the opener puts off to the next frame is then part of both the log and the counts
    // below.
    t.frame();
    errors = log->errors();
    // The capture ends once its lines are copied, so nothing logged by the checks below can reach
    // errors.
    log.reset();
    c.reached(*this, errors);
    EXPECT_EQ(dialogObjects(), 0u);
    EXPECT_EQ(canvas->object().childCount(), objectsBefore);
    EXPECT_TRUE(scene->DialogStack().empty());
    // dialogObjects() goes by component; this goes by name, so a leftover confirmation clone
    // without its dialog component would be found as well.
    EXPECT_EQ(world().find("DialogConfirmation(Clone)"), nullptr);
}

// The later cases use this to show that controller, current scene and loading are all in order,
// which leaves the canvas or the template as the reason for the refusal.
bool sceneReady(CommonDialogsTest& f) {
    return f.opener->sceneController && f.controller->current.get() == f.scene && f.scene->IsLoaded();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenerRefusalTest,
    testing::Values(
        RefusalCase{"NoSceneController", [](CommonDialogsTest& f) { f.opener->sceneController = nullptr; },
                    [](CommonDialogsTest& f, const auto&) { EXPECT_FALSE(f.opener->sceneController); }},
        RefusalCase{"NoCurrentScene",
                    [](CommonDialogsTest& f) {
                        // Loaded first, so that the missing current scene is the one condition
                        // that fails.
                        f.load();
                        f.controller->current = nullptr;
                    },
                    [](CommonDialogsTest& f, const auto&) {
                        EXPECT_TRUE(f.opener->sceneController);
                        EXPECT_EQ(f.controller->CurrentGameScene(), nullptr);
                    }},
        RefusalCase{"SceneNotLoaded", [](CommonDialogsTest&) {},
                    [](CommonDialogsTest& f, const auto&) {
                        // Nothing was arranged: the fixture makes the scene current but leaves
                        // load() to the tests, and that is the whole reason here.
                        EXPECT_EQ(f.controller->CurrentGameScene(), f.scene);
                        EXPECT_FALSE(f.scene->IsLoaded());
                    }},
        RefusalCase{"NoCanvas",
                    [](CommonDialogsTest& f) {
                        // The canvas still exists, but under another name FindCanvas() no longer
                        // finds it. A scene whose canvas object is renamed therefore cannot take
                        // dialogs from the opener.
                        f.canvas->object().setName("Elsewhere");
                        f.load();
                    },
                    [](CommonDialogsTest& f, const auto&) {
                        EXPECT_TRUE(sceneReady(f));
                        EXPECT_EQ(f.scene->FindCanvas(), nullptr);
                    }},
        RefusalCase{"TemplateWithoutADialog",
                    [](CommonDialogsTest& f) {
                        f.load();
                        f.opener->dialogTemplate = "Templates/Examples/ExampleDialog";
                    },
                    [](CommonDialogsTest& f, const auto& errors) {
                        EXPECT_TRUE(sceneReady(f) && f.scene->FindCanvas());
                        // This message tells a template that has no dialog on it from one that
                        // cannot be located; the next case requires that it is absent.
                        EXPECT_THAT(errors,
                                    testing::Contains(testing::HasSubstr("Cannot find BaseGameDialog")));
                    }},
        RefusalCase{"NoSuchTemplate",
                    [](CommonDialogsTest& f) {
                        f.load();
                        f.opener->dialogTemplate = "Templates/Dialogs/NoSuchDialog";
                    },
                    [](CommonDialogsTest& f, const auto& errors) {
                        EXPECT_TRUE(sceneReady(f) && f.scene->FindCanvas());
                        EXPECT_FALSE(f.world().resources().locate(f.opener->dialogTemplate));
                        EXPECT_THAT(errors, testing::Not(testing::Contains(
                                                testing::HasSubstr("Cannot find BaseGameDialog"))));
                    }}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST_F(CommonDialogsTest, TheOpenerGrowsTheDialogAndKeepsItsTemplateAndData) {
    load();
    auto* first = openTemplate<app::DialogConfirmation>(kConfirmation, "NO_SFX");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->object().parent(), &canvas->object());
    EXPECT_EQ(first->SceneController(), controller);
    // A new dialog starts at scale 0 and is checked before any time passes; on a later line it
    // would already have begun to grow.
    EXPECT_EQ(first->object().localScale.x, 0);
    // After 0.15 s the scale is past half, and after 0.15 + 0.2 = 0.35 s it is exactly 1. Tests
    // that tap a dialog wait 0.4 s, which is beyond that point.
    t.seconds(0.15);
    EXPECT_GT(first->object().localScale.x, 0.5f);
    t.seconds(0.2);
    EXPECT_FLOAT_EQ(first->object().localScale.x, 1);

    // Without arguments the opener uses the template and data stored by the call with arguments,
    // so this gives a second, separate copy of the same dialog. The stack accepts both under the
    // same name.
    auto* again = dynamic_cast<app::DialogConfirmation*>(opener->OpenDialog());
    ASSERT_TRUE(again);
    EXPECT_NE(again, first);
    EXPECT_EQ(opener->dialogTemplate, kConfirmation);
    EXPECT_EQ(opener->dialogData, "NO_SFX");
    EXPECT_THAT(stackNames(), ElementsAre("DialogConfirmation(Clone)", "DialogConfirmation(Clone)"));
}

TEST_F(CommonDialogsTest, TemplatesWireTheirPartsAndShowTheirTextsThroughTheirKeys) {
    load();
    auto* yesNo = openTemplate<app::Dialog2Buttons>(kYesNo);
    auto* options = openTemplate<app::Dialog2Buttons>(kTwoOptions);
    auto* confirmation = openTemplate<app::DialogConfirmation>(kConfirmation);
    auto* loading = openTemplate<app::DialogLoading>(kLoading);
    ASSERT_TRUE(yesNo && options && confirmation && loading);
    // Both templates carry the same dialog class, so the same parts must be wired in each.
    for (auto* d : {yesNo, options}) {
        EXPECT_TRUE(d->txtTitle && d->txtContent && d->txtButtonNamePositive && d->txtButtonNameNegative);
        EXPECT_TRUE(d->bgPositiveButton && d->bgNegativeButton && d->btnClose);
        // One sprite for each colour word used in the tests below: Red shows index 0, Green 1 and
        // Blue 2.
        EXPECT_EQ(d->backgroundSprites.size(), 3u);
        EXPECT_TRUE(d->forceCloseAllDialogsWhenClose);
    }
    EXPECT_TRUE(confirmation->txtTitle && confirmation->txtContent && confirmation->txtPositiveButton);
    EXPECT_TRUE(confirmation->header && confirmation->btnOK && confirmation->btnClose);
    EXPECT_FALSE(confirmation->btnClose->activeSelf());
    EXPECT_TRUE(loading->txtTitle && loading->txtButtonDone && loading->mCanvas);
    // The button is the parent object of its caption, and it stays hidden until
    // SetActiveButton(true).
    EXPECT_FALSE(loading->txtButtonDone->object().parent()->activeSelf());
    // The captions are keys until they are shown: a key the table lacks shows as itself.
    EXPECT_EQ(confirmation->txtPositiveButton->text(),
              MyClasses::MyLocalizationManager::LoadKey("_DIALOG_BUTTON_OK"));
    EXPECT_EQ(loading->txtButtonDone->text(),
              MyClasses::MyLocalizationManager::LoadKey("_DIALOG_BUTTON_CANCEL"));
}

TEST_F(CommonDialogsTest, ColourWordsChooseTheButtonBackgrounds) {
    struct Case {
        std::string data;
        int positive, negative;  // index of the sprite shown; -1: the template's own
    };
    // Positive is read before negative, and a word that is not known ends the reading there. With
    // "green" in lower case, the valid "Red" after it is not applied either, giving -1 and -1;
    // with "Blue" then "Purple", the first is already applied, giving 2 and -1. A number in place
    // of a word, an array, text that is not JSON and empty data all leave the template's sprites.
    const Case cases[] = {
        {R"({"positiveColor":"Green","negativeColor":"Red"})", 1, 0},
        {R"({"negativeColor":"Blue"})", -1, 2},
        {R"({"positiveColor":"green","negativeColor":"Red"})", -1, -1},
        {R"({"positiveColor":"Blue","negativeColor":"Purple"})", 2, -1},
        {R"({"positiveColor":3})", -1, -1},
        {R"(["positiveColor","Green"])", -1, -1},
        {"not json", -1, -1},
        {"", -1, -1},
    };
    load();
    // No row closes its dialogs, so they pile up on the stack; each check uses the pointers of its
    // own row, so that does no harm.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        auto* d = openTemplate<app::Dialog2Buttons>(kYesNo, c.data);
        ASSERT_TRUE(d);
        auto templatePositive = d->bgPositiveButton->sprite;
        auto templateNegative = d->bgNegativeButton->sprite;
        // Opened again on a fresh copy to compare with the template's own sprites.
        auto* plain = openTemplate<app::Dialog2Buttons>(kYesNo, "");
        // A chosen colour must be the very sprite from the dialog's own list. For an untouched
        // image the sprite comes from another copy of the template, so the textures are compared
        // instead.
        auto expect = [&](engine::Image* image, int index, engine::Image* untouched) {
            if (index < 0) {
                EXPECT_EQ(image->sprite->texture(), untouched->sprite->texture());
            } else {
                EXPECT_EQ(image->sprite, d->backgroundSprites[index]);
            }
        };
        expect(d->bgPositiveButton.get(), c.positive, plain->bgPositiveButton.get());
        expect(d->bgNegativeButton.get(), c.negative, plain->bgNegativeButton.get());
        // The open data is kept word for word, even when it could not be read as colours.
        EXPECT_EQ(d->dataString, c.data);
        (void)templatePositive;
        (void)templateNegative;
    }
}

TEST_F(CommonDialogsTest, AColourBeyondTheSpritesShowsTheFirst) {
    load();
    auto* d = openTemplate<app::Dialog2Buttons>(kYesNo);
    ASSERT_TRUE(d);
    // Two sprites leave 0 and 1 as valid indexes, so Blue, index 2, falls back to the first.
    d->backgroundSprites.resize(2);
    d->UpdateBackground(d->bgPositiveButton.get(), app::Dialog2Buttons::BackgroundColor::Blue);
    EXPECT_EQ(d->bgPositiveButton->sprite, d->backgroundSprites[0]);
    // With an empty list there is no first sprite to fall back on, and the image must still have a
    // sprite afterwards.
    d->backgroundSprites.clear();
    d->UpdateBackground(d->bgNegativeButton.get(), app::Dialog2Buttons::BackgroundColor::Green);
    EXPECT_TRUE(d->bgNegativeButton->sprite);
}

// What the yes/no dialog's buttons do, and that each callback comes after the close.
TEST_F(CommonDialogsTest, YesNoButtonsCloseFirstThenCallBackWithTheOpenData) {
    struct Case {
        std::string name;
        bool forceCloseAll;
        std::function<void(app::Dialog2Buttons&)> press;
        std::vector<std::string> stackAfter;
        std::string expected;
    };
    // The yes and no rows set forceCloseAll and still leave "Below" on the stack, so the flag does
    // not affect those buttons. It matters for OnCloseAllDialog: true empties the stack, false
    // closes just this dialog.
    const Case cases[] = {
        {"positive",
         true,
         [](app::Dialog2Buttons& d) { d.OnButtonYesClicked(); },
         {"Below"},
         "positive:open data"},
        {"negative",
         true,
         [](app::Dialog2Buttons& d) { d.OnButtonNoClicked(); },
         {"Below"},
         "negative:open data"},
        {"close closing all",
         true,
         [](app::Dialog2Buttons& d) { d.OnCloseAllDialog(); },
         {},
         "close:open data"},
        {"close closing itself",
         false,
         [](app::Dialog2Buttons& d) { d.OnCloseAllDialog(); },
         {"Below"},
         "close:open data"},
    };
    load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row left, such as "Below", so each row's stackAfter starts from
        // an empty stack. The overload that takes only a string closes every dialog, whatever it
        // allows.
        scene->CloseAllDialog(std::string());
        journal.clear();
        open("Below");
        auto* d = openTemplate<app::Dialog2Buttons>(kYesNo, "open data");
        ASSERT_TRUE(d);
        d->forceCloseAllDialogsWhenClose = c.forceCloseAll;
        std::vector<std::string> calls;
        // Each callback notes its own label, so a second action running by mistake would add an
        // entry and fail the ElementsAre check. The list is captured by reference and lives as
        // long as this row, within which press runs.
        auto record = [&](std::string what) {
            return [&, what, d](const std::string& data) {
                EXPECT_TRUE(d->IsClosing()) << "called before the close";
                calls.push_back(what + ":" + data);
            };
        };
        d->positiveAction = record("positive");
        d->negativeAction = record("negative");
        d->closeAction = record("close");
        // A marker that stays in place if the close event never fires.
        std::string closeData = "<none>";
        d->onCloseEvent.addListener([&](const std::string& data) { closeData = data; });

        c.press(*d);
        EXPECT_EQ(stackNames(), c.stackAfter);
        EXPECT_THAT(calls, ElementsAre(c.expected));
        // The event receives the close words joined by a comma, whereas the action received the
        // data the dialog was opened with. Code listening to one cannot expect the other's string.
        if (c.name == "positive") {
            EXPECT_EQ(closeData, "NO_SFX,BUTTON_ACTION_POSITIVE");
        } else if (c.name == "negative") {
            EXPECT_EQ(closeData, "NO_SFX,BUTTON_ACTION_NEGATIVE");
        }
    }
}

TEST_F(CommonDialogsTest, ConfirmationOkClosesThenConfirmsAndCanBeHidden) {
    load();
    auto* d = openTemplate<app::DialogConfirmation>(kConfirmation);
    ASSERT_TRUE(d);
    d->confirmData = "confirmed";
    std::vector<std::string> calls;
    // The action gets confirmData, not the open data, and finds the stack already empty, so it may
    // open another dialog without this one below it.
    d->confirmAction = [&](const std::string& data) {
        EXPECT_TRUE(scene->DialogStack().empty());
        calls.push_back(data);
    };
    d->OnButtonClicked();
    EXPECT_THAT(calls, ElementsAre("confirmed"));

    // The open data is read as words separated by commas: no_ok_button takes effect although it
    // comes second, after a word with no meaning here.
    auto* noOk = openTemplate<app::DialogConfirmation>(kConfirmation, "x,no_ok_button");
    ASSERT_TRUE(noOk);
    EXPECT_FALSE(noOk->btnOK->activeSelf());
    noOk->SetHeaderVisibility(false);
    EXPECT_FALSE(noOk->header->activeSelf());
    noOk->ActiveCloseButton(true);
    EXPECT_TRUE(noOk->btnClose->activeSelf());
    noOk->setAlignLeft(engine::TextAnchor::UpperCenter);
    EXPECT_EQ(noOk->txtContent->alignment, engine::TextAnchor::UpperCenter);

    // Its close button closes with the close word, so its close action runs.
    std::string closed;
    noOk->closeAction = [&](const std::string& data) { closed = data; };
    enableTouches();
    // Lets the dialog reach full scale first; while it is still growing from 0, its button has
    // little or no area to hit.
    t.seconds(0.4);
    tap(*noOk->btnClose);
    // Here the close action gets the close word itself, unlike the close action of Dialog2Buttons,
    // which gets the open data.
    EXPECT_EQ(closed, "BUTTON_ACTION_CLOSE");
    EXPECT_TRUE(scene->DialogStack().empty());
}

TEST_F(CommonDialogsTest, ConfirmationWithTheSignInTitleForgetsTheSignInNotice) {
    load();
    auto* d = openTemplate<app::DialogConfirmation>(kConfirmation);
    ASSERT_TRUE(d);
    // The title is set to the text the key yields, and that alone makes OK clear the notice: the
    // dialog is recognised by its title, not by a flag on it.
    d->txtTitle->setText(MyClasses::MyLocalizationManager::LoadKey("_SIGN_IN_APPLE_ID"));
    app::GameManager::dialogCheckingCallbackGameCenter() = d;
    d->OnButtonClicked();
    EXPECT_FALSE(app::GameManager::dialogCheckingCallbackGameCenter());
}

TEST_F(CommonDialogsTest, LoadingCancelCallsBackBeforeItClosesAndFinishingNeedsTheTop) {
    load();
    auto* loading = openTemplate<app::DialogLoading>(kLoading);
    ASSERT_TRUE(loading);
    std::vector<std::string> calls;
    loading->loadingCancelAction = [&](const std::string& data) {
        // The order is the reverse of the other dialogs: the loading dialog is still on top while
        // its cancel action runs, and closes afterwards.
        EXPECT_EQ(scene->TopDialog(), loading) << "called after the close";
        calls.push_back(data);
    };
    loading->SetActiveButton(true);
    EXPECT_TRUE(loading->txtButtonDone->object().parent()->activeSelf());
    // Once its button is shown, the loading dialog is the state that menu navigation works on.
    EXPECT_EQ(navigation->currentState(), &loading->object());
    loading->OnButtonClicked();
    // The text is "cancel - " followed by customData. That is empty here, which leaves the
    // trailing space; with "save" it becomes "cancel - save" below.
    EXPECT_THAT(calls, ElementsAre("cancel - "));
    EXPECT_TRUE(scene->DialogStack().empty());

    // Covered by another dialog, a loading dialog stays open when its work ends.
    auto* covered = openTemplate<app::DialogLoading>(kLoading);
    covered->customData = "save";
    open("Above");
    covered->FinishedLoading("done");
    EXPECT_THAT(stackNames(), ElementsAre("DialogLoading(Clone)", "Above"));
    // Closing "Above" puts the loading dialog back on top, where its cancel button works again.
    scene->CloseCurrentDialog("");
    covered->loadingCancelAction = [&](const std::string& data) { calls.push_back(data); };
    covered->OnButtonClicked();
    EXPECT_THAT(calls, ElementsAre("cancel - ", "cancel - save"));
}

TEST_F(CommonDialogsTest, TheBackKeyFinishesTheSharedLoadingDialog) {
    load();
    auto* loading = openTemplate<app::DialogLoading>(kLoading);
    ASSERT_TRUE(loading);
    app::GameManager::mLoadingDialog() = loading;
    open("Question");
    // One back key empties a stack of two: "Question" closes, and the loading dialog held in
    // mLoadingDialog() is finished along with it, which also clears that shared reference.
    scene->CloseCurrentDialog("BUTTON_ACTION_CLOSE");
    EXPECT_TRUE(scene->DialogStack().empty());
    EXPECT_FALSE(app::GameManager::mLoadingDialog());
}

// A dialog that is closing takes no more input: its buttons cannot run their actions twice in the half
// second before it goes.
TEST_F(CommonDialogsTest, AClosingDialogTakesNoMoreInput) {
    load();
    enableTouches();
    struct Case {
        std::string name;
        // Receives the fixture and a counter that must end at exactly 1: the first press acts and
        // any later one does not.
        std::function<void(CommonDialogsTest&, int&)> run;
    };
    const Case cases[] = {
        {"yes pressed twice",
         [](CommonDialogsTest& f, int& n) {
             auto* d = f.openTemplate<app::Dialog2Buttons>(kYesNo);
             d->positiveAction = [&n](const std::string&) { ++n; };
             d->OnButtonYesClicked();
             // 0.2 s is within the half second before the dialog is destroyed, so d still points
             // to a live object for the second press.
             f.t.seconds(0.2);
             d->OnButtonYesClicked();
         }},
        {"no then close",
         [](CommonDialogsTest& f, int& n) {
             auto* d = f.openTemplate<app::Dialog2Buttons>(kYesNo);
             // Both actions raise the same counter, so a close that still ran after "no" would
             // make it 2.
             d->negativeAction = [&n](const std::string&) { ++n; };
             d->closeAction = [&n](const std::string&) { ++n; };
             d->OnButtonNoClicked();
             d->OnCloseAllDialog();
         }},
        {"ok pressed twice",
         [](CommonDialogsTest& f, int& n) {
             auto* d = f.openTemplate<app::DialogConfirmation>(kConfirmation);
             d->confirmAction = [&n](const std::string&) { ++n; };
             d->OnButtonClicked();
             d->OnButtonClicked();
         }},
        {"cancel pressed twice",
         [](CommonDialogsTest& f, int& n) {
             auto* d = f.openTemplate<app::DialogLoading>(kLoading);
             d->loadingCancelAction = [&n](const std::string&) { ++n; };
             d->OnButtonClicked();
             d->OnButtonClicked();
         }},
        {"yes tapped twice",
         [](CommonDialogsTest& f, int& n) {
             auto* d = f.openTemplate<app::Dialog2Buttons>(kYesNo);
             d->positiveAction = [&n](const std::string&) { ++n; };
             f.t.seconds(0.4);
             engine::SceneObject* yes =
                 d->bgPositiveButton->object().isDestroyed() ? nullptr : &d->bgPositiveButton->object();
             f.tap(*yes);
             // Without this check, a first tap that missed and a second that hit would also end at
             // 1 and pass.
             EXPECT_EQ(n, 1) << "the first tap counts";
             f.tap(*yes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int actions = 0;
        c.run(*this, actions);
        EXPECT_EQ(actions, 1);
        // Longer than the half second a closed dialog remains, so the objects are gone and the
        // next case starts without them.
        t.seconds(0.6);
        EXPECT_EQ(dialogObjects(), 0u);
    }
}

}  // namespace
