// The app's front with the window tests' own scene in place of the app's start-up (which is not
// needed to test the front, and changes as the app grows): the same command line, the same window or
// headless run.
#include <iostream>

#include "shell/CommandLine.h"
#include "shell/desktop/DesktopHost.h"
#include "tests/shell_desktop/app/DeskTestScene.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = shell::parseCommandLine(args, error);
    if (!options) {
        std::cerr << "ostrine: " << error << "\n" << shell::usage();
        return 2;
    }
    options->programSettings = {"desktest."};
    return shell::desktop::run(*options, desktop_testing::registerDeskTestScene);
}
