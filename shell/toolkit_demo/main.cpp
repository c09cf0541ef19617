#include <iostream>

#include "shell/CommandLine.h"
#include "shell/toolkit_demo/ToolkitDemo.h"
#ifdef OSTRINE_TOOLKIT_DEMO_WINDOW
#include "shell/desktop/DesktopHost.h"
#else
#include "shell/HeadlessHost.h"
#endif

// The toolkit's demo tour in a world of its own, with the options of the app's own program.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = shell::parseCommandLine(args, error);
    if (!options) {
        std::cerr << "ostrine-toolkit-demo: " << error << "\n" << shell::usage("ostrine-toolkit-demo");
        return 2;
    }
    if (options->help) {
        std::cout << shell::usage("ostrine-toolkit-demo");
        return 0;
    }
#ifdef OSTRINE_TOOLKIT_DEMO_WINDOW
    return shell::desktop::run(*options, toolkit_demo::setUp);
#else
    return shell::runHeadless(*options, toolkit_demo::setUp);
#endif
}
