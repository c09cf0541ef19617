// One frame of the software renderer at the phone's 1136 x 640: 200 widgets (100 pictures, 100 labels)
// and the emulator's 320 x 240 picture drawn twice its size with bilinear sampling. Goal: under 5 ms.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/graphics/Raster.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenRenderer.h"
#include "engine/ui/Text.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

RectTransform& place(SceneObject& o, Rect r) {
    auto& rt = RectTransform::of(o);
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.sizeDelta = {r.width, r.height};
    rt.setAnchoredPosition({r.x, r.y});
    return rt;
}

void buildScreen(World& world) {
    auto& root = SceneObject::create("Canvas");
    root.addComponent<Canvas>();
    auto sheet = std::make_shared<Texture2D>(64, 32, TextureFormat::RGBA32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            sheet->setPixel(x, y, {uint8_t(x * 4), uint8_t(y * 8), 128, 255});
    auto sprite = Sprite::whole(sheet);
    for (int i = 0; i < 100; ++i) {
        float x = static_cast<float>((i % 10) * 112 + 8), y = static_cast<float>((i / 10) * 62 + 10);
        auto& cell = SceneObject::create("Cell" + std::to_string(i), &root);
        place(cell, {x, y, 100, 50});
        auto& image = cell.addComponent<Image>();
        if (i % 2)
            image.sprite = sprite;
        image.color = {1, 1, 1, i % 3 ? 1.0f : 0.8f};
        auto& label = SceneObject::create("Label", &cell);
        place(label, {0, 0, 100, 50});
        auto& text = label.addComponent<Text>();
        text.setText("Item " + std::to_string(i));
        text.fontSize = 18;
        text.alignment = TextAnchor::MiddleCenter;
    }
    auto picture = std::make_shared<Texture2D>(320, 240, TextureFormat::RGB24);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            picture->setPixel(x, y, {uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255});
    picture->filterMode = FilterMode::Bilinear;
    auto& game = SceneObject::create("Game", &root);
    place(game, {248, 80, 640, 480});
    game.addComponent<RawImage>().texture = picture;
    (void)world;
}

void BM_RenderScreen(benchmark::State& state) {
    Log::setEcho(false);
    testing_support::TestWorld t;
    buildScreen(t.world());
    t.frame();
    auto& renderer = ScreenRenderer::of(t.world());
    renderer.render();  // glyphs rendered once, as after the first frame of a run
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.render().data());
}
BENCHMARK(BM_RenderScreen)->Unit(benchmark::kMillisecond);

// One texture draw, by rows (what the renderer does) and pixel by pixel (the reference it must match),
// over a 1136 x 640 target: the game picture as the play scene lays it out (320 x 240 over 856 x 642
// pixels, 93 % of its height), at twice its size with bilinear sampling, and a picture with transparent
// and soft edges (an on-screen button) at 3.5 times its size, point-sampled and bilinear.
enum class Subject { GamePicture, GamePictureBilinear, SoftEdgedButton, SoftEdgedButtonBilinear };

Texture2D subjectTexture(Subject subject) {
    if (subject == Subject::SoftEdgedButton || subject == Subject::SoftEdgedButtonBilinear) {
        Texture2D t(24, 24, TextureFormat::RGBA32);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                int d = (x - 12) * (x - 12) + (y - 12) * (y - 12);
                t.setPixel(x, y, {200, 60, 60, static_cast<uint8_t>(d < 100 ? 255 : d < 144 ? 128 : 0)});
            }
        return t;
    }
    Texture2D t(320, 240, TextureFormat::RGB24);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            t.setPixel(x, y, {uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255});
    return t;
}

template <bool kByRows>
void BM_DrawTexture(benchmark::State& state) {
    auto subject = static_cast<Subject>(state.range(0));
    Texture2D texture = subjectTexture(subject);
    RgbaImage target(1136, 640);
    target.clear({10, 20, 30, 255});
    Rect rect{140, -1, 856, 642}, uv{0, 0, 1, 0.93f};
    FilterMode filter = FilterMode::Point;
    if (subject == Subject::GamePictureBilinear) {
        rect = {248, 80, 640, 480};
        uv = {0, 0, 1, 1};
        filter = FilterMode::Bilinear;
    } else if (subject == Subject::SoftEdgedButton || subject == Subject::SoftEdgedButtonBilinear) {
        rect = {800, 40, 84, 84};
        uv = {0, 0, 1, 1};
        if (subject == Subject::SoftEdgedButtonBilinear)
            filter = FilterMode::Bilinear;
    }
    auto clip = raster::PixelRect::of(target);
    for (auto _ : state) {
        if constexpr (kByRows)
            raster::drawTexture(target, rect, texture, uv, Color::white(), filter, clip);
        else
            raster::reference::drawTexture(target, rect, texture, uv, Color::white(), filter, clip);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK_TEMPLATE(BM_DrawTexture, true)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_DrawTexture, false)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The floor of a frame's worth of pixels: one 1136 x 640 picture copied.
void BM_CopyScreen(benchmark::State& state) {
    RgbaImage from(1136, 640), to(1136, 640);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.bytes().size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
