#include "data/global_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace vellum::data {
namespace {

// One 11-byte entry: the length byte, then the text padded (or not cut, when longer).
std::string entry(const std::string& text, int length = -1) {
    std::string bytes(1, static_cast<char>(length < 0 ? text.size() : length));
    bytes += text;
    if (bytes.size() < 11) bytes.resize(11, '\0');
    return bytes;
}

TEST(GlobalText, EntriesAreReadByIndexAndCut) {
    test::TempDir dir;
    const auto file = dir / "game.stt";
    // Entry 2 holds a 13-character title that runs on over entry 3's bytes.
    test::write_file(file, entry("HP") + entry("Magic Pts") + entry("Whose Status?") +
                               std::string(8, '\0') + entry("") + entry("Gold"));
    struct Case {
        std::int64_t index;
        int max_length;
        std::string expected;
    };
    const Case cases[] = {
        {0, 10, "HP"},
        {1, 10, "Magic Pts"},
        {1, 5, "Magic"},
        {1, 0, ""},
        {1, -3, ""},
        {2, 20, "Whose Status?"},
        {2, 10, "Whose Stat"},
        // An empty entry is an empty text, not the default.
        {4, 10, ""},
        {5, 10, "Gold"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(global_text(file, c.index, "default", c.max_length), c.expected)
            << "index " << c.index << " max " << c.max_length;
    }
}

TEST(GlobalText, TheDefaultStandsWhereTheFileHasNoEntry) {
    test::TempDir dir;
    const auto file = dir / "game.stt";
    EXPECT_EQ(global_text(file, 104, "Whose Status?", 20), "Whose Status?");  // no file
    // 22 bytes: entry 2 would start exactly at the end.
    test::write_file(file, entry("Yes") + entry("No"));
    EXPECT_EQ(global_text(file, 2, "Level", 10), "Level");
    EXPECT_EQ(global_text(file, 3, "Level", 10), "Level");
    EXPECT_EQ(global_text(file, -1, "Level", 10), "Level");
    EXPECT_EQ(global_text(file, std::int64_t{1} << 61, "Level", 10), "Level");
    EXPECT_EQ(global_text(dir.path(), 0, "Level", 10), "Level");  // a directory is no table
}

TEST(GlobalText, AStoredLengthPastTheEndGivesWhatTheFileHas) {
    test::TempDir dir;
    const auto file = dir / "game.stt";
    test::write_file(file, entry("Exit") + std::string(1, '\xff') + "Fin");
    EXPECT_EQ(global_text(file, 1, "x", 255), "Fin");
    EXPECT_EQ(global_text(file, 1, "x", 2), "Fi");
}

}  // namespace
}  // namespace vellum::data
