#pragma once
// The assembler's source form read into a tree that still says how each statement was written,
// so that the encoder can give braces, locals and globals the meaning of their position.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/assembler.h"
#include "builder/build_error.h"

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

// A mistake at one line of a source file. The assembler goes on past it, so that one run
// reports every mistake it can tell apart.
class SourceError : public builder::BuildError {
  public:
    // line_read: whether the rest of the line was still read (a '}' missing for a '{' there).
    SourceError(const std::string& file, int line, const std::string& message,
                bool line_read = false)
        : builder::BuildError(builder::error_at(file, line, message)),
          file_(file),
          line_(line),
          line_read_(line_read) {}
    const std::string& file() const { return file_; }
    int line() const { return line_; }
    bool line_read() const { return line_read_; }

  private:
    std::string file_;
    int line_;
    bool line_read_;
};

struct ParsedSource {
    std::vector<ScriptDecl> scripts;
    std::vector<ConstDecl> constants;
    // In the order found; a statement after a mistake is skipped to the next line, or to the
    // next script when a '}' is missing, so a script with errors here is incomplete.
    std::vector<SourceError> errors;
};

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
