// Menu navigation with a controller: default buttons from the table, the highlight frame and its sound,
// and list scrolling.
#include <gmock/gmock.h>

#include "app/AudioController.h"
#include "app/DialogOpener.h"
#include "app/EventSystemV2.h"
#include "app/GameManager.h"
#include "engine/core/Files.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "input/runtime/ControlNavigationHandler.h"
#include "input/runtime/InputTypes.h"
#include "tests/support/TestWorld.h"

namespace {

using input::ControlNavigationHandler;

// The constructor puts the sound and game managers, an event system and the handler into one world
// and wires them together. A test then picks an input device, hands a screen to SetNewStateName
// and reads the selection from the event system and the highlight from the handler.
class NavigationTest : public testing::Test {
  public:
    NavigationTest() {
        app::RegisterDialogTemplateTypes();
        input::RegisterInputTypes();
        auto& core = engine::SceneObject::create("Core");
        audio = &core.addComponent<app::AudioController>();
        manager = &core.addComponent<app::GameManager>();
        events = &engine::SceneObject::create("EventSystem").addComponent<app::EventSystemV2>();
        // The table has to exist before the handler is added, because adding the component already
        // loads it: the last test finds the handler off straight after addComponent when the file
        // is empty.
        useTable(R"({"Five": 2, "Far": 9, "None": -1, "Text": "1", "Bad": "x", "Menu": 1, "Lists": 0})");
        handler = &engine::SceneObject::create("Navigation").addComponent<ControlNavigationHandler>();
        handler->SetGameManager(manager);
        handler->SetAudioController(audio);
        // The handler keeps the table it has loaded, so the root can go back to the source
        // resources.
        t.world().resources().setRoot(testing_support::TestWorld::sourceResources());
    }

    // The navigation table from a private resource folder.
    void useTable(const std::string& json) {
        auto root = t.storage() / "res";
        engine::files::writeAtomic(root / "Configs" / "controlnavigationfile.json", json);
        t.world().resources().setRoot(root);
    }

    // Buttons are parented in order, so a button's child index equals its number, which button()
    // relies on. A count of 0 gives a bare container.
    engine::SceneObject& screen(const std::string& name, int buttons, engine::SceneObject* parent = nullptr) {
        auto& root = engine::SceneObject::create(name);
        engine::RectTransform::of(root);
        if (parent)
            root.setParent(parent);
        for (int i = 0; i < buttons; ++i) {
            auto& b = engine::SceneObject::create(name + "Button" + std::to_string(i));
            engine::RectTransform::of(b);
            b.setParent(&root);
            b.addComponent<engine::Button>();
        }
        return root;
    }
    engine::SceneObject* button(engine::SceneObject& s, size_t i) { return s.child(i); }

    engine::InputSystem& in() { return engine::InputSystem::of(t.world()); }
    void useController() {
        in().connectController(1, "Script Pad", 17, 6);
        t.frame();
    }
    // One frame runs with the finger down and one after the lift, so that the handler meets both
    // states.
    void useTouch() {
        in().beginTouch(1, {5, 5});
        t.frame();
        in().endTouch(1, {5, 5});
        t.frame();
    }
    // Counts the elements playing the first effect clip at this moment. A sound that has ended
    // drops out, so read the count soon after the event under test.
    int selectSounds() const {
        int n = 0;
        for (const auto& element : audio->elements)
            if (element && element->IsPlaying() && element->audioSource->clip == audio->sfxClip[0])
                ++n;
        return n;
    }

    testing_support::TestWorld t;
    app::AudioController* audio = nullptr;
    app::GameManager* manager = nullptr;
    app::EventSystemV2* events = nullptr;
    ControlNavigationHandler* handler = nullptr;
};

TEST_F(NavigationTest, DefaultButtonByTableClampedOrNone) {
    useController();
    struct Case {
        std::string name;
        int buttons;
        int want;  // -1 nothing selected
    };
    // Five takes child 2 as written. Far asks for 9 among 5 buttons and is clamped to 4. None, at
    // -1, selects nothing. The text "1" counts as 1, and text that is no number falls back to 0.
    for (const Case& c : {Case{"Five", 5, 2}, Case{"Far", 5, 4}, Case{"None", 5, -1}, Case{"Text", 3, 1},
                          Case{"Bad", 3, 0}}) {
        SCOPED_TRACE(c.name);
        // Cleared so that the selection of the row before cannot pass for this row's result.
        events->setSelectedGameObject(nullptr);
        auto& s = screen(c.name, c.buttons);
        handler->SetNewStateName(&s);
        EXPECT_EQ(handler->currentState(), &s);
        EXPECT_EQ(events->currentSelectedGameObject(),
                  c.want < 0 ? nullptr : button(s, static_cast<size_t>(c.want)));
        EXPECT_EQ(events->firstSelectedGameObject(),
                  c.want < 0 ? nullptr : button(s, static_cast<size_t>(c.want)));
    }
    // A screen the table does not name keeps the selection.
    auto& known = screen("Five", 5);
    handler->SetNewStateName(&known);
    // A missing entry is not the same as -1: button 2 of the earlier screen stays selected
    // although it does not belong to the new one.
    handler->SetNewStateName(&screen("Unnamed", 2));
    EXPECT_EQ(events->currentSelectedGameObject(), button(known, 2));
}

TEST_F(NavigationTest, SceneRootIsLookedUpUnderTheSceneName) {
    useController();
    // The root's own name, Canvas, has no entry while the scene's name has entry 1, so the choice
    // of child 1 must come from the scene name.
    t.world().registerScene("Menu", [this](engine::Scene&) {
        screen("Canvas", 3);
        engine::SceneObject::create("EventSystem").addComponent<app::EventSystemV2>();
    });
    t.world().loadScene("Menu");
    t.frame();
    auto* canvas = t.world().find("Canvas");
    ASSERT_NE(canvas, nullptr);
    handler->SetNewStateName(canvas);
    // Read through ESV2() and not the fixture's pointer, because the loaded scene brings its own
    // event system.
    EXPECT_EQ(app::EventSystemV2::ESV2()->currentSelectedGameObject(), canvas->child(1));
}

TEST_F(NavigationTest, WithoutADeviceOnlyTheFirstSelectedIsSet) {
    auto& s = screen("Five", 5);
    handler->SetNewStateName(&s);
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
    EXPECT_EQ(events->firstSelectedGameObject(), button(s, 2));
}

// A dialog revealed again when the one above it closes comes to the front before it shows: its default
// button is chosen once it shows, so that a controller has a selection to move.
TEST_F(NavigationTest, AScreenThatShowsAfterComingToTheFrontGetsItsDefaultButton) {
    useController();
    auto& s = screen("Five", 5);
    s.setActive(false);
    handler->SetNewStateName(&s);
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
    // A frame passes while the screen is still hidden, to show that the pending choice survives
    // it.
    t.frame();
    s.setActive(true);
    t.frame();
    EXPECT_EQ(events->currentSelectedGameObject(), button(s, 2));
}

TEST_F(NavigationTest, TouchSelectsButShowsNoFrameAndPlaysNothing) {
    useTouch();
    auto& s = screen("Five", 5);
    handler->SetNewStateName(&s);
    EXPECT_EQ(events->currentSelectedGameObject(), button(s, 2));
    // Without this frame the two checks below would hold before the handler had a chance to show
    // anything.
    t.frame();
    EXPECT_EQ(handler->currentButton(), nullptr);
    EXPECT_EQ(selectSounds(), 0);
}

TEST_F(NavigationTest, ControllerShowsTheFrameWithOneSelectSoundAndTouchHidesIt) {
    auto& s = screen("Five", 5);
    useTouch();
    handler->SetNewStateName(&s);
    t.frame();
    ASSERT_EQ(handler->currentButton(), nullptr);
    // Only the device changes here. The selection made under touch is kept, and the frame appears
    // on it with a single sound.
    useController();
    EXPECT_EQ(handler->currentButton(), button(s, 2));
    EXPECT_EQ(selectSounds(), 1);
    engine::SceneObject* frame = handler->highLightObject();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->activeSelf());
    EXPECT_EQ(frame->parent(), button(s, 2));
    auto& rect = engine::RectTransform::of(*frame);
    EXPECT_EQ(rect.anchorMin, (engine::Vector2{0, 0}));
    EXPECT_EQ(rect.anchorMax, (engine::Vector2{1, 1}));
    // The anchors stretch the frame over its button and the size delta adds 15 to each dimension,
    // so a button of 100 by 40 gets a frame of 115 by 55.
    EXPECT_EQ(rect.sizeDelta, (engine::Vector2{15, 15}));
    t.frames(3);
    EXPECT_EQ(selectSounds(), 1);  // no move, no sound

    // The selection is moved through the event system, and the same frame object is expected to
    // follow it to the new parent.
    events->setSelectedGameObject(button(s, 3));
    t.frame();
    EXPECT_EQ(frame->parent(), button(s, 3));

    useTouch();
    EXPECT_EQ(handler->currentButton(), nullptr);
    EXPECT_FALSE(frame->activeSelf());
    EXPECT_EQ(frame->parent(), &handler->object());
    // Going from controller to touch clears the selection, whereas a screen opened under touch
    // does receive one.
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
}

TEST_F(NavigationTest, FrameOnCloseIsShiftedByDeltaClose) {
    useController();
    handler->deltaClose = {4, -6, 0};
    auto& s = screen("Five", 5);
    // The shift depends on the object's name; the fixture would otherwise have called it
    // FiveButton4.
    s.child(4)->setName("Close");
    handler->UpdateHighLightObject(s.child(4));
    engine::Vector3 at = handler->highLightObject()->position();
    engine::Vector3 button = s.child(4)->position();
    EXPECT_FLOAT_EQ(at.x, button.x + 4);
    EXPECT_FLOAT_EQ(at.y, button.y - 6);
}

TEST_F(NavigationTest, FocusScrollsItsListProportionallyAndAOneButtonListToTheTop) {
    useController();
    struct Case {
        int buttons;
        size_t focus;
        float want;
    };
    // The position is 1 - focus / (buttons - 1), with 1 at the top: button 2 of 4 gives 1 - 2/3 =
    // 1/3. A single button would divide by zero, so it has its own result, the top.
    for (const Case& c : {Case{4, 2, 1.0f / 3.0f}, Case{4, 0, 1}, Case{4, 3, 0}, Case{1, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.buttons << " " << c.focus);
        auto& dialog = screen("Lists", 0);
        auto& list = screen("List", 0, &dialog);
        auto& scroll = list.addComponent<engine::ScrollRect>();
        auto& content = screen("Content", c.buttons, &list);
        scroll.content = &engine::RectTransform::of(content);
        engine::RectTransform::of(content).sizeDelta = {100, 1000};
        handler->SetNewStateName(&dialog);
        // The start value of 0.5 matches no expected result, so a call that scrolls nothing fails.
        // It is set after SetNewStateName so that any scrolling done there is overwritten.
        scroll.setVerticalNormalizedPosition(0.5f);
        handler->CheckAndScrollFocus(content.child(c.focus));
        EXPECT_NEAR(scroll.verticalNormalizedPosition(), c.want, 1e-4);
    }
}

TEST(NavigationTable, EmptyResourceSwitchesTheHandlerOff) {
    testing_support::TestWorld t;
    app::RegisterDialogTemplateTypes();
    input::RegisterInputTypes();
    auto root = t.storage() / "res";
    engine::files::writeAtomic(root / "Configs" / "controlnavigationfile.json", "");
    t.world().resources().setRoot(root);
    auto& handler = engine::SceneObject::create("Navigation").addComponent<ControlNavigationHandler>();
    EXPECT_FALSE(handler.enabled());
    // Loading again reports failure as well, since the file is still empty.
    EXPECT_FALSE(handler.LoadBaseData());
}

}  // namespace
