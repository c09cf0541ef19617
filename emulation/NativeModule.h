#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace emulation {

// A shared library loaded at run time and looked up by entry-point name. The library is loaded on the
// first lookup; when that fails, or an entry point is missing, the lookup throws NotSupportedError naming
// what is missing, and the next lookup tries again. Thread-safe.
class NativeModule {
  public:
    // `name` is how errors call the module; `candidates` lists the files to try, in order, at each load.
    NativeModule(std::string name, std::function<std::vector<std::string>()> candidates);
    ~NativeModule();
    NativeModule(const NativeModule&) = delete;
    NativeModule& operator=(const NativeModule&) = delete;

    const std::string& name() const { return name_; }
    void* resolve(const char* entryPoint);

  private:
    void* handle();

    std::string name_;
    std::function<std::vector<std::string>()> candidates_;
    std::mutex mutex_;
    void* handle_ = nullptr;
};

}  // namespace emulation
