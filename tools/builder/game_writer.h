#pragma once
// Writing a game archive, and the edits tests make to a game's lumps before packing them:
// leaving lumps out, replacing them with other bytes, keeping only some.
//
//   GameSource game;                      // a complete default game
//   game.maps[0].name = "Town";
//   auto lumps = build_lumps(game);
//   remove_lump(lumps, lump_name(game, "fnt"));
//   replace_lump(lumps, lump_name(game, "gen"), "\xFD");   // a damaged block
//   write_archive(dir / "game.rpg", lumps);

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "builder/archive_writer.h"
#include "builder/game_source.h"

namespace vellum::builder {

// build_lumps and write_archive in one.
void write_game(const GameSource& game, const std::filesystem::path& rpg);

// Packs the lumps in order and writes the file atomically.
void write_archive(const std::filesystem::path& rpg, const std::vector<Lump>& lumps);

// Lump names compare without regard to case, as the player unpacks them in lower case.
// nullptr when there is none.
Lump* find_lump(std::vector<Lump>& lumps, std::string_view name);
// Throws BuildError when there is no such lump: a test that removes a lump that was never
// there tests nothing.
void remove_lump(std::vector<Lump>& lumps, std::string_view name);
// Replaces the data of the lump of that name, or appends a new lump.
void replace_lump(std::vector<Lump>& lumps, std::string_view name, std::string data);
// Keeps only the named lumps, in their order; throws BuildError for a name that is not there.
void keep_only_lumps(std::vector<Lump>& lumps, std::initializer_list<std::string_view> names);

}  // namespace vellum::builder
