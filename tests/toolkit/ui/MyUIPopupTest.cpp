/*
 * Drives the UI manager through popups, the waiting popup and toasts, and checks what is shown,
 * what is logged and what stays in the popup list. The fixture writes JSON templates, adds a
 * scene, shows it and runs five frames, so a test starts with the top canvas in place. A test then
 * shows something through the manager, advances the world with t.frame or t.frames, presses
 * buttons, and reads states and scene objects back. Step counts matter: a popup's entry and exit
 * are spread over frames, and toast timing is the sum of the frame lengths.
 */
#include "engine/tween/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/support/LogCapture.h"
#include "tests/toolkit/ui/UiFramework.h"
#include "toolkit/OstrineDebug.h"
#include "toolkit/ui/MyUIDialogs.h"

using MyClasses::EBaseState;
using MyClasses::EPanelID;
using MyClasses::EPopupID;
using MyClasses::ESceneID;
using MyClasses::EToastDuration;
using MyClasses::EWaitingPopupID;
using MyClasses::MyUIDialogWith1Button;
using MyClasses::MyUIDialogWith2Buttons;
using MyClasses::MyUIScene;
using testing::ElementsAre;

namespace {

constexpr auto kTestScene = static_cast<ESceneID>(10);

const char* kButton = R"({"name": "%s", "components": [{"type": "Image"}, {"type": "Button"}],
                          "children": [{"name": "Label", "components": [{"type": "Text"}]}]})";

// Puts the name in place of the single "%s" in kButton; 2 is the length of that placeholder. The
// name goes in unescaped, so it must be valid inside a JSON string.
std::string button(const std::string& name) {
    std::string json = kButton;
    json.replace(json.find("%s"), 2, name);
    return json;
}

class Popups : public UiFramework {
  protected:
    void SetUp() override {
        // The base set-up comes first because write() needs the resources folder that it creates.
        UiFramework::SetUp();
        const std::string content = R"({"name": "Content", "components": [{"type": "Text"}]})";
        // "Dim" is the one button in this template, so pressing it is how a test closes this
        // dialog.
        write("Templates/UI/Popups/DialogWithoutButtonsPopup",
              R"({"children": [)" + button("Dim") + "," + content + "]}");
        write("Templates/UI/Popups/DialogWith1ButtonPopup",
              R"({"children": [)" + content + "," + button("Button") + "]}");
        write(
            "Templates/UI/Popups/DialogWith2ButtonsPopup",
            R"({"children": [)" + content + "," + button("ButtonLeft") + "," + button("ButtonRight") + "]}");
        // Read while the templates are being written, so a derived fixture must change the flag
        // before it calls this SetUp. The two fade clips last 0.25 s, exactly one of the frames
        // used by the toast tests.
        if (withToastTemplate)
            write("Templates/UI/Specials/ToastNotification", R"({"components": [{"type": "CanvasGroup"},
                {"type": "Animator", "states": [{"name": "Idle"},
                    {"name": "FadeIn", "length": 0.25, "alpha": [0, 1]},
                    {"name": "FadeOut", "length": 0.25, "alpha": [1, 0]}]}],
                "children": [{"name": "BG", "children": [{"name": "Text", "components": [{"type": "Text"}]}]}]})");
        facade.emplace();
        auto scene = std::make_shared<MyUIScene>(kTestScene, "Gameplay");
        // The scene goes into the manager's list before ShowScene asks for it by ID.
        manager->ListScene().push_back(scene);
        manager->ShowScene(kTestScene, EPanelID::Empty);
        t.frames(5);
        // A fatal failure here makes the test framework skip the test body, so the tests can use
        // the top canvas without checking it again.
        ASSERT_NE(manager->CanvasOnTop(), nullptr);
    }
    void TearDown() override {
        facade.reset();
        UiFramework::TearDown();
    }
    engine::Button* buttonOf(const std::shared_ptr<MyClasses::MyUIPopup>& popup, const std::string& name) {
        return MyClasses::FindButton(popup->Root(), name);
    }
    bool withToastTemplate = true;
    // A second log capture, apart from the one that logged() reads. The tests expect the messages
    // about fake templates through logged() and not here, which lets them compare texts() with an
    // exact list.
    std::optional<testing_support::LogCapture> facade;
};

// Follows one popup through its life: Enter with a hidden root, visible after one frame, Update
// after two, Exit on the click, hidden again two frames later.
TEST_F(Popups, APopupEntersLeavesOnAClickAndLeavesAnEmptyEntry) {
    std::vector<std::string> clicks;
    auto popup = manager->ShowPopup(EPopupID::DialogWith1Button);
    ASSERT_NE(popup, nullptr);
    auto dialog = std::dynamic_pointer_cast<MyUIDialogWith1Button>(popup);
    dialog->SetContent("hello");
    dialog->SetButton("OK", [&] { clicks.push_back("ok"); });
    EXPECT_EQ(popup->State(), EBaseState::Enter) << "initialised at once";
    ASSERT_NE(popup->Root(), nullptr);
    EXPECT_EQ(popup->Root()->parent()->name(), "Popups");
    EXPECT_FALSE(popup->Root()->activeSelf());
    t.frame();
    EXPECT_TRUE(popup->Root()->activeSelf());
    t.frame();
    EXPECT_EQ(popup->State(), EBaseState::Update);
    EXPECT_EQ(MyClasses::FindText(popup->Root(), "Content")->text(), "hello");
    EXPECT_EQ(MyClasses::ButtonLabel(buttonOf(popup, "Button"))->text(), "OK");

    buttonOf(popup, "Button")->press();
    EXPECT_THAT(clicks, ElementsAre("ok"));
    // The press runs the callback and starts the exit in the same call; no frame has passed yet.
    EXPECT_EQ(popup->State(), EBaseState::Exit);
    t.frames(2);
    EXPECT_FALSE(popup->Root()->activeSelf());
    ASSERT_EQ(manager->ListPopup().size(), 1u);
    EXPECT_EQ(manager->ListPopup()[0], nullptr) << "the entry is emptied, not removed";
    // The root is hidden but still there, so its button can be found and pressed once more.
    buttonOf(popup, "Button")->press();
    EXPECT_THAT(clicks, ElementsAre("ok")) << "its listener went with it";
}

// Both failed calls must leave the list as it was, without even a null entry. The log shows the
// name of a known enumerator, "Empty", and the bare number for a value that has none, 42.
TEST_F(Popups, AnIDOutsideTheTableAnswersNoneAndLeavesThePopups) {
    auto open = manager->ShowPopup(EPopupID::DialogWith2Buttons);
    auto none = manager->ShowPopup(EPopupID::Empty);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(manager->ShowPopup(static_cast<EPopupID>(42)), nullptr);
    EXPECT_THAT(manager->ListPopup(), ElementsAre(open));
    EXPECT_TRUE(logged("[MyUIManager] _CreatePopup() - could not find setup of \"Empty\""));
    EXPECT_TRUE(logged("[MyUIManager] _CreatePopup() - could not find setup of \"42\""));
}

// The list holds three popups in the order shown. Closing the first by its "Dim" button leaves
// null at index 0, so HideAllPopups has to step over a null before it reaches the other two.
TEST_F(Popups, HideAllSkipsAnEmptyEntryAndKeepsTheWaitingPopup) {
    auto gone = manager->ShowPopup(EPopupID::DialogWithoutButtons);
    auto two = manager->ShowPopup(EPopupID::DialogWith2Buttons);
    auto one = manager->ShowPopup(EPopupID::DialogWith1Button);
    manager->ShowWaitingPopup(EWaitingPopupID::ThreeDots);
    t.frames(2);
    buttonOf(gone, "Dim")->press();
    t.frames(2);
    ASSERT_EQ(manager->ListPopup()[0], nullptr);

    manager->HideAllPopups(false);
    EXPECT_EQ(two->State(), EBaseState::Exit);
    EXPECT_EQ(one->State(), EBaseState::Exit);
    t.frames(2);
    EXPECT_THAT(manager->ListPopup(), ElementsAre(nullptr, nullptr, nullptr));
    EXPECT_FALSE(two->Root()->activeSelf());
    EXPECT_TRUE(manager->WaitingPopup().Root()->activeSelf());
    // With true the waiting popup is hidden within the call, so no frame is run before the check.
    // The list holds nothing but nulls by now, and the call must cope with that too.
    manager->HideAllPopups(true);
    EXPECT_FALSE(manager->WaitingPopup().Root()->activeSelf());
}

// Both dialogs share one root and so one "ButtonRight". If the first popup kept its listener when
// the second took over, a single press would record "first" as well as "second".
TEST_F(Popups, AReplacedPopupLeavesFirstSoOneClickRunsOneCallback) {
    std::vector<std::string> clicks;
    auto first =
        std::dynamic_pointer_cast<MyUIDialogWith2Buttons>(manager->ShowPopup(EPopupID::DialogWith2Buttons));
    first->SetButtonRight("first", [&] { clicks.push_back("first"); });
    t.frames(2);
    auto second =
        std::dynamic_pointer_cast<MyUIDialogWith2Buttons>(manager->ShowPopup(EPopupID::DialogWith2Buttons));
    second->SetButtonRight("second", [&] { clicks.push_back("second"); });
    t.frames(2);
    EXPECT_EQ(second->Root(), first->Root()) << "one root per popup ID";
    // The list has one element, so the second popup took the first one's place instead of being
    // appended.
    EXPECT_THAT(manager->ListPopup(), ElementsAre(second));
    MyClasses::FindButton(second->Root(), "ButtonRight")->press();
    EXPECT_THAT(clicks, ElementsAre("second"));
}

TEST_F(Popups, TheNewestPopupDrawsOverTheOthers) {
    auto lower = manager->ShowPopup(EPopupID::DialogWith1Button);
    auto upper = manager->ShowPopup(EPopupID::DialogWith2Buttons);
    auto* holder = upper->Root()->parent();
    // Later siblings are drawn over earlier ones, so the last child of the holder is the one on
    // top.
    EXPECT_EQ(holder->child(holder->childCount() - 1), upper->Root());
    // Showing the first ID again reuses the root that lower already has, so that root must move
    // back to the end of its siblings.
    manager->ShowPopup(EPopupID::DialogWith1Button);
    EXPECT_EQ(holder->child(holder->childCount() - 1), lower->Root());
}

// The first toast would end 2 s after its call. The second call comes after 2 x 0.25 = 0.5 s, so
// the old deadline falls 1.5 s, or six frames, after it. Still finding the toast up after seven
// frames proves that the old timer is gone; the eighth frame completes 8 x 0.25 = 2 s.
TEST_F(Popups, ASecondToastReplacesTheFirstAndHidesTwoSecondsLater) {
    auto& toast = manager->ToastNotification();
    manager->ShowToastNotification("first", EToastDuration::Short);
    ASSERT_NE(toast.Text(), nullptr);
    EXPECT_TRUE(toast.Root()->activeSelf());
    EXPECT_EQ(toast.Animator()->currentState(), "FadeIn");
    t.frames(2, 0.25f);
    manager->ShowToastNotification("second", EToastDuration::Short);
    EXPECT_EQ(toast.Text()->text(), "second");
    EXPECT_EQ(toast.Animator()->currentState(), "FadeIn");
    EXPECT_EQ(toast.Animator()->normalizedTime(), 0) << "played again from its start";
    t.frames(7, 0.25f);
    // The clip ended after 0.25 s, but the animator stays in its last state until another one is
    // played.
    EXPECT_EQ(toast.Animator()->currentState(), "FadeIn");
    EXPECT_TRUE(toast.HasTimer());
    t.frame(0.25f);
    EXPECT_EQ(toast.Animator()->currentState(), "FadeOut") << "2 s after the second call";
    EXPECT_FALSE(toast.HasTimer());
    // An empty list means that both clips were found; a missing one would be reported here.
    EXPECT_TRUE(facade->texts().empty());
}

TEST_F(Popups, TheToastDrawsOverTheWaitingPopup) {
    manager->ShowWaitingPopup(EWaitingPopupID::Circle);
    manager->ShowToastNotification("toast", 1.0f);
    auto* top = manager->CanvasOnTop();
    // Counted once both objects are under the canvas. The same index serves after the next call,
    // which must neither add a child nor raise the waiting popup above the toast.
    const size_t n = top->childCount();
    EXPECT_EQ(top->child(n - 1), manager->ToastNotification().Root());
    EXPECT_EQ(top->child(n - 2), manager->WaitingPopup().Root());
    manager->ShowWaitingPopup(EWaitingPopupID::Search);
    EXPECT_EQ(top->child(n - 1), manager->ToastNotification().Root());
}

// The fixture writes no template for the waiting popup, so the manager builds its own, inactive,
// with one child of "Types" for each look.
TEST_F(Popups, WithoutAWaitingTemplateAFakeOneIsBuiltAndShowsOneLook) {
    EXPECT_TRUE(
        logged("[MyUIManager] _InitWaitingPopup() - could not find file "
               "\"Templates/UI/Specials/WaitingPopup\""));
    EXPECT_TRUE(logged("[MyUIManager] _InitWaitingPopup() - a fake WaitingPopup created"));
    auto* root = manager->WaitingPopup().Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "WaitingPopup");
    EXPECT_FALSE(root->activeSelf());
    ASSERT_NE(root->findChild("Dim"), nullptr);
    auto* types = root->findChild("Types");
    ASSERT_NE(types, nullptr);
    std::vector<std::string> names;
    for (auto* child : types->children())
        names.push_back(child->name());
    EXPECT_THAT(names, ElementsAre("ThreeDots", "Circle", "Search"));

    // Reads the flags anew at each call, so a look left on by the previous ShowWaitingPopup would
    // show up as a second name.
    auto active = [&] {
        std::vector<std::string> on;
        for (auto* child : types->children())
            if (child->activeSelf())
                on.push_back(child->name());
        return on;
    };
    manager->ShowWaitingPopup(EWaitingPopupID::Circle);
    EXPECT_TRUE(root->activeSelf());
    EXPECT_THAT(active(), ElementsAre("Circle"));
    manager->ShowWaitingPopup(EWaitingPopupID::Search);
    EXPECT_THAT(active(), ElementsAre("Search"));
    EXPECT_EQ(manager->WaitingPopup().Root(), root) << "built once";
}

class PopupsWithoutToastTemplate : public Popups {
  protected:
    void SetUp() override {
        // Has to precede Popups::SetUp, which reads the flag as it writes the templates.
        withToastTemplate = false;
        Popups::SetUp();
    }
};

TEST_F(PopupsWithoutToastTemplate, AFakeToastShowsWithoutAnimationAndHidesByDeactivating) {
    EXPECT_TRUE(logged("[MyUIManager] _InitToastNotification() - a fake ToastNotification created"));
    auto& toast = manager->ToastNotification();
    manager->ShowToastNotification("plain", 0.5f);
    EXPECT_TRUE(toast.Root()->activeSelf());
    EXPECT_EQ(toast.Text()->text(), "plain");
    EXPECT_EQ(toast.Text()->object().name(), "Text") << "the fake's own text below BG";
    // 2 x 0.25 s reaches the requested 0.5 s. With no fade-out clip to play, the root itself is
    // switched off.
    t.frames(2, 0.25f);
    EXPECT_FALSE(toast.Root()->activeSelf());
    // The order follows the toast's life: "FadeIn" is looked for when it is shown, "FadeOut" when
    // its time is up.
    EXPECT_THAT(facade->texts(), ElementsAre("[MyUIManager] Toast() - could not find animation \"FadeIn\"",
                                             "[MyUIManager] Toast() - could not find animation \"FadeOut\""));
}

}  // namespace
