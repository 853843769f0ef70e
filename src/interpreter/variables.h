#pragma once
// Variables by id (0..1024 a global, -k local k - 1 of the running script) and the math
// operators of statement kind 5.

#include <cstdint>

namespace vellum::game {
struct Game;
}

namespace vellum::interpreter {

std::int32_t read_variable(game::Game& game, std::int64_t id);
void write_variable(game::Game& game, std::int64_t id, std::int64_t value);
void run_math(game::Game& game, std::int32_t op);

}  // namespace vellum::interpreter
