#pragma once
// A started test game with scripts of the assembler's form, and what the interpreter's tests
// look at: the globals, the slots and the script errors that were shown.

#include <cstdint>
#include <string>
#include <vector>

#include "builder/game_source.h"
#include "game/game.h"
#include "game/script_machine.h"
#include "support/loaded_game.h"

namespace vellum::test {

// A 12 x 10 map with hero "Ren" at (3, 3) and the given scripts.
builder::GameSource script_game(std::string scripts);

// A script file made by hand: header length, local count, then the code words.
std::string script_file(std::int32_t locals, const std::vector<std::int32_t>& code,
                        std::int32_t header = 4);

struct ScriptGame : StartedGame {
    explicit ScriptGame(const builder::GameSource& source);
    explicit ScriptGame(std::string scripts) : ScriptGame(script_game(std::move(scripts))) {}

    script::Machine& m;

    // Starts the script as an event would, on top of what runs.
    int start(int id, std::string_view trigger = "test");
    void run(int passes = 1);
    std::int32_t global(int i) const { return game.globals.values[static_cast<std::size_t>(i)]; }
    script::ScriptSlot& top() { return m.slots[static_cast<std::size_t>(m.script_top)]; }
    // Every script error box shown so far, in order.
    std::vector<std::string> errors() const;
    std::string log() const;
};

}  // namespace vellum::test
