// The developer screen as a developer drives it: ostrine-test-backend started as the README says (any
// free loopback port), the --set lines it prints given to the headless app, and a script that signs
// in, lists, uploads, lists again and downloads through the screen's fields and buttons.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

// ostrine-test-backend --port 0 in a folder of its own (where it writes its certificate), stopped with
// SIGTERM at the end.
class BackendProcess {
  public:
    explicit BackendProcess(const fs::path& folder) {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            if (chdir(folder.c_str()) == 0)
                execl(TEST_BACKEND_EXE, TEST_BACKEND_EXE, "--port", "0", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        output_ = out[0];
        readSettings();
    }
    ~BackendProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0)
            close(output_);
    }

    // The "--set KEY=VALUE" lines it printed, each as one shell-quoted argument pair.
    std::string arguments() const {
        std::string out;
        for (const auto& line : lines_)
            out += " --set '" + line.substr(std::string("--set ").size()) + "'";
        return out;
    }
    bool ready() const {
        return !lines_.empty() && lines_.back().find("backend.trustCertificate=") != std::string::npos;
    }
    std::string printed() const { return text_; }

  private:
    // Reads what it prints until the last line, the certificate's, is in (at most 30 s).
    void readSettings() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!ready() && std::chrono::steady_clock::now() < until) {
            pollfd p{output_, POLLIN, 0};
            if (poll(&p, 1, 1000) <= 0)
                continue;
            char buffer[1024];
            ssize_t n = read(output_, buffer, sizeof buffer);
            if (n <= 0)
                return;
            text_.append(buffer, static_cast<size_t>(n));
            lines_.clear();
            std::istringstream in(text_);
            for (std::string line; std::getline(in, line);)
                if (line.rfind("--set ", 0) == 0)
                    lines_.push_back(line);
        }
    }

    pid_t pid_ = -1;
    int output_ = -1;
    std::string text_;
    std::vector<std::string> lines_;
};

std::string typeInto(const std::string& field, const std::string& text) {
    return "tap Canvas/" + field + "\ntype \"" + text + "\"\n";
}

TEST(BackendScreenScript, SignInListUploadListAgainAndDownloadAgainstTheTestBackend) {
    fs::path dir = testing_support::makeTempDir("backend-screen-script");
    BackendProcess backend(dir);
    ASSERT_TRUE(backend.ready()) << backend.printed();
    const std::string body("SCRIPTED\nSAVE", 13);
    ASSERT_TRUE(engine::files::writeAtomic(dir / "up.sav", body));
    fs::create_directories(dir / "data");

    const std::string refused = "List failed: ErrorCode: 102 msg: Exception";  // no game data yet
    std::string script =
        "wait 1\n"
        "expect scene BackendTest\n"
        // The run's very first tap does not focus an input field (the engine's input module), so the
        // script starts with a tap elsewhere.
        "tap Canvas/Title\n" +
        typeInto("SignIn/AccessToken", "fb-token") + typeInto("SignIn/AppId", "fb-user") +
        "expect text Canvas/SignIn/AccessToken \"fb-token\"\n"
        "expect text Canvas/SignIn/AppId \"fb-user\"\n"
        "tap Canvas/SignIn/BtnSignIn\n"
        "wait 1\n"
        "expect text Canvas/SignIn/Result \"OK\"\n"
        "tap Canvas/FunctionPanel/BtnList\n"
        "wait 1\n"
        "expect text Canvas/Log/Text \"" +
        refused + "\"\n" + typeInto("FunctionPanel/UploadPath", "up.sav") +
        "tap Canvas/FunctionPanel/BtnUpload\n"
        "wait 1\n"
        "tap Canvas/FunctionPanel/BtnList\n"
        "wait 1\n"
        "expect text Canvas/CellList/Viewport/Content/TestCell(Clone)/Id \"ID: old-1\"\n" +
        typeInto("FunctionPanel/DownloadCellId", "old-1") +
        typeInto("FunctionPanel/DownloadPath", "down.sav") +
        "tap Canvas/FunctionPanel/BtnDownload\n"
        "wait 1\n"
        "expect text Canvas/Log/Text \"Download done: down.sav\\nList: 1 cells\\nUploaded into "
        "old-1\\n" +
        refused + "\"\n";
    ASSERT_TRUE(engine::files::writeAtomic(dir / "run.script", script));
    // From the backend's folder, where its certificate is and the typed paths point.
    std::string command = "cd '" + dir.string() + "' && " + OSTRINE_EXE +
                          " --headless --data-dir data --resources '" +
                          testing_support::TestWorld::sourceResources().string() +
                          "' --set network=wifi --set dev.backendScreen=1" + backend.arguments() +
                          " --script run.script > run.log 2>&1";
    int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << engine::files::readText(dir / "run.log").value_or("") << "\n"
        << script;
    EXPECT_EQ(engine::files::readText(dir / "down.sav"), body);

    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
