/*
 * Keeps the bag as packed integers, item id in the low byte and count above it, beside a parallel
 * array of display texts. Adding or removing an item changes the packed value first and then
 * rebuilds that slot's text from it, so the two stay in step. Names and tag numbers come from item
 * records; load_item_tag_table has to fill the tag table before update_item_tags can turn the bag
 * and the worn equipment into tag bits.
 */
#include "inventory/inventory.h"

#include <filesystem>
#include <string>

#include "data/bits.h"
#include "data/debug_log.h"
#include "data/general_data.h"
#include "data/global_text.h"
#include "data/records.h"
#include "game/game.h"
#include "party/party.h"

namespace vellum::inventory {
namespace {

constexpr char kSeparatorGlyph = '\x01';
constexpr int kCaptionLength = 10;
constexpr int kFirstItemTagWord = kItemTagHave;
// Tags 0 and 1 are the conditions "default" and "never": an item naming them holds nothing.
constexpr int kLowestItemTag = 2;

// A fixed row listed before the slots: its negative entry number, the index of its caption in the
// game's text file, and the caption passed along as the default.
struct Command {
    int entry;
    int text_index;
    const char* default_caption;
};
constexpr Command kCommands[] = {
    {-3, 35, "DONE"},
    {-2, 36, "AUTOSORT"},
    {-1, 37, "TRASH"},
};

// entry_name hands out a reference to this for entries out of range, so it has to outlive the
// call.
const std::string kBlankName(kEntryNameLength, ' ');

// Entry -3 is index 0 and slot 0 is index 3. Anything below -3 wraps to a huge index, so unchecked
// numbers must go through at().
std::size_t index_of(int e) {
    return static_cast<std::size_t>(e - kFirstEntry);
}

bool valid_slot(int slot) {
    return slot >= 0 && slot < kSlots;
}

// An id has to fit the low byte of a slot: 0 would read as empty and 256 would carry into the
// count.
bool storable_id(std::int64_t id) {
    return id >= 1 && id < kItemIds;
}

// A slot whose count is below 1 (only damaged saves or scripts make one) holds nothing, so it is
// free for a new stack and never merged into.
bool holds_item(std::int32_t value) {
    return slot_item_id(value) != 0 && slot_count(value) > 0;
}

// Also cuts a longer text, so the result has exactly the given length.
std::string padded(std::string text, std::size_t length) {
    text.resize(length, ' ');
    return text;
}

// The last two characters of the count, blank-filled on the left. Counts above 99 exist only in
// damaged data; they keep the name at its 11 characters.
std::string count_text(std::int32_t count) {
    // 7 gives " 7", 12 gives "12" and 120 gives "20".
    const std::string digits = std::to_string(count);
    if (digits.size() >= 2) return digits.substr(digits.size() - 2);
    return " " + digits;
}

void set_tag(game::Game& game, std::int32_t tag, int value) {
    // The numbers come from item records; ones that name no tag are skipped without a log line,
    // since this runs after every text box.
    if (tag < kLowestItemTag || tag >= data::kTagCount) return;
    data::set_bit(game.tags, 0, tag, value);
}

void set_item_tag(game::Game& game, int id, ItemWord word) {
    if (!storable_id(id)) return;
    // Rows are by item number, one less than the id; columns count from the first tag word.
    const auto& tags = game.inventory.item_tags[static_cast<std::size_t>(id - 1)];
    set_tag(game, tags[static_cast<std::size_t>(word - kFirstItemTagWord)], 1);
}

}  // namespace

data::WordBuffer load_item_record(game::Game& game, std::int64_t item_number) {
    data::WordBuffer record(static_cast<std::size_t>(kItemRecordWords), 0);
    // A target of our own: the game's stays whatever its last user set it to.
    data::RecordTarget target;
    data::set_record_target(target, record, kItemRecordWords * 2);
    data::load_record(target, game.game_prefix + ".itm", item_number);
    return record;
}

std::int32_t& entry(Inventory& inventory, int e) {
    return inventory.entries.at(index_of(e));
}

std::int32_t entry(const Inventory& inventory, int e) {
    if (e < kFirstEntry || e >= kSlots) return 0;
    return inventory.entries[index_of(e)];
}

const std::string& entry_name(const Inventory& inventory, int e) {
    if (e < kFirstEntry || e >= kSlots) return kBlankName;
    return inventory.names[index_of(e)];
}

std::string item_name(game::Game& game, int item_number) {
    if (item_number < 0) return {};
    const data::WordBuffer record = load_item_record(game, item_number);
    return party::character_text(record, kItemNameLengthWord, kItemNameLength);
}

// Has to run after the slot's value is stored, since it reads it back. "Potion" with a count of 5
// becomes "Potion", two blanks, the separator, then " 5".
void rebuild_name(game::Game& game, int slot) {
    if (!valid_slot(slot)) return;
    const std::int32_t value = game.inventory.entries[index_of(slot)];
    std::string& name = game.inventory.names[index_of(slot)];
    if (!holds_item(value)) {
        name = kBlankName;
        return;
    }
    name = padded(item_name(game, slot_item_id(value) - 1), kItemNameLength) + kSeparatorGlyph +
           count_text(slot_count(value));
}

bool add_item(game::Game& game, int id) {
    if (!storable_id(id)) {
        data::debug_log("add_item: item id " + std::to_string(id) + " cannot be held in a slot");
        return false;
    }
    auto& entries = game.inventory.entries;
    int target = -1;
    // The slots from kMergeSlots on are left out here but not in the search for a free slot below,
    // so a stack lying there does not grow and the same item can start another one.
    for (int slot = 0; slot < kMergeSlots && target < 0; ++slot) {
        const std::int32_t value = entries[index_of(slot)];
        if (holds_item(value) && slot_item_id(value) == id && slot_count(value) < kMaxStack) {
            target = slot;
        }
    }
    if (target >= 0) {
        // The count starts at bit 8, so 256 is one more item: id 5 with count 3 is 773, and 1029
        // is the same id with count 4.
        entries[index_of(target)] += 256;
    } else {
        for (int slot = 0; slot < kSlots && target < 0; ++slot) {
            if (!holds_item(entries[index_of(slot)])) target = slot;
        }
        if (target < 0) return false;
        // The whole value is replaced, so a leftover id or count in a damaged slot does not
        // survive.
        entries[index_of(target)] = 256 + id;
    }
    rebuild_name(game, target);
    return true;
}

bool remove_item(game::Game& game, int id) {
    if (!storable_id(id)) return false;
    auto& entries = game.inventory.entries;
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::int32_t value = entries[index_of(slot)];
        if (!holds_item(value) || slot_item_id(value) != id) continue;
        const std::int32_t count = slot_count(value) - 1;
        // The last item clears the id as well, which frees the slot. Later slots do not move up,
        // so a gap stays.
        entries[index_of(slot)] = count > 0 ? count * 256 + id : 0;
        rebuild_name(game, slot);
        return true;
    }
    return false;
}

// Works on the given slot rather than on an id, so other stacks of the same item are untouched.
bool use_up_slot(game::Game& game, int slot) {
    if (!valid_slot(slot)) return false;
    std::int32_t& value = game.inventory.entries[index_of(slot)];
    if (!holds_item(value)) return false;
    const std::int32_t count = slot_count(value) - 1;
    // The id is still read from the old value here. With id 5, 773 becomes 517, and 261 becomes 0.
    value = count > 0 ? count * 256 + slot_item_id(value) : 0;
    rebuild_name(game, slot);
    return count <= 0;
}

void load_item_tag_table(game::Game& game) {
    // The loop runs over item numbers, so the last row belongs to id 256, which no slot can hold:
    // its tags are cleared by update_item_tags but not set.
    for (int item = 0; item < kItemIds; ++item) {
        const data::WordBuffer record = load_item_record(game, item);
        auto& tags = game.inventory.item_tags[static_cast<std::size_t>(item)];
        for (std::size_t t = 0; t < tags.size(); ++t) tags[t] = record[kFirstItemTagWord + t];
    }
}

// Clearing comes first, in a pass of its own, because items may share a tag: done item by item,
// one that is not held could switch off the tag of one that is.
void update_item_tags(game::Game& game) {
    for (const auto& tags : game.inventory.item_tags) {
        for (const std::int32_t tag : tags) set_tag(game, tag, 0);
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::int32_t value = game.inventory.entries[index_of(slot)];
        if (!holds_item(value)) continue;
        set_item_tag(game, slot_item_id(value), kItemTagHave);
        set_item_tag(game, slot_item_id(value), kItemTagInBag);
    }
    const auto& equipment = game.party.equipment;
    for (std::size_t party_slot = 0; party_slot < equipment.size(); ++party_slot) {
        for (const std::int32_t id : equipment[party_slot]) {
            set_item_tag(game, id, kItemTagHave);
            set_item_tag(game, id, kItemTagEquipped);
            // Heroes beyond the active slots still count as having and wearing their items; just
            // the active tag is withheld.
            if (party_slot < static_cast<std::size_t>(party::kActiveSlots)) {
                set_item_tag(game, id, kItemTagEquippedActive);
            }
        }
    }
}

// Tag bits keep their state until update_item_tags next runs.
void reset_inventory(game::Game& game) {
    Inventory& inventory = game.inventory;
    const std::filesystem::path texts = game.game_prefix + ".stt";
    for (const Command& command : kCommands) {
        // A plain 1 unpacks to id 1 with count 0, so holds_item would not take a command for an
        // item.
        inventory.entries[index_of(command.entry)] = 1;
        inventory.names[index_of(command.entry)] = padded(
            data::global_text(texts, command.text_index, command.default_caption, kCaptionLength),
            kEntryNameLength);
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        inventory.entries[index_of(slot)] = 0;
        inventory.names[index_of(slot)] = kBlankName;
    }
    game.party.gold = game.general_data[data::kGenStartingGold];
}

}  // namespace vellum::inventory
