/*
 * Checks the name shown for a game, given the folder of its unpacked files and the path of its
 * archive. Each table row gets a fresh temporary folder, writes its raw bytes there as browse.txt
 * unless the row wants the file missing, and compares the name that comes back.
 */
#include "app/game_name.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace vellum::app {
namespace {

// The length goes in low byte first and is never checked against the text, so a record can claim
// any size: 500 becomes F4 01 and -3 becomes FD FF.
std::string browse_record(int length, const std::string& text) {
    std::string r(2, '\0');
    r[0] = static_cast<char>(length & 0xFF);
    r[1] = static_cast<char>((length >> 8) & 0xFF);
    return r + text;
}

TEST(GameName, TheBrowseTitleElseTheArchivesName) {
    const struct {
        const char* what;
        bool has_browse;
        std::string browse;
        std::string name;
    } cases[] = {
        {"no browse.txt", false, "", "quest.rpg"},
        {"a title", true, browse_record(5, "Quest and more") + std::string(40, 'x'), "Quest"},
        {"an empty title", true, browse_record(0, "Quest"), "quest.rpg"},
        {"blanks only", true, browse_record(3, "   "), "quest.rpg"},
        {"a length past the record", true, browse_record(500, std::string(60, 'A')),
         std::string(38, 'A')},
        {"a negative length", true, browse_record(-3, "Quest"), "quest.rpg"},
        {"a file cut short", true, browse_record(20, "Que"), "Que"},
        {"one byte", true, std::string(1, '\x05'), "quest.rpg"},
        {"bytes a title bar cannot show", true, browse_record(4, "A\xE9\nB"), "A??B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        if (c.has_browse) test::write_file(dir / "browse.txt", c.browse);
        EXPECT_EQ(game_name(dir.path(), "/games/quest.rpg"), c.name);
    }
}

}  // namespace
}  // namespace vellum::app
