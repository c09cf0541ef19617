// The small scene components and the loading scene: the logo's size by the screen's shape, the glow, the
// localised text, the spinner, and the background load of the game scene.
#include <gtest/gtest.h>

#include "app/CustomGlow.h"
#include "app/GameLogo_AutoSetNativeSize.h"
#include "app/LoadingEffect.h"
#include "app/LoadingScene.h"
#include "app/LocalizedText.h"
#include "engine/core/World.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/TestWorld.h"
#include "toolkit/MyLocalizationManager.h"

namespace {

// Each component test puts one component beside the image or text it drives, and reads that
// neighbour's size, alpha, text or sprite back, mostly after the fake clock has run. The last test
// registers two scenes instead and watches one replace the other. This helper wraps a new texture
// of the given size in a sprite, so two calls with equal sizes still give different sprites that
// can be told apart by pointer.
std::shared_ptr<engine::Sprite> sprite(int w, int h) {
    return engine::Sprite::whole(std::make_shared<engine::Texture2D>(w, h));
}

TEST(GameLogoSize, FullSizeOnWideScreensAndFourFifthsOnSquarerOnes) {
    struct Case {
        int width, height;
        float factor;
    };
    // The ratio is width over height: 1136/640 and 1920/1080 are about 1.78 and keep full size,
    // 1024/768 is 1.33 and gets 0.8. The upright 640x1136 gives 0.56, so it counts as narrow too.
    // At 0.8 the 300x100 sprite becomes 240x80.
    for (const Case& c :
         {Case{1136, 640, 1.0f}, Case{1024, 768, 0.8f}, Case{640, 1136, 0.8f}, Case{1920, 1080, 1.0f}}) {
        // A new world for each case, with the screen size set before the component exists.
        testing_support::TestWorld t;
        t.world().application().info().screenWidth = c.width;
        t.world().application().info().screenHeight = c.height;
        auto& object = engine::SceneObject::create("Logo");
        auto& image = object.addComponent<engine::Image>();
        image.sprite = sprite(300, 100);
        object.addComponent<app::GameLogo_AutoSetNativeSize>();
        t.frame();
        auto size = engine::RectTransform::of(object).sizeDelta;
        EXPECT_FLOAT_EQ(size.x, 300 * c.factor) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(size.y, 100 * c.factor);
        EXPECT_TRUE(image.preserveAspect);
    }
}

TEST(CustomGlow, FromOpaqueItOnlyFallsInHundredStepsAndComesBackTwoMinutesLater) {
    testing_support::TestWorld t;
    auto& object = engine::SceneObject::create("Button");
    auto& image = object.addComponent<engine::Image>();
    // Starting from opaque leaves no room to rise, so the first glow is a fall only.
    image.color.a = 1;
    object.addComponent<app::CustomGlow>();
    t.frame();
    t.seconds(0.3);
    EXPECT_LT(image.color.a, 1.0f);
    t.seconds(1.5);
    // A hundred steps from 1 to 0 are 0.01 each, so the tolerance of 0.011 allows for one step
    // still to go.
    EXPECT_NEAR(image.color.a, 0.0f, 0.011f);
    t.seconds(60);
    EXPECT_NEAR(image.color.a, 0.0f, 0.011f);
    // The clock is now about 121.8 s in, so the second glow has run for nearly 2 s and the alpha
    // has left zero.
    t.seconds(60);
    EXPECT_GT(image.color.a, 0.05f) << "the next glow, 120 s after the first";
}

TEST(LocalizedText, SetsTheTextOfItsKeyOnceAndLeavesItWithoutOne) {
    testing_support::TestWorld t;
    for (const char* key : {"_MAINMENU_BUTTON_START", ""}) {
        auto& object = engine::SceneObject::create("Label");
        // The scope stays open while the text and the key are filled in and closes at the end of
        // each round. No frame runs in this test, so the text must be in place without one.
        engine::World::BuildScope scope(t.world(), false);
        auto& text = object.addComponent<engine::Text>();
        text.setText("as the scene has it");
        object.addComponent<app::LocalizedText>().keyValue = key;
        (void)scope;
    }
    auto labels = t.world().findObjectsOfType<engine::Text>();
    // The checks below take the labels in the order they were made: the one with the key first,
    // the one with the empty key second.
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->text(), "Start");
    EXPECT_EQ(labels[1]->text(), "as the scene has it");
}

TEST(LoadingEffect, ShowsItsFramesInTurnEveryFifthOfASecond) {
    testing_support::TestWorld t;
    auto& object = engine::SceneObject::create("Spinner");
    auto& image = object.addComponent<engine::Image>();
    std::vector<std::shared_ptr<engine::Sprite>> frames{sprite(4, 4), sprite(4, 4), sprite(4, 4)};
    // The object is off while the fields are filled, because switching it on shows the first
    // sprite at once, before any frame.
    object.setActive(false);
    auto& effect = object.addComponent<app::LoadingEffect>();
    effect.image = image;
    effect.sprite = frames;
    object.setActive(true);
    EXPECT_EQ(image.sprite, frames[0]);
    t.seconds(0.21);
    EXPECT_EQ(image.sprite, frames[1]);
    // About 0.61 s have passed, which is three steps of 0.2 s, and step 3 of three sprites wraps
    // to index 0.
    t.seconds(0.4);
    EXPECT_EQ(image.sprite, frames[0]) << "back to the first after the last";
    // Switching the object off must also hide the image, so that no frozen spinner frame is left
    // showing.
    object.setActive(false);
    EXPECT_FALSE(image.enabled());
}

TEST(LoadingScene, ActivatesTheGameSceneOnTheFrameItsLoadReachesNineTenths) {
    testing_support::TestWorld t;
    t.world().registerScene("Loading", [](engine::Scene&) {
        engine::SceneObject::create("Loader").addComponent<app::LoadingScene>();
    });
    t.world().registerScene("Game", [](engine::Scene&) { engine::SceneObject::create("Play"); });
    t.world().loadScene("Loading");
    int frames = 0;
    // The cap of 30 frames only turns a load that never ends into a failure instead of a hang; the
    // limit that counts is the 7 below.
    while (t.world().activeScene()->name() != "Game" && frames < 30) {
        t.frame();
        ++frames;
    }
    EXPECT_EQ(t.world().activeScene()->name(), "Game");
    EXPECT_EQ(t.world().sceneByName("Loading"), nullptr) << "the game replaces the loaded scenes";
    EXPECT_LE(frames, 7);
}

}  // namespace
