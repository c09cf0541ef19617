#pragma once

#include "shell/CommandLine.h"
#include "shell/HeadlessHost.h"

namespace shell::desktop {

// Runs the app in its window in real time at 60 frames a second, with the mouse, touch screen,
// keyboard, game controllers and sound card, until the window is closed (or the app quits). An input
// script drives it as it drives a headless run, frame for frame; the run then ends with the script
// unless --seconds asks for longer. Without a script, --seconds ends the run after that long. Returns
// the exit code as runHeadless does (3 when the window cannot be opened).
int runWindow(const Options& options, const SetUp& setUp);

// The window when asked for (--window) or, unless headless is asked for (--headless), when a display
// is there; otherwise headless, saying so when a window was possible to want.
int run(const Options& options, const SetUp& setUp);

}  // namespace shell::desktop
