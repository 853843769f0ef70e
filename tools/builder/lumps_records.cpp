// Record lumps of game content: text boxes, items, captions, tag names, heroes, formation sets
// and the browser's title.

#include "builder/build_error.h"
#include "builder/lumps.h"
#include "data/browse_format.h"
#include "data/formation_set_format.h"
#include "data/global_text.h"
#include "data/hero_format.h"
#include "data/item_format.h"
#include "data/tag_name_format.h"
#include "data/text_box_format.h"

namespace vellum::builder {

// Emits one record for each box in span order, so a box's place in the span is its number. The
// string handed to Record names the box by that same number, counted from 0. Offsets come from the
// shared format header and none is computed from an earlier field, so each group below can be read
// on its own.
std::string encode_text_boxes(std::span<const TextBox> boxes) {
    // The player reads the record by the same names.
    using namespace data;
    std::vector<Record> records;
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        const TextBox& box = boxes[b];
        Record record(kTextBoxRecordBytes, "text box " + std::to_string(b));
        // Lines are padded with blanks so that nothing but spaces follows the text on screen.
        for (std::size_t k = 0; k < box.lines.size(); ++k) {
            record.set_chars(kTextBoxLineLength * k, box.lines[k], kTextBoxLineLength, ' ');
        }
        // Each row ties a slot name to the value that belongs in it. The offset is taken from the
        // name and not from the row's position, so rows may be reordered, but a name paired with
        // the wrong member would go unnoticed by the compiler because both sides are plain
        // numbers.
        const std::pair<TextBoxWord, std::int32_t> conditions[] = {
            {kBoxInsteadTag, box.instead_tag},
            {kBoxInsteadBox, box.instead_box},
            {kBoxSettagTag, box.settag_tag},
            {kBoxSettag1, box.settag_1},
            {kBoxSettag2, box.settag_2},
            {kBoxBattleTag, box.battle_tag},
            {kBoxBattleFormation, box.battle_formation},
            {kBoxShopTag, box.shop_tag},
            {kBoxShop, box.shop},
            {kBoxHeroTag, box.hero_tag},
            {kBoxHeroAdd, box.hero_add},
            {kBoxNextTag, box.next_tag},
            {kBoxNextBox, box.next_box},
            {kBoxMoneyTag, box.money_tag},
            {kBoxMoney, box.money},
            {kBoxDoorTag, box.door_tag},
            {kBoxDoor, box.door},
            {kBoxItemTag, box.item_tag},
            {kBoxItem, box.item},
            {kBoxHeroSwap, box.hero_swap},
            {kBoxHeroLock, box.hero_lock}};
        // These words are addressed by byte offset, unlike the item and hero records, which are
        // addressed by word index. The two kinds of number must not be mixed.
        for (const auto& [word, value] : conditions) {
            record.set_word_at_byte(text_box_word_byte(word), value);
        }
        // The four switches share one byte, so they are combined here and written once. A solid
        // box with choices stores kBoxHasChoices | kBoxSolid, and a box with no switch set stores
        // 0.
        record.set_byte(kTextBoxFlagsByte, (box.has_choices ? kBoxHasChoices : 0) |
                                               (box.no_box ? kBoxNoBox : 0) |
                                               (box.solid ? kBoxSolid : 0) |
                                               (box.restore_music ? kBoxRestoreMusic : 0));
        // Choices are written whatever has_choices says, so a box with its choices switched off
        // still carries their text and tags. No fill character is passed, unlike the blank padding
        // asked for in the lines above.
        for (std::size_t c = 0; c < kTextBoxChoices; ++c) {
            record.set_chars(kTextBoxChoiceBytes[c], box.choices[c], kTextBoxChoiceLength);
            record.set_word_at_byte(kTextBoxChoiceTagBytes[c], box.choice_tags[c]);
        }
        // These slots have an enum and an offset function of their own. A TextBoxAppearance value
        // goes through text_box_appearance_byte, never through text_box_word_byte.
        const std::pair<TextBoxAppearance, std::int32_t> appearance[] = {
            {kBoxVerticalPosition, box.vertical_position},
            {kBoxShrink, box.shrink},
            {kBoxTextColour, box.text_colour},
            {kBoxStyle, box.box_style},
            {kBoxBackdrop, box.backdrop},
            {kBoxMusic, box.music}};
        for (const auto& [word, value] : appearance) {
            record.set_word_at_byte(text_box_appearance_byte(word), value);
        }
        records.push_back(std::move(record));
    }
    return join_records(records);
}

// Emits one record for each item in span order, so the item number is its index. The named fields
// are set first and the raw words from the source last. The description and the battle attack
// compete for space, which is why those two are handled together before the rest.
std::string encode_items(std::span<const Item> items) {
    // The player reads the record by the same names.
    using namespace data;
    std::vector<Record> records;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        Record record(kItemRecordBytes, "item " + std::to_string(i));
        record.set_counted_word_text(kItemNameLengthWord, item.name, kItemNameMax);
        // Words 48 and on belong to equipment, so the description stops before them.
        record.set_counted_word_text(kItemDescriptionLength, item.description, kItemDescriptionMax);
        // Zero is left unwritten on purpose. A description of full length uses the space of the
        // battle attack word, and storing a 0 there would damage the end of the text.
        if (item.battle != 0) {
            // The test is >= because a description of exactly kItemDescriptionMax characters
            // already reaches the attack word. With battle 0 such a text is accepted, with battle
            // 5 it is refused, and one character fewer leaves room for both.
            if (item.description.size() >= kItemDescriptionMax) {
                throw BuildError(record.what() + ": a description of " +
                                 std::to_string(kItemDescriptionMax) +
                                 " characters leaves no room for the battle attack");
            }
            record.set_word(kItemBattleAttack, item.battle);
        }
        record.set_word(kItemTeachesSpell, item.teaches);
        record.set_word(kItemUse, item.use);
        record.set_word(kItemConsumption, item.consumption);
        // Tags fill consecutive words from kItemTagHave, so the order of item.tags must match the
        // order of the tag words in the format header.
        for (std::size_t t = 0; t < kItemTags; ++t) record.set_word(kItemTagHave + t, item.tags[t]);
        record.set_word(kItemEquipPlace, item.equip_place);
        // The loop bounds here and in the next two loops come from the arrays in Item, not from
        // the format header. Enlarging one of those arrays would push its last words into whatever
        // field follows in the record.
        for (std::size_t k = 0; k < item.bonuses.size(); ++k)
            record.set_word(kItemStatBonusBase + k, item.bonuses[k]);
        for (std::size_t w = 0; w < item.equippable_by.size(); ++w)
            record.set_word(kItemEquipBits + w, item.equippable_by[w]);
        for (std::size_t w = 0; w < item.element_bits.size(); ++w)
            record.set_word(kItemBitsBase + w, item.element_bits[w]);
        // Comes after every named field, so that a word the source sets by number prevails over
        // the value a named field put there.
        record.set_overrides(item.words);
        records.push_back(std::move(record));
    }
    return join_records(records);
}

// The map is built on the first call and shared by later ones, so the returned reference stays
// valid for callers to keep. Keys are entry numbers and are sparse: 9 to 28 have no default, for
// example, and encode_global_texts has nothing to put there when a game leaves them out.
const std::map<int, std::string>& default_global_texts() {
    // Entry numbers of the stat names follow the status screen's order of stats.
    static const std::map<int, std::string> kTexts = {{0, "HP"},
                                                      {1, "MP"},
                                                      {2, "Attack"},
                                                      {3, "Accuracy"},
                                                      {4, "Hits"},
                                                      {5, "Defense"},
                                                      {6, "Dodge"},
                                                      {7, "Counter"},
                                                      {8, "Speed"},
                                                      {29, "Magic"},
                                                      {30, "Will"},
                                                      {31, "Focus"},
                                                      {32, "Gold"},
                                                      {33, "Experience"},
                                                      {34, "Item"},
                                                      {35, "DONE"},
                                                      {36, "AUTOSORT"},
                                                      {37, "TRASH"},
                                                      {38, "Weapon"},
                                                      {39, "-REMOVE-"},
                                                      {40, "-EXIT-"},
                                                      {41, "Discard"},
                                                      {42, "Cannot"},
                                                      {43, "Level"},
                                                      {46, "Exit"},
                                                      {47, "for next"},
                                                      {51, "(CANCEL)"},
                                                      {104, "Whose Status?"},
                                                      {110, "Nothing"},
                                                      {111, "Has Nothing"},
                                                      {114, "Cannot Steal"},
                                                      {117, "Stole"},
                                                      {120, "miss"},
                                                      {121, "fail"},
                                                      {122, "fail"},
                                                      {124, "learned"},
                                                      {127, "Weak to"},
                                                      {128, "Strong to"},
                                                      {129, "Absorbs"},
                                                      {130, "No Elemental Effects"},
                                                      {133, "has no spells"},
                                                      {135, "Which Hero?"},
                                                      {137, "Name the Hero"}};
    return kTexts;
}

// Entry n starts at byte n * kEntry and holds one length byte followed by the text. A text may run
// on past its own entry as long as the bytes it needs are free. If kEntry were 10, a 14-character
// text in entry 3 would fill bytes 30 to 44 and so occupy half of entry 4 as well. The game's
// texts are placed first and the defaults afterwards, so a default can never displace a text the
// game supplies.
std::string encode_global_texts(const std::map<int, std::string>& texts) {
    // Besides giving an empty lump, this protects the rbegin call further down, which is undefined
    // on an empty map.
    if (texts.empty()) return {};
    constexpr auto kEntry = static_cast<std::size_t>(data::kGlobalTextEntryBytes);
    std::string out;
    // Occupied bytes are tracked apart from the output because a zero in the output is ambiguous:
    // it is either unused space or the length byte of an empty text, and the latter must not be
    // overwritten.
    std::vector<bool> taken;
    // Returns false, writing nothing, when the text would overlap one placed before.
    auto place = [&](int index, const std::string& text) {
        const std::size_t start = static_cast<std::size_t>(index) * kEntry;
        // The extra 1 is the length byte, so even an empty text claims one byte of its entry.
        const std::size_t end = start + 1 + text.size();
        // Growing this before the check lets the loop index freely, and the new positions count as
        // free.
        if (taken.size() < end) taken.resize(end, false);
        for (std::size_t i = start; i < end; ++i) {
            if (taken[i]) return false;
        }
        // The output grows only once the text is known to fit. Growing it earlier would let a
        // refused text lengthen the lump.
        if (out.size() < end) out.resize(end, '\0');
        // One byte is enough for the length: the game's texts are limited to 255 characters before
        // they get here, and the defaults are all short.
        out[start] = static_cast<char>(text.size());
        out.replace(start + 1, text.size(), text);
        for (std::size_t i = start; i < end; ++i) taken[i] = true;
        return true;
    };
    for (const auto& [index, text] : texts) {
        // Must come before place, which casts the index to an unsigned type and would turn -1 into
        // an enormous offset.
        if (index < 0) throw BuildError("global text " + std::to_string(index) + ": no such entry");
        if (text.size() > 255) {
            throw BuildError("global text " + std::to_string(index) +
                             ": at most 255 characters, not " + std::to_string(text.size()));
        }
        if (!place(index, text)) {
            // The map is walked in ascending order, so the text in the way is the one just before
            // this entry; a text from further back would already have collided with that one.
            // std::prev is valid here because the first entry meets no occupied bytes and
            // therefore cannot fail.
            const auto earlier = std::prev(texts.find(index));
            throw BuildError("global text " + std::to_string(earlier->first) +
                             " is too long: it runs into entry " + std::to_string(index));
        }
    }
    // An entry inside the file is read even when it is empty, so the entries a game leaves out
    // below its last one get the player's defaults, where they fit.
    const int last = texts.rbegin()->first;
    for (const auto& [index, text] : default_global_texts()) {
        // The result of place is ignored deliberately: a default that would overlap is simply
        // dropped. If a game sets only entry 40, defaults 0 to 8 and 29 to 39 are tried, while 41
        // and above stay out and the lump is not lengthened to hold them.
        if (index < last && !texts.contains(index)) place(index, text);
    }
    // Whole entries, so that the last one reads like the others.
    out.resize((out.size() + kEntry - 1) / kEntry * kEntry, '\0');
    return out;
}

// Turns a sparse map into a dense run of records, because a record's position is its tag number.
// Names for tags 0 and 3 alone give four records, those of 1 and 2 with an empty name.
std::string encode_tag_names(const std::map<int, std::string>& names) {
    // The debug tag display reads the record by the same names.
    using namespace data;
    // An empty map has no last key, so this must precede the rbegin call.
    if (names.empty()) return {};
    std::vector<Record> records;
    const int last = names.rbegin()->first;
    // Negative tags are refused outright since the loop below counts from 0 and would drop them
    // without a word. A map holding nothing but negative tags is caught here too.
    for (const auto& [tag, name] : names) {
        if (tag < 0) throw BuildError("tag name " + std::to_string(tag) + ": no such tag");
    }
    for (int t = 0; t <= last; ++t) {
        Record record(kTagNameRecordBytes, "tag " + std::to_string(t) + " name");
        const auto it = names.find(t);
        record.set_counted_word_text(kTagNameLength, it == names.end() ? "" : it->second,
                                     kTagNameMax);
        records.push_back(std::move(record));
    }
    return join_records(records);
}

// Emits one record for each hero in span order. Spell lists and stats are written in full, unused
// ones included, so the arrays in HeroDefinition must hold at least as many elements as the
// format's counts.
std::string encode_heroes(std::span<const HeroDefinition> heroes) {
    // The player reads the record by the same names.
    using namespace data;
    std::vector<Record> records;
    for (std::size_t h = 0; h < heroes.size(); ++h) {
        const HeroDefinition& hero = heroes[h];
        Record record(kHeroRecordBytes, "hero " + std::to_string(h));
        record.set_counted_word_text(kHeroNameLength, hero.name, kHeroNameChars);
        record.set_word(kHeroBattlePicture, hero.battle_picture);
        record.set_word(kHeroBattlePalette, hero.battle_palette);
        record.set_word(kHeroWalkPicture, hero.walk_picture);
        record.set_word(kHeroWalkPalette, hero.walk_palette);
        record.set_word(kHeroStartLevel, hero.starting_level);
        record.set_word(kHeroDefaultWeapon, hero.default_weapon);
        // Each stat takes two words, and the flag given to hero_stat_word picks between them:
        // false for the value at level 0, true for the one at level 99.
        for (int s = 0; s < kHeroStats; ++s) {
            const auto& stat = hero.stats[static_cast<std::size_t>(s)];
            record.set_word(hero_stat_word(s, false), stat.level_0);
            record.set_word(hero_stat_word(s, true), stat.level_99);
        }
        for (int l = 0; l < kHeroSpellLists; ++l) {
            const SpellList& list = hero.spell_lists[static_cast<std::size_t>(l)];
            for (int e = 0; e < kHeroSpellsPerList; ++e) {
                const auto& spell = list.spells[static_cast<std::size_t>(e)];
                // The flag selects the half of the spell slot, false for the attack and true for
                // the level. Swapping the two would still compile and would store levels as attack
                // numbers.
                record.set_word(hero_spell_word(l, e, false), spell.attack);
                record.set_word(hero_spell_word(l, e, true), spell.level);
            }
            // A list's name and kind lie outside its spell slots. Names are located by a function,
            // while kinds sit in consecutive words from kHeroListKindBase.
            record.set_counted_word_text(hero_list_name_word(l), list.name, kHeroListNameChars);
            record.set_word(kHeroListKindBase + l, list.kind);
        }
        for (int w = 0; w < kHeroBitWords; ++w) {
            record.set_word(kHeroBits + w, hero.bits[static_cast<std::size_t>(w)]);
        }
        for (int t = 0; t < kHeroTags; ++t) {
            record.set_word(kHeroTagBase + t, hero.tags[static_cast<std::size_t>(t)]);
        }
        // Despite its name, kHeroNameMax is a word index here, not a limit on hero.name. The limit
        // applied to the stored name above is kHeroNameChars.
        record.set_word(kHeroNameMax, hero.name_limit);
        // Stays last for the same reason as in encode_items: raw words from the source take
        // precedence over named fields.
        record.set_overrides(hero.words);
        records.push_back(std::move(record));
    }
    return join_records(records);
}

// Emits one record for each set in span order: the frequency, then a fixed number of formations in
// consecutive words. All slots are written, whatever value they hold, and there are no raw word
// overrides as there are for items and heroes.
std::string encode_formation_sets(std::span<const FormationSet> sets) {
    // The player reads the record by the same names.
    using namespace data;
    std::vector<Record> records;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        Record record(kFormationSetRecordBytes, "formation set " + std::to_string(i));
        record.set_word(kSetFrequency, sets[i].frequency);
        for (std::size_t f = 0; f < kFormationSetFormations; ++f) {
            record.set_word(kSetFormationFirst + f, sets[i].formations[f]);
        }
        records.push_back(std::move(record));
    }
    return join_records(records);
}

// Produces one record for the title and one for the description, in the order of the table. Both
// are written even when their text is empty.
std::string encode_browse(const BrowseInfo& browse) {
    // The game browser will read the records by the same names.
    using namespace data;
    // The table needs a row for each of the kBrowseRecords elements. An element without one would
    // hold a null pointer, which the loop dereferences.
    const std::pair<BrowseRecord, const std::string*> texts[kBrowseRecords] = {
        {kBrowseTitle, &browse.title}, {kBrowseDescription, &browse.description}};
    std::string out;
    for (const auto& [which, text] : texts) {
        Record record(kBrowseRecordBytes,
                      which == kBrowseTitle ? "browse.txt title" : "browse.txt description");
        // The length is stored by hand as a word and the text at a byte offset, where the other
        // encoders leave both to set_counted_word_text. Both must come from the same string.
        record.set_word(kBrowseLengthWord, static_cast<std::int32_t>(text->size()));
        record.set_chars(kBrowseTextByte, *text, kBrowseTextMax);
        out += record.bytes();
    }
    return out;
}

}  // namespace vellum::builder
