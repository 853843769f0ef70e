/*
 * Checks how the bag stores its stacks, how the text of a slot follows its content, and how tags
 * follow what is held and worn. The tests build a small game on disk, load it through Bag and
 * write raw slots straight into the inventory, so that they can set up states that adding items
 * would not produce. They then call one inventory function and compare entries, texts, gold, tags
 * or the debug log. A slot's number and its text are stored apart, so many checks look at both.
 * The tag table must be loaded before tags are updated.
 */
#include "inventory/inventory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/bits.h"
#include "game/game.h"
#include "support/game_fixture.h"
#include "support/loaded_game.h"
#include "support/temp_dir.h"

namespace vellum::inventory {
namespace {

// Item ids (number + 1) of the test game's items.
constexpr int kPotion = 1;
constexpr int kEther = 2;
constexpr int kLongName = 3;
constexpr int kWideCode = 4;
constexpr int kBadTags = 5;
constexpr int kRing = 6;
constexpr int kMail = 7;
constexpr int kMissing = 200;  // past the end of the ".itm" lump

const std::string kBlank(kEntryNameLength, ' ');
const std::string kSeparator = "\x01";

// The words replace raw words of the finished item record, which lets a test store values that the
// name and tags alone would not give.
builder::Item item(const std::string& name, std::array<std::int32_t, 4> tags = {},
                   builder::WordOverrides words = {}) {
    builder::Item out;
    out.name = name;
    out.tags = tags;
    out.words = std::move(words);
    return out;
}

// The order of the items fixes their ids: the first is id 1, and so on, matching the constants
// above. The starting gold is a number that no other step leaves behind.
builder::GameSource bag_source() {
    builder::GameSource source;
    source.general.starting_gold = 345;
    source.general.start_x = 3;
    source.general.start_y = 5;
    source.items = {
        item("Potion", {10, 11, 12, 13}),
        item("Ether"),
        // The record claims more than the eight characters a name may have.
        item("Longswor", {}, {{0, 12}}),
        item("QAx", {}, {{1, 300}}),
        item("Junk", {0, 1, 2048, -5}),
        item("Ring", {20, 21, 22, 23}),
        item("Mail", {30, 31, 32, 33}),
    };
    return source;
}

struct Bag {
    test::TempDir dir;
    std::unique_ptr<test::LoadedGame> loaded;
    // Refers into the loaded game, so it must stay declared after it.
    game::Game& game;

    explicit Bag(const builder::GameSource& source = bag_source())
        : loaded(test::load_game(test::write_test_game(source, dir.path()))), game(loaded->game) {
        // Tests start from an empty bag with its command captions in place.
        reset_inventory(game);
    }

    // Writes the slot directly, past the stacking rules: three potions are 3 * 256 + 1 = 769. The
    // text does not follow by itself, so it is rebuilt here; a test that writes through entry
    // alone leaves the old text.
    void put(int slot, int id, int count) {
        entry(game.inventory, slot) = count * 256 + id;
        rebuild_name(game, slot);
    }
    int count(int slot) const { return slot_count(entry(game.inventory, slot)); }
    int id(int slot) const { return slot_item_id(entry(game.inventory, slot)); }
    const std::string& name(int slot) const { return entry_name(game.inventory, slot); }
    // The log is read anew from the loaded game's own directory, so calls before and after a step
    // can be compared.
    std::string log() const { return test::read_file(loaded->dir.path() / "g_debug.txt"); }
    std::size_t log_lines() const {
        const std::string text = log();
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
};

// Eight characters of name, one separator and two of count make the eleven of a slot's text.
std::string item_text(const std::string& name8, const std::string& count2) {
    return name8 + kSeparator + count2;
}

TEST(InventoryNames, NameIsCutOrPaddedToEightThenSeparatorAndTwoCountCharacters) {
    Bag bag;
    struct Case {
        int id;
        int count;
        std::string expected;
    };
    // The cases include a name whose record claims 12 characters but is cut to 8, and one whose
    // first character code, 300, does not fit a byte and is dropped. An id past the items keeps
    // its count beside a blank name, while id 0 or count 0 blanks the whole text.
    const Case cases[] = {
        {kPotion, 1, item_text("Potion  ", " 1")},
        {kPotion, 9, item_text("Potion  ", " 9")},
        {kPotion, 10, item_text("Potion  ", "10")},
        {kPotion, 99, item_text("Potion  ", "99")},
        {kLongName, 5, item_text("Longswor", " 5")},
        {kWideCode, 2, item_text("Ax      ", " 2")},
        {kMissing, 3, item_text("        ", " 3")},
        {kPotion, 0, kBlank},
        {0, 4, kBlank},
    };
    for (const Case& c : cases) {
        // The same slot is used again for every case, so leftovers of a longer text would show.
        bag.put(7, c.id, c.count);
        EXPECT_EQ(bag.name(7), c.expected) << "id " << c.id << " count " << c.count;
        EXPECT_EQ(bag.name(7).size(), static_cast<std::size_t>(kEntryNameLength));
    }
}

TEST(ResetInventory, CommandsGetTheirCaptionsAndTheBagEmptiesAndTheGoldStarts) {
    struct Case {
        std::map<int, std::string> texts;
        std::string done, autosort, trash;
    };
    // Captions come from global texts 35, 36 and 37, and a game without them gets the English
    // ones. Either way they are padded to the full eleven characters.
    const Case cases[] = {
        {{}, "DONE       ", "AUTOSORT   ", "TRASH      "},
        {{{35, "Fertig"}, {36, "Sortieren!"}, {37, "Weg"}},
         "Fertig     ",
         "Sortieren! ",
         "Weg        "},
    };
    for (const Case& c : cases) {
        builder::GameSource source = bag_source();
        source.global_texts = c.texts;
        Bag bag(source);
        // The first and the last slot are filled and the gold is changed, so the reset has
        // something to undo at both ends.
        bag.put(0, kPotion, 4);
        bag.put(199, kEther, 1);
        bag.game.party.gold = 7;

        reset_inventory(bag.game);

        EXPECT_EQ(bag.name(-3), c.done);
        EXPECT_EQ(bag.name(-2), c.autosort);
        EXPECT_EQ(bag.name(-1), c.trash);
        // The three commands sit at indices -3 to -1, before the real slots, and their entry is 1
        // so that they do not count as empty.
        for (int e = -3; e < 0; ++e) EXPECT_EQ(entry(bag.game.inventory, e), 1);
        for (int slot = 0; slot < kSlots; ++slot) {
            ASSERT_EQ(entry(bag.game.inventory, slot), 0) << slot;
            ASSERT_EQ(bag.name(slot), kBlank) << slot;
        }
        EXPECT_EQ(bag.game.party.gold, 345);
    }
}

TEST(AddItem, AHundredthPotionStartsANewStackInTheFirstEmptySlot) {
    Bag bag;
    bag.put(0, kPotion, 99);
    bag.put(1, kEther, 1);

    // Slot 0 is full at 99 and slot 1 holds ether, so slot 2 is the first one free.
    ASSERT_TRUE(add_item(bag.game, kPotion));
    EXPECT_EQ(bag.count(0), 99);
    EXPECT_EQ(bag.id(2), kPotion);
    EXPECT_EQ(bag.count(2), 1);
    EXPECT_EQ(bag.name(2), item_text("Potion  ", " 1"));

    // The new stack is the first one below 99 now, and a free slot before it stays free.
    bag.put(1, 0, 0);
    ASSERT_TRUE(add_item(bag.game, kPotion));
    EXPECT_EQ(bag.count(2), 2);
    EXPECT_EQ(bag.name(2), item_text("Potion  ", " 2"));
    EXPECT_EQ(entry(bag.game.inventory, 1), 0);
}

TEST(AddItem, TheLastTwoSlotsTakeNewStacksButNeverMergeAndAFullBagIsLeftAlone) {
    Bag bag;
    // Slots below kMergeSlots are filled with ether, which leaves just 198 and 199 for potions.
    for (int slot = 0; slot < kMergeSlots; ++slot) bag.put(slot, kEther, 1);
    bag.put(198, kPotion, 5);

    ASSERT_TRUE(add_item(bag.game, kPotion));
    // The five potions in slot 198 have room for more, but that slot is outside the range searched
    // for stacks to grow, so the new potion goes to 199.
    EXPECT_EQ(bag.count(198), 5);
    EXPECT_EQ(bag.id(199), kPotion);
    EXPECT_EQ(bag.count(199), 1);

    // Potions now lie in slots 198 and 199 alone, neither of which may grow, and no slot is free.
    const Inventory before = bag.game.inventory;
    EXPECT_FALSE(add_item(bag.game, kPotion));
    EXPECT_EQ(bag.game.inventory.entries, before.entries);
    EXPECT_EQ(bag.game.inventory.names, before.names);

    // Full means no free slot and no stack to grow: ether still finds one.
    ASSERT_TRUE(add_item(bag.game, kEther));
    EXPECT_EQ(bag.count(0), 2);
}

TEST(AddItem, IdsASlotCannotHoldAreRefusedAndLogged) {
    Bag bag;
    bag.put(3, kPotion, 2);
    const Inventory before = bag.game.inventory;
    const std::size_t log_lines = bag.log_lines();
    // The id has to fit in the low byte of a slot and 0 means empty, so 0, the first id past the
    // range and a negative one are refused.
    for (const int id : {0, kItemIds, -1}) {
        EXPECT_FALSE(add_item(bag.game, id)) << id;
        EXPECT_FALSE(remove_item(bag.game, id)) << id;
    }
    EXPECT_EQ(bag.game.inventory.entries, before.entries);
    EXPECT_EQ(bag.game.inventory.names, before.names);
    // Six calls give three new lines, so only one of the two calls for each id writes to the log.
    EXPECT_EQ(bag.log_lines(), log_lines + 3) << bag.log();
}

TEST(RemoveItem, TakesFromTheFirstSlotHoldingTheItemAndEmptiesItAtZero) {
    Bag bag;
    bag.put(2, kPotion, 1);
    bag.put(5, kPotion, 3);
    bag.put(199, kEther, 1);

    // Slot 2 comes before slot 5, so it loses its single potion although the other stack is
    // larger.
    ASSERT_TRUE(remove_item(bag.game, kPotion));
    EXPECT_EQ(entry(bag.game.inventory, 2), 0);
    EXPECT_EQ(bag.name(2), kBlank);
    EXPECT_EQ(bag.count(5), 3);

    ASSERT_TRUE(remove_item(bag.game, kPotion));
    EXPECT_EQ(bag.count(5), 2);
    EXPECT_EQ(bag.name(5), item_text("Potion  ", " 2"));

    // Removing looks through the last two slots as well, although adding does not grow stacks
    // there.
    ASSERT_TRUE(remove_item(bag.game, kEther));
    EXPECT_EQ(entry(bag.game.inventory, 199), 0);
    EXPECT_EQ(bag.name(199), kBlank);
    // The ether has just run out and no ring was ever put in, so both calls find nothing and
    // report it.
    EXPECT_FALSE(remove_item(bag.game, kEther));
    EXPECT_FALSE(remove_item(bag.game, kRing));
}

TEST(UseUpSlot, LowersTheCountAndReportsWhenTheSlotEmpties) {
    struct Case {
        int slot;
        int count_before;  // of potions; 0 an empty slot
        bool emptied;
        std::string name_after;
    };
    // True is returned only when this call took the last item. A slot that was empty before gives
    // false and stays blank. Going from 10 to 9 also checks that the count is padded again to two
    // characters.
    const Case cases[] = {
        {0, 3, false, item_text("Potion  ", " 2")},
        {0, 10, false, item_text("Potion  ", " 9")},
        {0, 1, true, kBlank},
        {199, 1, true, kBlank},
        {4, 0, false, kBlank},
    };
    for (const Case& c : cases) {
        Bag bag;
        bag.put(c.slot, c.count_before > 0 ? kPotion : 0, c.count_before);
        EXPECT_EQ(use_up_slot(bag.game, c.slot), c.emptied) << c.slot << " " << c.count_before;
        EXPECT_EQ(bag.count(c.slot), c.emptied ? 0 : std::max(c.count_before - 1, 0));
        EXPECT_EQ(bag.name(c.slot), c.name_after);
    }

    Bag bag;
    bag.put(0, kPotion, 1);
    const Inventory before = bag.game.inventory;
    // Indices -3 and -1 are commands whose entry is 1; taking them for slots would use them up
    // like a single item.
    for (const int slot : {-3, -1, 200, 100000}) EXPECT_FALSE(use_up_slot(bag.game, slot)) << slot;
    EXPECT_EQ(bag.game.inventory.entries, before.entries);
    EXPECT_EQ(bag.game.inventory.names, before.names);
}

TEST(UpdateItemTags, TagsFollowTheBagAndWhatTheReserveAndTheActivePartyWear) {
    struct Worn {
        int party_slot;
        int place;
        int id;
    };
    // An item's four tags mean, in order: held or worn, in the bag, worn by anyone, worn in the
    // active party. Mail in the bag gives 30 and 31, worn in reserve slot 40 gives 30 and 32, and
    // worn in active slot 3 gives 30, 32 and 33. A slot needs both an id and a count to hold
    // something, so 5 * 256 and a bare potion id turn nothing on.
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::int32_t>> bag;  // slot, raw value
        std::vector<Worn> worn;
        std::set<int> on;  // of the table's tags 10..13, 20..23, 30..33
    };
    const Case cases[] = {
        {"nothing held", {}, {}, {}},
        {"potion in the last slot", {{199, 256 + kPotion}}, {}, {10, 11}},
        {"ring in slot 198, mail in slot 0",
         {{198, 2 * 256 + kRing}, {0, 256 + kMail}},
         {},
         {20, 21, 30, 31}},
        {"mail worn in the reserve", {}, {{40, 4, kMail}}, {30, 32}},
        {"mail worn in the active party", {}, {{3, 1, kMail}}, {30, 32, 33}},
        {"ring held and worn", {{5, 256 + kRing}}, {{0, 0, kRing}}, {20, 21, 22, 23}},
        {"ids no slot can hold",
         {{6, 5 * 256}, {7, kPotion}},
         {{0, 0, 0}, {0, 1, -1}, {1, 2, kItemIds}, {2, 3, 300}, {4, 0, -256}},
         {}},
        {"junk with tags 0, 1, 2048 and -5", {{0, 256 + kBadTags}}, {{0, 0, kBadTags}}, {}},
    };
    const int table_tags[] = {10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33};

    for (const Case& c : cases) {
        Bag bag;
        // Has to come before the item records are deleted, since it is the step that reads them.
        load_item_tag_table(bag.game);
        // The table is all that counts from here on: the walkabout calls this far too often to
        // read records each time.
        std::filesystem::remove(bag.game.game_prefix + ".itm");
        for (const auto& [slot, value] : c.bag) entry(bag.game.inventory, slot) = value;
        for (const Worn& w : c.worn) bag.game.party.equipment[w.party_slot][w.place] = w.id;
        // Every tag on before: only the table's tags may change, whether they end on or off.
        bag.game.tags.fill(0xFFFF);
        const std::string log_before = bag.log();

        update_item_tags(bag.game);

        // The tag check gives -1 for a tag that is on and 0 for one that is off.
        for (const int tag : table_tags) {
            EXPECT_EQ(data::check_tag(bag.game.tags, tag, 0), c.on.contains(tag) ? -1 : 0)
                << c.what << ": tag " << tag;
        }
        // These tags lie around the table's own and at both ends of the set. They must stay on,
        // which also shows that an item's tags 0 and 1 are skipped and not cleared.
        for (const int tag : {0, 1, 2, 9, 14, 19, 24, 34, 2047}) {
            EXPECT_EQ(data::read_bit(bag.game.tags, 0, tag), 1) << c.what << ": tag " << tag;
        }
        // Odd ids and tags are passed over without a message, so the log must be the same as
        // before the update.
        EXPECT_EQ(bag.log(), log_before) << c.what;
    }
}

}  // namespace
}  // namespace vellum::inventory
