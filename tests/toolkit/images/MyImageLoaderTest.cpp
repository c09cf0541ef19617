/*
 * Runs image loaders on real PNG files in a temporary resource folder and checks the texture list
 * they share. The list is keyed by path and counts references: a loader adds one when it shows a
 * picture and gives it back when it changes picture or is destroyed, and the last one out removes
 * the entry. Most tests build an object, run a frame so that the loader starts, then compare the
 * texture shown with the counts. The last test covers the controller that turns a text list of
 * names into sprites.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "engine/graphics/ImageCodec.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"
#include "toolkit/MyImageController.h"
#include "toolkit/MyImageLoader.h"

using engine::SceneObject;
using MyClasses::LoaderType;
using MyClasses::MyImageController;
using MyClasses::MyImageLoader;
using testing::IsEmpty;

namespace {

// Pictures in a resource folder of the test's own: Pictures/red (4x2), Pictures/blue (3x3), Other/red (1x1).
class ImageLoading : public testing::Test {
  protected:
    void SetUp() override {
        // The list is static, so entries left by another test would upset the counts and sizes
        // checked here. TearDown clears it again before the folder goes.
        MyImageLoader::m_TextureList().clear();
        root = testing_support::makeTempDir("images");
        picture("Pictures/red.png", 4, 2, {255, 0, 0, 255});
        picture("Pictures/blue.png", 3, 3, {0, 0, 255, 255});
        picture("Other/red.png", 1, 1, {200, 0, 0, 255});
        // This file exists but cannot be decoded, which is a different failure from a path with no
        // file at all.
        engine::files::writeAtomic(root / "Pictures" / "broken.png", std::string("not a picture"));
        t.world().resources().setRoot(root);
    }
    void TearDown() override {
        MyImageLoader::m_TextureList().clear();
        std::filesystem::remove_all(root);
    }
    // Writes a PNG of one colour under the test's root. The tests tell pictures apart by width
    // (red 4, blue 3), so keep the sizes distinct when adding more.
    void picture(const std::string& file, int w, int h, engine::Color32 color) {
        engine::Texture2D texture(w, h);
        texture.fill(color);
        engine::files::writeAtomic(root / file, engine::image::encodePng(texture));
    }
    // An object with an image widget and a loader of the path, woken and started.
    MyImageLoader& loader(const std::string& path, bool needCall = false) {
        auto& object = SceneObject::create("loader" + std::to_string(++count));
        MyImageLoader* made = nullptr;
        {
            // The path and the flag are set while the scope is open, and the frame runs only after
            // it has closed, so the loader starts with both in place.
            engine::World::BuildScope batch(t.world(), false);
            object.addComponent<engine::Image>();
            made = &object.addComponent<MyImageLoader>();
            made->m_Path = path;
            made->m_NeedCall = needCall;
        }
        t.frame();
        return *made;
    }
    // Answers null when there is no widget, no sprite or no texture. The pointer is for comparing
    // only and holds no reference, so it does not keep the texture alive.
    static engine::Texture2D* shown(const MyImageLoader& l) {
        auto* image = l.image.get();
        return image && image->sprite ? image->sprite->texture().get() : nullptr;
    }

    testing_support::TestWorld t;
    std::filesystem::path root;
    int count = 0;
};

TEST_F(ImageLoading, LoadersOfOnePathShareOneTextureUntilTheLastLetsGo) {
    auto& first = loader("Pictures/red");
    auto& second = loader("Pictures/red");
    ASSERT_NE(shown(first), nullptr);
    EXPECT_EQ(shown(first), shown(second));
    EXPECT_EQ(MyImageLoader::RefCount("Pictures/red"), 2);
    EXPECT_EQ(MyImageLoader::m_TextureList().size(), 1u);
    EXPECT_EQ(shown(first)->width(), 4);
    EXPECT_EQ(shown(first)->wrapMode, engine::WrapMode::Clamp);

    // The count is read after a frame, once the world has dealt with the destruction. It goes from
    // 2 to 1 here and the entry disappears with the second loader.
    engine::destroy(first.object());
    t.frame();
    EXPECT_EQ(MyImageLoader::RefCount("Pictures/red"), 1);
    EXPECT_NE(shown(second), nullptr);
    engine::destroy(second.object());
    t.frame();
    EXPECT_THAT(MyImageLoader::m_TextureList(), IsEmpty());
}

TEST_F(ImageLoading, RefreshGivesBackTheOldPictureAndShowsTheNewOne) {
    auto& l = loader("Pictures/red");
    l.m_Path = "Pictures/blue";
    l.Refresh();
    EXPECT_EQ(MyImageLoader::RefCount("Pictures/red"), 0);
    EXPECT_EQ(MyImageLoader::RefCount("Pictures/blue"), 1);
    EXPECT_EQ(shown(l)->width(), 3);
    // Refreshing with an unchanged path must not add a second reference. A count of 2 here would
    // keep the texture listed after its only loader had gone.
    l.Refresh();
    EXPECT_EQ(MyImageLoader::RefCount("Pictures/blue"), 1) << "a loader holds one reference at most";
}

TEST_F(ImageLoading, AMissingPictureLeavesThePreviousOneShownAndHeld) {
    auto& l = loader("Pictures/red");
    auto* before = shown(l);
    // After either failure m_Path names the bad picture while the loader still holds red. The
    // loader therefore has to remember the held path apart from m_Path, or the destroy below would
    // release the wrong entry and leave red in the list.
    for (const char* bad : {"Pictures/absent", "Pictures/broken"}) {
        l.m_Path = bad;
        l.Refresh();
        EXPECT_EQ(shown(l), before) << bad;
        EXPECT_EQ(MyImageLoader::RefCount("Pictures/red"), 1)
            << "still held, so never a texture that has gone";
        EXPECT_EQ(MyImageLoader::RefCount(bad), 0);
    }
    EXPECT_EQ(MyImageLoader::m_TextureList().size(), 1u);
    engine::destroy(l.object());
    t.frame();
    EXPECT_THAT(MyImageLoader::m_TextureList(), IsEmpty())
        << "gives back the path it loaded, not the one set last";
}

TEST_F(ImageLoading, ALoaderWaitingForRefreshShowsAndGivesBackNothing) {
    // With m_NeedCall set, the loader does nothing until Refresh is called, so the count of 1
    // belongs to the other loader alone. If the waiting one released its path on destruction, the
    // count would drop to 0 and the other would lose its texture.
    auto& waiting = loader("Pictures/red", true);
    auto& other = loader("Pictures/red");
    EXPECT_EQ(shown(waiting), nullptr);
    EXPECT_EQ(MyImageLoader::RefCount("Pictures/red"), 1);
    engine::destroy(waiting.object());
    t.frame();
    EXPECT_EQ(MyImageLoader::RefCount("Pictures/red"), 1);
    EXPECT_NE(shown(other), nullptr);

    auto& later = loader("Pictures/blue", true);
    later.Refresh();
    EXPECT_NE(shown(later), nullptr);
}

TEST_F(ImageLoading, TargetIsClearedWhenTheLoaderGoesWithTheLastReference) {
    auto& l = loader("Pictures/red");
    auto* image = l.image.get();
    // Only the loader component is destroyed, not its object, so the widget survives and can be
    // checked for a sprite whose texture has gone. The widget is fetched beforehand because the
    // loader can't be asked afterwards.
    t.world().destroy(l);
    t.frame();
    EXPECT_EQ(image->sprite, nullptr);
    EXPECT_THAT(MyImageLoader::m_TextureList(), IsEmpty());
}

TEST_F(ImageLoading, TexturesAreNamedAfterTheLastPartOfTheirPath) {
    // The cache is used directly here, with no loader. Both textures are called "red", yet they
    // stay separate entries because the full path is the key.
    auto a = MyImageLoader::GetTextureFromCache("Pictures/red");
    auto b = MyImageLoader::GetTextureFromCache("Other/red");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), "red");
    EXPECT_EQ(b->name(), "red");
    // A failed lookup adds no entry, so the size stays 2. Removing an absent path changes nothing,
    // and removing Other/red leaves 1.
    EXPECT_EQ(MyImageLoader::GetTextureFromCache("Pictures/absent"), nullptr);
    EXPECT_EQ(MyImageLoader::m_TextureList().size(), 2u);
    MyImageLoader::RemoveTexture("Pictures/absent");
    MyImageLoader::RemoveTexture("Other/red");
    EXPECT_EQ(MyImageLoader::m_TextureList().size(), 1u);
}

TEST_F(ImageLoading, SpriteRendererTargetAndNativeSize) {
    auto& object = SceneObject::create("world sprite");
    MyImageLoader* l = nullptr;
    {
        engine::World::BuildScope batch(t.world(), false);
        object.addComponent<engine::SpriteRenderer>();
        l = &object.addComponent<MyImageLoader>();
        l->m_Type = LoaderType::SPRITE;
        l->m_Path = "Pictures/blue";
    }
    t.frame();
    auto* renderer = l->spriteRenderer.get();
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(renderer->sprite);
    EXPECT_EQ(renderer->sprite->pivot(), (engine::Vector2{0.5f, 0.5f}));
    // At 100 pixels per unit the 3x3 picture covers 0.03 by 0.03 world units, centred on the
    // object by the pivot above.
    EXPECT_EQ(renderer->sprite->pixelsPerUnit(), 100);

    auto& widget = SceneObject::create("native");
    {
        engine::World::BuildScope batch(t.world(), false);
        widget.addComponent<engine::Image>();
        auto& native = widget.addComponent<MyImageLoader>();
        native.m_Path = "Pictures/red";
        native.m_NativeSize = true;
    }
    t.frame();
    // With m_NativeSize the widget takes the picture's pixel size, here 4x2.
    EXPECT_EQ(widget.getComponent<engine::RectTransform>()->sizeDelta, (engine::Vector2{4, 2}));
}

TEST_F(ImageLoading, SkinListsReadOneNamePerLine) {
    std::filesystem::create_directories(root / "Textures" / "Controllers");
    picture("Textures/Controllers/ring.png", 8, 8, {1, 2, 3, 255});
    picture("Textures/Controllers/knob.png", 2, 2, {4, 5, 6, 255});
    std::filesystem::create_directories(root / "Textures" / "Controllers" / "Joy");
    std::filesystem::rename(root / "Textures/Controllers/ring.png",
                            root / "Textures/Controllers/Joy/ring.png");
    std::filesystem::rename(root / "Textures/Controllers/knob.png",
                            root / "Textures/Controllers/Joy/knob.png");
    // The list has stray spaces, a Windows line end and a name with no picture. Names are trimmed,
    // and the missing one is skipped without leaving a gap, so knob is on the third line but
    // becomes entry 1.
    engine::files::writeAtomic(root / "Textures/Controllers/PathStringJoy.txt",
                               std::string(" ring \r\nmissing\nknob\n"));

    auto& holder = SceneObject::create("ImageController");
    {
        engine::World::BuildScope batch(t.world(), false);
        holder.addComponent<MyImageLoader>().m_IsSplash = true;
        holder.addComponent<MyImageController>();
    }
    t.frame();
    auto* controller = MyImageController::Instance();
    ASSERT_EQ(controller, holder.getComponent<MyImageController>());
    ASSERT_EQ(controller->m_ListSpriteJoy.size(), 2u);
    EXPECT_EQ(controller->m_ListSpriteJoy[0]->texture()->width(), 8) << "entry 0 is the ring";
    EXPECT_EQ(controller->m_ListSpriteJoy[1]->texture()->width(), 2) << "entry 1 the knob";
    EXPECT_THAT(controller->m_ListSpriteArcade, IsEmpty()) << "no list resource";
    EXPECT_EQ(holder.scene(), &t.world().persistentScene());
}

}  // namespace
