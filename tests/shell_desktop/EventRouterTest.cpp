/*
 * Feeds hand-made SDL events to an EventRouter and checks what the engine's input, a text field
 * and the application callbacks make of them. A helper builds an event, send() hands it straight
 * to the router without SDL's queue, and t.frame() makes the result readable, so checks on touches
 * and keys follow a frame. The window is twice as wide as the 1136 x 640 screen: a position loses
 * the 568 pixels of the left bar, and its y is turned round, as SDL counts from the top and the
 * engine from the bottom.
 */
#include "shell/desktop/EventRouter.h"

#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/StandaloneInputModule.h"
#include "shell/desktop/KeyMap.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using shell::desktop::EventRouter;
using shell::desktop::Letterbox;

namespace {

// The braces zero the fields not set here. The last parameter names the mouse: 0 stands for a real
// one, SDL_TOUCH_MOUSEID for presses SDL makes out of touches.
SDL_Event mouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// x and y are fractions of the window, not pixels: 0.625 of 2272 is 1420, and less the bar of 568
// that is 852 on the screen.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = 1;
    return e;
}

SDL_Event key(bool down, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event textInput(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event holds its text in a fixed array, so the copy is limited to that size and longer
    // text would be cut.
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Writes down the application events it is told about.
class AppEventLog : public Behaviour {
  public:
    // Kept in order of arrival, so a test can check the sequence and that nothing was told twice.
    std::vector<std::string> events;
    void onApplicationFocus(bool focused) override { events.push_back(focused ? "focus" : "blur"); }
    void onApplicationPause(bool paused) override { events.push_back(paused ? "pause" : "resume"); }
    void onApplicationQuit() override { events.push_back("quit"); }
};

class EventRouterTest : public ::testing::Test {
  protected:
    EventRouterTest() {
        // A window twice the screen's width: bars of 568 pixels on either side.
        router.pointer().setLetterbox(Letterbox::fit(2272, 640, 1136, 640));
    }
    void send(const SDL_Event& e) { router.handle(e); }

    // Must stay the first member: input and router are initialised from its world, and it has to
    // be destroyed after them.
    testing_support::TestWorld t;
    InputSystem& input = InputSystem::of(t.world());
    EventRouter router{t.world()};
};

TEST_F(EventRouterTest, TheMouseIsATouchPointerThroughTheLetterbox) {
    // Window 668, 40 becomes 100.5, 599.5: the bar comes off x, half a pixel is added to reach the
    // pixel's middle, and y becomes 640 - 40.5.
    send(mouseButton(true, 568 + 100, 40));
    t.frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(input.touches()[0].position, (Vector2{100.5f, 599.5f}));
    EXPECT_TRUE(input.wasMouseButtonPressed(0));
    EXPECT_EQ(input.mousePosition(), (Vector2{100.5f, 599.5f}));

    send(mouseMotion(568 + 300, 340));
    t.frame();
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(input.touches()[0].position, (Vector2{300.5f, 299.5f}));

    send(mouseMotion(2000, 340));  // dragged into the right bar: stays on the screen's edge
    // Motion and release fall into one frame; the touch then shows the phase of the release at the
    // last position.
    send(mouseButton(false, 2000, 340));
    t.frame();
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
    // 2000 - 568 lies past the screen, so x is held at the edge, 1136, with no half pixel added.
    EXPECT_EQ(input.touches()[0].position, (Vector2{1136, 299.5f}));
    EXPECT_TRUE(input.wasMouseButtonReleased(0));
    // An ended touch is listed for the frame that reports it and is gone in the next.
    t.frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(EventRouterTest, APressInTheBarsOrWithAnotherButtonStartsNoTouch) {
    send(mouseButton(true, 100, 100));  // the left bar
    // x 900 lies on the screen, so here the button alone is why no touch starts; it still counts
    // as mouse button 1.
    send(mouseButton(true, 900, 100, SDL_BUTTON_RIGHT));
    t.frame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_FALSE(input.isMouseButtonHeld(0));
    EXPECT_TRUE(input.isMouseButtonHeld(1));
}

TEST_F(EventRouterTest, FingersAreTouchesWithTheLowestFreeIds) {
    send(finger(SDL_FINGERDOWN, 501, 0.5f, 0.5f));
    send(mouseButton(true, 900, 100));  // the mouse takes the next id
    send(finger(SDL_FINGERDOWN, 502, 0.625f, 0.25f));
    t.frame();
    ASSERT_EQ(input.touchCount(), 3);
    // A finger gets no half pixel, unlike the mouse: 0.5 x 2272 - 568 is exactly 568.
    EXPECT_EQ(input.findTouch(0)->position, (Vector2{568, 320}));
    EXPECT_EQ(input.findTouch(1)->position, (Vector2{332.5f, 539.5f}));
    EXPECT_EQ(input.findTouch(2)->position, (Vector2{852, 480}));

    send(finger(SDL_FINGERUP, 501, 0.5f, 0.5f));
    send(finger(SDL_FINGERDOWN, 503, 0.1f, 0.5f));  // in the bar: ignored, as is its motion and lift
    send(finger(SDL_FINGERMOTION, 503, 0.6f, 0.5f));
    send(finger(SDL_FINGERUP, 503, 0.6f, 0.5f));
    // The first frame reports finger 501 as ended and the second drops it, which frees id 0 and
    // leaves the mouse and finger 502.
    t.frames(2);
    EXPECT_EQ(input.touchCount(), 2);
    send(finger(SDL_FINGERDOWN, 504, 0.5f, 0.5f));  // reuses the freed id 0
    t.frame();
    ASSERT_NE(input.findTouch(0), nullptr);
    EXPECT_EQ(input.findTouch(0)->phase, TouchPhase::Began);
}

TEST_F(EventRouterTest, MouseEventsMadeFromTouchesAreNotCountedTwice) {
    send(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    // The press lies at the window's middle, just where the finger is; only the mouse id shows
    // that it is the same touch.
    send(mouseButton(true, 1136, 320, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    t.frame();
    EXPECT_EQ(input.touchCount(), 1);
    EXPECT_FALSE(input.isMouseButtonHeld(0));
}

TEST_F(EventRouterTest, KeysArePressedOnceAndEscapeIsTheBackKey) {
    send(key(true, SDLK_ESCAPE));
    send(key(true, SDLK_ESCAPE, true));  // the keyboard's repeat
    t.frame();
    EXPECT_TRUE(input.wasKeyPressed(KeyCode::Escape));
    // A frame without new events separates the two: the key stays held, but its press is over.
    t.frame();
    EXPECT_TRUE(input.isKeyHeld(KeyCode::Escape));
    EXPECT_FALSE(input.wasKeyPressed(KeyCode::Escape));
    send(key(false, SDLK_ESCAPE));
    t.frame();
    EXPECT_TRUE(input.wasKeyReleased(KeyCode::Escape));
}

// The window's typing reaches a focused field in the order of its events: key downs with the text
// input SDL makes of them, as a typist 20 ms a key gives several to one frame.
TEST_F(EventRouterTest, TextEventsAndEditingKeysTypeIntoAFieldInTheirOrder) {
    auto& root = SceneObject::create("Canvas");
    root.addComponent<Canvas>();
    root.addComponent<GraphicRaycaster>();
    SceneObject::create("EventSystem")
        .addComponent<EventSystem>()
        .object()
        .addComponent<StandaloneInputModule>();
    auto& box = SceneObject::create("Field", &root);
    RectTransform::of(box).sizeDelta = {400, 40};
    box.addComponent<Image>();
    auto& field = box.addComponent<InputField>();
    t.frame();
    // The field takes typing only while it has the focus, which selecting its object gives it.
    EventSystem::current(t.world())->setSelectedGameObject(&box);
    ASSERT_TRUE(field.isFocused());

    // Sends a key's down, the text made of it if there is one, and its up. No frame passes in
    // between, so the field gets the whole sequence in one frame and has to keep its order.
    auto typeKey = [&](SDL_Keycode sym, const char* text) {
        send(key(true, sym));
        if (text)
            send(textInput(text));
        send(key(false, sym));
    };
    for (const char* c : {"C", ":", "~", "/", "o", "o"})
        typeKey(c[0] == 'C' ? SDLK_c : SDLK_o, c);  // which key does not matter: the text does
    send(textInput("ü€"));                          // an input method's text, several characters at once
    typeKey(SDLK_LEFT, nullptr);
    typeKey(SDLK_BACKSPACE, nullptr);
    send(key(true, SDLK_HOME));
    send(key(true, SDLK_RIGHT));
    send(key(true, SDLK_RIGHT, true));  // a held arrow repeats while typing
    send(textInput("!"));
    t.frame();
    // Typing gives C:~/ooü€ with the caret at the end. Left steps before the €, Backspace removes
    // the ü, Home and two Rights put the caret behind the colon, and the ! goes in at 2 and leaves
    // the caret at 3. Positions count characters, not bytes.
    EXPECT_EQ(field.text(), "C:!~/oo€");
    EXPECT_EQ(field.caretPosition(), 3u);
    EXPECT_TRUE(input.wasKeyPressed(KeyCode::Home)) << "editing keys stay keys";
}

TEST(KeyMap, NamesTheKeysTheEngineKnows) {
    using shell::desktop::keyCodeOf;
    EXPECT_EQ(keyCodeOf(SDLK_a), KeyCode::A);
    EXPECT_EQ(keyCodeOf(SDLK_z), KeyCode::Z);
    EXPECT_EQ(keyCodeOf(SDLK_0), KeyCode::Alpha0);
    EXPECT_EQ(keyCodeOf(SDLK_9), KeyCode::Alpha9);
    EXPECT_EQ(keyCodeOf(SDLK_F12), KeyCode::F12);
    EXPECT_EQ(keyCodeOf(SDLK_RETURN), KeyCode::Return);
    EXPECT_EQ(keyCodeOf(SDLK_KP_ENTER), KeyCode::KeypadEnter);
    EXPECT_EQ(keyCodeOf(SDLK_UP), KeyCode::UpArrow);
    // SDL reports Android's back key under this code, so it acts as Escape.
    EXPECT_EQ(keyCodeOf(SDLK_AC_BACK), KeyCode::Escape);
    EXPECT_EQ(keyCodeOf(SDLK_CAPSLOCK), KeyCode::None);
}

TEST_F(EventRouterTest, FocusMinimiseAndCloseAreTheApplicationsEvents) {
    auto& log = SceneObject::create("Log").addComponent<AppEventLog>();
    // Leaves a touch open when the focus goes, so that there is one to cancel.
    send(mouseButton(true, 900, 100));
    t.frame();
    send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));  // said twice, told once
    send(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    // The flag changes as the event is handled, without waiting for a frame.
    EXPECT_TRUE(router.minimised());
    send(windowEvent(SDL_WINDOWEVENT_RESTORED));
    send(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(router.minimised());
    t.frame();
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Cancelled);  // the release went elsewhere

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    send(quit);
    EXPECT_FALSE(t.world().hasQuit());  // the quit takes effect at the end of the frame
    t.frame();
    EXPECT_TRUE(t.world().hasQuit());
    EXPECT_EQ(log.events, (std::vector<std::string>{"blur", "pause", "resume", "focus", "quit"}));
}

// With input times asked for, the presses and releases of keys, buttons and touches are kept with their
// events' times until taken; pointer moves, typed text and window events are not input to wait for.
TEST_F(EventRouterTest, KeepsTheTimesOfPressesOnlyWhenAskedTo) {
    // The timestamp, in milliseconds, lies at the same place in each SDL event type, so it can be
    // set through the common part.
    auto at = [](SDL_Event e, Uint32 ms) {
        e.common.timestamp = ms;
        return e;
    };
    // Recording is still off, so this press must leave no time behind.
    send(at(key(true, SDLK_a), 5));
    EXPECT_TRUE(router.takeInputTimes().empty());

    router.recordInputTimes(true);
    send(at(key(true, SDLK_a), 10));
    send(at(mouseMotion(10, 10), 11));
    send(at(mouseButton(true, 900, 100), 12));
    send(at(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), 13));
    send(at(key(false, SDLK_a), 14));
    // The 11 of the mouse move and the 13 of the focus loss are left out. Taking the times also
    // empties the list, as the next call shows.
    EXPECT_EQ(router.takeInputTimes(), (std::vector<uint32_t>{10, 12, 14}));
    EXPECT_TRUE(router.takeInputTimes().empty());
}

}  // namespace
