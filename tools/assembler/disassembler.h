#pragma once
// Script files read back, for debugging: as the assembler's source form and as a listing of
// their words. Both take any bytes: a damaged file gives comments, never a crash.

#include <string>

#include "assembler/assembler.h"

namespace vellum::assembler {

// The script in the assembler's form. A file the assembler wrote assembles back to the same
// bytes; a node reached twice or out of reach of the tree shows as an "@" index, and what does
// not fit the form shows as "#" comments.
std::string disassemble(const Script& script);

// One line per statement in code order: index, kind, value, argument count, argument indices
// and what they mean; words that no statement of the tree covers are listed as such.
std::string list_words(const Script& script);

}  // namespace vellum::assembler
