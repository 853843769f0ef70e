/*
 * Moves fixed-size records between files and 16-bit word buffers or a byte page, then loads marked
 * block files and fills the debug log to its limit. A test describes the memory once with
 * set_record_target and passes that target to load_record or store_record with a record number,
 * which is multiplied by the record size to find the file offset. Buffers start out with a filler
 * such as 99, so words that must stay untouched can be seen. The debug log is written to the
 * current directory, which the fixture points at its temporary one.
 */
#include "data/records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/debug_log.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace vellum::data {
namespace {

using test::read_file;
using test::write_file;

// The order of the members matters: cwd and file are both built from dir, and cwd is destroyed
// before dir, so the directory is not the current one when its turn comes.
class RecordsTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::ScopedCwd cwd{dir.path()};
    std::filesystem::path file = dir / "game.dat";
};

TEST_F(RecordsTest, WordsAreSignExtendedFromLittleEndianPairs) {
    // The explicit length keeps the zero byte inside the string. The pairs read FF FF as -1, FF 7F
    // as 32767, 00 80 as -32768 and 34 12 as 0x1234; eight bytes fill four words and leave the
    // last two at 99.
    write_file(file, std::string("\xFF\xFF\xFF\x7F\x00\x80\x34\x12", 8));
    WordBuffer buffer(6, 99);
    RecordTarget target;
    set_record_target(target, buffer, 8);
    load_record(target, file, 0);
    EXPECT_EQ(buffer, (WordBuffer{-1, 32767, -32768, 0x1234, 99, 99}));
}

TEST_F(RecordsTest, OddRecordSizeEndsInALoneLowByte) {
    write_file(file, std::string("\x01\x02\xF3\x04\x05\x06", 6));
    WordBuffer buffer(3, 99);
    RecordTarget target;
    set_record_target(target, buffer, 3);
    load_record(target, file, 1);  // bytes 3..5
    EXPECT_EQ(buffer, (WordBuffer{0x0504, 0x06, 99}));
    load_record(target, file, 0);
    EXPECT_EQ(buffer, (WordBuffer{0x0201, 0xF3, 99}));  // byte 2 alone: 0 to 255, not negative
}

TEST_F(RecordsTest, BytesPastTheEndReadAsZeroAndMissingFilesChangeNothing) {
    write_file(file, std::string("\x01\x00\x02", 3));
    WordBuffer buffer(4, 7);
    RecordTarget target;
    set_record_target(target, buffer, 8);
    load_record(target, file, 0);
    // The file ends after three bytes: 01 00 gives 1, 02 with a missing high byte gives 2, and the
    // two words wholly past the end are set to 0 rather than left at 7.
    EXPECT_EQ(buffer, (WordBuffer{1, 2, 0, 0}));

    buffer.assign(4, 7);
    load_record(target, dir / "missing.dat", 0);
    load_record(target, file, -1);
    EXPECT_EQ(buffer, (WordBuffer{7, 7, 7, 7}));
}

TEST_F(RecordsTest, ARecordLargerThanTheBufferFillsOnlyTheBuffer) {
    write_file(file, test::encode_words({1, 2, 3, 4, 5, 6}));
    WordBuffer buffer(2, 0);
    RecordTarget target;
    set_record_target(target, std::span(buffer), 12);
    load_record(target, file, 0);
    EXPECT_EQ(buffer, (WordBuffer{1, 2}));
}

TEST_F(RecordsTest, StoreWritesLowSixteenBitsAndPadsEarlierRecordsWithZeros) {
    // 65537 is 0x10001, so only its low half, 1, reaches the file, and it comes back as 1 below.
    WordBuffer buffer{-1, 65537, 0x1234};
    RecordTarget target;
    set_record_target(target, buffer, 6);
    // Record 2 of six bytes starts at offset 12, so the new file needs twelve zero bytes in front.
    store_record(target, file, 2);
    EXPECT_EQ(read_file(file), std::string(12, '\0') + std::string("\xFF\xFF\x01\x00\x34\x12", 6));

    // Storing an earlier record keeps the later one: the file is never truncated.
    buffer = {5, 6, 7};
    store_record(target, file, 0);
    const std::string bytes = read_file(file);
    ASSERT_EQ(bytes.size(), 18u);
    EXPECT_EQ(bytes.substr(0, 6), test::encode_words({5, 6, 7}));
    EXPECT_EQ(bytes.substr(12), std::string("\xFF\xFF\x01\x00\x34\x12", 6));

    WordBuffer back(3, 0);
    set_record_target(target, back, 6);
    load_record(target, file, 2);
    EXPECT_EQ(back, (WordBuffer{-1, 1, 0x1234}));
}

TEST_F(RecordsTest, PageTargetsCopyBytesFromTheRowAndStayInsideThePage) {
    // The page is 200 rows of 320 bytes.
    std::vector<std::uint8_t> page(64000, 0);
    std::string record(640, '\0');
    // The pattern repeats every 251 bytes, not every 320, so a byte taken from the wrong row would
    // show: offset 5 holds 5, but offset 325 holds 74.
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>(i % 251);
    write_file(file, record);

    RecordTarget target;
    set_record_target(target, {}, 640, 0, page);
    // Row 199 starts at byte 63680, which leaves room for 320 of the record's 640 bytes; the other
    // half is dropped.
    load_record(target, file, 0, 199);  // only the last row fits
    EXPECT_EQ(page[199 * 320], 0);
    EXPECT_EQ(page[199 * 320 + 5], 5);
    EXPECT_EQ(page[63999], 319 % 251);
    EXPECT_EQ(page[198 * 320 + 5], 0);

    load_record(target, file, 0, 200);  // no row at all
    load_record(target, file, 0, -1);
    store_record(target, dir / "out.dat", 0, 199);
    // Storing is cut in the same way: the file gets the 320 bytes the page has, with no padding to
    // 640.
    EXPECT_EQ(read_file(dir / "out.dat").size(), 320u);
}

TEST_F(RecordsTest, BlockFileCopiesWhatBothTheBlockAndTheBufferHold) {
    std::vector<std::string> reports;
    // The message is copied into a string, since the view need not outlive the call.
    auto report = [&](std::string_view m) { reports.emplace_back(m); };

    write_file(file, test::encode_block_file({1, -2, 3, 4}));
    WordBuffer small(2, 0);
    load_block_file(file, small, "gone", report);
    EXPECT_EQ(small, (WordBuffer{1, -2}));

    WordBuffer large(6, 9);
    load_block_file(file, large, "gone", report);
    EXPECT_EQ(large, (WordBuffer{1, -2, 3, 4, 9, 9}));
    EXPECT_TRUE(reports.empty());
}

TEST_F(RecordsTest, BlockFileLengthRoundsHalvesToEven) {
    // A byte length of 3 is 1.5 words, rounded to 2; of 5, 2.5 words rounded to 2 as well.
    const struct {
        // The byte length from the header. 7 is 3.5 words and rounds to 4, of which the buffer
        // takes 3; zero and negative lengths copy nothing.
        int length;
        WordBuffer expected;
    } cases[] = {{3, {1, 2, 9}}, {5, {1, 2, 9}}, {7, {1, 2, 3}}, {-4, {9, 9, 9}}, {0, {9, 9, 9}}};
    for (const auto& c : cases) {
        // A block file is a marker byte, three header words with the byte length in the third, and
        // then the data words.
        std::string bytes =
            "\xFD" + test::encode_words({0, 0, c.length}) + test::encode_words({1, 2, 3, 4});
        write_file(file, bytes);
        WordBuffer buffer(3, 9);
        load_block_file(file, buffer, "m", [](std::string_view) {});
        EXPECT_EQ(buffer, c.expected) << "length " << c.length;
    }
}

TEST_F(RecordsTest, BlockFileReportsMissingAndBadMarkers) {
    std::vector<std::string> reports;
    auto report = [&](std::string_view m) { reports.emplace_back(m); };
    WordBuffer buffer(2, 9);
    load_block_file(dir / "none.gen", buffer, "general data missing", report);
    EXPECT_EQ(buffer, (WordBuffer{9, 9}));

    // A wrong marker is reported, and the data is still read as if it were right.
    std::string bytes = test::encode_block_file({5, 6});
    bytes[0] = 'X';
    write_file(file, bytes);
    load_block_file(file, buffer, "bad marker", report);
    EXPECT_EQ(buffer, (WordBuffer{5, 6}));
    EXPECT_EQ(reports, (std::vector<std::string>{"general data missing", "bad marker"}));
}

TEST_F(RecordsTest, DefaultReportGoesToTheDebugLog) {
    WordBuffer buffer(1, 0);
    load_block_file(dir / "none.fnt", buffer, "font missing from x");
    load_block_file(dir / "none.fnt", buffer, "font missing from x");
    EXPECT_EQ(read_file(dir / kDebugLogName), "font missing from x\nfont missing from x\n");
}

// A game that logs in a loop cannot fill the disk: near the limit one last line says the log is
// full, and nothing is written after it. The file is never cut short.
TEST_F(RecordsTest, DebugLogStopsAtItsLimitWithOneLastLine) {
    debug_log("first");
    // Growing the file by resizing brings it within 100 bytes of the limit without logging that
    // much.
    std::filesystem::resize_file(kDebugLogName, kDebugLogLimitBytes - 100);
    debug_log("still room");
    const auto before = std::filesystem::file_size(kDebugLogName);
    // Ten characters and the newline make 11.
    EXPECT_EQ(before, kDebugLogLimitBytes - 100 + 11);
    // With 89 bytes left, 201 do not fit, so the closing line is written in place of this message,
    // not after a part of it.
    debug_log(std::string(200, 'x'));
    const auto full = std::filesystem::file_size(kDebugLogName);
    EXPECT_EQ(full, before + kDebugLogFullLine.size() + 1);
    debug_log("dropped");
    EXPECT_EQ(std::filesystem::file_size(kDebugLogName), full);
    EXPECT_EQ(read_file(kDebugLogName).substr(0, 6), "first\n") << "nothing was truncated";
}

}  // namespace
}  // namespace vellum::data
