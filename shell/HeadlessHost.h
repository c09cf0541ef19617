#pragma once

#include "shell/CommandLine.h"

namespace shell {

// Runs the app without a window at 60 frames a second of virtual time. Returns the exit code.
int runHeadless(const Options& options);

}  // namespace shell
