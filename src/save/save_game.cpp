/*
 * Turns the running game into the two word records of a save slot and back. encode_game fills part
 * A and part B from the game's tables, and save_game writes them to the file. Loading goes through
 * read_loadable_slot, then restore_game, which reads the general data afresh before
 * restore_saved_words lays part A and then part B over it. Part B relies on the hero ids that part
 * A has restored. Values used as ids, positions or facings are mostly checked on the way in, and
 * those out of range are replaced, usually with a line in the debug log.
 */
#include "save/save_game.h"

#include <algorithm>
#include <limits>

#include "data/debug_log.h"
#include "data/general_data.h"
#include "data/hero_format.h"
#include "data/numbers.h"
#include "game/gold.h"
#include "game/notices.h"
#include "inventory/inventory.h"
#include "party/party.h"
#include "walkabout/map.h"

namespace vellum::save {
namespace {

using namespace data;
using party::kCurrent;
using party::kMaximum;

constexpr int kPartySlots = party::kPartySlots;
// The loops below run to the save format's counts while indexing the game's own arrays, so a size
// changed on one side alone must stop the build rather than read or write past an array.
static_assert(kPartySlots == kSavePartySlots);
static_assert(inventory::kEntries == kSaveInventoryEntries);
static_assert(script::kGlobalCount == kSaveGlobals);
static_assert(walkabout::kVehicleWords == kSaveVehicleWords);
static_assert(shop::kShops == kSaveShops && shop::kShopThings == kSaveShopThings);
static_assert(walkabout::kNpcInstanceWords == kSaveNpcWords);
// The game may hold more tag words than the format; only the first kSaveTagWords are saved and
// restored.
static_assert(std::tuple_size_v<TagSet> >= kSaveTagWords);

// A number kept in a 16-bit word: held at the word's limits rather than wrapped.
std::int32_t word16(std::int64_t value) {
    // 40000 is saved as 32767 and -40000 as -32768; wrapping would turn 40000 into -25536.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -32768, 32767));
}

// Bits are kept as they are: the sixteenth bit is no overflow.
std::int32_t bits16(std::int32_t value) {
    // With only bit 15 set, 32768 becomes -32768, which has the same low 16 bits. word16 would
    // give 32767 instead, with that bit cleared and the fifteen below it set.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

// Clamps to 16 bits, so it suits plain numbers only. Words made of bits are assigned through
// bits16 instead.
void put(WordSpan record, int word, std::int64_t value) {
    record[static_cast<std::size_t>(word)] = word16(value);
}

std::int32_t get(ConstWordSpan record, int word) {
    return record[static_cast<std::size_t>(word)];
}

// Logs the value as it was found, so call it before the value is replaced.
void log_fixed(std::string_view what, std::int64_t value) {
    debug_log("Saved game: " + std::string(what) + " " + std::to_string(value) +
              " is out of range and was not restored");
}

bool is_valid_facing(std::int64_t dir) {
    return dir >= 0 && dir <= 3;
}

// The saved general-data words the game changes while it runs: the death script, the suspend
// flags, the camera, the backdrops, the play time and what follows; the rest is the game's own.
bool general_word_restored(int w) {
    // The two ranges leave out word 55, and words past 92 are not taken from the save either;
    // those keep what the .gen file gave them.
    return w == kGenDeathScript || (w >= kGenSuspendBits && w <= 54) || (w >= 56 && w <= 92);
}

// Each word's place comes from the format's constants and save_..._word helpers, which
// restore_part_a uses as well. A change to what is written here needs the same change there.
void encode_part_a(const game::Game& game, WordSpan a) {
    const auto& s = game.walkabout;
    const auto& p = game.party;
    put(a, kSaveAVersion, kSaveVersion);
    put(a, kSaveAMap, game.map.current);
    put(a, kSaveALeaderX, s.trail[0].x);
    put(a, kSaveALeaderY, s.trail[0].y);
    put(a, kSaveALeaderDir, s.trail[0].dir);
    put(a, kSaveABattleSteps, s.battle_countdown);
    put(a, kSaveACameraX, s.camera_x);
    put(a, kSaveACameraY, s.camera_y);
    // Gold can outgrow a 16-bit word, where put would hold it at 32767, so it is written as
    // decimal digits, one character a word.
    put_text(a, kSaveAGold, kSaveNumberTextWords, number_text(std::int64_t{p.gold}));
    // Bounded by both sizes: the table may be shorter or longer than the room the record has for
    // it.
    for (std::size_t w = 0; w < game.general_data.size() && w < kSaveGeneralWords; ++w) {
        put(a, save_general_word(static_cast<int>(w)), game.general_data[w]);
    }
    for (int w = 0; w < kSaveNpcWords; ++w) {
        put(a, kSaveANpcs + w, game.map.npc_instances[static_cast<std::size_t>(w)]);
    }
    for (int w = 0; w < kSaveTagWords; ++w) {
        // Tags are bits, so they go round put and its clamping.
        a[static_cast<std::size_t>(kSaveATags + w)] =
            bits16(game.tags[static_cast<std::size_t>(w)]);
    }
    for (int slot = 0; slot < kPartySlots; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        // Hero ids are stored as id + 1, with 0 for an empty place in the party.
        put(a, kSaveAPartyIds + slot, p.hero_ids[i]);
        for (int row = 0; row < 2; ++row) {
            for (int stat = 0; stat < kSaveStatsPerRow; ++stat) {
                put(a, save_stat_word(slot, row, stat),
                    p.hero_stats[i][static_cast<std::size_t>(row)][static_cast<std::size_t>(stat)]);
            }
        }
        for (int e = 0; e < kSaveBattleMenuEntries; ++e) {
            put(a, save_battle_menu_word(slot, e), p.battle_menu[i][static_cast<std::size_t>(e)]);
        }
        for (int list = 0; list < kSaveSpellLists; ++list) {
            for (int e = 0; e < kSaveSpellsPerList; ++e) {
                put(a, save_spell_word(slot, list, e),
                    p.spell_lists[i][static_cast<std::size_t>(list)][static_cast<std::size_t>(e)]);
            }
        }
        for (int level = 0; level < kSaveLevelMpWords; ++level) {
            put(a, save_level_mp_word(slot, level), p.level_mp[i][static_cast<std::size_t>(level)]);
        }
        // Experience is written as digits for the same reason as gold.
        for (int v = 0; v < 2; ++v) {
            put_text(a, save_experience_word(slot, v), kSaveExperienceTextWords,
                     number_text(std::int64_t{p.experience[i][static_cast<std::size_t>(v)]}));
        }
        put_text(a, save_name_word(slot), kSaveNameTextWords, p.hero_names[i]);
        for (int e = 0; e < kSaveEquipmentSlots; ++e) {
            put(a, save_equipment_word(slot, e), p.equipment[i][static_cast<std::size_t>(e)]);
        }
    }
    // Entry numbers start at kSaveInventoryFirst, not at 0, so the array index is the distance
    // from it: the first entry lands at index 0. The command entries are written too, though a
    // load does not read them back.
    for (int e = kSaveInventoryFirst; e < kSaveInventoryFirst + kSaveInventoryEntries; ++e) {
        const auto i = static_cast<std::size_t>(e - kSaveInventoryFirst);
        put(a, save_inventory_word(e), game.inventory.entries[i]);
        put_text(a, save_inventory_name_word(e), kSaveEntryNameWords, game.inventory.names[i]);
    }
}

void encode_part_b(const game::Game& game, WordSpan b) {
    const auto& p = game.party;
    for (int shop = 0; shop < kSaveShops; ++shop) {
        for (int thing = 0; thing < kSaveShopThings; ++thing) {
            put(b, save_shop_word(shop, thing),
                game.shop_stock[static_cast<std::size_t>(shop)][static_cast<std::size_t>(thing)]);
        }
    }
    for (int w = 0; w < kSaveLockWords; ++w) {
        b[static_cast<std::size_t>(kSaveBLockBits + w)] =
            bits16(p.order_flags[static_cast<std::size_t>(w)]);
    }
    // Followers stand on the leader's trail, kTrailSpacing entries apart: follower 1 is at entry
    // kTrailSpacing, follower 2 at twice that. Entry 0 is the leader, saved in part A.
    for (int f = 1; f <= kSaveFollowers; ++f) {
        const auto& t =
            game.walkabout.trail[static_cast<std::size_t>(f * walkabout::kTrailSpacing)];
        put(b, save_follower_word(f, 0), t.x);
        put(b, save_follower_word(f, 1), t.y);
        put(b, save_follower_word(f, 2), t.dir);
    }
    for (int g = 0; g < kSaveGlobals; ++g) {
        // A global beyond 16 bits does not survive a save: 100000 comes back as 32767.
        put(b, kSaveBGlobals + g, game.globals.values[static_cast<std::size_t>(g)]);
    }
    for (int w = 0; w < kSaveVehicleWords; ++w) {
        put(b, kSaveBVehicle + w, game.vehicle.words[static_cast<std::size_t>(w)]);
    }
    // The markers say that this save holds the later stats and the hero bits written below.
    // restore_part_b looks for each one separately and otherwise falls back on the hero
    // definitions.
    put(b, kSaveBStatsMarker, kSaveMarker);
    put(b, kSaveBHeroBitsMarker, kSaveMarker);
    for (int slot = 0; slot < kPartySlots; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        for (int row = 0; row < 2; ++row) {
            // These stats come after the ones in part A and have their own block here, so stat
            // counts from kSaveFirstLaterStat and not from 0.
            for (int stat = kSaveFirstLaterStat; stat < kSaveFirstLaterStat + kSaveLaterStats;
                 ++stat) {
                put(b, save_later_stat_word(slot, row, stat),
                    p.hero_stats[i][static_cast<std::size_t>(row)][static_cast<std::size_t>(stat)]);
            }
        }
        for (int w = 0; w < kSaveHeroBitWords; ++w) {
            b[static_cast<std::size_t>(save_hero_bits_word(slot, w))] =
                bits16(p.hero_bits[i][static_cast<std::size_t>(w)]);
        }
    }
}

// Hero ids the game's definitions may hold, as stored (id + 1).
int highest_hero_id1(const game::Game& game) {
    // The floor of 59 lets ids up to 60 through when the general data names a lower highest hero:
    // 0 there gives 60, while 120 gives 121.
    return std::max<int>(game.general_data[kGenHighestHero], 59) + 1;
}

bool valid_battle_menu_entry(std::int32_t entry) {
    // Zero and positive entries pass, and so do -1 to -4 and kBattleMenuItems; other negative
    // numbers are refused.
    return entry >= 0 || (entry >= -4 && entry <= -1) || entry == party::kBattleMenuItems;
}

// An entry packs an item id and a count into one word. Zero is an empty slot and valid; otherwise
// both unpacked parts must be in range, with a count of at least 1.
bool valid_inventory_value(std::int32_t value) {
    if (value == 0) return true;
    const int id = inventory::slot_item_id(value);
    const int count = inventory::slot_count(value);
    return value > 0 && id >= 1 && id < inventory::kItemIds && count >= 1 &&
           count <= inventory::kMaxStack;
}

void restore_position(walkabout::TrailEntry& t, std::int32_t x, std::int32_t y, std::int32_t dir,
                      std::string_view who) {
    // Each coordinate is held at 0 on its own, and the log gets the lower one: (-5, 12) becomes
    // (0, 12) and logs -5. There is no upper bound here, since the map's size is not looked at.
    t.x = std::max(0, x);
    t.y = std::max(0, y);
    if (x < 0 || y < 0) log_fixed(std::string(who) + " position", std::min(x, y));
    t.dir = is_valid_facing(dir) ? dir : walkabout::kSouth;
    if (!is_valid_facing(dir)) log_fixed(std::string(who) + " facing", dir);
}

// Expects the general data to have been read from the game file already, because only some of its
// words are overwritten here. Bad values are replaced one at a time, so a damaged word does not
// stop the rest of the save from loading.
void restore_part_a(game::Game& game, ConstWordSpan a) {
    auto& s = game.walkabout;
    auto& p = game.party;
    auto& gen = game.general_data;

    // The general data first: the map's range and the hero ids depend on it.
    for (int w = 0; w < static_cast<int>(gen.size()); ++w) {
        if (general_word_restored(w))
            gen[static_cast<std::size_t>(w)] = get(a, save_general_word(w));
    }
    // Days may fill the whole positive word, hours stop at 23, minutes and seconds at 59: 30 hours
    // becomes 23 and -4 minutes becomes 0.
    for (const int w : {kGenPlayDays, kGenPlayHours, kGenPlayMinutes, kGenPlaySeconds}) {
        const std::int32_t limit = w == kGenPlayDays ? 32767 : w == kGenPlayHours ? 23 : 59;
        auto& v = gen[static_cast<std::size_t>(w)];
        if (v < 0 || v > limit) {
            log_fixed("play time word " + std::to_string(w) + " of", v);
            v = std::clamp<std::int32_t>(v, 0, limit);
        }
    }
    // Negative numbers are turned into 0 here; start_load_game_script, for one, takes anything
    // below 1 as no script.
    for (const int w :
         {kGenDeathScript, kGenScriptBackdrop, kGenLoadGameScript, kGenTextBoxBackdrop}) {
        auto& v = gen[static_cast<std::size_t>(w)];
        if (v < 0) {
            log_fixed("general data word " + std::to_string(w) + " of", v);
            v = 0;
        }
    }

    const std::int32_t map = get(a, kSaveAMap);
    // The highest map comes from the general data, held at 0 or more so that map 0 is accepted
    // even if that word is negative. A map outside the range is replaced by the start map.
    if (map < 0 || map > std::max<std::int32_t>(gen[kGenHighestMap], 0)) {
        log_fixed("map", map);
        game.map.current = std::max<std::int32_t>(gen[kGenStartMap], 0);
    } else {
        game.map.current = map;
    }
    restore_position(s.trail[0], get(a, kSaveALeaderX), get(a, kSaveALeaderY),
                     get(a, kSaveALeaderDir), "leader");
    // A negative countdown becomes 0 without a log line.
    s.battle_countdown = std::max(0, get(a, kSaveABattleSteps));
    s.camera_x = get(a, kSaveACameraX);
    s.camera_y = get(a, kSaveACameraY);
    game::set_gold(p, get_number_text(a, kSaveAGold, kSaveNumberTextWords));

    auto& npcs = game.map.npc_instances;
    for (int w = 0; w < kSaveNpcWords; ++w)
        npcs[static_cast<std::size_t>(w)] = get(a, kSaveANpcs + w);
    // Ids may be negative as far as -kNpcDefinitions, so the range is checked on both sides. An id
    // outside it becomes 0 with a log line; a bad facing is turned south silently.
    for (int i = 0; i < walkabout::kNpcInstances; ++i) {
        auto& id = npcs[npc_instance_word(kNpcId, i)];
        if (id < -kNpcDefinitions || id > kNpcDefinitions) {
            log_fixed("NPC id", id);
            id = 0;
        }
        auto& dir = npcs[npc_instance_word(kNpcDir, i)];
        if (!is_valid_facing(dir)) dir = walkabout::kSouth;
    }

    for (int w = 0; w < kSaveTagWords; ++w)
        game.tags[static_cast<std::size_t>(w)] = get(a, kSaveATags + w);

    // Worked out only now, after the loop above has settled the general data it reads.
    const int highest_id1 = highest_hero_id1(game);
    for (int slot = 0; slot < kPartySlots; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        const std::int32_t id1 = get(a, kSaveAPartyIds + slot);
        // 0 is allowed, as it marks an empty place; an id that is out of range empties the place,
        // and restore_part_b then looks up no definition for it.
        if (id1 < 0 || id1 > highest_id1) {
            log_fixed("hero id", id1);
            p.hero_ids[i] = 0;
        } else {
            p.hero_ids[i] = id1;
        }
        for (int row = 0; row < 2; ++row) {
            for (int stat = 0; stat < kSaveStatsPerRow; ++stat) {
                p.hero_stats[i][static_cast<std::size_t>(row)][static_cast<std::size_t>(stat)] =
                    get(a, save_stat_word(slot, row, stat));
            }
        }
        for (int e = 0; e < kSaveBattleMenuEntries; ++e) {
            std::int32_t entry = get(a, save_battle_menu_word(slot, e));
            if (!valid_battle_menu_entry(entry)) {
                log_fixed("battle menu entry", entry);
                entry = 0;
            }
            p.battle_menu[i][static_cast<std::size_t>(e)] = entry;
        }
        for (int list = 0; list < kSaveSpellLists; ++list) {
            for (int e = 0; e < kSaveSpellsPerList; ++e) {
                // A negative spell entry becomes 0, silently.
                p.spell_lists[i][static_cast<std::size_t>(list)][static_cast<std::size_t>(e)] =
                    std::max(0, get(a, save_spell_word(slot, list, e)));
            }
        }
        for (int level = 0; level < kSaveLevelMpWords; ++level) {
            p.level_mp[i][static_cast<std::size_t>(level)] =
                get(a, save_level_mp_word(slot, level));
        }
        for (int v = 0; v < 2; ++v) {
            const std::int64_t xp =
                get_number_text(a, save_experience_word(slot, v), kSaveExperienceTextWords);
            // The digits are read as 64 bits and then held between 0 and 2147483647, so the
            // narrowing cast cannot wrap and experience never comes back negative.
            p.experience[i][static_cast<std::size_t>(v)] = static_cast<std::int32_t>(
                std::clamp<std::int64_t>(xp, 0, std::numeric_limits<std::int32_t>::max()));
        }
        p.hero_names[i] = get_text(a, save_name_word(slot), kHeroNameChars);
        for (int e = 0; e < kSaveEquipmentSlots; ++e) {
            std::int32_t item1 = get(a, save_equipment_word(slot, e));
            // Equipment is stored as item id + 1 with 0 for nothing, so kItemIds itself is
            // allowed: it stands for the last id, kItemIds - 1.
            if (item1 < 0 || item1 > inventory::kItemIds) {
                log_fixed("equipment", item1);
                item1 = 0;
            }
            p.equipment[i][static_cast<std::size_t>(e)] = item1;
        }
    }

    // Starts at entry 0, past the commands that sit at the negative numbers. The index is again
    // taken from the first entry, so entry 0 lands just after them.
    for (int e = 0; e < inventory::kSlots; ++e) {
        const auto i = static_cast<std::size_t>(e - inventory::kFirstEntry);
        const std::int32_t value = get(a, save_inventory_word(e));
        if (!valid_inventory_value(value)) {
            log_fixed("inventory entry", value);
            game.inventory.entries[i] = 0;
            // The saved name belonged to the refused value, so it is made anew for the slot just
            // emptied.
            inventory::rebuild_name(game, e);
            continue;
        }
        game.inventory.entries[i] = value;
        std::string name = get_text(a, save_inventory_name_word(e), inventory::kEntryNameLength);
        // Names have a fixed width: get_text drops zero words and can return fewer characters, and
        // spaces fill the rest.
        name.resize(inventory::kEntryNameLength, ' ');
        game.inventory.names[i] = name;
    }
    // The three commands keep their places and the captions reset_inventory gave them.
}

// Run it after restore_part_a: the fallback at the end reads p.hero_ids to choose which
// definitions to load.
void restore_part_b(game::Game& game, ConstWordSpan b) {
    auto& p = game.party;
    auto& s = game.walkabout;
    for (int shop = 0; shop < kSaveShops; ++shop) {
        for (int thing = 0; thing < kSaveShopThings; ++thing) {
            game.shop_stock[static_cast<std::size_t>(shop)][static_cast<std::size_t>(thing)] =
                get(b, save_shop_word(shop, thing));
        }
    }
    for (int w = 0; w < kSaveLockWords; ++w)
        p.order_flags[static_cast<std::size_t>(w)] = get(b, kSaveBLockBits + w);
    for (int f = 1; f <= kSaveFollowers; ++f) {
        // The same trail entries that encode_part_b saved; trail entries between them are not
        // touched here.
        restore_position(s.trail[static_cast<std::size_t>(f * walkabout::kTrailSpacing)],
                         get(b, save_follower_word(f, 0)), get(b, save_follower_word(f, 1)),
                         get(b, save_follower_word(f, 2)), "follower");
    }
    for (int g = 0; g < kSaveGlobals; ++g)
        game.globals.values[static_cast<std::size_t>(g)] = get(b, kSaveBGlobals + g);

    for (int w = 0; w < kSaveVehicleWords; ++w)
        game.vehicle.words[static_cast<std::size_t>(w)] = get(b, kSaveBVehicle + w);
    const std::int32_t npc = game.vehicle[walkabout::kVehicleNpc];
    // The NPC number is checked only while riding. If it is out of range the whole vehicle is
    // cleared, so that no ride goes on with an NPC that does not exist.
    if (game.vehicle.riding() && (npc < 0 || npc >= walkabout::kNpcInstances)) {
        log_fixed("vehicle NPC", npc);
        game.vehicle = {};
    }

    // Without its marker a block's words mean nothing and must not be read as stats or bits. One
    // may be present without the other.
    const bool later_stats = get(b, kSaveBStatsMarker) == kSaveMarker;
    const bool hero_bits = get(b, kSaveBHeroBitsMarker) == kSaveMarker;
    for (int slot = 0; slot < kPartySlots; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        auto& stats = p.hero_stats[i];
        if (later_stats) {
            for (int row = 0; row < 2; ++row) {
                for (int stat = kSaveFirstLaterStat; stat < kSaveFirstLaterStat + kSaveLaterStats;
                     ++stat) {
                    stats[static_cast<std::size_t>(row)][static_cast<std::size_t>(stat)] =
                        get(b, save_later_stat_word(slot, row, stat));
                }
            }
        }
        if (hero_bits) {
            for (int w = 0; w < kSaveHeroBitWords; ++w) {
                p.hero_bits[i][static_cast<std::size_t>(w)] = get(b, save_hero_bits_word(slot, w));
            }
        }
        // Nothing is left to fill in when both blocks were there, and an empty place has no hero
        // to look up. This also spares loading a definition for each hero of a full save.
        if ((later_stats && hero_bits) || p.hero_ids[i] <= 0) continue;
        // An older save: what it lacks comes from the hero's definition.
        const auto hero = party::load_hero_definition(game, p.hero_ids[i] - 1);
        const auto word = [&](int w) { return hero[static_cast<std::size_t>(w)]; };
        if (!later_stats) {
            // These stats use the two rows for different things: the current row holds the battle
            // picture and palette, the maximum row the walking ones.
            stats[kCurrent][party::kStatPicture] = word(kHeroBattlePicture);
            stats[kCurrent][party::kStatPalette] = word(kHeroBattlePalette);
            stats[kMaximum][party::kStatPicture] = word(kHeroWalkPicture);
            stats[kMaximum][party::kStatPalette] = word(kHeroWalkPalette);
            // The stat is kept one higher than the definition's word: 7 there becomes 8.
            stats[kCurrent][party::kStatDefaultWeapon] = word(kHeroDefaultWeapon) + 1;
        }
        if (!hero_bits) {
            // The definition holds three words of hero bits; what follows them is a spell
            // list's name, not bits.
            for (int w = 0; w < kSaveHeroBitWords; ++w) {
                // Words past the definition's own bits are set to 0 rather than left with what the
                // table held before.
                p.hero_bits[i][static_cast<std::size_t>(w)] =
                    w < kHeroBitWords ? word(kHeroBits + w) : 0;
            }
        }
    }
}

}  // namespace

// Writes exactly `words` words, one character each: "AB" into four gives 65, 66, 0, 0, and "ABCDE"
// loses its E. The zeros matter, as they clear what the field held. The cast through unsigned char
// keeps characters above 127 positive, which get_text requires.
void put_text(WordSpan record, int first, int words, std::string_view text) {
    for (int k = 0; k < words; ++k) {
        const auto c = k < static_cast<int>(text.size())
                           ? static_cast<unsigned char>(text[static_cast<std::size_t>(k)])
                           : 0;
        record[static_cast<std::size_t>(first + k)] = c;
    }
}

// Words outside 1 to 255 are skipped and do not end the text: 65, 0, 66 reads as "AB". The result
// can therefore be shorter than `words`, but never longer.
std::string get_text(ConstWordSpan record, int first, int words) {
    std::string text;
    for (int k = 0; k < words; ++k) {
        const std::int32_t c = record[static_cast<std::size_t>(first + k)];
        if (c >= 1 && c <= 255) text += static_cast<char>(c);
    }
    return text;
}

// Takes the digits and passes over anything else: "1,250" gives 1250 and text without digits gives
// 0. A minus sign counts only as the first character.
std::int64_t get_number_text(ConstWordSpan record, int first, int words) {
    const std::string text = get_text(record, first, words);
    const bool negative = !text.empty() && text[0] == '-';
    // Low enough that ten times it plus a digit still fits in 64 bits, so the step below cannot
    // overflow however many digits a damaged field holds.
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 10 - 10;
    std::int64_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') continue;
        n = n > kLimit ? kLimit : n * 10 + (c - '0');
    }
    return negative ? -n : n;
}

// Both records start out as zeros, so a word that neither part writes is saved as 0. The game
// itself is not changed.
SlotWords encode_game(const game::Game& game) {
    SlotWords words;
    encode_part_a(game, words.a);
    encode_part_b(game, words.b);
    return words;
}

// A failure is logged and returned as false, and the game plays on unchanged; telling the player
// is left to the caller.
bool save_game(game::Game& game, int slot) {
    const auto result = write_slot_words(save_file_path(game.game_file), slot, encode_game(game));
    if (!result.ok()) {
        debug_log("Could not save into slot " + std::to_string(slot) + " of " +
                  save_file_path(game.game_file).string() + ": " + result.error.message());
    }
    return result.ok();
}

// Changes nothing in the game, so a caller can find out whether a load will work before it clears
// anything, as load_request_step does.
std::optional<SlotWords> read_loadable_slot(const game::Game& game, int slot) {
    if (slot < 0 || slot >= kSaveSlots) return std::nullopt;
    SlotWords words = read_slot_words(save_file_path(game.game_file), slot);
    // The version word decides whether the slot is in use. A missing file, or one that ends before
    // the slot, gives 0 here.
    if (!save_slot_used(words.a[kSaveAVersion])) return std::nullopt;
    return words;
}

void restore_game(game::Game& game, const SlotWords& words) {
    // Read again even if it is loaded already: general-data words that the save does not restore
    // must come from the game file and not from the game that was being played.
    load_block_file(game.game_prefix + ".gen", game.general_data,
                    "General data is missing from " + game.game_prefix,
                    game::error_prompt_reporter(game));
    restore_saved_words(game, words);
}

void restore_saved_words(game::Game& game, const SlotWords& words) {
    // The order matters: part B needs the hero ids, and the format version below is set last so
    // that no restored word can overwrite it.
    restore_part_a(game, words.a);
    restore_part_b(game, words.b);
    if (words.a[kSaveAVersion] == kSaveOlderVersion) game.general_data[kGenFormatVersion] = 3;
    game.map.after_load = true;
    game.map.same_map = true;
}

// Returns false with the game untouched when the slot holds no save. Unlike load_request_step it
// resets nothing first, so clearing the old tables is up to the caller.
bool load_game(game::Game& game, int slot) {
    const auto words = read_loadable_slot(game, slot);
    if (!words) return false;
    restore_game(game, *words);
    return true;
}

// Numbers start at 1 here and slots in the file at 0: number 1 reads slot 0. The range is checked
// on the full 64 bits, before the cast could cut a large number down to a valid slot. Out of range
// gives 0, the same as a slot the file does not reach.
std::int32_t slot_layout_version(const game::Game& game, std::int64_t number) {
    if (number < 1 || number > kScriptSlots) return 0;
    return read_slot_version(save_file_path(game.game_file), static_cast<int>(number - 1));
}

// Parts that are zero are left out: 1, 0, 5 gives "1 day 5 minutes", and all zeros give an empty
// text. Days and hours bring their own space after them, so 0, 2, 0 gives "2 hours " with a space
// at the end.
std::string play_time_text(std::int64_t days, std::int64_t hours, std::int64_t minutes) {
    std::string text;
    const auto part = [&](std::int64_t n, std::string_view one, std::string_view many) {
        if (n == 0) return;
        text += std::to_string(n);
        text += n == 1 ? one : many;
    };
    part(days, " day ", " days ");
    part(hours, " hour ", " hours ");
    part(minutes, " minute", " minutes");
    return text;
}

std::string read_map_name(const game::Game& game, std::int64_t map) {
    return walkabout::map_name(game, map);
}

}  // namespace vellum::save
