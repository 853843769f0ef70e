/*
 * Turns script sources into compiled script files and packs those into an archive. Symbols from
 * the caller are checked first, and a bad one throws at once. The sources are then parsed, their
 * declarations indexed by number and name, and each script is passed to its own Encoder, which
 * walks the statement tree and appends 16-bit words to one flat code array. Mistakes in the
 * sources are collected instead of ending the run, then thrown together in file and line order;
 * scripts are returned only when there are none.
 */
#include "assembler/assembler.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

#include "assembler/script_names.h"
#include "interpreter/commands.h"
#include "assembler/syntax.h"
#include "builder/archive_writer.h"
#include "builder/build_error.h"
#include "builder/record.h"

namespace vellum::assembler {

namespace {

// Code indices are 16-bit words too.
constexpr std::size_t kMaxCodeWords = 32767;

std::string plural(std::int32_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A constant of the sources or a symbol of the caller; `where` is empty for a symbol.
struct NamedNumber {
    std::int32_t value = 0;
    std::string where;
};
using Numbers = std::map<std::string, NamedNumber>;

std::string describe(const NamedNumber& n) {
    return n.where.empty() ? "a symbol given to the assembler" : "a constant (" + n.where + ")";
}

// Edits between two names, a swap of two neighbours counting as one: "wiat" is one from "wait".
std::size_t edit_distance(std::string_view a, std::string_view b) {
    // Three rows are enough: before is for i - 2 characters of a, previous for i - 1, and row is
    // being filled. The transposition needs the oldest one.
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1,
                               previous[j - 1] + (a[i - 1] != b[j - 1])});
            // For "wiat" and "wait" at i = j = 3 the letters cross, so the cost is before[1] + 1:
            // "w" against "w" is 0, plus one swap gives 1. Insertions, deletions and replacements
            // alone would give 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                row[j] = std::min(row[j], before[j - 2] + 1);
            }
        }
        // The rows rotate, and row takes over the oldest buffer to be overwritten. After the last
        // turn the result is therefore in previous, which is also right when a is empty and the
        // loop never ran.
        std::swap(before, previous);
        std::swap(previous, row);
    }
    return previous[b.size()];
}

// Encodes one script. The constructor gives each argument and local its number; encode() then
// emits the body and puts the header in front. It appends to code_, so an Encoder is good for one
// encode() call. The script, the tables and the error list are held by reference and must outlive
// it. A mistake in the constructor or in the outermost statement throws out of the Encoder and
// ends that script.
class Encoder {
  public:
    // Mistakes in the arguments of a statement go to errors and the statement is written on,
    // so that one run finds them all.
    Encoder(const ScriptDecl& script, const std::map<std::string, const ScriptDecl*>& by_name,
            const Numbers& numbers, std::vector<SourceError>& errors)
        : script_(script), by_name_(by_name), numbers_(numbers), errors_(errors) {
        // encode_node looks a bare name up among the locals first, so a local sharing a constant's
        // name would silently hide it.
        for (const auto* list : {&script.arg_names, &script.local_names}) {
            for (const auto& n : *list) {
                if (const auto it = numbers.find(n); it != numbers.end()) {
                    fail(script.line, "local '" + n + "' has the name of " + describe(it->second));
                }
            }
        }
        // A declared count may exceed the named arguments: with args 3 and names a and b, slot 2
        // is an argument without a name and the first named local becomes number 3.
        args_ = script.args.value_or(static_cast<std::int32_t>(script.arg_names.size()));
        if (args_ < static_cast<std::int32_t>(script.arg_names.size())) {
            fail(script.line, "args " + std::to_string(args_) + " leaves no room for the " +
                                  plural(static_cast<std::int32_t>(script.arg_names.size()),
                                         "named argument", "named arguments"));
        }
        for (std::size_t i = 0; i < script.arg_names.size(); ++i) {
            names_[script.arg_names[i]] = static_cast<std::int32_t>(i);
        }
        std::int32_t next = args_;
        for (const auto& n : script.local_names) names_[n] = next++;
        // Named locals follow the arguments, so next is the total once they are numbered. Without
        // any, the arguments alone set the minimum.
        min_locals_ = script.local_names.empty()
                          ? std::max<std::int32_t>(args_, static_cast<std::int32_t>(names_.size()))
                          : next;
        if (script.locals && *script.locals < min_locals_) {
            fail(script.line, "locals " + std::to_string(*script.locals) + " leaves no room for " +
                                  (script.local_names.empty()
                                       ? plural(args_, "argument", "arguments")
                                       : plural(min_locals_, "named local", "named locals")));
        }
    }

    std::string encode() {
        // The body goes first because highest_local_ is known only once all statements are
        // encoded. Its first statement takes code index 0.
        encode_node(script_.body, Place::kPlain);
        // An undeclared count covers both named locals and those used by number: with three named
        // and local 5 used, it is 6.
        const std::int32_t locals =
            script_.locals.value_or(std::max(min_locals_, highest_local_ + 1));
        if (locals > 32767) fail(script_.line, "a script has at most 32767 locals");
        const std::int32_t header = script_.header.value_or(kHeaderBytes);
        // The header length is in bytes, two to a word. Words 0 and 1 are written unconditionally,
        // so it must be at least 4; a 4-byte header has no word for the argument count, and longer
        // ones keep zeros in the rest.
        std::vector<std::int32_t> words(static_cast<std::size_t>(header / 2), 0);
        words[0] = header;
        words[1] = locals;
        if (words.size() > 2) words[2] = args_;
        // Code indices count from the start of the code, not of the file, so the header goes in
        // front without adjusting them.
        words.insert(words.end(), code_.begin(), code_.end());
        return builder::encode_words(words);
    }

  private:
    [[noreturn]] void fail(int line, const std::string& message) const {
        throw SourceError(script_.file, line, message);
    }

    // The known name closest to a misspelt one, if any is close enough to be meant.
    std::string nearest(const std::string& name, bool with_locals) const {
        std::vector<std::string> candidates;
        if (with_locals) {
            for (const auto& [candidate, local] : names_) candidates.push_back(candidate);
        }
        for (const auto& [candidate, number] : numbers_) candidates.push_back(candidate);
        return closest(name, candidates);
    }

    static std::string closest(const std::string& name, const std::vector<std::string>& among) {
        // The allowance grows with the length of the name: none for one letter, 1 edit for two to
        // five letters, 2 for six to nine.
        const std::size_t limit = (name.size() + 2) / 4;
        std::string best;
        // Starting one above the limit rejects a candidate that is too far off, and an empty
        // result means no suggestion. On a tie the earlier candidate stays.
        std::size_t best_distance = limit + 1;
        for (const auto& candidate : among) {
            // The lengths alone bound the distance; a very long name costs nothing.
            const std::size_t apart =
                std::max(name.size(), candidate.size()) - std::min(name.size(), candidate.size());
            if (apart > limit) continue;
            const std::size_t d = edit_distance(name, candidate);
            if (d < best_distance) {
                best = candidate;
                best_distance = d;
            }
        }
        return best;
    }

    [[noreturn]] void fail_unknown(const Expr& e, bool with_locals) const {
        std::string hint;
        // A known callable written without parentheses is a different mistake from a misspelling,
        // so it gets its own hint and no spelling is suggested.
        if (find_command(e.name) || find_operator(e.name) || by_name_.count(e.name)) {
            hint = ": write " + e.name + "(...) to call it";
        } else if (const std::string near = nearest(e.name, with_locals); !near.empty()) {
            hint = " (did you mean '" + near + "'?)";
        }
        fail(e.line, "unknown name '" + e.name + "'" + hint);
    }

    // What a misspelt call most likely meant: a command, an operator or a script.
    std::string nearest_callable(const std::string& name) const {
        std::vector<std::string> candidates;
        for (const auto group : interpreter::command_groups()) {
            for (const auto& command : group) candidates.emplace_back(command.name);
        }
        for (const auto& op : kOperators) candidates.emplace_back(op.name);
        for (const auto& [candidate, script] : by_name_) candidates.push_back(candidate);
        return closest(name, candidates);
    }

    std::int32_t encode_local(const Expr& e, std::int32_t n, Place place) {
        // Only a declared count sets a bound. Otherwise a higher number simply raises
        // highest_local_, and encode() makes room for it.
        if (script_.locals && n >= *script_.locals) {
            fail(e.line, "local " + std::to_string(n) + " is beyond the script's " +
                             plural(*script_.locals, "local", "locals"));
        }
        highest_local_ = std::max(highest_local_, n);
        // Where an argument must say which variable is meant, the variable's id is emitted as a
        // plain number; elsewhere the statement reads the local.
        if (place == Place::kVariableId) return emit(e, Kind::kNumber, local_variable_id(n));
        return emit(e, Kind::kLocal, n);
    }

    // `global NAME`: the global a constant or symbol numbers.
    std::int32_t global_number(const Expr& e) const {
        // A global written as a number has no name to look up.
        if (e.name.empty()) return e.number;
        // A local's value is known only when the script runs, while the global's number must be
        // fixed here.
        if (names_.count(e.name)) {
            fail(e.line, "'" + e.name + "' is a local, not a global's number");
        }
        const auto it = numbers_.find(e.name);
        if (it == numbers_.end()) fail_unknown(e, /*with_locals=*/false);
        const std::int32_t n = it->second.value;
        if (n < 0 || n > kLastGlobal) {
            fail(e.line, "global '" + e.name + "' is " + std::to_string(n) + ", outside 0.." +
                             std::to_string(kLastGlobal));
        }
        return n;
    }

    std::int32_t script_id(const Expr& e) const {
        const auto it = by_name_.find(e.name);
        if (it == by_name_.end()) {
            const std::string near = nearest_callable(e.name);
            fail(e.line, "no script, command or math operator is named '" + e.name + "'" +
                             (near.empty() ? "" : " (did you mean '" + near + "'?)"));
        }
        return it->second->id;
    }

    // Appends the statement and its arguments after it, and returns its code index.
    std::int32_t encode_node(const Expr& e, Place place) {
        using F = Expr::Form;
        switch (e.form) {
            case F::kNumber:
                return emit(e, Kind::kNumber, e.number);
            case F::kGlobal: {
                const std::int32_t n = global_number(e);
                // As with locals, a place that wants a variable's id gets the number itself, not a
                // read of the global.
                if (place == Place::kVariableId) return emit(e, Kind::kNumber, n);
                return emit(e, Kind::kGlobal, n);
            }
            case F::kLocal:
                return encode_local(e, e.number, place);
            case F::kName: {
                // Locals come before constants; the constructor has refused names that are both.
                if (const auto it = names_.find(e.name); it != names_.end()) {
                    return encode_local(e, it->second, place);
                }
                // A constant is a number wherever it stands, as if the number were written.
                const auto it = numbers_.find(e.name);
                if (it == numbers_.end()) fail_unknown(e, /*with_locals=*/true);
                return emit(e, Kind::kNumber, it->second.value);
            }
            case F::kBraces: {
                // The same braces become a then, an else or a do block depending on the argument
                // position they stand in. The outermost body is encoded as kPlain and so becomes a
                // do.
                const std::int16_t code = place == Place::kThen   ? kFlowThen
                                          : place == Place::kElse ? kFlowElse
                                                                  : kFlowDo;
                return emit(e, Kind::kFlow, code, e.args);
            }
            case F::kFlow:
                return emit(e, Kind::kFlow, e.number, e.args);
            case F::kMath:
                return emit(e, Kind::kMath, e.number, e.args);
            case F::kCommand:
                return emit(e, Kind::kCommand, e.number, e.args);
            case F::kCall:
                return emit(e, Kind::kCall, e.number, e.args);
            case F::kCallByName: {
                const auto it = by_name_.find(e.name);
                // This throws for an unknown name, so it has to run before the iterator is
                // dereferenced below.
                const std::int32_t id = script_id(e);
                const ScriptDecl& callee = *it->second;
                const std::int32_t callee_args =
                    callee.args.value_or(static_cast<std::int32_t>(callee.arg_names.size()));
                // Only too many arguments are refused; a call may pass fewer than the script
                // declares.
                if (static_cast<std::int32_t>(e.args.size()) > callee_args) {
                    fail(e.line, "script '" + e.name + "' takes " +
                                     plural(callee_args, "argument", "arguments") + ", not " +
                                     std::to_string(e.args.size()));
                }
                return emit(e, Kind::kCall, id, e.args);
            }
            case F::kScriptId:
                return emit(e, Kind::kNumber, script_id(e));
            // A raw statement supplies its own kind, value and, if wanted, count. The count word
            // may then differ from the number of arguments that follow it.
            case F::kRaw:
                return emit_words(e, e.number, e.value,
                                  e.count.value_or(static_cast<std::int32_t>(e.args.size())),
                                  e.args, /*raw=*/true);
            // emit_words takes an index straight from an argument list and does not pass it here,
            // so one that arrives stands somewhere else.
            case F::kIndex:
                break;
        }
        fail(e.line, "an '@' index can only stand in an argument list");
    }

    std::int32_t emit(const Expr& e, Kind kind, std::int32_t value,
                      const std::vector<Expr>& args = {}) {
        return emit_words(e, static_cast<std::int32_t>(kind), value,
                          static_cast<std::int32_t>(args.size()), args, /*raw=*/false);
    }

    std::int32_t emit_words(const Expr& e, std::int32_t kind, std::int32_t value,
                            std::int32_t count, const std::vector<Expr>& args, bool raw) {
        if (args.size() > 32767) fail(e.line, "a statement has at most 32767 arguments");
        const std::size_t at = code_.size();
        // Checked before anything is appended, so each index handed out fits its word. The flag is
        // set before throwing because the enclosing calls catch the error and must know to pass it
        // on.
        if (at + 3 + args.size() > kMaxCodeWords) {
            too_long_ = true;
            fail(e.line,
                 "the script's code grows past " + std::to_string(kMaxCodeWords) + " words");
        }
        // A statement is kind, value, count and one index per argument. The index slots are
        // reserved before the arguments are encoded, since those append their own words behind
        // them. A command at 0 with two numbers fills words 0 to 4, the numbers start at 5 and 8,
        // and slots 3 and 4 receive 5 and 8.
        code_.push_back(kind);
        code_.push_back(value);
        code_.push_back(count);
        code_.resize(code_.size() + args.size(), 0);
        for (std::size_t i = 0; i < args.size(); ++i) {
            const Expr& arg = args[i];
            std::int32_t index = arg.number;
            // An '@' argument already is a code index and is stored as written, with no statement
            // emitted for it.
            if (arg.form != Expr::Form::kIndex) {
                try {
                    // The kind and value of a raw statement are whatever the source wrote, so they
                    // are not used to work out what its arguments mean.
                    const Place at = raw ? Place::kPlain : place_of_argument(kind, value, i);
                    index = encode_node(arg, at);
                } catch (const SourceError& error) {
                    // A script past its size would only say so again at every statement.
                    if (too_long_) throw;
                    // The 0 only fills the slot so that the remaining arguments can be checked. A
                    // recorded mistake makes assemble() throw, so this code is not returned.
                    errors_.push_back(error);
                    index = 0;
                }
            }
            // Addressed by index because encoding the argument may have reallocated code_.
            code_[at + 3 + i] = index;
        }
        return static_cast<std::int32_t>(at);
    }

    const ScriptDecl& script_;
    const std::map<std::string, const ScriptDecl*>& by_name_;
    const Numbers& numbers_;
    std::map<std::string, std::int32_t> names_;
    std::int32_t args_ = 0;
    std::int32_t min_locals_ = 0;
    // Starts at -1 so that a script using no locals gets a count of 0.
    std::int32_t highest_local_ = -1;
    std::vector<std::int32_t> code_;
    std::vector<SourceError>& errors_;
    bool too_long_ = false;
};

template <typename Decl>
std::string where(const Decl& d) {
    return d.file + ":" + std::to_string(d.line);
}

// A symbol the sources cannot write, or that does not fit a code word, is the caller's mistake.
void check_symbol(const std::string& name, std::int32_t value) {
    const std::string what = "symbol '" + name + "'";
    if (!is_symbol_name(name)) throw builder::BuildError(what + " is not a name scripts can write");
    // Only names without a dot are compared with keywords, commands and operators.
    if (name.find('.') == std::string::npos &&
        (is_keyword(name) || find_command(name) || find_operator(name))) {
        throw builder::BuildError(what + " is a keyword, command or operator");
    }
    if (value < -32768 || value > 32767) {
        throw builder::BuildError(what + " = " + std::to_string(value) +
                                  " does not fit in a 16-bit word");
    }
}

}  // namespace

std::vector<Script> assemble(const std::vector<SourceFile>& files) {
    return assemble(files, Symbols{});
}

std::vector<Script> assemble(const std::vector<SourceFile>& files, const Symbols& symbols) {
    for (const auto& [name, value] : symbols) check_symbol(name, value);

    // Every mistake of the run, told together in file and line order.
    std::vector<SourceError> errors;
    std::map<std::string, std::size_t> file_order;
    std::set<std::pair<std::string, int>> syntax_lines;
    std::vector<ScriptDecl> decls;
    std::vector<ConstDecl> constants;
    for (const auto& file : files) {
        // The size is taken before the insertion, giving 0, 1, 2 and so on; a repeated file name
        // keeps its first position.
        file_order.emplace(file.name, file_order.size());
        auto parsed = parse_source(file);
        for (auto& d : parsed.scripts) decls.push_back(std::move(d));
        for (auto& c : parsed.constants) constants.push_back(std::move(c));
        for (auto& e : parsed.errors) {
            // Lines that could not be read are remembered, so that later complaints about them can
            // be dropped.
            if (!e.line_read()) syntax_lines.emplace(file.name, e.line());
            errors.push_back(std::move(e));
        }
    }
    const auto error_at = [&](const auto& decl, const std::string& message) {
        errors.emplace_back(decl.file, decl.line, message);
    };

    // Both maps point into decls, which must not grow from here on. On a duplicate the first
    // declaration keeps its place and the later one is reported.
    std::map<std::int32_t, const ScriptDecl*> by_id;
    std::map<std::string, const ScriptDecl*> by_name;
    for (const auto& d : decls) {
        if (const auto [it, fresh] = by_id.emplace(d.id, &d); !fresh) {
            error_at(d, "script " + std::to_string(d.id) + " is defined twice (first at " +
                            where(*it->second) + ")");
        }
        // Unnamed scripts can be reached only by number, and an empty name must not count as a
        // duplicate.
        if (d.name.empty()) continue;
        if (const auto [it, fresh] = by_name.emplace(d.name, &d); !fresh) {
            error_at(d, "script name '" + d.name + "' is used twice (first at " +
                            where(*it->second) + ")");
        }
    }

    Numbers numbers;
    // Symbols go in first with an empty where, which is how a clash with a symbol is told from a
    // constant defined twice.
    for (const auto& [name, value] : symbols) numbers.emplace(name, NamedNumber{value, ""});
    for (const auto& c : constants) {
        if (const auto [it, fresh] = numbers.emplace(c.name, NamedNumber{c.value, where(c)});
            !fresh) {
            error_at(c, it->second.where.empty()
                            ? "constant '" + c.name +
                                  "' has the name of a symbol given to the assembler"
                            : "constant '" + c.name + "' is defined twice (first at " +
                                  it->second.where + ")");
        }
        if (const auto it = by_name.find(c.name); it != by_name.end()) {
            error_at(c, "'" + c.name + "' is already the name of a script (" + where(*it->second) +
                            ")");
        }
    }

    std::vector<Script> out;
    out.reserve(decls.size());
    // Kept apart from errors until all scripts are encoded, because some of these are dropped
    // below.
    std::vector<SourceError> meaning;
    for (const auto& d : decls) {
        try {
            // A throw abandons this script only; the others are still encoded so that their
            // mistakes are reported too.
            out.push_back(Script{d.id, d.name, Encoder(d, by_name, numbers, meaning).encode()});
        } catch (const SourceError& e) {
            meaning.push_back(e);
        }
    }
    // A line that could not be read was skipped: what its statement would have meant is moot.
    for (auto& e : meaning) {
        // Dropping these cannot let a bad script through: the syntax error of the same line is
        // already in errors.
        if (!syntax_lines.count({e.file(), e.line()})) errors.push_back(std::move(e));
    }
    if (errors.empty()) return out;

    const auto order = [&](const SourceError& e) {
        const auto it = file_order.find(e.file());
        return std::pair{it == file_order.end() ? file_order.size() : it->second, e.line()};
    };
    // A stable sort keeps mistakes on the same line in the order they were found. A file name not
    // in the table sorts last.
    std::stable_sort(errors.begin(), errors.end(), [&](const SourceError& a, const SourceError& b) {
        return order(a) < order(b);
    });
    std::string report;
    for (const auto& e : errors) {
        report += report.empty() ? "" : "\n";
        report += e.what();
    }
    throw builder::BuildError(report);
}

// Packs each script as an entry named after its number, so script 7 becomes "7.ksx". Two scripts
// with one number would share an entry name, so a repeat is refused. The entries keep the order of
// the list given.
std::string pack_scripts(const std::vector<Script>& scripts) {
    std::set<std::int32_t> seen;
    std::vector<builder::Lump> lumps;
    lumps.reserve(scripts.size());
    for (const auto& s : scripts) {
        if (s.id <= 0) {
            throw builder::BuildError("script " + std::to_string(s.id) +
                                      ": a script number is positive");
        }
        if (!seen.insert(s.id).second) {
            throw builder::BuildError("script " + std::to_string(s.id) + " is packed twice");
        }
        lumps.push_back(builder::Lump{std::to_string(s.id) + ".ksx", s.file});
    }
    return builder::encode_archive(lumps);
}

}  // namespace vellum::assembler
