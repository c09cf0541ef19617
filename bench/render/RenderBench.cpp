// One frame of the software renderer at the phone's 1136 x 640: 200 widgets (100 pictures, 100 labels)
// and the emulator's 320 x 240 picture drawn twice its size with bilinear sampling. Goal: under 5 ms.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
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

}  // namespace
