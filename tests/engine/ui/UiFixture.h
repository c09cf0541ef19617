#pragma once

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenRenderer.h"
#include "engine/ui/StandaloneInputModule.h"
#include "tests/support/TestWorld.h"

// A world with a 1136 x 640 screen, helpers to lay out widgets in screen pixels, and taps and drags fed
// through the world's input.
class UiFixture : public testing::Test {
  protected:
    engine::World& world() { return t.world(); }
    engine::InputSystem& input() { return engine::InputSystem::of(world()); }

    // A root overlay canvas that takes pointer hits.
    engine::SceneObject& canvas(const std::string& name, int sortingOrder = 0) {
        auto& o = engine::SceneObject::create(name);
        auto& c = o.addComponent<engine::Canvas>();
        c.sortingOrder = sortingOrder;
        o.addComponent<engine::GraphicRaycaster>();
        return o;
    }

    // An object whose rectangle is (x, y, w, h) in the parent's space from its bottom-left corner (screen
    // pixels under an unscaled overlay canvas).
    static engine::SceneObject& placed(const std::string& name, engine::SceneObject& parent, engine::Rect r) {
        auto& o = engine::SceneObject::create(name, &parent);
        auto& rt = engine::RectTransform::of(o);
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        rt.sizeDelta = {r.width, r.height};
        rt.setAnchoredPosition({r.x, r.y});
        return o;
    }

    static engine::Image& box(const std::string& name, engine::SceneObject& parent, engine::Rect r,
                              engine::Color c) {
        auto& image = placed(name, parent, r).addComponent<engine::Image>();
        image.color = c;
        return image;
    }

    engine::EventSystem& eventSystem() {
        auto& o = engine::SceneObject::create("EventSystem");
        auto& system = o.addComponent<engine::EventSystem>();
        o.addComponent<engine::StandaloneInputModule>();
        return system;
    }

    // A finger down and up at a point, over two frames.
    void tap(engine::Vector2 at) {
        input().beginTouch(7, at);
        input().endTouch(7, at);
        t.frames(2);
    }

    // A finger pressed at from, moved in steps to to, released there.
    void drag(engine::Vector2 from, engine::Vector2 to, int steps = 4) {
        input().beginTouch(8, from);
        t.frame();
        for (int i = 1; i <= steps; ++i) {
            float k = static_cast<float>(i) / static_cast<float>(steps);
            input().moveTouch(8, from + (to - from) * k);
            t.frame();
        }
        input().endTouch(8, to);
        t.frame();
    }

    const engine::RgbaImage& render() { return engine::ScreenRenderer::of(world()).render(); }

    testing_support::TestWorld t;
};
