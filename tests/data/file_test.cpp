/*
 * Opens, reads, writes and moves File handles on real files, then replaces whole files through
 * write_file_atomically. Each test gets its own temporary directory from the fixture, sets up
 * names there and reads results back by path rather than through the handle that wrote them.
 * Failures are compared as exact system error codes, since callers tell a missing file from a
 * refused link by them. The later tests turn to ownership of the descriptor and to names already
 * taken by folders or links.
 */
#include "data/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vellum::data {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

using Access = OpenOptions::Access;

class FileTest : public ::testing::Test {
  protected:
    test::TempDir dir;
};

// Asking for the descriptor flags changes nothing and fails once the number is closed. The system
// hands closed numbers out again, so the answer only means something while nothing else has been
// opened since.
bool descriptor_is_open(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

TEST_F(FileTest, OpensThatCannotSucceedSayWhy) {
    write_file(dir / "plain", "x");
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "plain", dir / "link");
    // Each row lets one condition fail: the directory, no_follow and exclusive rows name things
    // that do exist, so only the option can be what refuses them.
    const struct {
        const char* what;
        fs::path path;
        OpenOptions options;
        int error;
    } cases[] = {
        {"a missing file", dir / "missing", {}, ENOENT},
        {"a file in a missing directory",
         dir / "missing" / "file",
         {.access = Access::Write, .create = true},
         ENOENT},
        {"a directory where a file is written", dir / "folder", {.access = Access::Write}, EISDIR},
        {"a file where a directory is wanted", dir / "plain", {.directory = true}, ENOTDIR},
        {"a link where links are refused", dir / "link", {.no_follow = true}, ELOOP},
        {"a taken name made exclusively",
         dir / "plain",
         {.access = Access::Write, .create = true, .exclusive = true},
         EEXIST},
    };
    for (const auto& c : cases) {
        const File file = File::open(c.path, c.options);
        EXPECT_FALSE(file.is_open()) << c.what;
        // Two error codes are equal only if their category matches as well as their number, so the
        // same errno in the generic category would fail here.
        EXPECT_EQ(file.error(), std::error_code(c.error, std::system_category())) << c.what;
    }
}

TEST_F(FileTest, ADirectoryOpensForReadingButReadsAsAnError) {
    File folder = File::open_read(dir.path());
    ASSERT_TRUE(folder.is_open());
    const auto info = folder.info();
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->directory);
    EXPECT_FALSE(info->regular);

    char byte = 0;
    // Opening a folder for reading is allowed by the system; it is the read that fails. read hands
    // its error back in the Transfer, while read_all returns only an empty result and leaves the
    // reason in error().
    const Transfer read = folder.read(std::span(&byte, 1));
    EXPECT_EQ(read.bytes, 0u);
    EXPECT_EQ(read.error, std::error_code(EISDIR, std::system_category()));
    EXPECT_FALSE(folder.read_all());
    EXPECT_EQ(folder.error(), std::error_code(EISDIR, std::system_category()));
}

TEST_F(FileTest, ReadsStopShortOnlyWhereTheFileEnds) {
    write_file(dir / "six", "abcdef");
    File file = File::open_read(dir / "six");
    ASSERT_TRUE(file.is_open());
    // The offset and size of one read and the bytes it should give. At offset 2 a request for 10
    // finds four bytes left, so bytes is 4 and the rest of the buffer is not compared.
    const struct {
        std::uint64_t offset;
        std::size_t size;
        std::string expected;
    } cases[] = {
        {0, 6, "abcdef"}, {2, 10, "cdef"}, {5, 1, "f"}, {6, 4, ""}, {100, 4, ""}, {3, 0, ""},
    };
    for (const auto& c : cases) {
        std::string into(c.size, '?');
        const Transfer read = file.read_at(c.offset, std::span(into));
        // Meeting the end is no error: even offset 100 in a six-byte file gives ok() with 0 bytes.
        // Callers must look at the count to notice a short read.
        EXPECT_TRUE(read.ok()) << c.offset << "+" << c.size;
        EXPECT_EQ(into.substr(0, read.bytes), c.expected) << c.offset << "+" << c.size;
    }

    // Reading at an offset leaves the position alone; reading from it moves it.
    std::string four(4, '?');
    // This starts at "a" only if none of the read_at calls above moved the position.
    EXPECT_EQ(file.read(std::span(four)).bytes, 4u);
    EXPECT_EQ(four, "abcd");
    EXPECT_EQ(file.read(std::span(four)).bytes, 2u);
    EXPECT_EQ(four.substr(0, 2), "ef");
    ASSERT_TRUE(file.seek(1));
    // read_all begins at the current position, not at the start of the file, so after seek(1) the
    // "a" is missing. size() below still counts all six bytes.
    EXPECT_EQ(file.read_all(), "bcdef");
    EXPECT_EQ(file.size(), 6u);
}

TEST_F(FileTest, CreateEmptiesAppendAddsAndWritingAtAnOffsetKeepsTheRest) {
    const fs::path path = dir / "file";
    write_file(path, "old contents");
    {
        File out = File::create(path);
        ASSERT_TRUE(out.is_open());
        EXPECT_TRUE(out.write("new").ok());
        EXPECT_TRUE(out.close());
    }
    EXPECT_EQ(read_file(path), "new");
    {
        File out = File::append(path);
        EXPECT_EQ(out.write(" line").bytes, 5u);
    }
    EXPECT_EQ(read_file(path), "new line");
    {
        // Opening with create but without emptying must keep the eight bytes of "new line".
        // Writing at 4 gives "new LIne", writing at 10 leaves zeros at 8 and 9 and makes 12 bytes,
        // and resize(9) keeps just the first of those zeros.
        File out = File::open(path, {.access = Access::ReadWrite, .create = true});
        const std::string word = "LI";
        EXPECT_TRUE(out.write_at(4, std::span(word)).ok());
        EXPECT_TRUE(out.write_at(10, std::span(word)).ok());  // past the end: a gap of zeros
        EXPECT_EQ(out.size(), 12u);
        EXPECT_TRUE(out.resize(9));
    }
    // The length is spelled out because a plain C string would end at the zero byte and compare
    // only eight characters.
    EXPECT_EQ(read_file(path), std::string("new LIne\0", 9));
}

TEST_F(FileTest, CallsThatCannotWorkFailWithTheirReason) {
    // The system gives this same code for a descriptor that is not open and for writing to one
    // opened only for reading, so both halves of the test expect it.
    const auto bad = std::error_code(EBADF, std::system_category());
    File closed;
    char byte = 0;
    EXPECT_EQ(closed.read(std::span(&byte, 1)).error, bad);
    EXPECT_EQ(closed.write("x").error, bad);
    EXPECT_FALSE(closed.size());
    EXPECT_EQ(closed.error(), bad);
    EXPECT_FALSE(closed.seek(0));
    EXPECT_TRUE(closed.close()) << "nothing to close is no failure";

    write_file(dir / "read-only", "x");
    File reading = File::open_read(dir / "read-only");
    EXPECT_EQ(reading.write("y").error, bad);
    EXPECT_EQ(read_file(dir / "read-only"), "x");

    // A device that takes nothing is a full disk, not a write that went through.
    File full = File::create("/dev/full");
    // Skipping returns from the test at once, so this part stands last, after the checks that need
    // no special device.
    if (!full.is_open()) GTEST_SKIP() << "no /dev/full here";
    const Transfer wrote = full.write("lost");
    EXPECT_EQ(wrote.error, std::error_code(ENOSPC, std::system_category()));
    EXPECT_EQ(wrote.bytes, 0u);
}

TEST_F(FileTest, AMovedHandleClosesOnceAndOnlyItsOwnDescriptor) {
    write_file(dir / "a", "a");
    write_file(dir / "b", "b");
    File a = File::open_read(dir / "a");
    File b = File::open_read(dir / "b");
    // The numbers are noted before the moves, because a handle that was moved from no longer knows
    // its descriptor.
    const int fd_a = a.native();
    const int fd_b = b.native();

    File moved = std::move(a);
    // Looking at a after the move is intended: it must count as closed, or its destructor would
    // close a descriptor that moved now owns.
    EXPECT_FALSE(a.is_open());
    EXPECT_EQ(moved.native(), fd_a);
    moved = std::move(b);  // lets go of a's descriptor
    // Nothing is opened between the assignment and this check, so the old number cannot have been
    // reused.
    EXPECT_FALSE(descriptor_is_open(fd_a));
    EXPECT_EQ(moved.read_all(), "b");
    moved = File();
    EXPECT_FALSE(descriptor_is_open(fd_b));
}

TEST_F(FileTest, AnAtomicWriteReplacesTheFileOrLeavesItWhole) {
    const fs::path target = dir / "game.rpg";
    // The inner folder keeps taken.rpg from being empty, and a rename cannot put a file over a
    // directory. The second folder occupies the temporary name that blocked.rpg would get by
    // default.
    fs::create_directories(dir / "taken.rpg" / "inside");
    fs::create_directories(dir / "blocked.rpg.part" / "inside");
    write_file(dir / "blocked.rpg", "old");
    const struct {
        const char* what;
        fs::path path;
        AtomicWrite::Step failed;
        int error;
    } failures[] = {
        {"a target in a missing directory", dir / "missing" / "game.rpg", AtomicWrite::Step::Write,
         ENOENT},
        {"a directory in the target's place", dir / "taken.rpg", AtomicWrite::Step::Rename, EISDIR},
    };
    for (const auto& c : failures) {
        // In a missing directory the temporary file cannot even be made, so the Write step fails;
        // with a folder in the target's place the writing succeeds and only the Rename fails.
        const AtomicWrite result = write_file_atomically(c.path, "new");
        EXPECT_FALSE(result.ok()) << c.what;
        EXPECT_EQ(result.failed, c.failed) << c.what;
        EXPECT_EQ(result.error.value(), c.error) << c.what << ": " << result.error.message();
    }
    EXPECT_TRUE(fs::is_directory(dir / "taken.rpg" / "inside"));
    EXPECT_FALSE(fs::exists(dir / "taken.rpg.part")) << "the temporary file is cleaned up";
    EXPECT_FALSE(fs::exists(dir / "missing"));

    write_file(target, "an older and longer game");
    EXPECT_TRUE(write_file_atomically(target, "new", ".tmp").ok());
    EXPECT_EQ(read_file(target), "new");
    // A taken temporary name is passed over, never opened.
    EXPECT_TRUE(write_file_atomically(dir / "blocked.rpg", "new").ok());
    EXPECT_EQ(read_file(dir / "blocked.rpg"), "new");
    EXPECT_TRUE(fs::is_directory(dir / "blocked.rpg.part" / "inside"));
    // The full listing shows that no temporary file stays behind under whatever name was chosen
    // once blocked.rpg.part was taken.
    EXPECT_EQ(test::names_in(dir.path()),
              (std::set<std::string>{"game.rpg", "taken.rpg", "blocked.rpg", "blocked.rpg.part"}));
}

TEST_F(FileTest, PlantedLinksAreNeitherFollowedNorOpened) {
    write_file(dir / "precious", "keep");
    fs::create_symlink(dir / "precious", dir / "settings.ini");
    // This link sits on the very name that the write to joyset.ini below asks for with its ".tmp"
    // suffix. Opening it would write through to precious.
    fs::create_symlink(dir / "precious", dir / "joyset.ini.tmp");
    fs::create_symlink(dir / "precious", dir / "shot.bmp");

    EXPECT_TRUE(write_file_atomically(dir / "settings.ini", "a=1", ".part").ok());
    EXPECT_TRUE(write_file_atomically(dir / "joyset.ini", "b=2", ".tmp").ok());
    // Exclusive creation fails on a link whatever it points to, so the target is never reached.
    const File shot = File::create_new(dir / "shot.bmp");
    EXPECT_EQ(shot.error(), std::error_code(EEXIST, std::system_category()));

    EXPECT_EQ(read_file(dir / "precious"), "keep");
    EXPECT_FALSE(fs::is_symlink(dir / "settings.ini")) << "the link is replaced, not followed";
    EXPECT_EQ(read_file(dir / "settings.ini"), "a=1");
    EXPECT_EQ(read_file(dir / "joyset.ini"), "b=2");
    EXPECT_TRUE(fs::is_symlink(dir / "joyset.ini.tmp"));
}

}  // namespace
}  // namespace vellum::data
