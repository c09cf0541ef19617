// The renderer clears the background, and paints the flat and textured rectangles under an opaque
// widget, only where no opaque widget comes later: the picture is the one that painting everything in
// order over a cleared frame gives, whatever is or is not opaque.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/Raster.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using engine::Color;
using engine::Rect;
using engine::RgbaImage;
using engine::SceneObject;
using engine::Texture2D;
namespace raster = engine::raster;

namespace {

// Makes a 32 x 24 picture whose colour changes with x and y, so a shifted or wrongly sampled pixel
// shows. Every fourth column, starting with 0, is written with alpha 100. RGB24 has no room for
// alpha, so the same pixels give an opaque picture there and a partly see-through one in RGBA32.
std::shared_ptr<Texture2D> picture(engine::TextureFormat format) {
    auto t = std::make_shared<Texture2D>(32, 24, format);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            t->setPixel(x, y,
                        {static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 10), 90,
                         static_cast<uint8_t>(x % 4 ? 255 : 100)});
    t->filterMode = engine::FilterMode::Point;
    return t;
}

// One widget of a case: added to the canvas, and drawn by hand onto the reference frame.
struct Widget {
    // The two functions must describe the same rectangle and colour, since the test compares their
    // results pixel by pixel.
    std::function<void(SceneObject& canvas)> add;
    std::function<void(RgbaImage& frame)> draw;
};

// A rectangle of one colour. The lambdas copy the rectangle and the colour, because they run long
// after this call has returned.
Widget flat(Rect r, Color c) {
    return {[=](SceneObject& canvas) {
                auto& o = SceneObject::create("Flat", &canvas);
                auto& rt = engine::RectTransform::of(o);
                // With anchors and pivot in the bottom-left corner, the anchored position is the
                // rectangle's own corner in screen pixels, the coordinates the hand-drawn side
                // uses.
                rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
                rt.sizeDelta = {r.width, r.height};
                rt.setAnchoredPosition({r.x, r.y});
                o.addComponent<engine::Image>().color = c;
            },
            [=](RgbaImage& frame) { raster::fillRect(frame, r, c, raster::PixelRect::of(frame)); }};
}

// A tinted picture. Both lambdas hold the shared pointer, which keeps the texture alive for as
// long as the widget. An alpha below 1 in the tint makes even an RGB24 picture see-through.
Widget textured(Rect r, std::shared_ptr<Texture2D> texture, Color c = Color::white()) {
    return {[=](SceneObject& canvas) {
                auto& o = SceneObject::create("Picture", &canvas);
                auto& rt = engine::RectTransform::of(o);
                rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
                rt.sizeDelta = {r.width, r.height};
                rt.setAnchoredPosition({r.x, r.y});
                auto& raw = o.addComponent<engine::RawImage>();
                raw.texture = texture;
                raw.color = c;
            },
            [=](RgbaImage& frame) {
                // Draws the whole texture, with the filter read from it at drawing time, as a
                // plain counterpart to what the renderer does.
                raster::reference::drawTexture(frame, r, *texture, {0, 0, 1, 1}, c, texture->filterMode,
                                               raster::PixelRect::of(frame));
            }};
}

// The widgets stand in painting order, the later ones over the earlier.
struct Case {
    std::string name;
    std::vector<Widget> widgets;
};

class RenderCover : public UiFixture {};

TEST_F(RenderCover, WhatIsLeftUndrawnUnderOpaqueWidgetsChangesNoPixel) {
    auto rgb = picture(engine::TextureFormat::RGB24);
    auto rgba = picture(engine::TextureFormat::RGBA32);
    const Color opaque{0.2f, 0.3f, 0.4f, 1}, half{1, 0, 0, 0.5f};
    // Untinted rgb pictures hide what lies under them. The rgba picture and the tint of alpha 0.6
    // let the fill show through, so leaving it out there would change pixels. The second case
    // spans -30 to 370 and -20 to 240, which covers the whole 320 x 200 screen and must be
    // clipped.
    std::vector<Case> cases = {
        {"a full-screen fill under a picture",
         {flat({0, 0, 320, 200}, opaque), textured({40, 30, 200, 150}, rgb)}},
        {"a picture past the edges of the screen",
         {flat({0, 0, 320, 200}, opaque), textured({-30, -20, 400, 260}, rgb)}},
        {"a half-transparent fill over the picture",
         {flat({0, 0, 320, 200}, opaque), textured({40, 30, 200, 150}, rgb),
          flat({100, 50, 150, 100}, half)}},
        {"a picture with alpha covers nothing",
         {flat({0, 0, 320, 200}, opaque), textured({40, 30, 200, 150}, rgba)}},
        {"a tinted see-through picture covers nothing",
         {flat({0, 0, 320, 200}, opaque), textured({40, 30, 200, 150}, rgb, {1, 1, 1, 0.6f})}},
        {"two overlapping pictures over a fill",
         {flat({10, 10, 300, 180}, opaque), textured({20, 20, 150, 100}, rgb),
          textured({100, 60, 150, 100}, rgb), flat({0, 0, 50, 50}, half)}},
        {"fractional edges",
         {flat({0.3f, 0.6f, 319.2f, 198.9f}, opaque), textured({40.5f, 29.5f, 200.25f, 150.75f}, rgb)}},
        {"nothing opaque at all", {flat({20, 20, 100, 100}, half), textured({60, 60, 100, 100}, rgba)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A world for each case keeps widgets and frames from leaking into the next one. The
        // objects below are created without naming a world and are drawn by this one's renderer,
        // so it has to exist before them.
        testing_support::TestWorld fresh;
        fresh.world().application().info().screenWidth = 320;
        fresh.world().application().info().screenHeight = 200;
        auto& root = SceneObject::create("Canvas");
        root.addComponent<engine::Canvas>();
        // A frame of another picture first: what is neither cleared nor painted over would still show it.
        auto& before = SceneObject::create("Before", &root);
        // Magenta appears in none of the cases' fills, so a leftover is easy to tell.
        before.addComponent<engine::Image>().color = {1, 0, 1, 1};
        engine::RectTransform::of(before).anchorMin = {0, 0};
        engine::RectTransform::of(before).anchorMax = {1, 1};
        auto& renderer = engine::ScreenRenderer::of(fresh.world());
        renderer.render();
        // Hidden rather than repainted, so that the second frame owes nothing to this widget.
        before.setActive(false);
        for (const Widget& w : c.widgets)
            w.add(root);
        const RgbaImage& shown = renderer.render();
        // The loops below read 320 pixels a row, so a frame of another width stops the test here.
        ASSERT_EQ(shown.width(), 320);

        RgbaImage expected(320, 200);
        // Without a camera the background is opaque black.
        expected.clear({0, 0, 0, 255});
        for (const Widget& w : c.widgets)
            w.draw(expected);
        // Counts all the pixels that differ but names just the first three; the count goes up with
        // each difference, whether it is named or not.
        int differing = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                if (shown.atScreen(x, y) != expected.atScreen(x, y) && differing++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y;
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace
