/*
 * Starts child processes and sees to their end, for a virtual X server and for ordinary commands
 * alike. Both kinds start in spawnWith and end through stop, which asks first and then forces,
 * with reap collecting the exit status. The owning object holds the pid, and -1 there means it has
 * nothing left to end, which is how moves and finished waits hand over or give up the process.
 * runCommand puts a temporary file on top to collect the output.
 */
#include "tests/shell_desktop/xvfb/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace desktop_testing {

namespace {

using Clock = std::chrono::steady_clock;

// The pointers lead into the strings' own buffers, so the vector passed in must outlive the result
// and stay unchanged until the spawn is done.
std::vector<char*> cStrings(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// An inherited variable gives way to an extra one of the same name: with DISPLAY=:5 in extra, an
// inherited DISPLAY=:0 is left out, so the child sees one value.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
    std::vector<std::string> env(extra);
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool overridden = false;
        for (const auto& x : extra)
            overridden = overridden || x.substr(0, x.find('=')) == name;
        if (!overridden)
            env.push_back(entry);
    }
    return env;
}

pid_t spawnWith(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
                const std::string& outputFile) {
    std::vector<std::string> args(argv);
    std::vector<std::string> env = environmentWith(extraEnvironment);
    auto cArgs = cStrings(args);
    auto cEnv = cStrings(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the order added, so stderr copies the already redirected stdout and both
    // share one file position.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    int failed = posix_spawnp(&pid, cArgs[0], &actions, nullptr, cArgs.data(), cEnv.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// The child's exit code, waiting at most until the deadline.
std::optional<int> reap(pid_t pid, Clock::time_point deadline) {
    // The status is polled before the clock, so a child that has already ended is collected even
    // when the deadline has passed.
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        // A child ended by SIGKILL (9) gives 137.
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // No such child to wait for; this counts as ended, not as still running.
        if (done < 0)
            return -1;
        if (Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Blocks for up to about 3 s after each signal. The guard matters because kill takes 0 and
// negative pids as process groups, and -1 as every process it may signal.
void stop(pid_t pid) {
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    if (!reap(pid, Clock::now() + std::chrono::seconds(3))) {
        ::kill(pid, SIGKILL);
        // Collects the killed child, which would otherwise stay as a zombie.
        reap(pid, Clock::now() + std::chrono::seconds(3));
    }
}

}  // namespace

std::optional<XvfbServer> XvfbServer::start(std::string& error, const std::string& screen,
                                            std::chrono::milliseconds timeout) {
    int fds[2];
    if (pipe(fds) != 0) {
        error = "no pipe";
        return std::nullopt;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    // Xvfb chooses a free display number and writes it to the pipe once clients can connect.
    pid_t pid = spawnWith({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten",
                           "tcp", "-noreset"},
                          {}, "/dev/null");  // the pipe's end is inherited: no close-on-exec
    // With this copy closed, the read below sees end of file as soon as Xvfb exits, instead of
    // waiting out the timeout.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        error = "Xvfb could not be started";
        return std::nullopt;
    }
    std::string number;
    auto deadline = Clock::now() + timeout;
    // The number may arrive in pieces, so the newline marks its end: "9" and then "9\n" make
    // display ":99". Timeout, end of file and errors all leave the loop without one.
    while (number.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{fds[0], POLLIN, 0};
        char buffer[32];
        ssize_t n = 0;
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0 ||
            (n = read(fds[0], buffer, sizeof buffer)) <= 0)
            break;
        number.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        stop(pid);
        error = "Xvfb did not come up";
        return std::nullopt;
    }
    return XvfbServer(pid, ":" + number.substr(0, number.find('\n')));
}

XvfbServer::XvfbServer(XvfbServer&& other) noexcept : pid_(other.pid_), display_(std::move(other.display_)) {
    // Keeps the moved-from object's destructor from stopping the server.
    other.pid_ = -1;
}

XvfbServer::~XvfbServer() {
    stop(pid_);
}

std::optional<ChildProcess> ChildProcess::spawn(const std::vector<std::string>& argv,
                                                const std::vector<std::string>& extraEnvironment,
                                                const std::string& outputFile) {
    pid_t pid = spawnWith(argv, extraEnvironment, outputFile);
    if (pid < 0)
        return std::nullopt;
    return ChildProcess(pid);
}

ChildProcess::~ChildProcess() {
    kill();
}

void ChildProcess::kill() {
    stop(pid_);
    pid_ = -1;
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
    if (pid_ <= 0)
        return std::nullopt;
    auto code = reap(pid_, Clock::now() + timeout);
    // The pid may be reused once collected, so it is forgotten here; a later wait then returns
    // nothing.
    if (code)
        pid_ = -1;
    return code;
}

CommandResult runCommand(const std::vector<std::string>& argv,
                         const std::vector<std::string>& extraEnvironment,
                         std::chrono::milliseconds timeout) {
    char path[] = "/tmp/desktop-command-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return {};
    // Only the name is needed, since the child opens the file itself.
    close(fd);
    CommandResult result;
    if (auto child = ChildProcess::spawn(argv, extraEnvironment, path)) {
        result.exitCode = child->wait(timeout).value_or(-1);  // one still running is killed below
        std::ifstream in(path);
        result.output.assign(std::istreambuf_iterator<char>(in), {});
    }
    unlink(path);
    return result;
}

}  // namespace desktop_testing
