/*
 * Loads a shared library on first use and looks up its entry points. resolve goes through handle,
 * which tries the candidate files in order and keeps the first that opens; failures surface as
 * NotSupportedError.
 */
#include "emulation/NativeModule.h"

#include <dlfcn.h>

#include "emulation/EmulatorErrors.h"

namespace emulation {

NativeModule::NativeModule(std::string name, std::function<std::vector<std::string>()> candidates)
    : name_(std::move(name)), candidates_(std::move(candidates)) {}

NativeModule::~NativeModule() {
    // With RTLD_NODELETE this drops the reference but leaves the code mapped, so addresses
    // resolved earlier remain valid.
    if (handle_)
        ::dlclose(handle_);
}

void* NativeModule::handle() {
    std::lock_guard lock(mutex_);
    if (handle_)
        return handle_;
    std::string reasons;
    for (const std::string& file : candidates_()) {
        // Never unmapped: a thread may still be inside the module when its last user lets go.
        if (void* h = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
            handle_ = h;
            return handle_;
        }
        const char* why = ::dlerror();
        reasons += std::string(reasons.empty() ? "" : "; ") + (why ? why : file);
    }
    // Nothing is remembered about the failure, so the next call asks for the candidates afresh.
    throw NotSupportedError("Unable to load module '" + name_ + "'" +
                            (reasons.empty() ? "" : ": " + reasons));
}

void* NativeModule::resolve(const char* entryPoint) {
    void* h = handle();
    ::dlerror();
    void* address = ::dlsym(h, entryPoint);
    if (!address)
        throw NotSupportedError("Unable to find an entry point named '" + std::string(entryPoint) +
                                "' in module '" + name_ + "'");
    return address;
}

}  // namespace emulation
