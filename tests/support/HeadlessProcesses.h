#pragma once

// Runs several headless app processes at once (OSTRINE_EXE, defined by the test target), each in a fresh
// private storage of a returning user who has accepted the consent and seen the tutorial, with a script
// and extra arguments; for runs where apps meet each other (a match over a relay).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/GameConfigs.h"
#include "engine/core/Files.h"
#include "engine/core/Prefs.h"
#include "tests/support/TestWorld.h"

extern char** environ;

namespace testing_support {

class HeadlessProcesses {
  public:
    explicit HeadlessProcesses(const std::string& prefix) : dir_(makeTempDir(prefix)) {}
    ~HeadlessProcesses() {
        for (auto& p : running_)
            if (p.pid > 0) {
                kill(p.pid, SIGKILL);
                waitpid(p.pid, nullptr, 0);
            }
        std::error_code ec;
        if (!keep_)
            std::filesystem::remove_all(dir_, ec);
    }
    // Leaves the folder (logs, records, data) for a look after a failure.
    void keep() { keep_ = true; }

    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path file(const std::string& name) const { return dir_ / name; }

    // Starts ostrine --headless with the script and the arguments; its output goes to NAME.log.
    void start(const std::string& name, const std::string& script, const std::vector<std::string>& args) {
        std::filesystem::path data = dir_ / ("data-" + name);
        std::filesystem::create_directories(data);
        engine::Prefs stored;
        ASSERT_TRUE(stored.open(data / "prefs.db"));
        stored.setInt(app::GameConfigs::KEY_CONSENT_ACCEPTED, 1);
        stored.setInt(app::GameConfigs::KEY_FIRST_LAUNCH, 0);
        for (int step = 0; step < 4; ++step)
            stored.setInt("TUTORIAL_STEP_" + std::to_string(step), 1);
        ASSERT_TRUE(stored.save());
        stored.close();
        engine::files::writeAtomic(dir_ / (name + ".script"), script);
        std::vector<std::string> argv = {OSTRINE_EXE,   "--headless",
                                         "--data-dir",  data.string(),
                                         "--resources", TestWorld::sourceResources().string(),
                                         "--script",    (dir_ / (name + ".script")).string()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> raw;
        for (auto& a : argv)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = (dir_ / (name + ".log")).string();
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, raw.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(rc, 0) << "cannot start " << argv[0];
        running_.push_back({name, pid});
    }

    // The exit code of the process, waiting at most the given seconds (then it is killed: -1).
    int wait(const std::string& name, double seconds) {
        for (auto& p : running_) {
            if (p.name != name || p.pid <= 0)
                continue;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            int status = 0;
            while (waitpid(p.pid, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    kill(p.pid, SIGKILL);
                    waitpid(p.pid, &status, 0);
                    p.pid = 0;
                    return -1;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            p.pid = 0;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return -1;
    }

    std::string log(const std::string& name) const {
        return engine::files::readText(dir_ / (name + ".log")).value_or("");
    }

  private:
    struct Process {
        std::string name;
        pid_t pid = 0;
    };
    std::filesystem::path dir_;
    std::vector<Process> running_;
    bool keep_ = false;
};

}  // namespace testing_support
