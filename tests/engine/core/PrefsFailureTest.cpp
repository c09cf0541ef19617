// How the preference store behaves when its file or its folder is in a bad state: only files that are
// not a store of ours are set aside; everything else keeps the file as it is.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

// Works on the file through a connection of its own, past Prefs, to build states the store would
// not write itself. A failed ASSERT leaves only this helper, so the calling test continues.
void sql(const fs::path& file, const std::string& statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    // The message is allocated by SQLite and must be released by it; when it is null, this does
    // nothing.
    sqlite3_free(message);
    sqlite3_close(db);
}

// A store of ours with `count` values "k0".."kN" = index, closed cleanly.
void makeStore(const fs::path& file, int count = 3) {
    // With the default count the file holds k0 = 0, k1 = 1 and k2 = 2, plus one string, and no
    // connection is left open on it.
    engine::Prefs prefs;
    ASSERT_TRUE(prefs.open(file));
    for (int i = 0; i < count; ++i)
        prefs.setInt("k" + std::to_string(i), i);
    prefs.setString("consent", "granted");
    prefs.close();
}

// A file that cannot be opened reads as an empty string.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void overwrite(const fs::path& file, long offset, const std::string& bytes) {
    // Opening for both input and output keeps the existing content; output alone would truncate
    // the file.
    std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
    io.seekp(offset);
    io.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs `body` in a child process; its answer ("" when all went well) comes back through a pipe.
std::string inChild(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0)
        return "no pipe";
    pid_t child = fork();
    // The child leaves through _exit on every path, so it never returns into the test runner or
    // runs the parent's exit handlers. A failed EXPECT in here would be lost to the parent, which
    // is why the body answers with text.
    if (child == 0) {
        close(fds[0]);
        std::string answer = body();
        if (write(fds[1], answer.data(), answer.size()) < 0)
            _exit(2);
        _exit(0);
    }
    // While the parent kept its own write end open, the read loop below would never reach the end
    // of the pipe.
    close(fds[1]);
    std::string answer;
    char buffer[256];
    ssize_t n;
    // The pipe is emptied before waitpid, since a child blocked on a full pipe would never exit.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A signal or a nonzero exit code counts as a failure even if the child wrote no answer.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child ended with status " + std::to_string(status) + ": " + answer;
    return answer;
}

// Another process holding the store locked until release(): exclusively (no reader either) or for
// writing only.
class LockHolder {
  public:
    explicit LockHolder(const fs::path& file, bool exclusive = true) {
        int ready[2];
        // Returning here leaves locked_ false and pid_ at -1, so the caller sees the failure and
        // release() does nothing.
        if (pipe(ready) != 0 || pipe(release_) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            // The child's copy of the write end has to go, or its read below would never end when
            // the parent closes its own.
            close(release_[1]);
            sqlite3* db = nullptr;
            sqlite3_open(file.c_str(), &db);
            std::string statements =
                exclusive ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; " : "BEGIN IMMEDIATE; ";
            // The row is written inside the open transaction and never committed, so it must not
            // appear in the store later.
            statements += "INSERT OR REPLACE INTO prefs VALUES ('other', 0, 1, NULL, NULL);";
            int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, nullptr);
            char c = rc == SQLITE_OK ? 'y' : 'n';
            if (write(ready[1], &c, 1) < 0)
                _exit(2);
            // Waits until the parent closes its end. End of file returns 0, not a negative value,
            // so the child goes on to exit normally.
            if (read(release_[0], &c, 1) < 0)
                _exit(2);
            _exit(0);  // gone without a commit, as a killed process
        }
        close(ready[1]);
        close(release_[0]);
        char c = 0;
        // Blocks until the child has reported, so the lock is already held when the constructor
        // returns. A child that died early gives no byte and leaves locked_ false.
        locked_ = read(ready[0], &c, 1) == 1 && c == 'y';
        close(ready[0]);
    }
    ~LockHolder() { release(); }
    bool locked() const { return locked_; }
    void release() {
        // Lets a test release early and the destructor call it again.
        if (pid_ <= 0)
            return;
        close(release_[1]);
        // Once the child has been waited for, its file locks are gone too.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    int release_[2] = {-1, -1};
    bool locked_ = false;
};

class PrefsFailure : public testing::Test {
  protected:
    void TearDown() override {
        // A test that stops early can leave the folder read-only, and then its entries could not
        // be removed.
        chmod(dir.c_str(), 0755);
        fs::remove_all(dir);
    }
    fs::path dir = testing_support::makeTempDir("ostrine-prefs-fail");
    // Built from dir, so it must stay declared after it.
    fs::path file = dir / "prefs.db";
};

// Which files are set aside as ".corrupt": only those that are not a readable store of ours.
TEST_F(PrefsFailure, OnlyFilesThatAreNoStoreOfOursAreSetAside) {
    struct Row {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool setAside;
        int valuesKept;  // "k" values readable after the open
        // Null when no particular message is expected.
        const char* logged;
    };
    const std::vector<Row> rows = {
        {"not a database", [](const fs::path& f) { engine::files::writeAtomic(f, std::string(4096, 'x')); },
         true, 0, "is unreadable"},
        {"damaged header",
         [](const fs::path& f) {
             makeStore(f);
             // Replaces the first sixteen bytes, the length of SQLite's header string, and leaves
             // the rest of the file intact.
             overwrite(f, 0, "NOT A STORE HEAD");
         },
         true, 0, "is unreadable"},
        {"another schema", [](const fs::path& f) { sql(f, "CREATE TABLE prefs (name TEXT, value);"); }, true,
         0, "is unreadable"},
        {"an empty file", [](const fs::path& f) { engine::files::writeAtomic(f, std::string()); }, false, 0,
         nullptr},
        {"a row without a key",
         [](const fs::path& f) {
             makeStore(f);
             sql(f, "INSERT INTO prefs VALUES (NULL, 0, 7, NULL, NULL);");
         },
         false, 3, "skipped 1 row(s) without a key"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Starting from an empty folder keeps a ".corrupt" file of one row from being counted in
        // the next.
        fs::remove_all(dir);
        fs::create_directories(dir);
        row.make(file);
        engine::Log::startCapture();
        engine::Prefs prefs;
        EXPECT_TRUE(prefs.open(file));
        if (row.logged) {
            EXPECT_TRUE(engine::Log::capturedContains(row.logged));
        }
        engine::Log::stopCapture();
        EXPECT_EQ(fs::exists(dir / "prefs.db.corrupt"), row.setAside);
        int kept = 0;
        // The default -1 matches no index, so a missing key is never counted; a default of 0 would
        // make a lost k0 look kept.
        for (int i = 0; i < 3; ++i)
            kept += prefs.getInt("k" + std::to_string(i), -1) == i;
        EXPECT_EQ(kept, row.valuesKept);
        // Whatever the open found, the store must accept writes afterwards.
        prefs.setInt("after", 1);
        EXPECT_TRUE(prefs.save());
    }
}

// A store that cannot be used now stays untouched on disk; the run goes on with memory values. Each row
// runs in a child process, since a lock, a user or a file-size limit belongs to the process.
TEST_F(PrefsFailure, AStoreThatCannotBeWrittenNowIsKeptAsItIs) {
    struct Row {
        const char* name;
        std::function<void()> prepare;  // in the child, before the open
        bool valuesRead;
        const char* logged;
    };
    // Local copies, since a lambda cannot capture the fixture's members by name.
    const fs::path folder = dir;
    const fs::path store = file;
    const std::vector<Row> rows = {
        {"held by another process", [] {}, false, "database is locked"},
        {"a read-only folder",
         [folder, store] {
             // Permission bits do not stop root. Ownership and group are changed before the user,
             // because the process loses the right to do either once setuid succeeds.
             if (geteuid() == 0) {
                 // The owner may write anyway: run as a user that only may read.
                 if (chown(store.c_str(), 65534, 65534) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                     _exit(4);
             }
         },
         true, "cannot be written"},
        {"a full disk",
         [store] {
             // The signal's default action would end the process; ignored, it lets the write fail
             // with an error that the store can report.
             signal(SIGXFSZ, SIG_IGN);
             rlimit limit{};
             // The limit equals the store's current size, so reading works but no file can grow
             // past it. It applies to the child alone and ends with it.
             limit.rlim_cur = limit.rlim_max = fs::file_size(store);
             setrlimit(RLIMIT_FSIZE, &limit);
         },
         true, "cannot be written"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Undoes the read-only mode of the previous row, which would block the removal.
        chmod(dir.c_str(), 0755);
        fs::remove_all(dir);
        fs::create_directories(dir);
        makeStore(file);
        const std::string before = readAll(file);
        std::unique_ptr<LockHolder> holder;
        // The holder is forked from the test process, so the lock belongs to a different process
        // than the child that opens the store.
        if (std::string(row.name) == "held by another process") {
            holder = std::make_unique<LockHolder>(file);
            ASSERT_TRUE(holder->locked());
        }
        if (std::string(row.name) == "a read-only folder")
            chmod(dir.c_str(), 0555);
        std::string answer = inChild([&]() -> std::string {
            row.prepare();
            engine::ManualClock clock;
            engine::Log::startCapture();
            engine::Log::setEcho(false);
            engine::Prefs prefs;
            prefs.setClock(&clock);
            // Keeps the attempt on a locked store short.
            prefs.setBusyTimeoutMs(50);
            // Here open must return false and still leave an object that serves reads and writes
            // from memory.
            if (prefs.open(file))
                return "opened as if writable";
            if (!prefs.memoryOnly())
                return "not in memory-only mode";
            if (!engine::Log::capturedContains(row.logged))
                return std::string("log lacks: ") + row.logged;
            if (row.valuesRead && (prefs.getInt("k2", -1) != 2 || prefs.getString("consent") != "granted"))
                return "stored values not read";
            prefs.setInt("k0", 100);
            if (prefs.getInt("k0") != 100)
                return "memory value lost";
            // Each step of two seconds passes the one-second retry gap, so a save is not refused
            // merely for coming too soon.
            for (int i = 0; i < 3; ++i) {
                clock.advance(2);
                if (prefs.save())
                    return "a save reported success";
            }
            size_t lines = 0;
            // Counts error lines over the open and all three saves: the problem is to be reported
            // once, not at each attempt.
            for (const auto& line : engine::Log::captured())
                lines += line.level == engine::LogLevel::Error;
            if (lines != 1)
                return "said " + std::to_string(lines) + " times";
            prefs.close();
            return "";
        });
        EXPECT_EQ(answer, "");
        if (holder) {
            EXPECT_TRUE(fs::exists(dir / "prefs.db-wal")) << "the other process's log stays";
            holder->release();
        }
        // Write access has to be back before the store is opened again below.
        chmod(dir.c_str(), 0755);
        EXPECT_FALSE(fs::exists(dir / "prefs.db.corrupt"));
        if (!holder) {
            EXPECT_EQ(readAll(file), before) << "the file is untouched";
        }
        engine::Prefs after;
        ASSERT_TRUE(after.open(file));
        // The 100 set in the child lived only in its memory, so the stored 0 is still there; -1
        // would mean that the key was lost.
        EXPECT_EQ(after.getInt("k0", -1), 0);
        EXPECT_EQ(after.getString("consent"), "granted");
        EXPECT_FALSE(after.hasKey("other")) << "the other process never committed";
    }
}

// A save that fails says why (not the message left after the rollback) and waits a second to retry.
TEST_F(PrefsFailure, AFailedSaveSaysWhyAndRetriesAtMostOnceASecond) {
    makeStore(file);
    engine::ManualClock clock;
    engine::Prefs prefs;
    prefs.setClock(&clock);
    prefs.setBusyTimeoutMs(20);
    ASSERT_TRUE(prefs.open(file));
    // Taken after the open, so the store starts out writable and only the save meets the lock.
    LockHolder holder(file, false);
    ASSERT_TRUE(holder.locked());
    engine::Log::startCapture();
    prefs.setInt("k0", 10);
    EXPECT_FALSE(prefs.save());
    EXPECT_TRUE(engine::Log::capturedContains("save failed: database is locked"));
    EXPECT_FALSE(engine::Log::capturedContains("not an error"));
    holder.release();
    // The lock is already gone, so this refusal comes from the waiting time alone: 0.5 s is under
    // the second, and 0.5 + 0.6 = 1.1 s is past it.
    clock.advance(0.5);
    EXPECT_FALSE(prefs.save()) << "too soon for another attempt";
    EXPECT_TRUE(prefs.dirty());
    clock.advance(0.6);
    EXPECT_TRUE(prefs.save());
    EXPECT_TRUE(engine::Log::capturedContains("saved again"));
    engine::Log::stopCapture();
    prefs.close();
    // Reading through a new object proves that the value reached the disk.
    engine::Prefs reopened;
    ASSERT_TRUE(reopened.open(file));
    EXPECT_EQ(reopened.getInt("k0"), 10);
}

// A store whose index is damaged loads but can never be written: after an integrity check it is set
// aside and every value goes on in a fresh store.
TEST_F(PrefsFailure, AStoreThatCanNeverBeWrittenIsReplacedWithItsValues) {
    makeStore(file, 300);
    int pageSize = 0, indexPage = 0;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        // Looks up the page where the index begins, so the damage can be aimed at it and leave the
        // table's rows readable.
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE type = 'index'", -1, &stmt, nullptr);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        indexPage = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &stmt, nullptr);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        pageSize = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    // Pages waiting in a write-ahead log would take precedence over the main file and could hide
    // the damage.
    ASSERT_FALSE(fs::exists(dir / "prefs.db-wal"));
    // SQLite numbers its pages from 1, so with 4096-byte pages, page 3 would start at 2 * 4096 =
    // 8192. The whole page is overwritten.
    overwrite(file, static_cast<long>(indexPage - 1) * pageSize, std::string(pageSize, '\x7f'));

    engine::Log::startCapture();
    engine::Prefs prefs;
    ASSERT_TRUE(prefs.open(file));
    EXPECT_EQ(prefs.getInt("k299", -1), 299) << "the table itself loads";
    // A new key needs an index entry, so this save runs into the damaged page; it must still
    // report success, through the replacement store.
    prefs.setInt("new", 1);
    EXPECT_TRUE(prefs.save());
    EXPECT_TRUE(engine::Log::capturedContains("carried into a fresh store"));
    engine::Log::stopCapture();
    EXPECT_TRUE(fs::exists(dir / "prefs.db.corrupt"));
    prefs.close();

    engine::Prefs reopened;
    ASSERT_TRUE(reopened.open(file));
    EXPECT_EQ(reopened.getInt("k0", -1), 0);
    EXPECT_EQ(reopened.getInt("k299", -1), 299);
    EXPECT_EQ(reopened.getString("consent"), "granted");
    EXPECT_EQ(reopened.getInt("new"), 1);
    // Confirms that the replacement takes further writes after being closed and opened again.
    reopened.setInt("later", 2);
    EXPECT_TRUE(reopened.save());
}

}  // namespace
