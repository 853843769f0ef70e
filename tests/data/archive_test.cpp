/*
 * Runs the archive unpacker on small archives built in memory and checks the files, log lines and
 * result it leaves behind. Most cases follow one path: bytes are written to "game.rpg" in a
 * temporary directory, unlump() unpacks them into "out", and the test reads back names and
 * contents. The debug log is found by its relative name, so the current directory must already be
 * the temporary one when unlump() or log_lines() runs. Plain tables cover the name matching and
 * name checking rules, and the last fixture covers how a game's short name and file prefix are
 * worked out.
 */
#include "data/archive.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/debug_log.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace vellum::data {
namespace {

namespace fs = std::filesystem;
using test::encode_archive;
using test::encode_lump_length;
using test::Lump;
using test::names_in;
using test::read_file;
using test::write_file;

// Splits the debug log of the current directory at newlines. A final newline adds no empty last
// line: "a\nb\n" gives "a" and "b", because start then equals the text's size and the loop ends. A
// last line without a newline is still returned.
std::vector<std::string> log_lines() {
    std::vector<std::string> lines;
    std::string text = read_file(kDebugLogName);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Every case gets its own directory as the current one, so the debug log is its own, and an
// "out" directory to unpack into.
class UnlumpTest : public ::testing::Test {
  protected:
    UnlumpTest() : cwd_(dir_.path()) { fs::create_directory(out()); }

    fs::path out() const { return dir_ / "out"; }
    fs::path archive() const { return dir_ / "game.rpg"; }

    // Takes raw bytes so that a test can pass archives that are cut or malformed. The result of
    // unlump() is dropped here; cases that check it call unlump() themselves.
    void unpack_bytes(const std::string& bytes, std::string_view pattern = "") {
        write_file(archive(), bytes);
        unlump(archive(), pattern, out());
    }
    void unpack(const std::vector<Lump>& lumps, std::string_view pattern = "") {
        unpack_bytes(encode_archive(lumps), pattern);
    }
    // The name must be given as it stands on disk, in lower case, even where the archive spelled
    // it in capitals.
    std::string lump(const std::string& name) const { return read_file(out() / name); }

    // Must stay declared before cwd_: members are built in this order and cwd_ is given this
    // directory's path. They are destroyed in reverse, so the directory object outlives cwd_.
    test::TempDir dir_;
    test::ScopedCwd cwd_;
};

TEST(LumpNameMatches, Table) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // An empty pattern matches any name, even the empty one, while "?" needs exactly one
    // character. "abab" against "*ab" needs a star that can grow after a first try: taking nothing
    // leaves "ab" over at the end, taking "ab" fits. The comparison here is case sensitive;
    // unlump() matches names without regard to case, as the pattern tests further down show.
    const Case cases[] = {
        {"game.gen", "", true},
        {"", "", true},
        {"game.gen", "game.gen", true},
        {"game.gen", "game.ge", false},
        {"game.ge", "game.gen", false},
        {"game.gen", "GAME.GEN", false},
        {"game.gen", "*", true},
        {"", "*", true},
        {"", "?", false},
        {"game.gen", "*.gen", true},
        {"game.gen", "*.ge", false},
        {"game.gen", "g*n", true},
        {"game.gen", "game.?en", true},
        {"game.gen", "game.??", false},
        {"game.gen", "game.???", true},
        {"game.gen", "*e*e*", true},
        {"game.gen", "*x*", false},
        {"aaab", "*a*b", true},
        {"abab", "*ab", true},
        {"abac", "*ab", false},
        {"song12.mid", "song*.mid", true},
        {"song.mid", "song?*.mid", false},
        {"archinym.lmp", "archinym.lmp", true},
        {"x", "**", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lump_name_matches(c.name, c.pattern), c.matches)
            << "name \"" << c.name << "\" pattern \"" << c.pattern << "\"";
    }
}

TEST(IsPlainLumpName, Table) {
    struct Case {
        // A std::string and not a char pointer, so that a name can carry a zero byte inside it.
        std::string name;
        bool plain;
    };
    // Dots are refused only when they are the whole name, so "..x" and "x.." pass. A colon is
    // refused in second place, where it would read as a drive letter: "c:foo" fails but "ab:c"
    // passes. The last case gives its length, 3, because a string built from the bare literal
    // would end at the zero byte and become "a".
    const Case cases[] = {
        {"game.gen", true},
        {"archinym.lmp", true},
        {"..x", true},
        {"x..", true},
        {"ab:c", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../x", false},
        {"a/b", false},
        {"a\\b", false},
        {"/etc", false},
        {"c:foo", false},
        {"c:", false},
        {"lockfile.tmp", false},
        {"delete.tmp", false},
        {"kill.tmp", false},
        {"temppage.tmp", false},
        {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_plain_lump_name(c.name), c.plain) << "name \"" << c.name << "\"";
    }
}

TEST_F(UnlumpTest, EmptyArchiveExtractsNothing) {
    unpack_bytes("");
    EXPECT_TRUE(names_in(out()).empty());
    EXPECT_FALSE(fs::exists(kDebugLogName));
}

TEST_F(UnlumpTest, MissingArchiveIsSilent) {
    unlump(dir_ / "absent.rpg", "", out());
    EXPECT_TRUE(names_in(out()).empty());
    EXPECT_FALSE(fs::exists(kDebugLogName));
}

TEST_F(UnlumpTest, NamesAreWrittenInLowerCase) {
    unpack({{"GAME.GEN", "general"}, {"Song1.MID", "tune"}});
    EXPECT_EQ(names_in(out()), (std::set<std::string>{"game.gen", "song1.mid"}));
    EXPECT_EQ(lump("game.gen"), "general");
    EXPECT_EQ(lump("song1.mid"), "tune");
}

// A name that is too long ends the unpacking and is not just skipped: "after.gen" is well formed
// but is not written, while the two lumps before the bad one stay.
TEST_F(UnlumpTest, FiftyByteNameIsAcceptedFiftyOneStops) {
    const std::string fifty(50, 'n');
    const std::string fifty_one(51, 'm');
    unpack({{"first.gen", "1"}, {fifty, "50"}, {fifty_one, "51"}, {"after.gen", "2"}});
    EXPECT_EQ(names_in(out()), (std::set<std::string>{"first.gen", fifty}));
    EXPECT_EQ(lump(fifty), "50");
    EXPECT_EQ(log_lines(), std::vector<std::string>{"corrupt lump file: lump name too long"});
}

TEST_F(UnlumpTest, LengthIsHighHalfThenLowHalf) {
    // 131073 is 0x00020001, so the high half is 2 and the low half is 1. Each half is stored low
    // byte first, which gives the bytes 02 00 01 00. A size with both halves set to different
    // values shows up any swap of halves or bytes.
    const std::string data(2 * 65536 + 1, 'd');
    // The explicit count of 4 keeps the zero bytes of the length, at which a plain literal would
    // be cut off.
    std::string bytes = std::string("big.dat") + '\0' + std::string("\x02\x00\x01\x00", 4) + data;
    bytes += encode_archive({{"next.gen", "after"}});
    unpack_bytes(bytes);
    EXPECT_EQ(lump("big.dat"), data);
    // The second lump is found only if the reader moved on by exactly 131073 bytes.
    EXPECT_EQ(lump("next.gen"), "after");
    EXPECT_EQ(encode_lump_length(2 * 65536 + 1), std::string("\x02\x00\x01\x00", 4));
}

TEST_F(UnlumpTest, LaterDuplicateWinsWithWildcards) {
    const std::vector<Lump> lumps = {
        {"game.gen", "first"}, {"other.t", "x"}, {"GAME.GEN", "second"}};
    for (const char* pattern : {"", "*.gen", "game.?en"}) {
        // Without this, a file left by the previous pattern could make a pattern that extracts
        // nothing pass.
        fs::remove(out() / "game.gen");
        unpack(lumps, pattern);
        EXPECT_EQ(lump("game.gen"), "second") << "pattern " << pattern;
    }
}

// A pattern without wildcards ends the search at its first match, so the first duplicate is kept,
// the reverse of the wildcard case above. The pattern "Archinym.lmp" also finds "ARCHINYM.LMP", so
// case is ignored on both sides.
TEST_F(UnlumpTest, ExactNameExtractsOnlyTheFirstMatch) {
    unpack({{"browse.txt", "b"},
            {"ARCHINYM.LMP", "first"},
            {"game.gen", "g"},
            {"archinym.lmp", "second"}},
           "Archinym.lmp");
    EXPECT_EQ(names_in(out()), (std::set<std::string>{"archinym.lmp"}));
    EXPECT_EQ(lump("archinym.lmp"), "first");
}

TEST_F(UnlumpTest, PatternSelectsLumps) {
    unpack({{"a.gen", "1"}, {"b.t", "2"}, {"c.GEN", "3"}}, "*.gen");
    EXPECT_EQ(names_in(out()), (std::set<std::string>{"a.gen", "c.gen"}));
}

// Contents that cross the read-ahead window, the copy buffer and the kernel copy's pieces at
// every kind of boundary come out byte for byte, and the headers after them are found.
TEST_F(UnlumpTest, RandomArchivesRoundTrip) {
    // The fixed seed makes a failing round repeat on the next run.
    std::mt19937 random(1234);
    const std::size_t sizes[] = {0, 1, 2, 69, 16376, 16382, 16383, 16384, 16390, 40000, 100000};
    for (int round = 0; round < 8; ++round) {
        std::vector<Lump> lumps;
        for (int i = 0; i < 40; ++i) {
            // About a third of the lumps take a size from the table, which clusters around 16384;
            // the rest stay below 300 bytes, so that many headers fall close together at varied
            // offsets.
            std::size_t size =
                (random() % 3 == 0) ? sizes[random() % std::size(sizes)] : random() % 300;
            std::string data(size, '\0');
            for (char& c : data) c = static_cast<char>(random());
            // The index keeps the names distinct, which the count of files below relies on. The
            // longest is "l39" with 39 letters and ".d", 44 bytes, within the limit of 50.
            std::string name = "l" + std::to_string(i) + std::string(random() % 40, 'x') + ".d";
            lumps.push_back({name, data});
        }
        // Larger than one piece of the kernel copy, at an odd offset.
        lumps.insert(lumps.begin() + round,
                     {"large.d", std::string((1 << 20) + 4099 * round, 'L')});
        fs::remove_all(out());
        fs::create_directory(out());
        unpack(lumps);
        // 40 random lumps and the large one make 41 files. A mismatch ends the test here, before
        // contents are compared.
        ASSERT_EQ(names_in(out()).size(), lumps.size());
        for (const auto& l : lumps) ASSERT_EQ(lump(l.name), l.data) << l.name;
    }
    EXPECT_FALSE(fs::exists(kDebugLogName));
}

// Where a cut archive ends decides what is written: the last byte is never part of a name, a
// name that reaches the end is dropped, and length bytes past the end read as zero.
TEST_F(UnlumpTest, CutArchives) {
    struct Case {
        std::string bytes;
        std::vector<Lump> expected;
    };
    // The four bytes after the name's zero are the length, high half first. In the case with \3
    // and "xy", three bytes are declared and two present, so one zero is added. In the five-byte
    // case the last length byte is missing and counts as zero: the length is still 3 and the data
    // is all padding. "\0x" is a zero byte followed by the letter x, since an octal escape takes
    // only octal digits.
    const Case cases[] = {
        {"a", {}},
        {"ab", {}},
        {std::string("a\0", 2), {}},
        {std::string("a\0\0\0", 4), {{"a", ""}}},
        {std::string("a\0\0\0\0\0", 6), {{"a", ""}}},
        {std::string("a\0\0\0\2\0xy", 8), {{"a", "xy"}}},
        {std::string("a\0\0\0\3\0xy", 8), {{"a", std::string("xy\0", 3)}}},
        {std::string("a\0\0\0\3", 5), {{"a", std::string(3, '\0')}}},
        {std::string("a\0\0\0\1\0xb", 8), {{"a", "x"}}},
        {std::string("a\0\0\0\1\0xbc", 9), {{"a", "x"}}},
    };
    for (const auto& c : cases) {
        // A fresh directory for each case, since the names found are compared as a whole set.
        fs::remove_all(out());
        fs::create_directory(out());
        unpack_bytes(c.bytes);
        std::set<std::string> expected_names;
        for (const auto& l : c.expected) expected_names.insert(l.name);
        EXPECT_EQ(names_in(out()), expected_names) << testing::PrintToString(c.bytes);
        for (const auto& l : c.expected) EXPECT_EQ(lump(l.name), l.data);
    }
    EXPECT_FALSE(fs::exists(kDebugLogName));
}

TEST_F(UnlumpTest, TruncatedDataIsPaddedWithZeros) {
    struct Case {
        std::uint64_t declared;
        std::size_t present;
    };
    // The limit applies to the missing bytes and not to the declared length. The first case lacks
    // 6 bytes; the other two lack exactly kMaxZeroFill, the most that is still filled in without a
    // log line.
    const Case cases[] = {{10, 4}, {kMaxZeroFill + 100, 100}, {kMaxZeroFill, 0}};
    for (const auto& c : cases) {
        std::string bytes = std::string("cut.dat") + '\0' +
                            encode_lump_length(static_cast<std::uint32_t>(c.declared)) +
                            std::string(c.present, 'p');
        unpack_bytes(bytes);
        std::string expected =
            std::string(c.present, 'p') + std::string(c.declared - c.present, '\0');
        EXPECT_EQ(lump("cut.dat"), expected) << c.declared;
    }
    EXPECT_FALSE(fs::exists(kDebugLogName));
}

TEST_F(UnlumpTest, TruncationPastTheZeroFillLimitStops) {
    // With 100 bytes present, this leaves kMaxZeroFill + 1 missing, one more than is filled in.
    const std::uint32_t declared = static_cast<std::uint32_t>(kMaxZeroFill) + 101;
    std::string bytes = encode_archive({{"first.gen", "ok"}}) + "Cut.Dat" + '\0' +
                        encode_lump_length(declared) + std::string(100, 'p');
    unpack_bytes(bytes);
    EXPECT_EQ(lump("first.gen"), "ok");
    // The bytes that were there are kept, with no padding after them. File and log line both use
    // the lower-case name.
    EXPECT_EQ(lump("cut.dat"), std::string(100, 'p'));
    EXPECT_EQ(log_lines(), std::vector<std::string>{"corrupt lump file: cut.dat"});
}

// Names that would leave the destination or clobber the directory's own files are skipped
// with one log line each; the lumps around them still arrive and nothing appears elsewhere.
TEST_F(UnlumpTest, UnsafeNamesAreSkipped) {
    struct Case {
        std::string name;
        std::string logged;
    };
    // The second text is the name as logged: in lower case, with control bytes spelled out, so
    // that \x01 becomes the four characters "\\x01" and cannot disturb the log.
    const Case cases[] = {
        {"../x", "../x"},
        {"../../escape.gen", "../../escape.gen"},
        {"a/b", "a/b"},
        {"/abs.gen", "/abs.gen"},
        {"a\\b", "a\\b"},
        {"..\\x", "..\\x"},
        {".", "."},
        {"..", ".."},
        {"", ""},
        {"c:foo", "c:foo"},
        {"C:\\foo", "c:\\foo"},
        {"lockfile.tmp", "lockfile.tmp"},
        {"DELETE.TMP", "delete.tmp"},
        {"kill.tmp", "kill.tmp"},
        {"temppage.tmp", "temppage.tmp"},
        {"\x01/\x7f", "\\x01/\\x7f"},
    };
    for (const auto& c : cases) {
        // The log is removed for each case so that the count of one line below belongs to this
        // name alone.
        fs::remove(kDebugLogName);
        fs::remove_all(out());
        // The directory "a" exists beforehand so that a write to "a/b" would have somewhere to
        // land; otherwise it could fail for want of a directory and hide that the name was let
        // through.
        fs::create_directories(out() / "a");
        unpack({{"before.gen", "1"}, {c.name, "bad data"}, {"after.gen", "2"}});
        EXPECT_EQ(names_in(out()), (std::set<std::string>{"a", "after.gen", "before.gen"}))
            << c.name;
        EXPECT_TRUE(fs::is_empty(out() / "a")) << c.name;
        EXPECT_EQ(lump("before.gen"), "1");
        EXPECT_EQ(lump("after.gen"), "2");
        // "../x" would land beside "out", so the parent directory is listed too.
        EXPECT_EQ(names_in(dir_.path()),
                  (std::set<std::string>{"out", "game.rpg", std::string(kDebugLogName)}))
            << c.name;
        auto lines = log_lines();
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find("\"" + c.logged + "\""), std::string::npos) << lines[0];
    }
}

TEST_F(UnlumpTest, PlantedLinkIsNotWrittenThrough) {
    write_file(dir_ / "target.txt", "precious");
    fs::create_symlink(dir_ / "target.txt", out() / "game.gen");
    unpack({{"game.gen", "overwritten"}, {"later.gen", "x"}});
    EXPECT_EQ(read_file(dir_ / "target.txt"), "precious");
    EXPECT_TRUE(fs::is_symlink(out() / "game.gen"));
}

TEST_F(UnlumpTest, FilesAreNotWritableByOthers) {
    unpack({{"game.gen", "g"}});
    // The keyword is needed because stat is also the name of a function.
    struct stat st {};
    ASSERT_EQ(::stat((out() / "game.gen").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // Octal 022 is the write bit for the group and the write bit for others; neither may be set,
    // whatever the remaining mode bits are.
    EXPECT_EQ(st.st_mode & 022, 0u);
}

TEST_F(UnlumpTest, ReplacesAnExistingFile) {
    // Much longer than the new content, so that old bytes left behind the three new ones would be
    // noticed.
    write_file(out() / "game.gen", std::string(1000, 'o'));
    unpack({{"game.gen", "new"}});
    EXPECT_EQ(lump("game.gen"), "new");
}

TEST_F(UnlumpTest, MissingDestinationWritesNothingAnywhere) {
    write_file(archive(), encode_archive({{"game.gen", "g"}}));
    unlump(archive(), "", dir_ / "absent");
    EXPECT_FALSE(fs::exists(dir_ / "absent"));
    EXPECT_EQ(names_in(dir_.path()), (std::set<std::string>{"out", "game.rpg"}));
}

// A write that fails (here the file size limit) stops unpacking with a log line instead of
// killing the player.
TEST_F(UnlumpTest, FailedWriteStopsWithLogLine) {
    const std::string big(20000, 'b');
    write_file(archive(),
               encode_archive({{"small.gen", "s"}, {"big.dat", big}, {"after.gen", "a"}}));
    // The file size limit holds for a whole process, so it is set in a child and the test runner
    // keeps its own. The child inherits the current directory, so its files and log land where the
    // parent looks.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // 5000 bytes leave room for "small.gen" and the log line but not for the 20000 bytes of
        // "big.dat". With the signal ignored, the write past the limit returns an error and does
        // not end the process.
        rlimit limit{5000, 5000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const UnlumpResult result = unlump(archive(), "", out());
        // The child's verdict travels in its exit status, as a failed expectation there would not
        // reach the parent. _exit() runs no destructors, so the child does not clean up the
        // directory the parent still has to inspect.
        const bool reported = result.write_error == std::errc::file_too_large &&
                              result.failed_lump == "big.dat" && result.lumps_written == 1;
        ::_exit(reported ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "child died with signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(lump("small.gen"), "s");
    EXPECT_FALSE(fs::exists(out() / "after.gen"));
    auto lines = log_lines();
    ASSERT_EQ(lines.size(), 1u);
    // rfind() from position 0 tests for a prefix; the system's wording of the error after it is
    // not compared.
    EXPECT_EQ(lines[0].rfind("failed to write lump file big.dat: ", 0), 0u) << lines[0];
}

// What the caller learns: a file that holds no member, or whose first member is already
// malformed, is no archive at all; one that is damaged further on is a game that still plays.
TEST_F(UnlumpTest, TellsAFileThatIsNoArchiveFromADamagedOne) {
    // One byte is present, so kMaxZeroFill + 8 are missing, which is beyond what padding may
    // cover.
    const std::string cut_first = std::string("a.gen") + '\0' +
                                  encode_lump_length(static_cast<std::uint32_t>(kMaxZeroFill) + 9) +
                                  "x";
    // The verdict depends on the first lump alone, and unpacking may still go on after it: with a
    // nameless first lump, "b.gen" is written and counted. "cut first" keeps 12 of 14 bytes, so
    // two data bytes are missing; they can be padded, and the file still counts as an archive.
    // "damaged later" ends in 60 bytes that are too long for a name, but by then one good lump was
    // read.
    const struct {
        const char* what;
        std::string bytes;
        const char* verdict;  // empty for an archive
        int written;
    } cases[] = {
        {"empty", "", "the file is empty", 0},
        {"text", "just some words\n", "it holds no lump", 0},
        {"long text", std::string(80, 't'), "its first lump's name is longer than 50 bytes", 0},
        {"nameless first", encode_archive({{"", "x"}, {"b.gen", "b"}}),
         "its first lump has no name", 1},
        {"path first", encode_archive({{"../b.gen", "b"}}),
         "its first lump's name is not a file name", 0},
        {"first beyond repair", cut_first, "its first lump is longer than the whole file", 0},
        {"cut first", encode_archive({{"a.gen", "aaaa"}}).substr(0, 12), "", 1},
        {"damaged later", encode_archive({{"a.gen", "a"}}) + std::string(60, 'n'), "", 1},
    };
    for (const auto& c : cases) {
        write_file(archive(), c.bytes);
        const UnlumpResult result = unlump(archive(), "", out());
        EXPECT_TRUE(result.opened) << c.what;
        EXPECT_EQ(result.not_an_archive, c.verdict) << c.what;
        EXPECT_EQ(result.lumps_written, c.written) << c.what;
        EXPECT_FALSE(result.write_error) << c.what;
    }
    // A file that is not there is told apart by opened, which is true for the unusable files
    // above.
    EXPECT_FALSE(unlump(dir_ / "absent.rpg", "", out()).opened);
}

class ShortNameTest : public ::testing::Test {
  protected:
    ShortNameTest() : cwd_(dir_.path()) {}
    test::TempDir dir_;
    test::ScopedCwd cwd_;
};

TEST_F(ShortNameTest, Table) {
    struct Case {
        const char* archinym;  // nullptr: no archinym.lmp
        const char* game_file;
        const char* expected;
        bool logged;
    };
    // The name is the first line of "archinym.lmp" in lower case, ended by a carriage return or a
    // newline. Eight characters are accepted; nine fall back to the game file's name without a log
    // line, while a name with a path separator falls back with one.
    const Case cases[] = {
        {"mygame\n", "/games/Other.rpg", "mygame", false},
        {"MyGame\r\nsecond line\n", "/games/Other.rpg", "mygame", false},
        {"abcdefgh", "/games/Other.rpg", "abcdefgh", false},
        {"abcdefghi\n", "/games/Other.rpg", "other", false},
        {"a/b\n", "/games/Other.rpg", "other", true},
        {"..\\x\n", "/games/Other.rpg", "other", true},
        {nullptr, "/games/Quest.rpg", "quest", false},
        {nullptr, "Quest.RPG", "quest", false},
        {nullptr, "x", "", false},
    };
    for (const auto& c : cases) {
        fs::remove(kDebugLogName);
        // Removed first so that the cases with nullptr do not read the file of an earlier case.
        fs::remove(dir_ / "archinym.lmp");
        if (c.archinym) write_file(dir_ / "archinym.lmp", c.archinym);
        EXPECT_EQ(resolve_short_name(dir_.path(), c.game_file), c.expected) << c.game_file;
        EXPECT_EQ(fs::exists(kDebugLogName), c.logged) << (c.archinym ? c.archinym : "none");
    }
}

TEST_F(ShortNameTest, PrefixIsInsideTheWorkingDirectory) {
    write_file(dir_ / "archinym.lmp", "mygame\n");
    // The game file's own directory, "/x", plays no part in the prefix; only its name does, and
    // only when there is no "archinym.lmp".
    EXPECT_EQ(resolve_game_prefix(dir_.path(), "/x/Quest.rpg"), (dir_ / "mygame").string());
    fs::remove(dir_ / "archinym.lmp");
    EXPECT_EQ(resolve_game_prefix(dir_.path(), "/x/Quest.rpg"), (dir_ / "quest").string());
}

}  // namespace
}  // namespace vellum::data
