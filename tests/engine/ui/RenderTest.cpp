/*
 * Renders whole frames of small scenes and checks chosen pixels: images, text, masks, canvas
 * order, meshes, sprites and screenshots. A test builds widgets on the fixture's canvas, calls
 * render, and reads the frame at screen positions, with y counted from the bottom. Scene changes
 * show in the next render, so a test that alters a colour or an order renders again. Pixels are
 * mostly chosen just inside and just outside an edge, and blended colours are compared with a
 * tolerance. The CameraCanvas fixture repeats the idea for a canvas that lies in front of a
 * camera.
 */
#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "engine/graphics/ImageCodec.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using engine::Color;
using engine::Color32;
using engine::Rect;
using engine::SceneObject;
using engine::Texture2D;

namespace {

constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

// A 2 x 2 texture: red bottom-left, green bottom-right, blue top-left, white top-right.
std::shared_ptr<Texture2D> quadrants() {
    auto t = std::make_shared<Texture2D>(2, 2, engine::TextureFormat::RGB24);
    t->setPixel(0, 0, kRed);
    t->setPixel(1, 0, kGreen);
    t->setPixel(0, 1, kBlue);
    t->setPixel(1, 1, kWhite);
    // Point sampling keeps the four colours unmixed, so scaled-up pixels can be compared exactly.
    t->filterMode = engine::FilterMode::Point;
    return t;
}

// A pixel at a glyph's edge that is half blended with the black background has about 128 in its
// channels and counts as neither red nor white.
bool isRed(Color32 c) {
    return c.r > 200 && c.g < 60 && c.b < 60;
}
bool isWhite(Color32 c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}

class Render : public UiFixture {
  protected:
    SceneObject& ui = canvas("Canvas");
};

TEST_F(Render, TheFrameHasTheDevicesScreenSizeAndTheCamerasBackground) {
    EXPECT_EQ(render().width(), 1136);
    EXPECT_EQ(render().height(), 640);
    // The new size is picked up by the next render, without any call to the renderer in between.
    world().application().info().screenWidth = 320;
    world().application().info().screenHeight = 200;
    auto& cam = SceneObject::create("Camera").addComponent<engine::Camera>();
    cam.backgroundColor = {0, 0, 1, 1};
    const auto& frame = render();
    EXPECT_EQ(frame.width(), 320);
    EXPECT_EQ(frame.height(), 200);
    EXPECT_EQ(frame.atScreen(5, 5), kBlue);
}

TEST_F(Render, ImagesAreFlatColoursOrTintedSpritesInTheirRectangles) {
    // Covers the pixels 10 to 59 across and 10 to 39 up; the far edges at 60 and 40 are already
    // outside.
    box("Flat", ui, {10, 10, 50, 30}, {0, 1, 0, 1});
    auto& sprite = box("Sprite", ui, {100, 100, 80, 80}, Color::white());
    // Each of the four texels fills 40 x 40 pixels, so 110 and 170 fall on different sides of the
    // middle at 140.
    sprite.sprite = engine::Sprite::whole(quadrants());
    auto& tinted = box("Tinted", ui, {300, 100, 80, 80}, {1, 0, 0, 1});
    // The tint multiplies each channel: white times red stays red, while green times red leaves
    // nothing.
    tinted.sprite = sprite.sprite;
    const auto& frame = render();
    EXPECT_EQ(frame.atScreen(10, 10), kGreen);
    EXPECT_EQ(frame.atScreen(59, 39), kGreen);
    EXPECT_EQ(frame.atScreen(60, 10), kBlack);
    EXPECT_EQ(frame.atScreen(9, 10), kBlack);
    EXPECT_EQ(frame.atScreen(110, 110), kRed);
    EXPECT_EQ(frame.atScreen(170, 110), kGreen);
    EXPECT_EQ(frame.atScreen(110, 170), kBlue);
    EXPECT_EQ(frame.atScreen(170, 170), kWhite);
    EXPECT_EQ(frame.atScreen(370, 170), kRed) << "white tinted red";
    EXPECT_EQ(frame.atScreen(370, 110), kBlack) << "green tinted red";
}

TEST_F(Render, PreserveAspectFitsTheSpriteInsideByThePivot) {
    auto wide = std::make_shared<Texture2D>(4, 2, engine::TextureFormat::RGB24);
    wide->fill(kWhite);
    auto& image = box("Wide", ui, {0, 0, 100, 100}, Color::white());
    image.sprite = engine::Sprite::whole(wide);
    image.preserveAspect = true;  // 100 x 50, at the bottom because the pivot is at the bottom
    const auto& frame = render();
    // Row 49 is the last one of the picture; above it the box stays empty although it reaches up
    // to 100.
    EXPECT_EQ(frame.atScreen(50, 49), kWhite);
    EXPECT_EQ(frame.atScreen(50, 51), kBlack);
}

TEST_F(Render, ARawImageShowsItsUvRectWithItsTexturesSampling) {
    auto strip = std::make_shared<Texture2D>(4, 1, engine::TextureFormat::RGB24);
    strip->setPixel(0, 0, kBlack);
    strip->setPixel(1, 0, kRed);
    strip->setPixel(2, 0, kGreen);
    strip->setPixel(3, 0, kWhite);
    strip->filterMode = engine::FilterMode::Point;
    auto& raw = placed("Raw", ui, {200, 200, 80, 20}).addComponent<engine::RawImage>();
    raw.texture = strip;
    // Two texels share 80 pixels: green from 200 to 239, white from 240 to 279.
    raw.uvRect = {0.5f, 0, 0.5f, 1};  // the green and white texels only
    const auto& frame = render();
    EXPECT_EQ(frame.atScreen(210, 210), kGreen);
    EXPECT_EQ(frame.atScreen(270, 210), kWhite);

    strip->filterMode = engine::FilterMode::Bilinear;
    const auto& smooth = render();
    // Beyond the last texel's centre the sampling stays with white. Wrapping round would mix in
    // the black texel from the other end.
    EXPECT_EQ(smooth.atScreen(279, 210), kWhite) << "the texture's edge clamps";
    // The pixel's centre lies about halfway between the centres of the green and the white texel,
    // so red is near 130. Green is 255 in both, so it stays full.
    Color32 middle = smooth.atScreen(240, 210);
    EXPECT_GT(middle.r, 100) << "between green and white";
    EXPECT_EQ(middle.g, 255);
}

TEST_F(Render, TextDrawsItsGlyphsAndARichTextColourPart) {
    auto& text = placed("Label", ui, {100, 300, 600, 100}).addComponent<engine::Text>();
    text.color = Color::white();
    text.fontSize = 60;
    text.setText("<color=#FF0000>HH</color>HH");
    // The colour tag is markup and gets no glyphs, so the glyph indexes below count the four
    // letters alone.
    EXPECT_EQ(text.visibleText(), "HHHH");
    const auto& placement = text.layout(1);
    // Checked before glyph 3 is looked up.
    ASSERT_EQ(placement.glyphs.size(), 4u);
    const auto& frame = render();
    // Count red and white pixels under each glyph's column span.
    auto count = [&](size_t g, bool (*test)(Color32)) {
        // The first column of the glyph's bitmap on the screen: the box's left edge, the glyph's
        // place in the line and the bitmap's own offset.
        int left = 100 + static_cast<int>(placement.glyphs[g].x) + placement.glyphs[g].glyph->left;
        int n = 0;
        // Goes through the full height of the box, so the line's vertical place does not have to
        // be worked out.
        for (int x = left; x < left + placement.glyphs[g].glyph->width; ++x)
            for (int y = 300; y < 400; ++y)
                n += test(frame.atScreen(x, y)) ? 1 : 0;
        return n;
    };
    // Glyph 0 lies inside the tag and glyph 3 after it. The zero counts show that neither colour
    // spills into the other part.
    EXPECT_GT(count(0, isRed), 100);
    EXPECT_EQ(count(0, isWhite), 0);
    EXPECT_GT(count(3, isWhite), 100);
    EXPECT_EQ(count(3, isRed), 0);
    for (int x = 0; x < 1136; ++x)
        ASSERT_FALSE(isWhite(frame.atScreen(x, 250))) << "nothing below the text box";
}

TEST_F(Render, CanvasesDrawBySortingOrderAndGroupsFadeWhatIsBelowThem) {
    auto& front = canvas("Front", 2);
    box("Top", front, {0, 0, 100, 100}, {0, 0, 1, 1});
    // Added after the blue box, so drawing in creation order would put red on top where they
    // overlap, from 50 to 99.
    box("Bottom", ui, {50, 0, 100, 100}, {1, 0, 0, 1});
    const auto& frame = render();
    EXPECT_EQ(frame.atScreen(75, 50), kBlue) << "the higher sorting order draws over";
    EXPECT_EQ(frame.atScreen(125, 50), kRed);

    // Fades the blue box to half through its canvas, without touching its own colour: half of blue
    // over red gives about 128 of each.
    front.addComponent<engine::CanvasGroup>().setAlpha(0.5f);
    Color32 mixed = render().atScreen(75, 50);
    EXPECT_NEAR(mixed.r, 128, 1);
    EXPECT_NEAR(mixed.b, 128, 1);
}

TEST_F(Render, AMaskClipsItsChildrenAndSiblingsDrawInOrder) {
    auto& mask = placed("Mask", ui, {100, 100, 50, 50});
    mask.addComponent<engine::RectMask2D>();
    // Placed relative to the mask, it spans 0 to 400 on the screen, and the mask leaves 100 to 149
    // of it.
    box("Big", mask, {-100, -100, 400, 400}, {0, 1, 0, 1});
    auto& later = box("Later", ui, {140, 140, 20, 20}, {1, 0, 0, 1});
    const auto& frame = render();
    EXPECT_EQ(frame.atScreen(100, 100), kGreen);
    EXPECT_EQ(frame.atScreen(99, 100), kBlack) << "clipped by the mask";
    EXPECT_EQ(frame.atScreen(145, 145), kRed) << "the later sibling draws over";
    // Now it comes before the mask among the canvas's children, so the green box is painted over
    // it.
    later.object().setAsFirstSibling();
    EXPECT_EQ(render().atScreen(145, 145), kGreen);
}

TEST_F(Render, TheScalerSizesTheCanvasAndFadingRendererColourAndMaterialApply) {
    auto& scaler = ui.addComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {568, 320};  // half the screen: everything twice as big
    auto& image = box("Box", ui, {10, 10, 20, 20}, Color::white());
    EXPECT_EQ(engine::RectTransform::of(ui).size(), (engine::Vector2{568, 320}));
    const auto& frame = render();
    // The box from 10 to 30 in canvas units fills 20 to 60 on the screen.
    EXPECT_EQ(frame.atScreen(21, 21), kWhite);
    EXPECT_EQ(frame.atScreen(59, 59), kWhite);
    EXPECT_EQ(frame.atScreen(61, 61), kBlack);

    image.color = {1, 0, 0, 1};
    image.material = engine::Material::create("Gray", "UI/Grayscale");
    Color32 gray = render().atScreen(30, 30);
    EXPECT_EQ(gray.r, gray.g);
    EXPECT_EQ(gray.g, gray.b);
    // Red weighs less than a third in the gray: a plain average of the channels would give 85.
    EXPECT_NEAR(gray.r, 76, 2);

    // The fade below is measured on the plain red again, without the gray material.
    image.material.reset();
    image.crossFadeAlpha(0, 1, false);
    t.seconds(0.5);
    // Half of the one-second fade has passed. The image's own colour still has full alpha; the
    // fade is kept apart, in the renderer's alpha.
    EXPECT_NEAR(image.rendererAlpha(), 0.5f, 0.02f);
    EXPECT_NEAR(render().atScreen(30, 30).r, 128, 5);
    // 1.1 seconds in all, so the fade has ended and the black background is left.
    t.seconds(0.6);
    EXPECT_EQ(render().atScreen(30, 30), kBlack);
}

TEST_F(Render, MeshesDrawInsideCanvasesAndSpritesThroughTheMainCamera) {
    // The rectangle has no size; it just gives the mesh its origin at (500, 300).
    auto& ring = placed("Ring", ui, {500, 300, 0, 0});
    auto mesh = std::make_shared<engine::Mesh>();
    // The long side runs where x + y is 38. The point 5, 5 from the corner lies inside, and 30, 30
    // lies beyond it.
    mesh->setVertices({{0, 0, 0}, {0, 38, 0}, {38, 0, 0}});
    ASSERT_TRUE(mesh->setTriangles({0, 1, 2}));
    ring.addComponent<engine::MeshFilter>().mesh = mesh;
    ring.addComponent<engine::MeshRenderer>().color = {0, 1, 0, 1};

    auto& camera = SceneObject::create("Main Camera");
    camera.setTag("MainCamera");
    camera.addComponent<engine::Camera>();
    auto& thing = SceneObject::create("Thing");
    auto& sprite = thing.addComponent<engine::SpriteRenderer>();
    auto texture = std::make_shared<Texture2D>(64, 64, engine::TextureFormat::RGB24);
    texture->fill(kWhite);
    // Centred on the camera's middle, it reaches 32 pixels to each side of 568, so 31 is inside
    // and 33 outside.
    sprite.sprite = engine::Sprite::create(texture, {0, 0, 64, 64}, {0.5f, 0.5f}, 64);  // one unit: 64 pixels

    const auto& frame = render();
    EXPECT_EQ(frame.atScreen(505, 305), kGreen);
    EXPECT_EQ(frame.atScreen(530, 330), kBlack) << "beyond the triangle's long side";
    EXPECT_EQ(frame.atScreen(568, 320), kWhite);
    EXPECT_EQ(frame.atScreen(568 + 31, 320), kWhite);
    EXPECT_EQ(frame.atScreen(568 + 33, 320), kBlack);
}

TEST_F(Render, AScreenshotIsThePngOfTheFrame) {
    box("Flat", ui, {0, 0, 10, 10}, {1, 0, 0, 1});
    auto file = t.storage() / "shot.png";
    std::string error;
    ASSERT_TRUE(engine::ScreenRenderer::of(world()).writeScreenshot(file, &error)) << error;
    // The picture is read back from the disk and decoded, so the check covers the encoding and the
    // file as well as the frame.
    auto bytes = engine::files::readBytes(file);
    ASSERT_TRUE(bytes);
    auto decoded = engine::image::decode(*bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), 1136);
    // Rows count from the bottom in the decoded picture too: the red box is in the bottom-left
    // corner, and row 5 from the top would be black.
    EXPECT_EQ(decoded->getPixel(5, 5), kRed);
    EXPECT_EQ(decoded->getPixel(15, 5), kBlack);
}

TEST_F(Render, NothingIsDrawnUnlessAskedOrSwitchedOn) {
    auto& renderer = engine::ScreenRenderer::of(world());
    // Frames go by without a picture being drawn, which spares tests that never look at one the
    // cost of painting.
    t.frames(3);
    EXPECT_EQ(renderer.renderedFrames(), 0u);
    renderer.renderEveryFrame(true);
    t.frames(3);
    EXPECT_EQ(renderer.renderedFrames(), 3u);
}

}  // namespace

namespace {

// The camera stands away from the world's origin, so a canvas that ignored its position would end
// up in the wrong place. The event system is made here because the test taps as well as draws.
class CameraCanvas : public UiFixture {
  protected:
    void SetUp() override {
        auto& eye = SceneObject::create("Main Camera");
        eye.setTag("MainCamera");
        eye.localPosition = {3, 2, -10};
        camera = &eye.addComponent<engine::Camera>();
        root = &canvas("Labels");
        root->getComponent<engine::Canvas>()->renderMode = engine::RenderMode::ScreenSpaceCamera;
        eventSystem();
    }
    engine::Camera* camera = nullptr;
    SceneObject* root = nullptr;
};

TEST_F(CameraCanvas, ACameraCanvasCoversTheScreenInTheWorldAndDrawsAndTakesTapsThere) {
    auto& image = box("Box", *root, {100, 100, 50, 50}, {1, 0, 0, 1});
    Rect world = engine::RectTransform::of(image.object()).worldRect();
    EXPECT_NEAR(world.width, 50.0f / 64, 1e-4) << "64 pixels a unit for a 640-pixel screen showing 10 units";
    // The box's left edge is 468 pixels left of the screen's centre, or 7.3125 units, and the
    // camera looks at x 3: the edge is at -4.3125.
    EXPECT_NEAR(world.x, 3 + (100 - 568) / 64.0f, 1e-4);
    // The camera stands at z -10, so the canvas is 100 units ahead of it.
    EXPECT_NEAR(root->position().z, 90, 1e-4) << "the plane distance in front of the camera";
    const auto& frame = render();
    // The screen pixels are the same as on an overlay canvas: the trip through the world and the
    // camera cancels out.
    EXPECT_EQ(frame.atScreen(101, 101), kRed);
    EXPECT_EQ(frame.atScreen(148, 148), kRed);
    EXPECT_EQ(frame.atScreen(152, 125), kBlack);

    // Added to the object that already holds the picture, which gives the tap something to hit.
    auto& button = image.object().addComponent<engine::Button>();
    int clicks = 0;
    button.onClick.addListener([&] { ++clicks; });
    tap({125, 125});
    EXPECT_EQ(clicks, 1);

    engine::Vector2 local;
    // The camera is passed along because this canvas lies in the world. The result is in canvas
    // units, 125 - 100 = 25; in world units it would be about 0.39.
    ASSERT_TRUE(engine::RectTransform::of(image.object()).screenPointToLocal({125, 125}, camera, local));
    EXPECT_NEAR(local.x, 25, 1e-3) << "the pivot is the box's bottom-left corner";
    EXPECT_NEAR(local.y, 25, 1e-3);
}

}  // namespace
