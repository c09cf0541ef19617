// The editing surface of the on-screen pad: drag limits, size cycling on short presses, mirroring and
// reset, the overlap test over every pair of controls, and the stored layout as the play scene applies it.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/DebugLog.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRuntime.h"
#include "input/pad/HapticTouch.h"
#include "tests/input_editor/EditorRig.h"

using input::ButtonDragger;
using CLM = input::ControlLayoutManager;

namespace {
// Tolerance in pixels for positions that have gone through the conversion between world and
// screen.
constexpr float kPx = 0.05f;
// How far out the pictures of the controls reach, as a share of their touch radius.
constexpr float kPictureRim = 0.8f;
}  // namespace

TEST(EditorSurface, DragStopsWithTheRimOnTheRegionEdgeAndGrowthIsPulledBack) {
    EditorRig r;
    r.open();
    ButtonDragger& a = *r.editor->btnA;
    // Far up and across the centre line: A stops at the corner of the right-hand region.
    r.touch(r.screenOf(a), {100, 630}, 0.5);
    auto at = r.screenOf(a);
    // It is the rim, not the centre, that stops at the edge, hence the radius in the sum. With a
    // region 45 % wide the left edge lies at 0.55 * 1136 = 624.8 pixels.
    EXPECT_NEAR(at.x - r.radiusPx(a), (1 - ButtonDragger::kRegionWidth) * r.W, kPx);
    EXPECT_NEAR(at.y + r.radiusPx(a), ButtonDragger::kRegionHeight * r.H, kPx);
    EXPECT_FLOAT_EQ(a.CurrentScaleRatio(), 1);  // a long drag is no size change

    // Grown at the edge, it is pulled back inside by the next frame's clamp.
    a.SwitchToNextSize();
    r.t.frame();
    at = r.screenOf(a);
    EXPECT_FLOAT_EQ(a.CurrentScaleRatio(), 1.2f);
    EXPECT_NEAR(at.x - r.radiusPx(a), (1 - ButtonDragger::kRegionWidth) * r.W, kPx);
    EXPECT_NEAR(at.y + r.radiusPx(a), ButtonDragger::kRegionHeight * r.H, kPx);

    // The d-pad's region is the bottom-left one.
    ButtonDragger& dpad = *r.editor->dPad;
    // The finger goes off the screen at the bottom left; the centre must come to rest one radius
    // from both edges.
    r.touch(r.screenOf(dpad), {-50, -50}, 0.4);
    EXPECT_NEAR(r.screenOf(dpad).x, r.radiusPx(dpad), kPx);
    EXPECT_NEAR(r.screenOf(dpad).y, r.radiusPx(dpad), kPx);
}

TEST(EditorSurface, ShortPressesCycleTheSizeAndLongOnesDoNothing) {
    EditorRig r;
    r.open();
    ButtonDragger& a = *r.editor->btnA;
    engine::Text& label = *r.labels->btnA->text;
    EXPECT_EQ(label.text(), "1.0");
    struct Step {
        double seconds;
        float factor;
        const char* label;
    };
    // The sizes run 1.0, 1.2, 1.5, 0.8 and back to 1.0. The last row holds for 0.2 s, which is too
    // long to count as a short press, so the factor stays.
    for (const Step& s : {Step{0.1, 1.2f, "1.2"}, Step{0.1, 1.5f, "1.5"}, Step{0.1, 0.8f, "0.8"},
                          Step{0.1, 1.0f, "1.0"}, Step{0.2, 1.0f, "1.0"}}) {
        SCOPED_TRACE(std::to_string(s.seconds) + " s to " + s.label);
        r.tap(a, s.seconds);
        EXPECT_FLOAT_EQ(a.CurrentScaleRatio(), s.factor);
        EXPECT_EQ(label.text(), s.label);
        EXPECT_FLOAT_EQ(a.object().localScale.x, s.factor);
        // scaledRadius has to follow the factor, because the rim checks on screen are worked out
        // from it and not from the base radius.
        EXPECT_FLOAT_EQ(a.scaledRadius, a.radius * s.factor);
    }
    // A frozen control still cycles its size, but does not move.
    r.editor->SetDraggableStatus(false);
    auto before = r.screenOf(a);
    // The finger travels 60 by 40 pixels but lifts after 0.1 s. As the control is frozen this
    // counts as a short press alone: 1.0 becomes 1.2 and the position holds.
    r.touch(before, {before.x + 60, before.y + 40}, 0.1);
    EXPECT_FLOAT_EQ(a.CurrentScaleRatio(), 1.2f);
    EXPECT_NEAR(r.screenOf(a).x, before.x, kPx);
}

TEST(EditorSurface, StoredSizeFactorsOutsideTheTableStartAtOne) {
    struct Case {
        float stored, factor;
        const char* label;
    };
    // 1.3 lies between two steps of the cycle and is replaced by 1.0, not rounded to a neighbour;
    // 1.5 and 0.8 are steps and are kept.
    for (const Case& c : {Case{1.3f, 1.0f, "1.0"}, Case{1.5f, 1.5f, "1.5"}, Case{0.8f, 0.8f, "0.8"}}) {
        SCOPED_TRACE(c.stored);
        EditorRig r;
        // Written before open(), since the control takes up its stored size when the surface is
        // shown.
        r.t.world().prefs().setFloat("btn_a_scale", c.stored);
        r.open();
        ButtonDragger& a = *r.editor->btnA;
        EXPECT_FLOAT_EQ(a.CurrentScaleRatio(), c.factor);
        EXPECT_FLOAT_EQ(a.scaledRadius, a.radius * c.factor);
        EXPECT_EQ(r.labels->btnA->text->text(), c.label);
    }
}

TEST(EditorSurface, MirrorStoresTheOtherSideAndResetBringsEveryControlHome) {
    EditorRig r;
    r.open();
    ButtonDragger& dpad = *r.editor->dPad;
    ButtonDragger& a = *r.editor->btnA;
    float home = r.layout->DPAD_DEF.first;  // wide screen: 0.105838
    // The default is a fraction of the screen's width: 0.105838 * 1136 is about 120.2 pixels.
    // Mirrored, the centre lies at about 1015.8.
    EXPECT_NEAR(r.screenOf(dpad).x, home * r.W, kPx);
    r.editor->SwitchSide();
    r.t.frame();
    EXPECT_NEAR(r.screenOf(dpad).x, (1 - home) * r.W, kPx);
    EXPECT_EQ(dpad.side, ButtonDragger::Side::RIGHT);
    EXPECT_EQ(a.side, ButtonDragger::Side::LEFT);
    r.editor->ApplySettings();
    auto& prefs = r.t.world().prefs();
    EXPECT_EQ(prefs.getString("dpad_side"), "R");
    // The offset is measured from the control's own side, so mirroring changes the stored side to
    // R and leaves the stored offset at the home value.
    EXPECT_NEAR(prefs.getFloat("dpad_offset_x"), home, 1e-5);
    EXPECT_EQ(prefs.getString("btn_a_side"), "L");
    EXPECT_NEAR(prefs.getFloat("btn_a_offset_x"), r.layout->BTNA_DEF.first, 1e-5);

    // Size, position and side are now all away from home, so that each has something for the
    // resets to undo.
    r.tap(a, 0.1);
    r.touch(r.screenOf(dpad), {r.W - 300, 300}, 0.3);
    r.editor->ResetButtonPosition();
    r.editor->ResetButtonScale();
    r.t.frame();
    for (ButtonDragger* d : r.editor->Controls()) {
        SCOPED_TRACE(d->keyName);
        // The side returns to the one the control started on; the reset does not just bring it
        // home within the mirrored half.
        EXPECT_EQ(d->side, d->origin);
        EXPECT_FLOAT_EQ(d->CurrentScaleRatio(), 1);
        EXPECT_NEAR(d->object().localPosition.x, d->originalPosition.x, 1e-4);
        EXPECT_NEAR(d->object().localPosition.y, d->originalPosition.y, 1e-4);
    }
    EXPECT_EQ(r.labels->btnA->text->text(), "1.0");
    EXPECT_NEAR(r.screenOf(dpad).x, home * r.W, kPx);
}

TEST(EditorSurface, EveryPairOfActiveControlsIsTestedWithItsCurrentSize) {
    struct Case {
        const char* name;
        std::function<void(EditorRig&)> arrange;
        bool overlap;
    };
    // Centre distances as fractions of 0.85 times the sum of the two radii at factor 1.
    auto near = [](EditorRig& r, ButtonDragger& moved, ButtonDragger& to, float fraction, float dy = 0) {
        auto at = r.screenOf(to);
        // Multiplying by H / 10 turns world units into pixels, as the rig's radiusPx does.
        float d = ButtonDragger::OVERLAP_LIMIT * (moved.radius + to.radius) * r.H / 10 * fraction;
        r.place(moved, {at.x + std::sqrt(d * d - dy * dy), at.y + dy});
    };
    const Case cases[] = {
        {"defaults", [](EditorRig&) {}, false},
        {"two close", [&](EditorRig& r) { near(r, *r.editor->btnB, *r.editor->btnA, 0.9f); }, true},
        {"two just apart", [&](EditorRig& r) { near(r, *r.editor->btnB, *r.editor->btnA, 1.05f); }, false},
        {"the other grown",
         [&](EditorRig& r) {
             r.editor->btnA->SwitchToNextSize();
             r.editor->btnA->SwitchToNextSize();  // 1.5
             // At base size 1.2 times the limit would be clear. With A at 1.5 and equal base radii
             // the limit itself grows to 2.5 / 2 = 1.25 times, so the pair overlaps.
             near(r, *r.editor->btnB, *r.editor->btnA, 1.2f);
         },
         true},
        {"three, one pair parted",
         [&](EditorRig& r) {
             near(r, *r.editor->btnC, *r.editor->btnB, 0.9f, 5);
             near(r, *r.editor->btnA, *r.editor->btnB, 0.9f, -5);
             // Confirms the crowded start before A is moved away. C then still lies at 0.9 of the
             // limit from B, so the result must stay true.
             r.t.frame();
             EXPECT_TRUE(r.editor->hasButtonOverlap);
             near(r, *r.editor->btnA, *r.editor->btnB, 3.0f, -60);
         },
         true},
        {"an inactive control on top of another",
         [&](EditorRig& r) {
             r.editor->ShowLayout(3);
             // X sits well inside A's limit but is inactive in the three-button layout, so it must
             // not count.
             near(r, *r.editor->btnX, *r.editor->btnA, 0.5f);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        r.open();
        c.arrange(r);
        r.t.frame();
        // The flag is what the last frame left behind, while TestOverlap works the answer out on
        // the spot; the two must agree.
        EXPECT_EQ(r.editor->hasButtonOverlap, c.overlap);
        EXPECT_EQ(r.editor->TestOverlap(), c.overlap);
    }
}

TEST(EditorSurface, ThreeButtonLayoutHidesXYZYetStoresThem) {
    EditorRig r;
    r.open();
    r.editor->ShowLayout(3);
    r.t.frame();
    for (ButtonDragger* d : {r.editor->btnX.get(), r.editor->btnY.get(), r.editor->btnZ.get(),
                             r.editor->btnC1.get(), r.editor->btnC2.get(), r.editor->btnC3.get()})
        EXPECT_FALSE(d->object().activeSelf()) << d->keyName;
    r.editor->SetAllButtonsVisibility(false);
    EXPECT_FALSE(r.editor->btnASprite->enabled());
    EXPECT_FALSE(r.labels->btnA->text->enabled());
    // Hiding passes over controls that the layout has already made inactive, so X's picture keeps
    // its enabled flag.
    EXPECT_TRUE(r.editor->btnXSprite->enabled());
    // Hidden controls take no presses.
    r.tap(*r.editor->btnA, 0.1);
    EXPECT_FLOAT_EQ(r.editor->btnA->CurrentScaleRatio(), 1);

    // Back to six buttons, X keeps the size it was given before it was hidden.
    r.editor->SetAllButtonsVisibility(true);
    r.editor->ShowLayout(6);
    r.t.frame();
    // Gives X a factor other than 1 before the layout hides it; with the default size a lost value
    // would go unnoticed.
    r.tap(*r.editor->btnX, 0.1);
    r.editor->ShowLayout(3);
    r.t.frame();
    r.editor->ShowLayout(6);
    r.t.frame();
    EXPECT_FLOAT_EQ(r.editor->btnX->CurrentScaleRatio(), 1.2f);
    EXPECT_FLOAT_EQ(r.editor->btnX->object().localScale.x, 1.2f);
    EXPECT_EQ(r.labels->btnX->text->text(), "1.2");
    // Back to three buttons, so that storing runs while these six controls are inactive. X must
    // still be written with its 1.2 and the others with 1.
    r.editor->ShowLayout(3);

    r.editor->ApplySettings();
    auto& prefs = r.t.world().prefs();
    EXPECT_EQ(prefs.getInt(CLM::KEY_BUTTON_LAYOUT), 3);
    for (const char* k : {"btn_x", "btn_y", "btn_z", "btn_c1", "btn_c2", "btn_c3"}) {
        SCOPED_TRACE(k);
        std::string key = k;
        EXPECT_TRUE(prefs.hasKey(key + "_offset_x"));
        EXPECT_TRUE(prefs.hasKey(key + "_offset_y"));
        EXPECT_EQ(prefs.getString(key + "_side"), "R");
        EXPECT_FLOAT_EQ(prefs.getFloat(key + "_scale"), key == "btn_x" ? 1.2f : 1.0f);
    }
}

TEST(EditorSurface, ARegionTooSmallForTheControlHoldsItAtTheMiddle) {
    // Portrait: the d-pad is wider than 45 % of the screen's width.
    EditorRig r(1080, 2340);
    r.open();
    ButtonDragger& dpad = *r.editor->dPad;
    // Makes sure the special case is really reached. At 1080 wide the region measures 486 pixels,
    // so a wider control cannot satisfy both side limits and is held at 243.
    ASSERT_GT(2 * r.radiusPx(dpad), ButtonDragger::kRegionWidth * r.W);
    EXPECT_NEAR(r.screenOf(dpad).x, ButtonDragger::kRegionWidth * r.W / 2, kPx);
    // The finger moves sideways and up. Only the vertical axis has room, so x stays in the middle
    // while the rim stops at the top edge.
    r.touch(r.screenOf(dpad), {r.screenOf(dpad).x + 200, 2200}, 0.3);
    EXPECT_NEAR(r.screenOf(dpad).x, ButtonDragger::kRegionWidth * r.W / 2, kPx);
    EXPECT_NEAR(r.screenOf(dpad).y + r.radiusPx(dpad), ButtonDragger::kRegionHeight * r.H, kPx);
}

TEST(EditorSurface, StoredLayoutReappliedPutsEveryControlWhereItWasLeft) {
    // Two aspect ratios are run because the default positions depend on the screen's shape.
    for (bool square : {false, true}) {
        SCOPED_TRACE(square ? "4:3" : "wide");
        // Passing true makes the rig's layout manager a play scene's one, which can apply the
        // stored layout afterwards.
        EditorRig r(square ? 2048 : 2340, square ? 1536 : 1080, true);
        r.open();
        auto* e = r.editor;
        r.touch(r.screenOf(*e->btnA), {r.W * 0.58f, r.H * 0.45f}, 0.4);
        r.touch(r.screenOf(*e->dPad), {r.W * 0.2f, r.H * 0.35f}, 0.4);
        // B and Z are sized from different base values, big and small, so both paths of the stored
        // factor are covered by the size checks at the end.
        r.tap(*e->btnB, 0.1);
        r.tap(*e->btnZ, 0.1);
        e->SwitchSide();
        r.t.frame();
        // A drag that left two controls overlapping would make the comparison below meaningless,
        // so the test stops here in that case.
        ASSERT_FALSE(e->hasButtonOverlap);
        e->ApplySettings();
        r.layout->ApplyControllerLayout();
        auto controls = e->Controls();
        // The enum value doubles as the index into Controls(), so the editor's list must keep the
        // order of the enum from DPAD to BTN_Z.
        for (int c = CLM::DPAD; c <= CLM::BTN_Z; ++c) {
            SCOPED_TRACE(CLM::KeyOf(static_cast<CLM::Control>(c)));
            auto left = r.screenOf(*controls[static_cast<size_t>(c)]);
            auto placed = r.layout->Look(static_cast<CLM::Control>(c)).centre(r.W, r.H);
            EXPECT_NEAR(placed.x, left.x, 1.0f);
            EXPECT_NEAR(placed.y, left.y, 1.0f);
        }
        EXPECT_FLOAT_EQ(r.layout->Look(CLM::BTN_B).size.x, 1.2f * r.layout->bigButtonSize);
        EXPECT_FLOAT_EQ(r.layout->Look(CLM::BTN_Z).size.x, 1.2f * r.layout->smallButtonSize);
    }
}

TEST(EditorSurface, APressVibratesOncePerPressByTheModeInForce) {
    EditorRig r;
    r.open();
    input::HapticTouch::SetTemporaryVibrationMode(input::HapticTouch::STRONG);
    ButtonDragger& a = *r.editor->btnA;
    auto& in = engine::InputSystem::of(r.t.world());
    in.beginTouch(1, r.screenOf(a));
    r.t.frame();
    EXPECT_TRUE(a.mousePressed);
    // A press uses up the permission to vibrate and the lift gives it back, so holding the finger
    // down cannot vibrate again on later frames.
    EXPECT_FALSE(a.canVibrate);
    in.endTouch(1, r.screenOf(a));
    r.t.frame();
    EXPECT_FALSE(a.mousePressed);
    EXPECT_TRUE(a.canVibrate);
}

// Each size-factor label stands clear of its control and inside the screen, at the window's sizes, with the
// controls on their home sides and mirrored, at the smallest and the largest factor.
TEST(EditorSurface, EveryLabelStaysOnTheScreenAndOffItsControl) {
    struct Case {
        int w, h;
    };
    for (const Case& size : {Case{1136, 640}, Case{1280, 720}, Case{1024, 768}}) {
        for (bool mirrored : {false, true}) {
            SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) +
                         (mirrored ? " mirrored" : ""));
            EditorRig r(size.w, size.h);
            r.open();
            if (mirrored)
                r.editor->SwitchSide();
            r.t.frames(2);
            for (ButtonDragger* control : r.editor->Controls()) {
                // Controls hidden by the layout and controls without a label have nothing to
                // check.
                if (!control->object().activeInHierarchy() || !control->overlay)
                    continue;
                SCOPED_TRACE(control->object().name());
                // Label rectangles are read directly below, so the layout is brought up to date
                // first; otherwise they could describe an earlier state.
                engine::UIRuntime::of(r.t.world()).refreshLayout();
                auto* bg = control->overlay->bg.get();
                ASSERT_TRUE(bg);
                auto* canvas = bg->object().getComponentInParent<engine::Canvas>();
                ASSERT_TRUE(canvas);
                // Converted to screen pixels so that it can be compared with the control's centre
                // and radius, which are in pixels too.
                engine::Rect label =
                    canvas->worldToScreen(engine::RectTransform::of(bg->object()).worldRect());
                EXPECT_GE(label.x, 0);
                EXPECT_LE(label.x + label.width, r.W);
                EXPECT_GE(label.y, 0);
                EXPECT_LE(label.y + label.height, r.H);
                // The nearest point of the label to the control's centre lies on or beyond its picture's rim.
                engine::Vector2 centre = r.screenOf(*control);
                // Clamping the centre into the label's span gives the label's nearest point. With
                // a centre at 500 and a label from 540 to 600 this is 540, a distance of 40. A
                // centre inside the label gives 0 and fails.
                float nx = std::clamp(centre.x, label.x, label.x + label.width);
                float ny = std::clamp(centre.y, label.y, label.y + label.height);
                EXPECT_GE(std::hypot(nx - centre.x, ny - centre.y), r.radiusPx(*control) * kPictureRim);
            }
        }
    }
}

// A drag writes a line for every pointer move, so only when the debug setting asks for such lines.
TEST(EditorSurface, DraggingLogsEachMoveOnlyWhenDebugLinesAreAsked) {
    for (bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "asked" : "not asked");
        EditorRig r;
        if (asked)
            r.t.world().settings().set(engine::kDebugLogSetting, "1");
        r.open();
        // Capture starts after the surface is open, so the lines searched come from the drag
        // alone.
        engine::Log::startCapture();
        ButtonDragger& a = *r.editor->btnA;
        r.touch(r.screenOf(a), {100, 630}, 0.5);
        // Checks both directions: the line must appear when asked for and must be absent
        // otherwise.
        EXPECT_EQ(engine::Log::capturedContains("Dragging " + a.object().name()), asked);
        engine::Log::stopCapture();
    }
}
