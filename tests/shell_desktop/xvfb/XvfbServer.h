#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace desktop_testing {

// A virtual X server of its own for a test or benchmark, on a display number it picks itself.
class XvfbServer {
  public:
    // Nothing when Xvfb is missing or not ready within the timeout (the reason goes to error).
    static std::optional<XvfbServer> start(std::string& error, const std::string& screen = "1280x800x24",
                                           std::chrono::milliseconds timeout = std::chrono::seconds(10));
    XvfbServer(XvfbServer&& other) noexcept;
    XvfbServer& operator=(XvfbServer&&) = delete;
    ~XvfbServer();

    // ":N"
    const std::string& display() const { return display_; }

  private:
    XvfbServer(pid_t pid, std::string display) : pid_(pid), display_(std::move(display)) {}
    pid_t pid_;
    std::string display_;
};

// A child process with extra environment variables; its output goes to the given file (or nowhere).
class ChildProcess {
  public:
    static std::optional<ChildProcess> spawn(const std::vector<std::string>& argv,
                                             const std::vector<std::string>& extraEnvironment,
                                             const std::string& outputFile = "/dev/null");
    ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
    ChildProcess& operator=(ChildProcess&&) = delete;
    ~ChildProcess();  // kills a child still running

    // The exit code once the child has ended; nothing if it is still running after the timeout. A child
    // killed by a signal reads as 128 + the signal.
    std::optional<int> wait(std::chrono::milliseconds timeout);

  private:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    void kill();
    pid_t pid_;
};

// Runs a command to its end within the timeout and returns its exit code and what it printed.
struct CommandResult {
    int exitCode = -1;
    std::string output;
};
CommandResult runCommand(const std::vector<std::string>& argv,
                         const std::vector<std::string>& extraEnvironment,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace desktop_testing
