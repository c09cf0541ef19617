// The base scene's overlay, its hiding rule, dialogs that arrive before the load, and its small helpers.
#include <gmock/gmock.h>

#include "app/GameConfigs.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/Image.h"
#include "tests/app/dialogs/DialogFixture.h"

namespace {

using testing::ElementsAre;

class BaseGameSceneTest : public DialogFixture {};

TEST_F(BaseGameSceneTest, OverlayFadesInUnderTheTopDialogAndOutWhenTheLastCloses) {
    load();
    JournalDialog& a = open("A");
    engine::SceneObject* overlay = scene->Overlay();
    engine::Image* image = scene->OverlayImage();
    ASSERT_TRUE(overlay && image);
    EXPECT_EQ(overlay->name(), "Overlay");
    EXPECT_EQ(overlay->parent(), &canvas->object());
    EXPECT_EQ(indexOf(*overlay) + 1, indexOf(a.object()));
    EXPECT_TRUE(image->raycastTarget);
    // One pixel of the overlay colour (10, 10, 10 at 0.6), as large as the canvas.
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->texture()->getPixel(0, 0), (engine::Color32{10, 10, 10, 153}));
    EXPECT_EQ(engine::RectTransform::of(*overlay).size(), engine::RectTransform::of(canvas->object()).size());

    // 0.4 s of game time from transparent to the full overlay.
    EXPECT_FLOAT_EQ(image->rendererAlpha(), 0);
    t.seconds(0.2);
    EXPECT_NEAR(image->rendererAlpha(), 0.5f, 0.05f);
    t.seconds(0.2);
    EXPECT_FLOAT_EQ(image->rendererAlpha(), 1);

    // A second dialog: the overlay moves just below it and fades in again.
    JournalDialog& b = open("B");
    EXPECT_EQ(indexOf(*overlay) + 1, indexOf(b.object()));
    EXPECT_LT(indexOf(a.object()), indexOf(*overlay));
    EXPECT_FLOAT_EQ(image->rendererAlpha(), 0);
    t.seconds(0.4);

    // Closing B: the overlay goes back under A; B draws above everything until it goes.
    scene->CloseDialog(&b, "");
    EXPECT_EQ(indexOf(*overlay) + 1, indexOf(a.object()));
    EXPECT_EQ(indexOf(b.object()), static_cast<int>(canvas->object().childCount()) - 1);
    t.seconds(0.6);

    // Closing the last dialog: 0.2 s to transparent; the overlay stays for later and lets touches through.
    scene->CloseDialog(&a, "");
    EXPECT_FALSE(image->raycastTarget);
    t.seconds(0.1);
    EXPECT_NEAR(image->rendererAlpha(), 0.5f, 0.05f);
    t.seconds(0.1);
    EXPECT_FLOAT_EQ(image->rendererAlpha(), 0);
    t.seconds(0.5);
    EXPECT_EQ(scene->Overlay(), overlay);
    EXPECT_TRUE(scene->IsForeground());
    EXPECT_EQ(navigation->currentState(), &scene->object());
}

TEST_F(BaseGameSceneTest, DoNotHideParentKeepsTheDialogBelowVisibleOnlyAsTheWholeData) {
    struct Case {
        std::string data;
        bool belowVisible;
    };
    for (const Case& c : {Case{"DoNotHideParent", true}, Case{"DoNotHideParent,NO_SFX", false},
                          Case{"xDoNotHideParent", false}, Case{"donothideparent", false}}) {
        SCOPED_TRACE(c.data);
        scene->CloseAllDialog(std::string());
        if (!scene->IsLoaded())
            load();
        JournalDialog& below = open("Below");
        JournalDialog& above = open("Above", c.data);
        EXPECT_EQ(below.object().activeSelf(), c.belowVisible);
        EXPECT_FALSE(below.IsForeground());
        EXPECT_TRUE(above.IsForeground());
        EXPECT_FALSE(scene->IsForeground());
    }
}

TEST_F(BaseGameSceneTest, DialogsOpenedBeforeTheLoadAppearInOrderAfterTheLoadEvent) {
    JournalDialog& first = open("First");
    JournalDialog& second = open("Second");
    EXPECT_TRUE(scene->DialogStack().empty());
    EXPECT_EQ(scene->PreservedDialogCount(), 2u);
    EXPECT_EQ(scene->Overlay(), nullptr);

    std::vector<std::string> seenAtLoadEvent;
    scene->onLoadEvent.addListener([&](const std::string& data) {
        seenAtLoadEvent.push_back(data);
        seenAtLoadEvent.push_back(std::to_string(scene->DialogStack().size()));
    });
    load("scene data");

    EXPECT_THAT(seenAtLoadEvent, ElementsAre("scene data", "0"));
    EXPECT_THAT(stackNames(), ElementsAre("First", "Second"));
    EXPECT_EQ(scene->PreservedDialogCount(), 0u);
    EXPECT_TRUE(second.IsForeground());
    EXPECT_TRUE(second.object().activeSelf());
    EXPECT_FALSE(first.IsForeground());
    EXPECT_FALSE(first.object().activeSelf());
    EXPECT_EQ(indexOf(*scene->Overlay()) + 1, indexOf(second.object()));
    // The hand-over brings the scene to the front after OnLoaded: the top dialog stays there, also for the
    // controller navigation.
    EXPECT_FALSE(scene->IsForeground());
    EXPECT_EQ(navigation->currentState(), &second.object());
}

TEST_F(BaseGameSceneTest, APreservedDialogDestroyedBeforeTheLoadIsSkipped) {
    JournalDialog& gone = open("Gone");
    open("Kept");
    world().destroy(gone.object());
    t.frame();
    load();
    EXPECT_THAT(stackNames(), ElementsAre("Kept"));
}

TEST_F(BaseGameSceneTest, ADialogWithoutSceneControllerFindsItInItsFirstFrame) {
    load();
    auto& dialog = engine::SceneObject::create("Lonely").addComponent<JournalDialog>();
    dialog.journal = &journal;
    EXPECT_EQ(dialog.SceneController(), nullptr);
    t.frame();
    EXPECT_EQ(dialog.SceneController(), controller);
}

TEST_F(BaseGameSceneTest, WithoutACanvasNothingIsStackedAndClosesDoNothing) {
    canvas->object().setName("NotTheCanvas");
    load();
    JournalDialog& d = open("A");
    EXPECT_TRUE(scene->DialogStack().empty());
    scene->CloseDialog(&d, "");
    scene->CloseAllDialog(&d, "");
    scene->CloseCurrentDialog("");
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(scene->GetUIScreenSize(), (engine::Vector2{0, 0}));
}

TEST_F(BaseGameSceneTest, CallActionDelayRunsOnceAfterTheDelayNeverInsideTheCall) {
    load();
    int zero = 0, half = 0;
    scene->CallActionDelay([&] { ++zero; }, 0);
    scene->CallActionDelay([&] { ++half; }, 0.5f);
    EXPECT_EQ(zero, 0);
    t.frame();
    EXPECT_EQ(zero, 1);
    t.seconds(0.45);
    EXPECT_EQ(half, 0);
    t.seconds(0.1);
    EXPECT_EQ(half, 1);
    t.seconds(1);
    EXPECT_EQ(zero + half, 2);

    // Lost when the object is deactivated first.
    int lost = 0;
    scene->CallActionDelay([&] { ++lost; }, 0.2f);
    scene->object().setActive(false);
    t.seconds(0.5);
    scene->object().setActive(true);
    t.seconds(0.5);
    EXPECT_EQ(lost, 0);
}

TEST_F(BaseGameSceneTest, UiScreenSizeFollowsTheScaler) {
    auto& info = world().application().info();
    auto* scaler = canvas->getComponent<engine::CanvasScaler>();
    struct Case {
        int width, height;
        float match;
        engine::Vector2 expected;
    };
    // Reference 1136 x 640: by width (rw, rw / a), by height (a * rh, rh), mixed linearly.
    for (const Case& c :
         {Case{1136, 640, 0, {1136, 640}}, Case{2272, 1280, 1, {1136, 640}}, Case{1280, 640, 0, {1136, 568}},
          Case{1280, 640, 1, {1280, 640}}, Case{1280, 640, 0.5f, {1208, 604}}}) {
        info.screenWidth = c.width;
        info.screenHeight = c.height;
        scaler->matchWidthOrHeight = c.match;
        engine::Vector2 size = scene->GetUIScreenSize();
        EXPECT_NEAR(size.x, c.expected.x, 0.01f) << c.width << "x" << c.height << " match " << c.match;
        EXPECT_NEAR(size.y, c.expected.y, 0.01f) << c.width << "x" << c.height << " match " << c.match;
    }
    // A constant pixel size: screen pixels over the scale factor, in canvas units.
    scaler->uiScaleMode = engine::ScaleMode::ConstantPixelSize;
    scaler->scaleFactor = 2;
    info.screenWidth = 1136;
    info.screenHeight = 640;
    t.frame();
    EXPECT_EQ(scene->GetUIScreenSize(), (engine::Vector2{568, 320}));
}

}  // namespace
