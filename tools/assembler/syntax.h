#pragma once
// The assembler's source form read into a tree that still says how each statement was written,
// so that the encoder can give braces, locals and globals the meaning of their position.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/assembler.h"

namespace vellum::assembler {

struct Expr {
    enum class Form {
        kNumber,      // number = the value
        kGlobal,      // number = global, or name: a constant's value
        kLocal,       // number = local
        kName,        // name: a named local, a constant or a caller's symbol
        kBraces,      // args = the statements; the block's code comes from its position
        kFlow,        // number = flow code
        kMath,        // number = operator
        kCommand,     // number = command
        kCall,        // number = script id
        kCallByName,  // name
        kScriptId,    // name: the number of that script
        kRaw,         // number = kind, value, count; nothing about its position applies
        kIndex,       // number = a code index written into the parent's argument list
    };
    Form form = Form::kNumber;
    int line = 0;
    std::int32_t number = 0;
    std::int32_t value = 0;
    std::optional<std::int32_t> count;
    std::string name;
    std::vector<Expr> args;
};

struct ScriptDecl {
    std::int32_t id = 0;
    std::string name;  // empty when the script has none
    std::string file;
    int line = 0;
    std::optional<std::int32_t> locals;
    std::optional<std::int32_t> args;
    std::optional<std::int32_t> header;
    std::vector<std::string> arg_names;
    std::vector<std::string> local_names;
    Expr body;
};

// `const NAME = NUMBER`, known to every file of the run.
struct ConstDecl {
    std::string name;
    std::int32_t value = 0;
    std::string file;
    int line = 0;
};

struct ParsedSource {
    std::vector<ScriptDecl> scripts;
    std::vector<ConstDecl> constants;
};

// Throws builder::BuildError "file:line: message".
ParsedSource parse_source(const SourceFile& file);

// What a written form means where it stands: braces become the block of their place, and
// where the interpreter wants a variable id, `local 2` and `global 7` give that id. Raw nodes
// give their arguments no place.
enum class Place { kPlain, kThen, kElse, kVariableId };
Place place_of_argument(std::int32_t kind, std::int32_t value, std::size_t index);

// Words that cannot name a script, a local or a constant.
bool is_keyword(const std::string& word);

// What the source form reads as one name: a word, then any number of dotted parts of
// letters, digits, '_' and '-' ("npc.town.elder"). Only the caller's symbols have dots.
bool is_symbol_name(std::string_view name);

}  // namespace vellum::assembler
