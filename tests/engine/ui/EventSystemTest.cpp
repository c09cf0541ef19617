/*
 * Drives taps, drags, keys and a controller stick through the event system and checks which object
 * reacts. ExampleDialog puts a template dialog on a canvas, for clicks, blocking and selection;
 * WorldPointer puts a collider in front of a camera, for pointer events outside the canvases.
 * Input is queued or sent through the fixture's helpers and takes effect as frames run, so the
 * tests step frames between an input and its check. Positions are screen pixels counted from the
 * bottom-left corner.
 */
#include <gmock/gmock.h>

#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Collider2D.h"
#include "engine/ui/Templates.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using engine::Button;
using engine::SceneObject;
using engine::Vector2;

namespace {

// Keeps pointers into one instance of the dialog. The click counter hangs on OK beside the
// listener that the template brings, so a tap on OK both counts and closes the dialog.
class ExampleDialog : public UiFixture {
  protected:
    void SetUp() override {
        system = &eventSystem();
        root = &canvas("Canvas");
        dialog = engine::Templates::of(world()).instantiate("Templates/Examples/ExampleDialog", root);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with null
        // button pointers.
        ASSERT_NE(dialog, nullptr);
        ok = dialog->findChild("Panel/BtnOk")->getComponent<Button>();
        cancel = dialog->findChild("Panel/BtnCancel")->getComponent<Button>();
        ok->onClick.addListener([this] { ++clicks; });
        // One frame passes with the dialog in place before a test sends its first input.
        t.frame();
    }

    // The panel is centred on the 1136 x 640 screen; OK sits 140 right and 80 below its centre.
    static constexpr Vector2 kOk{568 + 140, 320 - 80};

    engine::EventSystem* system = nullptr;
    SceneObject* root = nullptr;
    SceneObject* dialog = nullptr;
    Button* ok = nullptr;
    Button* cancel = nullptr;
    int clicks = 0;
};

TEST_F(ExampleDialog, ATapOnTheButtonClicksItThroughTheTemplatesListenerAndCode) {
    EXPECT_EQ(dialog->name(), "ExampleDialog(Clone)");
    EXPECT_EQ(dialog->findChild("Panel/Title")->getComponent<engine::Text>()->text(), "Example");
    tap(kOk);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(dialog->activeSelf()) << "the template's listener closes the dialog";
}

TEST_F(ExampleDialog, ATapBesideTheButtonOrOnItsLabelDecidesByRectangle) {
    // OK's centre is at x 708 and its right edge at 808, so 809 misses and 807 below hits.
    tap({kOk.x + 101, kOk.y});  // just right of the 200-wide button
    EXPECT_EQ(clicks, 0);
    tap({kOk.x + 99, kOk.y + 34});  // inside, near the corner; the label itself takes no hits
    EXPECT_EQ(clicks, 1);
}

TEST_F(ExampleDialog, AHigherCanvasInFrontTakesTheTap) {
    auto& cover = canvas("Cover", 5);
    // An alpha of 0.1 is nearly invisible, yet the box still takes the tap: opacity plays no part
    // in the hit.
    box("Blocker", cover, {0, 0, 1136, 640}, {0, 0, 0, 0.1f});
    tap(kOk);
    EXPECT_EQ(clicks, 0);

    cover.getComponent<engine::Canvas>()->sortingOrder = -5;  // now behind the dialog's canvas
    tap(kOk);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ExampleDialog, CanvasGroupsAndHitTargetsDecideWhatBlocks) {
    auto& cover = canvas("Cover", 5);
    auto& blocker = box("Blocker", cover, {0, 0, 1136, 640}, {0, 0, 0, 0.1f});
    blocker.raycastTarget = false;
    tap(kOk);
    EXPECT_EQ(clicks, 1) << "a picture that is not a hit target lets the tap through";
    // The counted tap also closed the dialog, so it has to be opened again before the next one.
    dialog->setActive(true);

    // The picture is a hit target again, so the group's flag alone now decides whether the tap
    // gets through.
    blocker.raycastTarget = true;
    auto& group = cover.addComponent<engine::CanvasGroup>();
    group.blocksRaycasts = false;
    tap(kOk);
    EXPECT_EQ(clicks, 2) << "nor does one under a group that stops blocking";
    dialog->setActive(true);

    dialog->addComponent<engine::CanvasGroup>().interactable = false;
    group.blocksRaycasts = true;
    // The cover would block again, but its canvas is switched off. The tap can reach OK, and the
    // dialog's own group is what stops the click.
    cover.setActive(false);
    tap(kOk);
    EXPECT_EQ(clicks, 2) << "a group that is not interactable keeps its buttons from clicking";
    EXPECT_FALSE(ok->isInteractable());
    EXPECT_EQ(ok->currentSelectionState(), engine::SelectionState::Disabled);
}

TEST_F(ExampleDialog, NothingTakesInputWhileTheInputModuleIsSwitchedOff) {
    auto* module = system->object().getComponent<engine::StandaloneInputModule>();
    module->setEnabled(false);
    tap(kOk);
    EXPECT_EQ(clicks, 0);
    module->setEnabled(true);
    tap(kOk);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ExampleDialog, ArrowKeysMoveTheSelectionBetweenButtonsAndSubmitPressesIt) {
    // The selection is set by code, since the arrow keys move on from whatever is selected.
    system->setSelectedGameObject(&cancel->object());
    EXPECT_TRUE(cancel->hasSelection());
    input().tapKey(engine::KeyCode::RightArrow);
    t.frame();
    EXPECT_EQ(system->currentSelectedGameObject(), &ok->object());
    EXPECT_EQ(ok->currentSelectionState(), engine::SelectionState::Selected);
    EXPECT_FALSE(cancel->hasSelection());
    t.frame();  // the key goes up
    input().tapKey(engine::KeyCode::RightArrow);
    // Two frames: one for the press and one for the key going up, so that the next tap counts as a
    // new press.
    t.frames(2);
    EXPECT_EQ(system->currentSelectedGameObject(), &ok->object()) << "nothing further right";
    input().tapKey(engine::KeyCode::LeftArrow);
    t.frames(2);
    EXPECT_EQ(system->currentSelectedGameObject(), &cancel->object());

    system->setSelectedGameObject(&ok->object());
    // Return clicks the selected button without any pointer, through the same onClick that a tap
    // uses.
    input().tapKey(engine::KeyCode::Return);
    t.frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ExampleDialog, AHeldDirectionRepeatsAfterTheDelay) {
    // Three buttons in a row; the stick held right moves once, then again after half a second.
    auto& third =
        box("Third", *root, {1000, 200, 100, 80}, engine::Color::white()).object().addComponent<Button>();
    // The third button spans y 200 to 280. Its middle is at 240, level with OK, which makes it the
    // next one to the right.
    system->setSelectedGameObject(&cancel->object());
    input().connectController(1, "pad", 16, 4);
    // The axis keeps its value until it is set again, so the stick stays held through all the
    // frames below.
    input().setControllerAxis(1, 0, 1.0f);
    t.frame();
    EXPECT_EQ(system->currentSelectedGameObject(), &ok->object());
    t.seconds(0.3);
    EXPECT_EQ(system->currentSelectedGameObject(), &ok->object());
    // About 0.6 seconds after the first move the half-second delay is over. The check at 0.3
    // seconds shows that the selection does not run on with every frame.
    t.seconds(0.3);
    EXPECT_EQ(system->currentSelectedGameObject(), &third.object());
}

TEST_F(ExampleDialog, ATapElsewhereClearsTheSelection) {
    system->setSelectedGameObject(&ok->object());
    // No button lies under this corner of the screen.
    tap({10, 10});
    EXPECT_EQ(system->currentSelectedGameObject(), nullptr);
    tap(kOk);
    EXPECT_EQ(system->currentSelectedGameObject(), &ok->object()) << "a press selects the button";
}

// Records what the pointer does to a world object.
class PointerJournal : public engine::Behaviour,
                       public engine::PointerDownHandler,
                       public engine::PointerUpHandler,
                       public engine::BeginDragHandler,
                       public engine::DragHandler,
                       public engine::EndDragHandler,
                       public engine::PointerClickHandler {
  public:
    // Holds the callbacks in the order they came, with a run of drags kept as one entry.
    std::vector<std::string> log;
    engine::Vector2 lastDrag;
    void onPointerDown(engine::PointerEventData&) override { log.push_back("down"); }
    void onPointerUp(engine::PointerEventData&) override { log.push_back("up"); }
    void onPointerClick(engine::PointerEventData&) override { log.push_back("click"); }
    void onBeginDrag(engine::PointerEventData&) override { log.push_back("begin"); }
    void onDrag(engine::PointerEventData& e) override {
        // A drag may be reported on several frames, and folding the run into one entry keeps the
        // expected list independent of their number. Reading the last entry needs a log that is
        // not empty; the press and the begin come before the first drag.
        if (log.back() != "drag")
            log.push_back("drag");
        // Overwritten by each drag, so it ends up as the last position reported.
        lastDrag = e.position;
    }
    void onEndDrag(engine::PointerEventData&) override { log.push_back("end"); }
};

// Sets up a main camera at z -10 and a circle of radius 0.5 at x 1, with no canvas in between. The
// raycaster sits on the camera's object and the journal on the circle's.
class WorldPointer : public UiFixture {
  protected:
    void SetUp() override {
        eventSystem();
        auto& cam = SceneObject::create("Main Camera");
        cam.setTag("MainCamera");
        cam.localPosition = {0, 0, -10};
        camera = &cam.addComponent<engine::Camera>();
        cam.addComponent<engine::PhysicsRaycaster2D>();
        auto& thing = SceneObject::create("Thing");
        thing.localPosition = {1, 0, 0};
        thing.addComponent<engine::CircleCollider2D>().radius = 0.5f;
        journal = &thing.addComponent<PointerJournal>();
    }
    engine::Camera* camera = nullptr;
    PointerJournal* journal = nullptr;
};

TEST_F(WorldPointer, PressDragAndReleaseReachAWorldObjectThroughTheCamera) {
    // 640 pixels show 10 units: 64 pixels a unit, the world's origin at the screen's centre.
    Vector2 thing = {568 + 64, 320};
    // 632 - 568 is 64 pixels, which is one unit, so the point falls on the circle's centre.
    EXPECT_NEAR(camera->screenToWorld(thing).x, 1, 1e-4);
    tap(thing);
    EXPECT_THAT(journal->log, testing::ElementsAre("down", "up", "click"));
    journal->log.clear();
    drag(thing, {thing.x + 100, thing.y + 30});
    // A press that turned into a drag gives no click, and the up comes before the end. The release
    // lies 100 pixels to the right, well outside the 32-pixel circle, and still goes to the object
    // that was pressed.
    EXPECT_THAT(journal->log, testing::ElementsAre("down", "begin", "drag", "up", "end"));
    EXPECT_EQ(journal->lastDrag, (Vector2{thing.x + 100, thing.y + 30}));
    journal->log.clear();
    // The radius of 0.5 is 32 pixels on the screen, so 40 to the side misses.
    tap({thing.x + 40, thing.y});  // outside the circle
    EXPECT_TRUE(journal->log.empty());
}

TEST_F(WorldPointer, OverlayWidgetsAreHitBeforeWorldObjects) {
    auto& ui = canvas("Canvas");
    box("Cover", ui, {0, 0, 1136, 640}, {1, 1, 1, 0.2f});
    // The same point hits the circle in the test above; here the cover takes it first.
    tap({568 + 64, 320});
    EXPECT_TRUE(journal->log.empty());
}

}  // namespace
