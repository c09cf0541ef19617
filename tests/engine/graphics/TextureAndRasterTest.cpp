/*
 * Checks texel sampling and the drawing of rectangles, textures and triangles on images small
 * enough to work out each expected value by hand. A pixel belongs to a shape when its centre, at x
 * + 0.5, lies inside, and colours blend over what the image already holds, so the order of draws
 * within a test matters.
 */
#include <gtest/gtest.h>

#include "engine/graphics/Raster.h"
#include "engine/graphics/Texture2D.h"

using engine::Color;
using engine::Color32;
using engine::FilterMode;
using engine::RgbaImage;
using engine::Texture2D;
using engine::TextureFormat;
namespace raster = engine::raster;

namespace {
// Two texels side by side: black on the left, white on the right.
Texture2D blackWhite() {
    Texture2D t(2, 1, TextureFormat::RGB24);
    t.setPixel(0, 0, {0, 0, 0, 255});
    t.setPixel(1, 0, {255, 255, 255, 255});
    return t;
}
}  // namespace

TEST(TextureSampling, PointTakesTheNearestTexelAndBilinearBlendsBetweenCentres) {
    // With two texels across, the border between them is at u = 0.5 and their centres are at 0.25
    // and 0.75.
    Texture2D t = blackWhite();
    EXPECT_EQ(t.sample(0.49f, 0.5f, FilterMode::Point).r, 0);
    EXPECT_EQ(t.sample(0.51f, 0.5f, FilterMode::Point).r, 255);
    EXPECT_EQ(t.sample(0.25f, 0.5f, FilterMode::Bilinear).r, 0) << "a texel centre is the texel itself";
    // Halfway between the centres gives 127.5, rounded up.
    EXPECT_EQ(t.sample(0.5f, 0.5f, FilterMode::Bilinear).r, 128);
    EXPECT_EQ(t.sample(0.75f, 0.5f, FilterMode::Bilinear).r, 255);
    t.wrapMode = engine::WrapMode::Repeat;
    // 1.25 wraps to 0.25, which is in the black texel.
    EXPECT_EQ(t.sample(1.25f, 0.5f, FilterMode::Point).r, 0) << "repeat wraps back to the first texel";
}

TEST(Raster, FillCoversPixelsWhoseCentresAreInsideAndBlendsByAlpha) {
    RgbaImage image(10, 10);
    image.clear({0, 0, 0, 255});
    // The rectangle spans x 2.4 to 5.4 and y 3 to 5, which takes in the centres of columns 2 to 4
    // and rows 3 and 4.
    raster::fillRect(image, {2.4f, 3, 3, 2}, Color{1, 0, 0, 1}, raster::PixelRect::of(image));
    EXPECT_EQ(image.atScreen(1, 3).r, 0);
    EXPECT_EQ(image.atScreen(2, 3).r, 255) << "centre 2.5 lies inside 2.4..5.4";
    EXPECT_EQ(image.atScreen(4, 4).r, 255);
    EXPECT_EQ(image.atScreen(5, 4).r, 0) << "centre 5.5 lies outside";
    EXPECT_EQ(image.atScreen(3, 5).r, 0);
    raster::fillRect(image, {0, 0, 10, 10}, Color{0, 0, 1, 0.5f}, raster::PixelRect{0, 0, 1, 1});
    EXPECT_EQ(image.atScreen(0, 0), (Color32{0, 0, 128, 255}))
        << "half blue over black, only inside the clip";
    EXPECT_EQ(image.atScreen(1, 0), (Color32{0, 0, 0, 255}));
}

TEST(Raster, TextureDrawFollowsTheUvRectTintAndFilter) {
    Texture2D t = blackWhite();
    // The image needs no clearing between draws, because each one is opaque and covers all four
    // pixels.
    RgbaImage image(4, 1);
    // Only the right half of the texture (the white texel), tinted green.
    raster::drawTexture(image, {0, 0, 4, 1}, t, {0.5f, 0, 0.5f, 1}, Color{0, 1, 0, 1}, FilterMode::Point,
                        raster::PixelRect::of(image));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(image.atScreen(x, 0), (Color32{0, 255, 0, 255})) << x;
    // The whole texture stretched over four pixels: point keeps hard halves, bilinear ramps.
    raster::drawTexture(image, {0, 0, 4, 1}, t, {0, 0, 1, 1}, Color::white(), FilterMode::Point,
                        raster::PixelRect::of(image));
    EXPECT_EQ(image.atScreen(1, 0).r, 0);
    EXPECT_EQ(image.atScreen(2, 0).r, 255);
    raster::drawTexture(image, {0, 0, 4, 1}, t, {0, 0, 1, 1}, Color::white(), FilterMode::Bilinear,
                        raster::PixelRect::of(image));
    EXPECT_EQ(image.atScreen(0, 0).r, 0);
    // The centre of pixel 1 is at u = 1.5 / 4 = 0.375, a quarter of the way from 0.25 to 0.75: 255
    // / 4 = 63.75, rounded to 64. Pixel 2 is three quarters of the way, 191.25. Pixels 0 and 3 lie
    // outside the two centres and clamp to pure black and white.
    EXPECT_EQ(image.atScreen(1, 0).r, 64);
    EXPECT_EQ(image.atScreen(2, 0).r, 191);
    EXPECT_EQ(image.atScreen(3, 0).r, 255);
}

// The shared diagonal runs exactly through pixel centres, so each of those must go to one triangle
// alone. Half white over black gives 128; a pixel drawn twice would come out near 191, and one
// left out by both would stay 0.
TEST(Raster, NeighbouringTrianglesShareTheirEdgeWithoutDoubleBlending) {
    RgbaImage image(8, 8);
    image.clear({0, 0, 0, 255});
    Color half{1, 1, 1, 0.5f};
    raster::Vertex a{{0, 0}, half}, b{{8, 0}, half}, c{{8, 8}, half}, d{{0, 8}, half};
    raster::drawTriangle(image, a, b, c, nullptr, raster::PixelRect::of(image));
    raster::drawTriangle(image, a, c, d, nullptr, raster::PixelRect::of(image));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(image.atScreen(x, y).r, 128) << x << "," << y;
}
