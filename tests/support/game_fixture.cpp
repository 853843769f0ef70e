/*
 * Writes a built game to disk and unpacks one again with the player's own archive code.
 */
#include "support/game_fixture.h"

#include "data/archive.h"

namespace vellum::test {

std::filesystem::path write_test_game(const builder::GameSource& game,
                                      const std::filesystem::path& dir,
                                      const std::string& file_name) {
    const auto rpg = dir / file_name;
    builder::write_game(game, rpg);
    return rpg;
}

void unpack_game(const std::filesystem::path& rpg, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    data::unlump(rpg, "", dir);
    // The script archive is itself a lump of the first one, so it can be unpacked only after that,
    // once the prefix is known.
    const auto prefix = data::resolve_game_prefix(dir, rpg);
    data::unlump(prefix + ".ksp", "", dir);
}

}  // namespace vellum::test
