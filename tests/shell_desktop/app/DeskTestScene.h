#pragma once

namespace engine {
class World;
}

namespace desktop_testing {

// A small scene for the window tests, "DeskTest": a dark blue screen with a red button, BtnStart, on
// the left half (centred at 284, 320 on the 1136 x 640 screen, 300 x 200) and a label, Label, at the top
// reading "Ready". A click turns the button green and the label to "Clicked". With the setting
// desktest.quitAfterClick=1 the app quits a little after the first click.
constexpr const char* kDeskTestScene = "DeskTest";
void registerDeskTestScene(engine::World& world);

}  // namespace desktop_testing
