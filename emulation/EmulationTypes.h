#pragma once

namespace emulation {

// The emulation's template types (the host and the screen filter).
void RegisterEmulationTypes();

}  // namespace emulation
