// The texture draw by rows (a source row made once for the rows its scale repeats, opaque runs copied,
// only the rest blended) against the same draw pixel by pixel: every pixel the same, whatever the format,
// filter, scale, clipping, alpha, tint and effect.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/graphics/Raster.h"
#include "engine/graphics/Texture2D.h"

using engine::Color;
using engine::Color32;
using engine::FilterMode;
using engine::Rect;
using engine::RgbaImage;
using engine::ShaderEffect;
using engine::Texture2D;
using engine::TextureFormat;
namespace raster = engine::raster;

namespace {

// Texels in every colour, with the alphas a picture with holes and soft edges has: a column in three
// is transparent, one opaque, one half-covered (so runs of each kind, and pixels with every alpha).
Texture2D sourceTexture(TextureFormat format, int width, int height) {
    Texture2D t(width, height, format);
    const uint8_t alphas[] = {0, 128, 255};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            t.setPixel(x, y,
                       {static_cast<uint8_t>(x * 37 + y * 11), static_cast<uint8_t>(x * 5 + y * 71),
                        static_cast<uint8_t>((x ^ y) * 29), alphas[(x / 2 + y / 3) % 3]});
    return t;
}

// A target that is not one colour, so that a pixel blended where it should have been copied (or the
// other way round) shows.
RgbaImage targetPicture(int width, int height) {
    RgbaImage image(width, height);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, row,
                           {static_cast<uint8_t>(x * 13), static_cast<uint8_t>(row * 7),
                            static_cast<uint8_t>(x + row), static_cast<uint8_t>(200 + (x + row) % 56)});
    return image;
}

// The pixels that differ between two pictures of one size, the first few of them reported.
int differingPixels(const RgbaImage& a, const RgbaImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.atScreen(x, y) != b.atScreen(x, y) && differing++ < 3)
                ADD_FAILURE() << "pixel " << x << "," << y;
    return differing;
}

struct Case {
    std::string name;
    TextureFormat format = TextureFormat::RGB24;
    FilterMode filter = FilterMode::Point;
    Rect rect;                             // where on the 64 x 48 target
    Rect uv{0, 0, 1, 1};                   // what part of the 16 x 12 texture
    raster::PixelRect clip{0, 0, 64, 48};  // the draw's clip
    Color tint = Color::white();
    ShaderEffect effect = ShaderEffect::None;
    engine::WrapMode wrap = engine::WrapMode::Clamp;
};

std::vector<Case> cases() {
    std::vector<Case> rows;
    const TextureFormat formats[] = {TextureFormat::RGB24, TextureFormat::RGBA32};
    const FilterMode filters[] = {FilterMode::Point, FilterMode::Bilinear};
    const char* formatNames[] = {"RGB24", "RGBA32"};
    const char* filterNames[] = {"point", "bilinear"};
    for (int f = 0; f < 2; ++f)
        for (int m = 0; m < 2; ++m) {
            std::string prefix = std::string(formatNames[f]) + " " + filterNames[m] + ": ";
            auto add = [&](std::string name, Case c) {
                c.name = prefix + name;
                c.format = formats[f];
                c.filter = filters[m];
                rows.push_back(c);
            };
            for (int scale = 1; scale <= 4; ++scale)
                add("scale " + std::to_string(scale),
                    {.rect = {3, 2, 16.0f * static_cast<float>(scale), 12.0f * static_cast<float>(scale)}});
            add("fractional scale 2.675 x 2.875 over 93 % of the height",
                {.rect = {1.3f, 0.6f, 42.8f, 32.1f}, .uv = {0, 0, 1, 0.93f}});
            add("fractional scale below 1", {.rect = {5.5f, 4.25f, 11.2f, 7.7f}});
            add("past the left edge", {.rect = {-13.4f, 4, 48, 36}});
            add("past the right edge", {.rect = {30.2f, 4, 48, 36}});
            add("past the bottom edge", {.rect = {4, -17.7f, 48, 36}});
            add("past the top edge", {.rect = {4, 25.5f, 48, 36}});
            add("clipped on every side", {.rect = {0, 0, 64, 48}, .clip = {7, 5, 51, 39}});
            add("a clip that cuts one column and one row",
                {.rect = {2, 2, 48, 36}, .clip = {26, 30, 27, 31}});
            add("mirrored uv", {.rect = {2, 3, 32, 24}, .uv = {1, 1, -1, -1}});
            add("repeating uv",
                {.rect = {0, 0, 64, 48}, .uv = {-0.5f, -0.25f, 2.5f, 2}, .wrap = engine::WrapMode::Repeat});
            add("tint alpha 128", {.rect = {3, 2, 32, 24}, .tint = {1, 1, 1, 128 / 255.0f}});
            add("tint alpha 255 in colour", {.rect = {3, 2, 32, 24}, .tint = {0.2f, 0.9f, 0.5f, 1}});
            add("tint alpha near 0", {.rect = {3, 2, 32, 24}, .tint = {1, 1, 1, 3 / 255.0f}});
            add("grayscale", {.rect = {3, 2, 48, 36}, .effect = ShaderEffect::Grayscale});
            add("scanlines at scale 2", {.rect = {3, 2, 32, 24}, .effect = ShaderEffect::Scanlines});
            add("scanlines at scale 3 tinted",
                {.rect = {3, 1, 48, 36}, .tint = {1, 0.5f, 1, 0.6f}, .effect = ShaderEffect::Scanlines});
        }
    return rows;
}

TEST(RasterFastPath, DrawsByRowsGiveThePixelsOfThePerPixelDraw) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Texture2D texture = sourceTexture(c.format, 16, 12);
        texture.wrapMode = c.wrap;
        RgbaImage perPixel = targetPicture(64, 48);
        raster::reference::drawTexture(perPixel, c.rect, texture, c.uv, c.tint, c.filter, c.clip, c.effect);
        ASSERT_TRUE(perPixel.bytes() != targetPicture(64, 48).bytes()) << "the case draws something";
        // The second draw of the same texture at the same place lays down what the first one kept.
        for (const char* draw : {"first draw", "second draw"}) {
            SCOPED_TRACE(draw);
            RgbaImage byRows = targetPicture(64, 48);
            raster::drawTexture(byRows, c.rect, texture, c.uv, c.tint, c.filter, c.clip, c.effect);
            EXPECT_EQ(differingPixels(byRows, perPixel), 0);
        }
    }
}

// A texture changed in place between two draws at the same place shows its new texels; a kept draw laid
// over another target blends with that target.
TEST(RasterFastPath, AKeptDrawFollowsItsTextureAndItsTarget) {
    Texture2D texture = sourceTexture(TextureFormat::RGBA32, 16, 12);
    const Rect rect{3, 2, 40, 30};
    auto drawn = [&](RgbaImage target, auto draw) {
        draw(target, rect, texture, Rect{0, 0, 1, 1}, Color::white(), FilterMode::Bilinear,
             raster::PixelRect::of(target), ShaderEffect::None);
        return target;
    };
    auto fast = [](auto&&... a) { raster::drawTexture(a...); };
    auto reference = [](auto&&... a) { raster::reference::drawTexture(a...); };
    EXPECT_EQ(differingPixels(drawn(targetPicture(64, 48), fast), drawn(targetPicture(64, 48), reference)),
              0);

    texture.setPixel(7, 5, {1, 2, 3, 200});
    EXPECT_EQ(differingPixels(drawn(targetPicture(64, 48), fast), drawn(targetPicture(64, 48), reference)), 0)
        << "a changed texel";
    RgbaImage plain(64, 48);
    plain.clear({90, 90, 90, 255});
    EXPECT_EQ(differingPixels(drawn(plain, fast), drawn(plain, reference)), 0) << "another target";
}

// An opaque picture over an opaque target leaves nothing of the target where it lies, and a fully
// transparent one leaves the target as it was.
TEST(RasterFastPath, OpaqueTexelsReplaceAndTransparentOnesLeaveTheTarget) {
    Texture2D texture(4, 2, TextureFormat::RGBA32);
    texture.fill({10, 20, 30, 255});
    texture.setPixel(0, 0, {200, 200, 200, 0});
    RgbaImage image = targetPicture(8, 4);
    RgbaImage before = image;
    raster::drawTexture(image, {0, 0, 8, 4}, texture, {0, 0, 1, 1}, Color::white(), FilterMode::Point,
                        raster::PixelRect::of(image));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            bool hole = x < 2 && y < 2;
            EXPECT_EQ(image.atScreen(x, y), hole ? before.atScreen(x, y) : (Color32{10, 20, 30, 255}));
        }
}

}  // namespace

namespace {

// Triangles tested row by row only between the edges they have there, against the test of every pixel
// of their box: thin slivers, a fan of one-degree wedges (a cooldown ring), shared edges, horizontal and
// vertical edges, corners on pixel centres and far off the target, with colours and a texture.
TEST(RasterFastPath, TrianglesNarrowedToTheirRowsGiveThePixelsOfTheWholeBox) {
    Texture2D texture = sourceTexture(TextureFormat::RGBA32, 16, 12);
    struct Tri {
        std::string name;
        raster::Vertex a, b, c;
        bool textured = false;
    };
    const Color half{0.9f, 0.4f, 0.2f, 0.5f}, solid{0.1f, 0.8f, 0.3f, 1}, fading{1, 1, 1, 0.2f};
    std::vector<Tri> tris = {
        {"counter-clockwise", {{3, 2}, solid}, {{50, 9}, half}, {{20, 40}, fading}},
        {"clockwise", {{3, 2}, solid}, {{20, 40}, fading}, {{50, 9}, half}},
        {"a sliver", {{0.2f, 0.1f}, solid}, {{63.7f, 1.3f}, half}, {{63.9f, 1.9f}, solid}},
        {"a tall sliver", {{30.1f, -5}, solid}, {{30.9f, 60}, half}, {{31.2f, 60}, solid}},
        {"horizontal and vertical edges", {{4, 4}, half}, {{40, 4}, half}, {{4, 30}, half}},
        {"corners on pixel centres",
         {{10.5f, 10.5f}, solid},
         {{30.5f, 10.5f}, half},
         {{10.5f, 30.5f}, solid}},
        {"past every edge", {{-40, -30}, solid}, {{120, 10}, half}, {{20, 90}, fading}},
        {"textured",
         {{2, 2}, Color::white(), {0, 0}},
         {{60, 5}, Color::white(), {1, 0}},
         {{30, 45}, Color::white(), {0.5f, 1}},
         true},
    };
    // A fan of three-degree wedges about (32, 24), as the rewind control's ring (of one-degree ones).
    for (int deg = 0; deg < 360; deg += 7) {
        float a0 = static_cast<float>(deg) * 3.14159265f / 180,
              a1 = static_cast<float>(deg + 3) * 3.14159265f / 180;
        tris.push_back({"wedge at " + std::to_string(deg) + " degrees",
                        {{32, 24}, half},
                        {{32 + 21 * std::sin(a0), 24 + 21 * std::cos(a0)}, half},
                        {{32 + 21 * std::sin(a1), 24 + 21 * std::cos(a1)}, half}});
    }
    for (const Tri& t : tris) {
        SCOPED_TRACE(t.name);
        RgbaImage narrowed = targetPicture(64, 48), whole = targetPicture(64, 48);
        const Texture2D* tex = t.textured ? &texture : nullptr;
        raster::PixelRect clip{0, 0, 64, 48};
        raster::drawTriangle(narrowed, t.a, t.b, t.c, tex, clip, ShaderEffect::Scanlines);
        raster::reference::drawTriangle(whole, t.a, t.b, t.c, tex, clip, ShaderEffect::Scanlines);
        EXPECT_TRUE(narrowed.bytes() == whole.bytes());
        EXPECT_TRUE(whole.bytes() != targetPicture(64, 48).bytes()) << "the case draws something";
    }
}

}  // namespace
