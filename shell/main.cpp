/*
 * Parses the command line and hands the options with the app's set-up to the desktop host; bad
 * arguments print usage to stderr and return 2, help returns 0.
 */
#include <iostream>

#include "composition/AppSetup.h"
#include "engine/core/Log.h"
#include "shell/CommandLine.h"
#include "shell/desktop/DesktopHost.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = shell::parseCommandLine(args, error);
    if (!options) {
        std::cerr << "ostrine: " << engine::Log::printable(error) << "\n" << shell::usage();
        return 2;
    }
    if (options->help) {
        std::cout << shell::usage();
        return 0;
    }
    return shell::desktop::run(*options, composition::setUp);
}
