#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "emulation/NativeModule.h"

namespace emulation {

// Where the native core libQuorinDX.so is found. With a location set (a file, or a folder holding the
// file), only that is tried. Otherwise: the folder of the running executable, then the folder the build
// put the library in, then the system's library search (LD_LIBRARY_PATH, ld.so.conf).
class QuorinLibrary {
  public:
    static constexpr const char* kModuleName = "QuorinDX";
    static constexpr const char* kFileName = "libQuorinDX.so";

    static void setLocation(std::filesystem::path fileOrFolder);
    static std::vector<std::string> candidates();
    // The process-wide module that every emulator shares unless it is given another.
    static std::shared_ptr<NativeModule> sharedModule();
    // A module of the core found at the given place (tests; other builds of the core).
    static std::shared_ptr<NativeModule> moduleAt(std::filesystem::path fileOrFolder);
};

}  // namespace emulation
