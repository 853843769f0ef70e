#pragma once
// Test games made with the game builder. A default builder::GameSource is a complete small
// game; a test changes what matters to it, writes it, and perhaps edits its lumps first:
//
//   builder::GameSource game;
//   game.maps[0].npcs.push_back({.x = 3, .y = 2});
//   const auto rpg = test::write_test_game(game, dir.path());
//
//   auto lumps = builder::build_lumps(game);               // or lump by lump
//   builder::remove_lump(lumps, builder::lump_name(game, "fnt"));
//   builder::write_archive(dir / "game.rpg", lumps);

#include <filesystem>
#include <string>

#include "builder/game_source.h"
#include "builder/game_writer.h"
#include "builder/lumps.h"

namespace vellum::test {

// Writes the game as dir / file_name and returns that path.
std::filesystem::path write_test_game(const builder::GameSource& game,
                                      const std::filesystem::path& dir,
                                      const std::string& file_name = "game.rpg");

// Unpacks an archive into dir the way the player does, its script lump included, so that a
// test can read the lumps back with the player's own readers.
void unpack_game(const std::filesystem::path& rpg, const std::filesystem::path& dir);

inline std::filesystem::path vellum_build_binary() {
    return VELLUM_BUILD_BINARY;
}

}  // namespace vellum::test
