// A screenshot (from --screenshot or the script's screenshot step) goes to a missing path or over a
// regular file; a path that exists and is something else (a FIFO, a device, a folder, a symbolic link)
// is refused with exit code 2 and left exactly as it was, and the atomic write itself never replaces one.
#include <gmock/gmock.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/Files.h"
#include "shell/OutputTarget.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

// One kind of thing that can stand at the output path, with how to make it and what must happen to
// it.
struct Target {
    const char* name;
    std::function<bool(const fs::path&)> make;  // false: this machine cannot make it (the row is skipped)
    bool refused;
    const char* said;
    // Left empty in the rows that are written; calling an empty std::function throws, so it is
    // called for refused rows alone.
    std::function<bool(const fs::path&)> unchanged;  // for a refused target
};

bool isFifo(const fs::path& p) {
    // symlink_status looks at the path itself and does not follow a link, so a link to a FIFO
    // would not pass as one.
    return fs::is_fifo(fs::symlink_status(p));
}

// Making the list creates nothing yet. The functions capture their paths by value because they run
// after this call has returned, once the test has emptied the folder.
std::vector<Target> targets(const fs::path& dir) {
    auto keep = dir / "kept.txt";
    return {
        {"a missing file", [](const fs::path&) { return true; }, false, "", {}},
        {"a regular file",
         [](const fs::path& p) {
             std::ofstream(p) << "old";
             return true;
         },
         false,
         "",
         {}},
        {"a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; }, true, "is a FIFO",
         isFifo},
        {"a symbolic link to a file",
         [keep](const fs::path& p) {
             std::ofstream(keep) << "kept";
             fs::create_symlink(keep, p);
             return true;
         },
         true, "is a symbolic link",
         [keep](const fs::path& p) {
             // Checks the file behind the link as well as the link: a write that followed it would
             // leave the link whole but change "kept".
             return fs::is_symlink(fs::symlink_status(p)) && engine::files::readText(keep) == "kept";
         }},
        {"a dangling symbolic link",
         [dir](const fs::path& p) {
             fs::create_symlink(dir / "nowhere.png", p);
             return true;
         },
         true, "is a symbolic link",
         [dir](const fs::path& p) {
             // Writing through the dangling link would create nowhere.png, so its absence is part
             // of being unchanged.
             return fs::is_symlink(fs::symlink_status(p)) && !fs::exists(dir / "nowhere.png");
         }},
        {"a folder", [](const fs::path& p) { return fs::create_directory(p); }, true, "is a folder",
         [](const fs::path& p) { return fs::is_directory(fs::symlink_status(p)); }},
        // A null device of the test's own (only where this user may make devices).
        {"a device", [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         true, "is a device", [](const fs::path& p) { return fs::is_character_file(fs::symlink_status(p)); }},
    };
}

class OutputTargetTest : public testing::Test {
  protected:
    void SetUp() override { dir = testing_support::makeTempDir("ostrine-output-target"); }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the fixture program and gives its exit code, with both output streams gathered in
    // output. A failed start or an end by signal gives -1, which is neither of the expected codes
    // 0 and 2.
    int run(const std::string& arguments) {
        std::string command = std::string(SCRIPT_FIXTURE) + " --data-dir " + (dir / "data").string() + " " +
                              arguments + " 2>&1";
        output.clear();
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return -1;
        std::array<char, 512> buffer;
        // Reads to the end before pclose, so the program cannot block on a full pipe while it is
        // being waited for.
        while (fgets(buffer.data(), buffer.size(), pipe))
            output += buffer.data();
        int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir;
    std::string output;
};

TEST_F(OutputTargetTest, EachTargetOfAScreenshotIsWrittenOrRefusedAndLeftAsItWas) {
    for (bool fromScript : {false, true})
        for (const Target& target : targets(dir)) {
            SCOPED_TRACE(std::string(target.name) +
                         (fromScript ? ", the script's screenshot" : ", --screenshot"));
            // All rows use the same path, and mkfifo or create_symlink would fail if the previous
            // target were still there. The program's data folder lies inside dir and starts empty
            // too.
            fs::remove_all(dir);
            fs::create_directories(dir);
            fs::path shot = dir / "shot.png";
            if (!target.make(shot)) {
                std::printf("skipped: %s cannot be made here\n", target.name);
                continue;
            }
            // The temporary stream closes at the end of this statement, so the script is complete
            // on disk before the program starts.
            std::ofstream(dir / "steps.txt") << "wait 0.1\n"
                                             << (fromScript ? "screenshot " + shot.string() + "\n" : "");
            std::string arguments = "--script " + (dir / "steps.txt").string();
            if (!fromScript)
                arguments += " --screenshot " + shot.string();
            int code = run(arguments);
            if (target.refused) {
                EXPECT_EQ(code, 2) << output;
                EXPECT_THAT(output, HasSubstr(target.said));
                EXPECT_THAT(output, HasSubstr("left as it is"));
                EXPECT_TRUE(target.unchanged(shot));
            } else {
                EXPECT_EQ(code, 0) << output;
                // A PNG file starts with one byte that is not text, followed by these three
                // letters.
                EXPECT_EQ(engine::files::readText(shot).value_or("").substr(1, 3), "PNG");
            }
            // Holds for written and refused targets alike: neither may leave the temporary file of
            // an atomic write behind.
            for (const auto& entry : fs::directory_iterator(dir))
                EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << "no leftover";
        }
}

TEST_F(OutputTargetTest, TheAtomicWriteNeverReplacesWhatIsNotARegularFile) {
    for (const Target& target : targets(dir)) {
        SCOPED_TRACE(target.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::path file = dir / "file.bin";
        if (!target.make(file))
            continue;
        EXPECT_EQ(engine::files::writeAtomic(file, std::string("new")), !target.refused);
        // The check made beforehand and the write itself must agree on every kind of target. In
        // the missing-file row the write has just made the file, so here the question is about a
        // regular file.
        EXPECT_EQ(shell::outputTargetProblem(file).has_value(), target.refused);
        if (target.refused)
            EXPECT_TRUE(target.unchanged(file));
        else
            EXPECT_EQ(engine::files::readText(file), "new");
    }
}

}  // namespace
