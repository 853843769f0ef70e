/*
 * Takes the player's working directory through its whole life: choosing a base for temporary
 * files, preparing and locking the directory, handing it over and removing it at exit. prepare
 * refuses an unsafe path, reports Locked while another holder is alive, and otherwise clears old
 * files and ends Ready with the lock held; shut_down or release_lock gives it up. The lock has to
 * work between processes and between two objects in one process, so some tests fork and one runs a
 * rival from inside prepare. Links are planted throughout to show that nothing behind them
 * changes.
 */
#include "data/workdir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>

#include "support/temp_dir.h"

namespace vellum::data {
namespace {

namespace fs = std::filesystem;
using test::names_in;
using test::read_file;
using test::write_file;

// lstat reports on a link itself instead of its target. The mask keeps the permission and special
// bits and drops the file type; a path that cannot be examined gives 0.
unsigned mode_of(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// Another user's directory can only be made by root; elsewhere those cases are skipped.
bool give_to_another_user(const fs::path& path) {
    return ::lchown(path.c_str(), 65534, 65534) == 0;
}

// Puts one environment variable back as it was when the test ends, even if an assertion leaves the
// test early. Later tests in the same process would otherwise see the changed value.
class EnvironmentGuard {
  public:
    explicit EnvironmentGuard(const char* name) : name_(name) {
        // The value is copied because the pointer from getenv may go stale as soon as the variable
        // is set again.
        if (const char* value = std::getenv(name)) saved_ = value;
    }
    ~EnvironmentGuard() {
        if (saved_) {
            ::setenv(name_, saved_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // No value removes the variable, while an empty string sets it to empty; the base directory
    // choice is tested with both.
    void set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive the guard, as a string literal does.
    const char* name_;
    // Empty when the variable was not set at all, so that the destructor removes it again.
    std::optional<std::string> saved_;
};

class WorkdirTest : public ::testing::Test {
  protected:
    WorkdirTest() : cwd_(dir_.path()) {}
    fs::path work() const { return dir_ / "playing.tmp"; }

    // Declared before cwd_, which is built from its path and must be destroyed first.
    test::TempDir dir_;
    test::ScopedCwd cwd_;
};

// What a second process makes of the directory, as its exit status: the PrepareStatus, or 9
// when Locked came without the operating system's "would block".
int prepare_in_child(const fs::path& directory, bool shut_down_after) {
    // The child is a copy of the whole test process. It leaves through _exit so that it does not
    // run the test's own cleanup, such as the fixture's destructors, a second time.
    pid_t child = ::fork();
    if (child == 0) {
        WorkingDirectory other;
        PrepareStatus status = other.prepare(directory);
        if (status == PrepareStatus::Locked && other.error_number() != EWOULDBLOCK) ::_exit(9);
        // Without the lock, shutting down must leave the holder's files alone.
        if (shut_down_after) other.shut_down();
        ::_exit(static_cast<int>(status));
    }
    int status = 0;
    // An exit status lies between 0 and 255, so -1 cannot be mistaken for one. It stands for a
    // failed fork or wait, or a child ended by a signal.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(WorkdirTest, TempBaseChoice) {
    EnvironmentGuard temp("TEMP");
    EnvironmentGuard runtime("XDG_RUNTIME_DIR");
    fs::create_directory(dir_ / "temp");
    fs::create_directory(dir_ / "runtime");
    write_file(dir_ / "file", "x");
    const std::string private_dir = "/tmp/vellum-" + std::to_string(::geteuid());
    struct Case {
        std::optional<std::string> temp;
        std::optional<std::string> runtime;
        std::string expected;
    };
    // TEMP comes first, then XDG_RUNTIME_DIR, then a private folder named after the user. A value
    // that is missing, empty or not an existing directory passes the choice on to the next.
    const Case cases[] = {
        {(dir_ / "temp").string(), (dir_ / "runtime").string(), (dir_ / "temp").string()},
        {(dir_ / "missing").string(), (dir_ / "runtime").string(), (dir_ / "runtime").string()},
        {(dir_ / "file").string(), (dir_ / "runtime").string(), (dir_ / "runtime").string()},
        {std::nullopt, (dir_ / "runtime").string(), (dir_ / "runtime").string()},
        {std::string(), std::nullopt, private_dir},
        {std::nullopt, (dir_ / "missing").string(), private_dir},
    };
    for (const auto& c : cases) {
        temp.set(c.temp);
        runtime.set(c.runtime);
        TempBaseResult result = temp_base_directory();
        EXPECT_EQ(result.error, "") << c.expected;
        EXPECT_EQ(result.directory, fs::path(c.expected));
    }
    // This folder lies outside dir_ and may be there from before, so the check is only that group
    // and others have no rights to it.
    EXPECT_EQ(mode_of(private_dir) & 077, 0u);
}

TEST_F(WorkdirTest, PrivateTempDirectory) {
    TempBaseResult made = private_temp_directory(dir_ / "fresh");
    EXPECT_EQ(made.error, "");
    EXPECT_EQ(made.directory, dir_ / "fresh");
    EXPECT_EQ(mode_of(dir_ / "fresh"), 0700u);
    // A second call accepts the folder the first one made, as a second start of the player must.
    EXPECT_EQ(private_temp_directory(dir_ / "fresh").error, "");

    fs::create_directory(dir_ / "real");
    fs::create_directory_symlink(dir_ / "real", dir_ / "link");
    write_file(dir_ / "file", "x");
    fs::create_directory(dir_ / "theirs");
    // When the owner cannot be changed the folder stays our own and would rightly be accepted, so
    // that name is skipped in the loop.
    const bool other_user = give_to_another_user(dir_ / "theirs");
    for (const char* name : {"link", "file", "theirs"}) {
        if (std::string(name) == "theirs" && !other_user) continue;
        TempBaseResult refused = private_temp_directory(dir_ / name);
        EXPECT_NE(refused.error, "") << name;
        // A refusal gives a reason and no path, so a caller cannot go on with the refused folder
        // by mistake.
        EXPECT_TRUE(refused.directory.empty()) << name;
    }
    EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
    EXPECT_TRUE(fs::is_empty(dir_ / "real"));
}

TEST(WorkingDirectoryFor, IsPlayingTmpInTheBase) {
    EXPECT_EQ(working_directory_for("/base"), fs::path("/base/playing.tmp"));
}

TEST_F(WorkdirTest, FreshDirectoryIsCreatedPrivateAndLocked) {
    WorkingDirectory wd;
    ASSERT_EQ(wd.prepare(work()), PrepareStatus::Ready) << wd.message();
    EXPECT_TRUE(wd.holds_lock());
    EXPECT_EQ(wd.path(), work());
    EXPECT_EQ(mode_of(work()), 0700u);
    EXPECT_EQ(names_in(work()), (std::set<std::string>{"lockfile.tmp"}));
    EXPECT_EQ(mode_of(work() / "lockfile.tmp"), 0600u);
}

// A crashed player's directory: its files go, the lock is taken over, and nothing reached
// through a link is touched.
TEST_F(WorkdirTest, LeftOverDirectoryIsEmptiedWithoutFollowingLinks) {
    fs::create_directory(work());
    // The old lock file is among the leftovers, but no live process holds a lock on it. Its mere
    // presence must not keep the next player out.
    for (const char* name : {"game.gen", "game.t00", "lockfile.tmp", "kill.tmp"}) {
        write_file(work() / name, "old");
    }
    fs::create_directory(work() / "sub");
    write_file(work() / "sub" / "inner.txt", "inner");
    fs::create_directory(dir_ / "outside");
    write_file(dir_ / "outside" / "precious.txt", "precious");
    write_file(dir_ / "target.txt", "target");
    fs::create_symlink(dir_ / "target.txt", work() / "link.gen");
    fs::create_directory_symlink(dir_ / "outside", work() / "dirlink");

    WorkingDirectory wd;
    ASSERT_EQ(wd.prepare(work()), PrepareStatus::Ready) << wd.message();
    // Regular files are gone, while links and the subfolder stay as they were. The lock file is
    // the one prepare needs, and it no longer holds "old".
    EXPECT_EQ(names_in(work()),
              (std::set<std::string>{"dirlink", "link.gen", "lockfile.tmp", "sub"}));
    EXPECT_TRUE(read_file(work() / "lockfile.tmp").empty());
    EXPECT_EQ(read_file(work() / "sub" / "inner.txt"), "inner");
    EXPECT_EQ(read_file(dir_ / "target.txt"), "target");
    EXPECT_EQ(read_file(dir_ / "outside" / "precious.txt"), "precious");
    // The current directory is dir_, so a file written by a bare name would show up here.
    EXPECT_FALSE(fs::exists(dir_ / "filelist.tmp"));
}

TEST_F(WorkdirTest, LeftOverLockFileThatIsALinkIsRemovedNotFollowed) {
    fs::create_directory(work());
    write_file(dir_ / "target.txt", "target");
    fs::create_symlink(dir_ / "target.txt", work() / "lockfile.tmp");
    WorkingDirectory wd;
    ASSERT_EQ(wd.prepare(work()), PrepareStatus::Ready) << wd.message();
    EXPECT_FALSE(fs::is_symlink(work() / "lockfile.tmp"));
    EXPECT_EQ(read_file(dir_ / "target.txt"), "target");
}

TEST_F(WorkdirTest, UnsafeDirectoriesAreRefusedUntouched) {
    fs::create_directory(dir_ / "elsewhere");
    write_file(dir_ / "elsewhere" / "precious.gen", "precious");
    fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "link.tmp");
    write_file(dir_ / "file.tmp", "file");
    fs::create_directory(dir_ / "theirs.tmp");
    write_file(dir_ / "theirs.tmp" / "their.gen", "theirs");
    const bool other_user = give_to_another_user(dir_ / "theirs.tmp");

    struct Case {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {{"link.tmp", "symbolic link"},
                          {"file.tmp", "not a directory"},
                          {"theirs.tmp", "another user"}};
    for (const auto& c : cases) {
        if (std::string(c.name) == "theirs.tmp" && !other_user) continue;
        WorkingDirectory wd;
        EXPECT_EQ(wd.prepare(dir_ / c.name), PrepareStatus::Unsafe) << c.name;
        EXPECT_NE(wd.message().find(c.reason), std::string::npos) << wd.message();
        EXPECT_FALSE(wd.holds_lock());
    }
    // The same single name as before: a refused directory has neither lost a file nor been given a
    // lock file.
    EXPECT_EQ(names_in(dir_ / "elsewhere"), std::set<std::string>{"precious.gen"});
    EXPECT_EQ(read_file(dir_ / "file.tmp"), "file");
    EXPECT_EQ(names_in(dir_ / "theirs.tmp"), std::set<std::string>{"their.gen"});
}

TEST_F(WorkdirTest, SecondPlayerIsLockedOutUntilTheLockIsReleased) {
    WorkingDirectory holder;
    ASSERT_EQ(holder.prepare(work()), PrepareStatus::Ready) << holder.message();
    write_file(work() / "game.gen", "in use");

    // The child calls shut_down although it never got the lock. The checks below show that this
    // removes nothing of the holder's.
    EXPECT_EQ(prepare_in_child(work(), true), static_cast<int>(PrepareStatus::Locked));
    EXPECT_EQ(read_file(work() / "game.gen"), "in use");
    EXPECT_TRUE(fs::exists(work() / "lockfile.tmp"));
    EXPECT_FALSE(fs::exists(work() / "kill.tmp"));

    // The holder returning to the browser gives the lock up; the next player takes over.
    holder.release_lock();
    EXPECT_FALSE(holder.holds_lock());
    // This child takes the lock and exits without shutting down, so the directory stays but has
    // been emptied of the first player's game.gen.
    EXPECT_EQ(prepare_in_child(work(), false), static_cast<int>(PrepareStatus::Ready));
    EXPECT_FALSE(fs::exists(work() / "game.gen"));
}

TEST_F(WorkdirTest, LockVanishesWhenTheHolderDies) {
    // The pipe tells the parent when the child has finished prepare, so the test needs no guess at
    // how long that takes.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        ::close(ready[0]);
        WorkingDirectory wd;
        char status = static_cast<char>(wd.prepare(work()));
        if (::write(ready[1], &status, 1) != 1) ::_exit(1);
        // pause returns after a handled signal, hence the loop; the child must keep its lock until
        // it is killed.
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char status = -1;
    // This waits for the child's byte. The parent has closed its own writing end, so if the child
    // dies early the read returns 0 and the test fails instead of hanging.
    ASSERT_EQ(::read(ready[0], &status, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(status, static_cast<char>(PrepareStatus::Ready));

    WorkingDirectory wd;
    EXPECT_EQ(wd.prepare(work()), PrepareStatus::Locked);
    EXPECT_EQ(wd.error_number(), EWOULDBLOCK);
    EXPECT_FALSE(wd.holds_lock());

    ::kill(holder, SIGKILL);
    int wait_status = 0;
    // Waiting for the child to be gone makes sure its descriptors are closed, and its lock with
    // them, before the next try.
    ASSERT_EQ(::waitpid(holder, &wait_status, 0), holder);
    // The same object is used again: a Locked result must leave it fit for another prepare.
    EXPECT_EQ(wd.prepare(work()), PrepareStatus::Ready) << wd.message();
    EXPECT_TRUE(wd.holds_lock());
}

// Two players start on a crashed player's directory at once. B has opened the old lock file
// when A (in B's pause) takes the directory over in one of three ways; B must then neither win
// too nor touch A's files, and A's exit must still remove the whole directory.
TEST_F(WorkdirTest, TakingOverAStaleLockIsWonByOnePlayerOnly) {
    // What A does while B stands between opening the lock file and locking it.
    enum class Meanwhile { TakesOver, ReplacesTheLockFile, PlaysAndLeaves };
    const struct {
        const char* what;
        Meanwhile meanwhile;
        PrepareStatus b;
    } cases[] = {
        {"A takes the old lock file over", Meanwhile::TakesOver, PrepareStatus::Locked},
        {"A locks a lock file of its own", Meanwhile::ReplacesTheLockFile, PrepareStatus::Locked},
        {"A plays and leaves", Meanwhile::PlaysAndLeaves, PrepareStatus::Ready},
    };
    for (const auto& c : cases) {
        fs::create_directory(work());
        write_file(work() / "lockfile.tmp", "");
        write_file(work() / "crashed.gen", "old");

        WorkingDirectory a, b;
        // The hook runs inside b.prepare, which makes the unlucky timing happen every time without
        // threads.
        b.set_before_lock_for_test([&] {
            // B still has the removed file open and could lock it without meeting A, whose lock is
            // on a new file of the same name. Getting a lock is therefore not enough; B must also
            // find that the path still leads to the file it locked.
            if (c.meanwhile == Meanwhile::ReplacesTheLockFile) fs::remove(work() / "lockfile.tmp");
            ASSERT_EQ(a.prepare(work()), PrepareStatus::Ready) << c.what;
            write_file(work() / "a.gen", "mine");
            // A's exit takes the directory away altogether, so B has to make a new one and may
            // then win it fairly.
            if (c.meanwhile == Meanwhile::PlaysAndLeaves) a.shut_down();
        });
        EXPECT_EQ(b.prepare(work()), c.b) << c.what << ": " << b.message();
        if (c.b == PrepareStatus::Locked) {
            EXPECT_EQ(b.error_number(), EWOULDBLOCK) << c.what;
            // crashed.gen was cleared by A, and a.gen shows that B did not clear the directory a
            // second time.
            EXPECT_EQ(names_in(work()), (std::set<std::string>{"a.gen", "lockfile.tmp"})) << c.what;
            a.shut_down();
        } else {
            EXPECT_EQ(names_in(work()), std::set<std::string>{"lockfile.tmp"}) << c.what;
            b.shut_down();
        }
        // Asking for the link status also catches a dangling link. The directory must be gone for
        // the next round, which creates it anew.
        EXPECT_FALSE(fs::exists(fs::symlink_status(work()))) << c.what;
    }
}

TEST_F(WorkdirTest, ShutDownRemovesEverythingItMay) {
    write_file(dir_ / "target.txt", "target");
    struct Case {
        bool with_link;
        std::set<std::string> left;
    };
    // The names that stay behind. With nothing but regular files the directory itself goes too; a
    // link or a subfolder is left alone and so keeps the directory in place.
    const Case cases[] = {{false, {}}, {true, {"link.gen", "sub"}}};
    for (const auto& c : cases) {
        WorkingDirectory wd;
        ASSERT_EQ(wd.prepare(work()), PrepareStatus::Ready) << wd.message();
        write_file(work() / "game.gen", "g");
        write_file(work() / "game.sav", "s");
        if (c.with_link) {
            fs::create_symlink(dir_ / "target.txt", work() / "link.gen");
            fs::create_directory(work() / "sub");
        }
        wd.shut_down();
        EXPECT_FALSE(wd.holds_lock());
        if (c.left.empty()) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(work())));
        } else {
            EXPECT_EQ(names_in(work()), c.left);
            // The test clears what shut_down had to leave, so that the listing at the end finds
            // only target.txt.
            fs::remove_all(work());
        }
        EXPECT_EQ(read_file(dir_ / "target.txt"), "target");
    }
    EXPECT_EQ(names_in(dir_.path()), std::set<std::string>{"target.txt"});
}

TEST_F(WorkdirTest, DeleteRegularFilesCountsWhatIsLeft) {
    fs::create_directory(work());
    write_file(work() / "a.gen", "a");
    write_file(work() / "b.gen", "b");
    fs::create_directory(work() / "sub");
    // The link points to nothing, so a check that followed it would see no file at all; it must
    // still be left in place.
    fs::create_symlink(dir_ / "nowhere", work() / "dangling");
    EXPECT_EQ(delete_regular_files(work()), 2);
    EXPECT_EQ(names_in(work()), (std::set<std::string>{"dangling", "sub"}));
    // A missing directory has nothing to delete and gives 0. A link in the directory's own place
    // is refused with -1, even though it leads to a real directory.
    EXPECT_EQ(delete_regular_files(dir_ / "missing"), 0);
    fs::create_directory_symlink(work(), dir_ / "link");
    EXPECT_EQ(delete_regular_files(dir_ / "link"), -1);
}

}  // namespace
}  // namespace vellum::data
