#pragma once
// The heroes who have joined: 41 party slots (0 to 3 walk and fight, 4 to 40 wait in reserve)
// in parallel arrays that battle, menus, shops, saving and scripts all share; and the
// operations that fill and grow them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/records.h"
#include "game/party_state.h"

namespace vellum::game {
struct Game;
}

namespace vellum::party {

// The level curve: the level-0 value at 0, the level-99 value at 99, rounded halves to even.
std::int64_t stat_at_level(std::int64_t level, std::int64_t at_0, std::int64_t at_99);
// Experience the next level needs; never above 1,000,000.
std::int64_t experience_to_next(std::int64_t level);
// The active party's mean level, rounded halves to even; 0 with nobody in slots 0..3.
std::int64_t average_party_level(const Party& party);
void reset_level_mp(Party& party, int slot, std::int64_t level);

// HeroDefinition hero_id (".dt0"), all 318 words: zeros where the file has none.
data::WordBuffer load_hero_definition(game::Game& game, std::int64_t hero_id);

// A text of character words: the count clamped to 0..max_length, codes of 256 and above
// skipped. Reads nothing outside the buffer.
std::string character_text(data::ConstWordSpan words, std::size_t first, int max_length);

// Hero definition id1 - 1 joins in the slot (which the caller chose free). A hero whose bits ask
// for a name is named through the game's naming hook.
void add_hero(game::Game& game, int id1, int slot);

// The HP and MP of one slot in the battle's own table, which a level-up refills too. A null
// entry is left alone (outside battle there is no table).
struct BattleHpMp {
    std::int32_t* hp_current = nullptr;
    std::int32_t* hp_maximum = nullptr;
    std::int32_t* mp_current = nullptr;
    std::int32_t* mp_maximum = nullptr;
};
// Growth after a battle for a slot whose levels_gained is at least 1; an empty slot is left
// alone. Spells learned set bit slot * 96 + list * 24 + entry of the learned set.
void apply_level_ups(game::Game& game, int slot, const BattleHpMp& battle, data::WordSpan learned);

// The four tags of every hero id 0..max(general word 35, 59) into party.hero_tag_table; zeros
// for ids the ".dt0" lacks.
void load_hero_tag_table(game::Game& game);
// The hero tags as the party now stands. Ids the table lacks have no tags; tags 0 and 1, and
// numbers beyond the tag set, are never written.
void update_hero_tags(game::Game& game);

// Text-table entries 0..32, each cut to 10 characters, into list positions 0..32; the list
// keeps its texts when the game has no ".stt".
void load_stat_names(game::Game& game, std::array<std::string, 33>& list);

// True when no active slot holds a hero who is alive or has a maximum HP below 1.
bool party_all_dead(const Party& party);

}  // namespace vellum::party
