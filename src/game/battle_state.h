#pragma once
// What the battles keep: the formation sets' frequencies, which the game's data gives once and
// random battles read, and the state of one battle, made at its start and dropped at its end.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/attack_format.h"
#include "data/enemy_format.h"
#include "data/formation_format.h"
#include "data/formation_set_format.h"
#include "data/hero_format.h"
#include "data/records.h"

namespace vellum::battle {

struct BattleData {
    // Word 0 of each formation set: how often its battles come.
    std::array<int, data::kFormationSets> formation_set_frequencies{};
    // Where the last random battle's search through a set's slots stopped (0..19); the next
    // search, in whatever set, goes on from there.
    int slot_cursor = 0;
};

// Combatant c: 0..3 the active party slots, 4..11 the formation's slots 0..7.
inline constexpr int kHeroes = 4;
inline constexpr int kEnemies = data::kFormationSlots;
inline constexpr int kCombatants = kHeroes + kEnemies;
inline constexpr int kFirstEnemy = kHeroes;
// Sprites: the combatants, then twelve attack pictures and the weapon.
inline constexpr int kFirstPicture = kCombatants;
inline constexpr int kPictures = 12;
inline constexpr int kWeaponSprite = kFirstPicture + kPictures;
inline constexpr int kSprites = kWeaponSprite + 1;
// Stats 0..11 of the party, then the statuses: active while current < maximum.
inline constexpr int kBattleStats = 18;
inline constexpr int kStatPoison = 12;
inline constexpr int kStatRegeneration = 13;
inline constexpr int kStatStun = 14;
inline constexpr int kStatMute = 15;
inline constexpr int kStatusFull = 1000;
inline constexpr int kMenuEntries = 6;
inline constexpr int kSpellEntries = 24;
inline constexpr int kTargetListSize = 13;
inline constexpr int kBagSlots = 200;
inline constexpr int kHeroRecordWords = data::kHeroRecordBytes / 2;
inline constexpr int kEnemyWords = data::kEnemyRecordWords + 1;
// Items found in one victory: entries of item id and count, filled in the order they drop.
inline constexpr int kFoundItems = 17;
// The spells learned in one victory: bit slot * 96 + list * 24 + entry for slots 0..3.
inline constexpr int kLearnedSpellBits = kHeroes * 4 * kSpellEntries;

inline bool is_hero(int c) {
    return c >= 0 && c < kHeroes;
}
inline bool is_enemy(int c) {
    return c >= kFirstEnemy && c < kCombatants;
}

struct BattleSprite {
    int x = 0, y = 0, z = 0;
    int width = 0, height = 0;
    int palette = 0;  // slot of the sprite palette table
    bool visible = false;
    int frame = 0;
    bool mirrored = false;
    bool walking = false;  // heroes: frames 0 and 1 by turns
    // Movement: while a counter is non-zero the coordinate moves by its speed toward the sign.
    std::array<int, 3> counters{};  // x, y, z
    std::array<int, 3> speeds{};
    // Attack pictures: the frame cycle (attack word 2) and where in it the picture is.
    int cycle = 0;
    int cycle_step = 0;
};

struct DamageNumber {
    std::string text;
    int x = 0, y = 0;
    int ticks = 0;
    int colour = 15;
};

struct Caption {
    std::string text;
    int ticks = 0;  // shown while >= 1, after the delay
    int delay = 0;
};

using StatPair = std::array<std::array<std::int32_t, kBattleStats>, 2>;  // [current, maximum]

// A sprite frame as the screen shows it, row by row: its colours and which pixels cover what
// lies behind (0xFF) or let it through (0). Kept until the picture or its palette changes.
struct DrawnFrame {
    int generation = -1;
    int width = 0, height = 0;
    std::vector<std::uint8_t> colours;
    std::vector<std::uint8_t> cover;
};
inline constexpr int kCachedFrames = 16;  // 8 frames, each plain and mirrored

struct BattleState {
    int formation_number = 0;
    std::array<std::int32_t, data::kFormationRecordWords> formation{};
    std::array<std::array<std::int32_t, kHeroRecordWords>, kHeroes> hero_records{};
    std::array<std::array<std::int32_t, kEnemyWords>, kEnemies> enemy_records{};
    std::array<StatPair, kCombatants> stats{};
    std::array<std::array<std::int32_t, data::kEnemyBitWords>, kCombatants> bits{};
    std::array<std::string, kCombatants> names;
    std::array<std::array<std::string, kMenuEntries>, kHeroes> menu_texts;
    std::array<int, kHeroes> item_entry{};
    std::array<BattleSprite, kSprites> sprites{};
    std::array<DamageNumber, kCombatants> numbers{};
    // Bumped whenever a sprite's cached picture or palette changes, so drawing decodes it anew.
    std::array<int, kSprites> picture_generation{};
    std::array<std::array<DrawnFrame, kCachedFrames>, kSprites> drawn_frames;

    // The turns.
    std::array<int, kCombatants> ready_meter{};
    std::array<bool, kCombatants> ready{};
    std::array<int, kCombatants> queued_attack{};  // attack id + 1
    std::array<int, kCombatants> attack_delay{};
    std::array<std::array<int, kTargetListSize>, kCombatants> targets{};  // -1 ends
    std::array<int, kHeroes> last_target{};
    std::array<int, kCombatants> dying{};
    std::array<bool, kCombatants> fleeing{};
    std::array<bool, kCombatants> vanish{};  // spawned on death: gone at the next tick
    std::array<std::array<int, 2>, kCombatants> status_counters{};
    std::array<int, kHeroes> item_in_use{};
    std::array<int, kHeroes> level_mp_in_use{};
    // Bit t: t was chosen by this combatant as a dead target it may keep.
    std::array<int, kCombatants> allowed_dead{};
    std::array<int, kHeroes> hp_bar{};
    // The once-only mark of an enemy's rewards: set the first time the end check finds it dead.
    std::array<bool, kCombatants> rewards_counted{};
    // Whether the attack that killed each combatant had no element (for its spawning).
    std::array<bool, kCombatants> killed_by_plain{};

    // What attacks remember of each other.
    std::array<int, kCombatants> last_attacker{};
    std::array<std::int32_t, kCombatants> damage_taken{};
    std::array<std::int32_t, kCombatants> damage_dealt{};
    std::array<std::int32_t, 2 * kCombatants> target_memory{};  // bit sets
    std::array<std::int32_t, kCombatants> harmed_by{};

    // The attack playing.
    int current_attack = -1;
    int attacker = 0;
    int animation_phase = 0;  // 0 to be built, 1 playing
    std::array<std::int32_t, data::kAttackWords> attack{};
    int targets_at_build = 0;
    int deaths_since_build = 0;
    bool plain_attack = true;  // has no element
    bool cost_paid = false;
    bool level_mp_spent = false;
    int wait_ticks = 0;
    bool wait_motion = false;
    int chains = 0;      // consecutive instant chains
    int base_depth = 0;  // the command stack's depth at entry, in words

    // The hero menus.
    int hero_menu = -1;
    int menu_mode = 0;  // 0 battle menu, 1 spell list, 2 item list
    int menu_cursor = 0;
    int spell_cursor = 0;
    int item_cursor = 0;
    int item_top = 0;
    int spell_list = 0;  // the list the spell menu shows (0..3)
    std::array<std::string, kSpellEntries> spell_names;
    std::array<std::string, kSpellEntries> spell_costs;
    std::array<bool, kSpellEntries> castable{};
    std::array<int, kSpellEntries> spell_ids{};  // attack id + 1
    std::array<bool, kBagSlots> usable{};
    int targeting = 0;  // 0 off, 1 to set up, 2 choosing, 3 automatic
    int target_cursor = 0;
    int target_marks = 0;     // bit c: a candidate
    bool target_all = false;  // every mark selected
    bool may_target_all = false;
    bool dead_allowed = false;

    int enemy_turn = -1;
    int next_combatant = 0;
    int next_hero = 0;
    int next_enemy = kFirstEnemy;
    int flee_count = 0;
    int escaping = 0;
    int victory = 0;
    int battle_end = 0;  // 1 enemies gone, 2 heroes dead
    std::string message;
    int message_ticks = 0;
    bool toggle = false;
    int colour_cycle = 0;
    double last_second = 0;
    bool show_delays = false;
    Caption caption;
    int backdrop_frame = 0;
    int backdrop_counter = 0;
    bool first_tick = true;

    // Kept for the rewards of a victory.
    std::int64_t gold_pool = 0;
    std::int64_t experience_pool = 0;
    struct FoundItem {
        int item = 0;  // item id
        int count = 0;
    };
    std::array<FoundItem, kFoundItems> found_items{};
    std::array<std::int32_t, kLearnedSpellBits / 16> learned_spells{};
    // The reward screens: the learned-spell scan's next bit and the one whose message shows
    // (-1 none), the found item shown and whether its items went into the bag already.
    int learned_scan = 0;
    int learned_shown = -1;
    std::string learned_message;
    int found_shown = 0;
    bool found_added = false;

    bool fatal = false;
    bool ended = false;
    int result = 0;
    int ticks = 0;
};

}  // namespace vellum::battle
