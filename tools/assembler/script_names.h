#pragma once
// The assembler writes the very numbers the interpreter reads and calls commands by the names of
// the interpreter's own command table; all of them live with the interpreter.

#include "interpreter/commands.h"
#include "script/script_names.h"

namespace vellum::assembler {
using namespace vellum::script;
using interpreter::command_by_number;
using interpreter::find_command;
}  // namespace vellum::assembler
