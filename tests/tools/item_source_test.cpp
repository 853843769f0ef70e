// items.txt's equipment and element settings, built and read back through the player's own
// item reader.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "builder/build_error.h"
#include "builder/source_reader.h"
#include "data/item_format.h"
#include "support/game_fixture.h"
#include "support/source_tree.h"
#include "support/temp_dir.h"

namespace vellum {
namespace {

using testing::HasSubstr;

// Item text is written into a small source tree, parsed by the builder, and in the first test also
// packed, unpacked and loaded back as record words. The mistakes in the second test are thrown
// during the parse, so it goes no further. Hero order matters: ren, ada and bo are 0, 1 and 2, and
// those numbers become bit positions.
const char* const kHeroes = "[hero ren]\n[hero ada]\n[hero bo]\n";

class ItemSource : public ::testing::Test {
  protected:
    // Must stay declared before cwd, which is initialised from its path; members are destroyed in
    // reverse, so cwd goes first.
    test::TempDir dir;
    test::ScopedCwd cwd{dir.path()};

    builder::GameSource read(const std::string& items) {
        test::write_files(dir.path(), {{"src/game.txt", "short name: t\n"},
                                       {"src/maps/m.txt", "[legend]\n. 0\n[tiles]\n.\n"},
                                       {"src/heroes.txt", kHeroes},
                                       {"src/items.txt", items}});
        const auto black = test::master_colour(builder::default_master_palette(), 0);
        test::write_png(dir / "src/tilesets/t.png", 320, 200, [&](int, int) { return black; });
        return builder::read_source_tree(dir / "src");
    }
};

TEST_F(ItemSource, EquipmentAndElementsReachTheirWords) {
    const auto game = read(
        "[item cloak]\nequip: 2\nbonus defense: 3\nbonus hp: -5\nequippable by: ren bo\n"
        "weak to: 1\nstrong to: 0 2\nabsorbs: 7\n"
        "[item sword]\nequip: weapon\nequippable by: all\n");
    const auto rpg = test::write_test_game(game, dir.path());
    test::unpack_game(rpg, dir / "work");
    data::WordBuffer cloak(data::kItemRecordWords, -1);
    data::RecordTarget target;
    data::set_record_target(target, cloak, data::kItemRecordBytes);
    // Record 0 is the cloak, the first section of the text; the lump is t.itm because game.txt
    // sets the short name t.
    data::load_record(target, (dir / "work" / "t.itm").string(), 0);
    EXPECT_EQ(cloak[data::kItemEquipPlace], 3) << "place 2, stored + 1";
    EXPECT_EQ(cloak[data::kItemStatBonusBase + 4], 3);
    EXPECT_EQ(cloak[data::kItemStatBonusBase + 0], -5);
    EXPECT_EQ(cloak[data::kItemEquipBits], 1 << 0 | 1 << 2);
    // Weak, strong and absorbs take eight bits each, running on across 16-bit words: weak 1 is bit
    // 1, strong 0 and 2 are bits 8 and 10, and absorbs 7 is bit 23, which is bit 7 of the next
    // word.
    EXPECT_EQ(cloak[data::kItemBitsBase], 1 << 1 | 1 << 8 | 1 << 10);
    EXPECT_EQ(cloak[data::kItemBitsBase + 1], 1 << 7);
    // The sword is checked in the parsed source, not the packed record. The word "weapon" gives 1,
    // so it is place 0 stored + 1, and "all" sets every bit of the word.
    EXPECT_EQ(game.items[1].equip_place, 1);
    EXPECT_EQ(game.items[1].equippable_by[0], -1);
}

TEST_F(ItemSource, MistakesNameTheLine) {
    const std::pair<std::string, const char*> cases[] = {
        {"[item a]\nequip: 5\n", "items.txt:2"},
        {"[item a]\nequippable by: nobody\n", "items.txt:2"},
        {"[item a]\nweak to: 8\n", "items.txt:2"},
        {"[item a]\nbonus luck: 3\n", "items.txt:2"},
    };
    for (const auto& [text, message] : cases) {
        try {
            read(text);
            // Reached only when read returns without throwing.
            ADD_FAILURE() << "no error for " << text;
        } catch (const builder::BuildError& e) {
            EXPECT_THAT(e.what(), HasSubstr(message)) << text;
        }
    }
}

}  // namespace
}  // namespace vellum
