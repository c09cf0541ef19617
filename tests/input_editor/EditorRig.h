#pragma once

#include <gtest/gtest.h>

#include "app/DialogOpener.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/StandaloneInputModule.h"
#include "engine/ui/Templates.h"
#include "engine/ui/Text.h"
#include "input/editor/AdvancedControlEditor.h"
#include "input/pad/ControlLayoutManager.h"
#include "input/runtime/InputTypes.h"
#include "tests/support/TestWorld.h"

// The editing surface from its two templates on a screen of the given size, with the labels attached and
// touches reaching the controls through the event system. A layout manager lends the defaults.
struct EditorRig {
    using CLM = input::ControlLayoutManager;

    explicit EditorRig(int w = 1136, int h = 640, bool withPad = false) : W(float(w)), H(float(h)) {
        app::RegisterDialogTemplateTypes();
        input::RegisterInputTypes();
        auto& info = t.world().application().info();
        info.screenWidth = w;
        info.screenHeight = h;
        if (!withPad) {
            // Built inactive, so that the flag is set before the manager is enabled.
            auto& holder = engine::SceneObject::create("MainMenu");
            holder.setActive(false);
            layout = &holder.addComponent<CLM>();
            layout->withPad = false;
            holder.setActive(true);
        } else {
            layout = &engine::SceneObject::create("Game").addComponent<CLM>();
        }
        auto& events = engine::SceneObject::create("EventSystem");
        events.addComponent<engine::EventSystem>();
        events.addComponent<engine::StandaloneInputModule>();
        t.frame();
    }

    // Opens the surface as the dialog does: the editor, the labels attached, the stored layout shown.
    void open() {
        auto& templates = engine::Templates::of(t.world());
        auto& copy = templates.instantiateOrThrow("Templates/Controls/AdvancedControlEditor");
        copy.setPosition({0, 0, 100});
        editor = copy.getComponent<input::AdvancedControlEditor>();
        labels = templates.instantiateOrThrow("Templates/Controls/AdvancedControlOverlay")
                     .getComponent<input::AdvancedControlOverlay>();
        auto controls = editor->Controls();
        auto list = labels->Labels();
        for (size_t i = 0; i < controls.size(); ++i)
            controls[i]->AddOverlay(list[i]);
        editor->ShowLayout(t.world().prefs().getInt(CLM::KEY_BUTTON_LAYOUT, 6));
        t.frame();
    }

    engine::Vector2 screenOf(const input::ButtonDragger& d) const {
        return editor->WorldToScreen(d.object().position());
    }
    // The control's radius on screen, in pixels.
    float radiusPx(const input::ButtonDragger& d) const { return d.scaledRadius * H / 10; }

    // A finger down on a point, moved to another over the given time, then lifted.
    void touch(engine::Vector2 from, engine::Vector2 to, double seconds) {
        auto& in = engine::InputSystem::of(t.world());
        in.beginTouch(1, from);
        t.frame();
        int steps = std::max(1, static_cast<int>(seconds / testing_support::TestWorld::kFrame + 0.5) - 1);
        for (int i = 1; i <= steps; ++i) {
            float k = static_cast<float>(i) / static_cast<float>(steps);
            in.moveTouch(1, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
            t.frame();
        }
        in.endTouch(1, to);
        t.frame();
    }
    void tap(const input::ButtonDragger& d, double seconds) {
        engine::Vector2 at = screenOf(d);
        touch(at, at, seconds);
    }
    // Puts a control's centre at a screen point.
    void place(input::ButtonDragger& d, engine::Vector2 screen) {
        engine::Vector3 w = editor->ScreenToWorld(screen);
        d.object().localPosition = {w.x, w.y, 0};
    }

    testing_support::TestWorld t;
    float W, H;
    CLM* layout = nullptr;
    input::AdvancedControlEditor* editor = nullptr;
    input::AdvancedControlOverlay* labels = nullptr;
};
