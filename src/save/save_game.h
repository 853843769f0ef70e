#pragma once
// A game in progress into a slot of the save file and back. The layout is data/save_format.h.

#include <cstdint>
#include <optional>
#include <string>

#include "data/records.h"
#include "game/game.h"
#include "save/save_file.h"

namespace vellum::save {

// The current game as the slot's two records.
SlotWords encode_game(const game::Game& game);

// Writes the current game into the slot (0..32). False, with one debug-log line saying why,
// when the file could not be written; the file on disk is then the one before.
bool save_game(game::Game& game, int slot);

// The slot's records when they hold a game this player reads, read and checked before anything
// of the game in progress changes.
std::optional<SlotWords> read_loadable_slot(const game::Game& game, int slot);

// Restores a slot read by read_loadable_slot into the current game, which the caller reset:
// the general data read afresh from the game and only the saved words the game changes while
// it runs taken back; every restored value checked against its owner's range.
void restore_game(game::Game& game, const SlotWords& words);
// The same over the general data as it stands.
void restore_saved_words(game::Game& game, const SlotWords& words);

// Both: true when the slot held a game and was loaded; otherwise the game is as it was.
bool load_game(game::Game& game, int slot);

// Word 0 of slot (number - 1)'s part A, for number 1..32; 0 outside.
std::int32_t slot_layout_version(const game::Game& game, std::int64_t number);

// "2 hours 1 minute": the non-zero parts, each with its unit, singular for 1.
std::string play_time_text(std::int64_t days, std::int64_t hours, std::int64_t minutes);

// The name of the map, from the ".mn" lump.
std::string read_map_name(const game::Game& game, std::int64_t map);

// Texts as the save keeps them: one code a word. Reading drops words outside 1..255.
void put_text(data::WordSpan record, int first, int words, std::string_view text);
std::string get_text(data::ConstWordSpan record, int first, int words);
// A number written with number_text and read back, saturating where the digits overflow.
std::int64_t get_number_text(data::ConstWordSpan record, int first, int words);

}  // namespace vellum::save
