#pragma once
// The assembler writes the very numbers the interpreter reads; they live with the interpreter.

#include "script/script_names.h"

namespace vellum::assembler {
using namespace vellum::script;
}  // namespace vellum::assembler
