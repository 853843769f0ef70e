#pragma once
// The script assembler: a readable text form of the compiled statement tree, assembled into
// ".ksx" script files and the ".ksp" lump that holds them. The form is described in
// the README, section Scripts.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vellum::assembler {

struct SourceFile {
    std::string name;  // used in error messages
    std::string text;
};

struct Script {
    std::int32_t id;
    std::string name;  // empty for a script without one
    std::string file;  // the ".ksx" bytes
};

// The header the assembler writes unless a script asks for another length: word 0 its length
// in bytes, word 1 the local count, word 2 the argument count (the first locals).
inline constexpr std::int32_t kHeaderBytes = 6;

// Numbers the caller knows by name, written in the sources as bare names where a number may
// stand: the game builder gives "box.elder_hello", "tag.quest", "npc.town.elder" and so on.
// A name is a word, optionally followed by dotted parts of letters, digits, '_' and '-'; a
// value fits a 16-bit code word.
using Symbols = std::map<std::string, std::int32_t>;

// All files at once, so that calls by name and constants reach across files; scripts come back
// in the order they are written. Throws builder::BuildError "file:line: message", also for a
// script number, script name or constant defined twice and for an unknown name; a symbol the
// sources could not write, or that does not fit a word, is refused without a place.
std::vector<Script> assemble(const std::vector<SourceFile>& files, const Symbols& symbols);
std::vector<Script> assemble(const std::vector<SourceFile>& files);

// The ".ksp" lump: an archive of "<id>.ksx" members in the given order. Throws
// builder::BuildError for a number that is not positive or appears twice.
std::string pack_scripts(const std::vector<Script>& scripts);

}  // namespace vellum::assembler
