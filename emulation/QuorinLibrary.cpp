/*
 * Decides which paths are tried for the native core and hands out modules that load it. A location
 * kept in one mutex-guarded path overrides the built-in search; setLocation writes it and
 * candidates reads it. sharedModule and moduleAt each give NativeModule a callback that returns
 * the paths.
 */
#include "emulation/QuorinLibrary.h"

#include <mutex>
#include <system_error>

namespace emulation {

namespace {
// Process-wide, as the library they find and load is one for the process (sharedModule below).
std::mutex& locationMutex() {
    static std::mutex m;
    return m;
}

std::filesystem::path& location() {
    static std::filesystem::path p;
    return p;
}

std::string fileAt(const std::filesystem::path& fileOrFolder) {
    std::error_code ec;
    // Does not throw: a path that is missing or cannot be examined is returned as given, while a
    // folder /opt/core becomes /opt/core/libQuorinDX.so.
    if (std::filesystem::is_directory(fileOrFolder, ec))
        return (fileOrFolder / QuorinLibrary::kFileName).string();
    return fileOrFolder.string();
}

std::filesystem::path executableFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}
}  // namespace

void QuorinLibrary::setLocation(std::filesystem::path fileOrFolder) {
    std::lock_guard lock(locationMutex());
    location() = std::move(fileOrFolder);
}

std::vector<std::string> QuorinLibrary::candidates() {
    {
        std::lock_guard lock(locationMutex());
        // An empty location means none is set, so setting an empty path brings the built-in search
        // back.
        if (!location().empty())
            return {fileAt(location())};
    }
    std::vector<std::string> files;
    auto exeFolder = executableFolder();
    if (!exeFolder.empty())
        files.push_back((exeFolder / kFileName).string());
#ifdef OSTRINE_QUORIN_BUILD_DIR
    files.push_back((std::filesystem::path(OSTRINE_QUORIN_BUILD_DIR) / kFileName).string());
#endif
    files.push_back(kFileName);
    return files;
}

std::shared_ptr<NativeModule> QuorinLibrary::sharedModule() {
    // The loaded library: one for the process, loaded once, whichever world asks first.
    static auto module = std::make_shared<NativeModule>(kModuleName, [] { return candidates(); });
    return module;
}

// The folder check runs once, in this call, and its result is captured; setLocation has no effect
// on this module.
std::shared_ptr<NativeModule> QuorinLibrary::moduleAt(std::filesystem::path fileOrFolder) {
    return std::make_shared<NativeModule>(
        kModuleName, [file = fileAt(fileOrFolder)] { return std::vector<std::string>{file}; });
}

}  // namespace emulation
