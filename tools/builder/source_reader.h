#pragma once
// The readable source tree of a game (described in tools/builder/FORMAT.md) read into a
// GameSource: maps as text grids with a legend, text boxes as text, tables of NPCs, heroes and
// items, scripts in the assembler's form, PNG images and songs. Names are resolved into the
// numbers the game stores.

#include <filesystem>

#include "builder/game_source.h"

namespace vellum::builder {

// Throws BuildError "FILE:LINE: message", FILE being the path under `dir` as given.
GameSource read_source_tree(const std::filesystem::path& dir);

}  // namespace vellum::builder
