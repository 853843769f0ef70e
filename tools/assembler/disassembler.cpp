/*
 * Turns the bytes of one script back into text, either as assembler source (disassemble) or as a
 * table of statements with their raw words (list_words). Both decode the bytes with view_file and
 * then follow the tree from code word 0; a statement is a kind, a value, an argument count and
 * that many indices of further statements. A statement claims its words by marking them covered,
 * which keeps shared or cyclic indices from being expanded twice. Words left unmarked go to
 * loose_runs, so coverage can be read only after the tree has been walked. Malformed input is
 * described in the output instead of being refused.
 */
#include "assembler/disassembler.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <set>
#include <vector>

#include "assembler/script_names.h"
#include "assembler/syntax.h"

namespace vellum::assembler {

namespace {

// Deeper trees are still listed, as "@" indices, without a deep recursion.
constexpr int kMaxDepth = 200;

// Little-endian and signed: the bytes FE FF give -2. The step through int16_t makes the sign come
// out right, and the caller must make sure that at + 1 is still inside the string.
std::int32_t word_at(const std::string& bytes, std::size_t at) {
    const auto lo = static_cast<unsigned char>(bytes[at]);
    const auto hi = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

// The file as the player reads it: the header length and local count, then code words from
// byte H to the end, an odd last byte left out.
struct FileView {
    // Counted in bytes, unlike the indices into code, which count words from byte H.
    std::int32_t header = 0;
    // Taken from the file unchecked. If it is zero or negative, no local passes the range tests in
    // shape and the plain or raw forms are used.
    std::int32_t locals = 0;
    std::vector<std::int32_t> header_words;  // all whole words before byte H
    std::vector<std::int32_t> code;
    // Empty when nothing was found. A set problem does not mean that code is empty: an odd header
    // length or a trailing half word is noted and the words are still decoded.
    std::string problem;
};

FileView view_file(const std::string& bytes) {
    FileView v;
    if (bytes.size() < 4) {
        v.problem = "the file has " + std::to_string(bytes.size()) +
                    " bytes, too few for the header length and local count";
        // Returning here leaves code empty, which both callers handle: disassemble finds no root
        // statement and list_words has nothing to walk.
        return v;
    }
    v.header = word_at(bytes, 0);
    v.locals = word_at(bytes, 2);
    if (v.header < 0 || static_cast<std::size_t>(v.header) > bytes.size()) {
        v.problem = "the header length " + std::to_string(v.header) + " is outside the file's " +
                    std::to_string(bytes.size()) + " bytes";
        return v;
    }
    const auto h = static_cast<std::size_t>(v.header);
    for (std::size_t b = 0; b + 1 < std::min(h, bytes.size()); b += 2) {
        v.header_words.push_back(word_at(bytes, b));
    }
    for (std::size_t b = h; b + 1 < bytes.size(); b += 2) v.code.push_back(word_at(bytes, b));
    // Noted only after decoding, because the code can still be read from byte H. With a header
    // length of 2, for example, the local count at byte 2 also shows up as code word 0.
    if (v.header % 2 != 0 || v.header < 4) {
        v.problem =
            "the header length " + std::to_string(v.header) + " is not one the assembler writes";
    } else if ((bytes.size() - h) % 2 != 0) {
        v.problem = "the file ends in half a word";
    }
    return v;
}

// Tells whether a script name can stand as a bare word after the script number. Keywords, commands
// and operators are refused since they already have a meaning there, and the unsigned char casts
// are needed because isalpha and isalnum are undefined for negative char values.
bool is_plain_name(const std::string& name) {
    if (name.empty() || is_keyword(name)) return false;
    if (find_command(name) || find_operator(name)) return false;
    if (!(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
    for (char c : name) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    }
    return true;
}

// Writes the tree by recursion: node claims a statement's words, shape picks the form for its
// kind, and child or ref leads on to each argument. The claims build up while text is made, so a
// Printer is good for one call of root; a second would show the root's arguments as "@" indices.
class Printer {
  public:
    // Keeps a reference to the file's code words, so the FileView must outlive the Printer.
    explicit Printer(const FileView& file) : code_(file.code), locals_(file.locals) {
        covered_.assign(code_.size(), false);
    }

    // The sign test has to come first: -1 converted to size_t and increased by 3 wraps round to 2,
    // which would pass the size check.
    bool has_words(std::int32_t i) const {
        return i >= 0 && static_cast<std::size_t>(i) + 3 <= code_.size();
    }
    // Reads the count word, so has_words(i) must already hold. A negative count is rejected before
    // it enters the unsigned sum.
    bool args_fit(std::int32_t i) const {
        const std::int32_t count = code_[i + 2];
        return count >= 0 && static_cast<std::size_t>(i) + 3 + count <= code_.size();
    }

    // Reads code word 0 without a check; the caller must have seen has_words(0) succeed.
    std::string root() { return node(0, Place::kPlain, 0); }

    const std::vector<bool>& covered() const { return covered_; }

  private:
    static std::string pad(int indent) {
        return std::string(static_cast<std::size_t>(indent) * 4, ' ');
    }

    // A statement is written out in full once, and only where its words are its own: an
    // index into the middle of another statement, or one seen before, stays an index.
    bool can_expand(std::int32_t i) const {
        // The bounds test comes first because the lines below read the count word. The depth limit
        // turns whatever lies deeper into "@" indices, and its words then appear as loose runs
        // unless another statement claims them.
        if (!has_words(i) || printed_.count(i) || depth_ >= kMaxDepth) return false;
        // A statement whose arguments run past the end owns just its three fixed words, the same
        // number that node marks for it.
        const std::int32_t words = args_fit(i) ? 3 + code_[i + 2] : 3;
        for (std::int32_t k = 0; k < words; ++k) {
            if (covered_[i + k]) return false;
        }
        return true;
    }

    std::string ref(std::int32_t i, Place place, int indent) {
        if (!can_expand(i)) return "@" + std::to_string(i);
        return node(i, place, indent);
    }

    // The caller has made sure that the three fixed words exist. The words are marked before shape
    // descends, so an argument that points back at this statement or one of its ancestors finds
    // them covered and becomes "@index", which ends any cycle.
    std::string node(std::int32_t i, Place place, int indent) {
        printed_.insert(i);
        const std::int32_t kind = code_[i];
        const std::int32_t value = code_[i + 1];
        const std::int32_t count = code_[i + 2];
        if (!args_fit(i)) {
            // The arguments cannot be read as a whole, so the count is written as a number and the
            // words after it are left for loose_runs or for another statement to claim.
            mark(i, 3);
            return "node " + std::to_string(kind) + " " + std::to_string(value) + " count " +
                   std::to_string(count);
        }
        mark(i, 3 + count);
        ++depth_;
        std::string text = shape(i, kind, value, count, place, indent);
        --depth_;
        return text;
    }

    void mark(std::int32_t i, std::int32_t words) {
        for (std::int32_t k = 0; k < words; ++k) covered_[i + k] = true;
    }

    // Unchecked: n must be below the count, and args_fit(i) must have held.
    std::int32_t arg(std::int32_t i, std::int32_t n) const { return code_[i + 3 + n]; }

    std::string child(std::int32_t i, std::int32_t kind, std::int32_t value, std::int32_t n,
                      int indent) {
        return ref(arg(i, n), place_of_argument(kind, value, n), indent);
    }

    // An argument inside brackets, where no else can follow it.
    std::string enclosed(std::int32_t i, std::int32_t kind, std::int32_t value, std::int32_t n,
                         int indent) {
        const bool outer = explicit_else_;
        explicit_else_ = false;
        std::string text = child(i, kind, value, n, indent);
        explicit_else_ = outer;
        return text;
    }

    // Arguments are written left to right, and that order shows in the result: the first reference
    // to a statement gets its full text and a later one only "@index". With raw set, each argument
    // is written as in a plain place, so a number is not turned into "local" or "global".
    std::string list(std::int32_t i, std::int32_t kind, std::int32_t value, std::int32_t count,
                     int indent, bool raw = false) {
        const bool outer = explicit_else_;
        explicit_else_ = false;
        std::string out = "(";
        for (std::int32_t n = 0; n < count; ++n) {
            if (n > 0) out += ", ";
            out += raw ? ref(arg(i, n), Place::kPlain, indent) : child(i, kind, value, n, indent);
        }
        explicit_else_ = outer;
        return out + ")";
    }

    // Each statement goes on its own line, one level deeper. The closing brace ends any open if
    // inside, so explicit_else_ is off for the contents and restored afterwards.
    std::string block(std::int32_t i, std::int32_t count, int indent) {
        if (count == 0) return "{}";
        const bool outer = explicit_else_;
        explicit_else_ = false;
        std::string out = "{\n";
        for (std::int32_t n = 0; n < count; ++n) {
            out += pad(indent + 1) + ref(arg(i, n), Place::kPlain, indent + 1) + "\n";
        }
        explicit_else_ = outer;
        return out + pad(indent) + "}";
    }

    std::string raw(std::int32_t i, std::int32_t kind, std::int32_t value, std::int32_t count,
                    int indent) {
        std::string out = "node " + std::to_string(kind) + " " + std::to_string(value);
        if (count > 0) out += " " + list(i, kind, value, count, indent, /*raw=*/true);
        return out;
    }

    // An else that the assembler writes for an if without one.
    bool is_empty_else(std::int32_t j) const {
        return can_expand(j) && code_[j] == static_cast<int>(Kind::kFlow) &&
               code_[j + 1] == kFlowElse && code_[j + 2] == 0;
    }

    std::string shape(std::int32_t i, std::int32_t kind, std::int32_t value, std::int32_t count,
                      Place place, int indent) {
        const auto k = static_cast<Kind>(kind);
        const bool leaf = count == 0;
        // The range is tested on the plain number before k is used; a kind outside it is written
        // raw, with its number.
        if (kind < 0 || kind > static_cast<int>(Kind::kCall))
            return raw(i, kind, value, count, indent);
        switch (k) {
            case Kind::kNumber:
                if (!leaf) break;
                if (place == Place::kVariableId) {
                    // Where a variable id is expected, locals are stored as negative numbers: -1
                    // is local 0 and -3 is local 2. With two locals, -2 becomes "local 1" but -3
                    // is out of range and stays "-3".
                    if (value < 0 && -value - 1 < locals_) {
                        return "local " + std::to_string(-value - 1);
                    }
                    if (value >= 0 && value <= kLastGlobal)
                        return "global " + std::to_string(value);
                }
                return std::to_string(value);
            case Kind::kGlobal:
                // In a variable id place, "global n" already stands for a plain number, so a real
                // global statement there takes the raw form to keep the two apart. The same holds
                // for locals below.
                if (leaf && place != Place::kVariableId && value >= 0 && value <= kLastGlobal) {
                    return "global " + std::to_string(value);
                }
                break;
            case Kind::kLocal:
                if (leaf && place != Place::kVariableId && value >= 0 && value < locals_) {
                    return "local " + std::to_string(value);
                }
                break;
            case Kind::kFlow:
                return flow(i, value, count, place, indent);
            case Kind::kMath:
                // The operator's name is used only with the expected number of arguments; any
                // other count keeps the numeric "math" form, so the statement is still shown as it
                // is. Commands follow the same rule with their allowed range.
                if (const auto* op = operator_by_number(value); op && count == kOperatorArgs) {
                    return std::string(op->name) + list(i, kind, value, count, indent);
                }
                return "math " + std::to_string(value) + " " + list(i, kind, value, count, indent);
            case Kind::kCommand:
                if (const auto* c = command_by_number(value);
                    c && count >= c->min_args && count <= c->max_args) {
                    return std::string(c->name) + list(i, kind, value, count, indent);
                }
                return "cmd " + std::to_string(value) + " " + list(i, kind, value, count, indent);
            case Kind::kCall:
                return "call " + std::to_string(value) + " " + list(i, kind, value, count, indent);
            case Kind::kInvalid:
                break;
        }
        return raw(i, kind, value, count, indent);
    }

    // Flow statements get their readable form only when the argument count matches it: three for
    // if, two for while, five for for, one for return. Other counts fall through to "flow" with
    // the number and a list.
    std::string flow(std::int32_t i, std::int32_t value, std::int32_t count, Place place,
                     int indent) {
        const int kind = static_cast<int>(Kind::kFlow);
        if (value == kFlowIf && count == 3) {
            std::string out = "if (" + enclosed(i, kind, value, 0, indent) + ") then ";
            {
                // An if left open at the end of the then-branch would take this if's else.
                const bool outer = explicit_else_;
                // Take "if (a) then if (b) then x else y" where y belongs to the outer if. The
                // inner if must write out its empty else, giving "else {}", so that the else after
                // it goes to the outer one.
                explicit_else_ = true;
                out += child(i, kind, value, 1, indent);
                explicit_else_ = outer;
            }
            if (!explicit_else_ && is_empty_else(arg(i, 2))) {
                // Called only for its side effect: it marks the words of the omitted else as
                // covered, and the text is dropped. Without it they would be reported as words
                // outside the tree.
                node(arg(i, 2), Place::kElse, indent);
            } else {
                out += " else " + child(i, kind, value, 2, indent);
            }
            return out;
        }
        if (value == kFlowWhile && count == 2) {
            // The body goes through child, not enclosed, because an if at its end is still open to
            // a following else; explicit_else_ has to reach it unchanged. The same goes for the
            // body of a for.
            return "while (" + enclosed(i, kind, value, 0, indent) + ") " +
                   child(i, kind, value, 1, indent);
        }
        if (value == kFlowFor && count == 5) {
            std::string out = "for (";
            for (int n = 0; n < 4; ++n) {
                out += (n ? ", " : "") + enclosed(i, kind, value, n, indent);
            }
            return out + ") " + child(i, kind, value, 4, indent);
        }
        if (value == kFlowReturn && count == 1) {
            return "return(" + enclosed(i, kind, value, 0, indent) + ")";
        }
        if (value == kFlowReturn || value == kFlowIf || value == kFlowFor || value == kFlowWhile) {
            return "flow " + std::to_string(value) + " " + list(i, kind, value, count, indent);
        }
        // The place decides which block kind needs no word before its braces. A then-block in the
        // then place is just "{...}", while a do-block there is written "do {...}" so that the two
        // remain distinct.
        const std::int16_t braces = place == Place::kThen   ? kFlowThen
                                    : place == Place::kElse ? kFlowElse
                                                            : kFlowDo;
        if (value == braces) return block(i, count, indent);
        if (value == kFlowDo) return "do " + block(i, count, indent);
        return "flow " + std::to_string(value) + " " + list(i, kind, value, count, indent);
    }

    const std::vector<std::int32_t>& code_;
    const std::int32_t locals_;
    std::set<std::int32_t> printed_;
    std::vector<bool> covered_;
    int depth_ = 0;
    // Set while an else will follow the text being written, so that each open if spells out its
    // own else. Brackets and braces clear it for their contents, and whoever changes it puts the
    // old value back.
    bool explicit_else_ = false;
};

// Runs of words outside the tree, as "index: word word ..." pieces.
std::vector<std::string> loose_runs(const std::vector<std::int32_t>& code,
                                    const std::vector<bool>& covered) {
    std::vector<std::string> runs;
    for (std::size_t i = 0; i < code.size();) {
        if (covered[i]) {
            ++i;
            continue;
        }
        std::string run = std::to_string(i) + ":";
        for (; i < code.size() && !covered[i]; ++i) run += " " + std::to_string(code[i]);
        runs.push_back(std::move(run));
    }
    return runs;
}

// Gives, for example, "script 12 elder (locals 2, args 1)". The argument count needs a third
// header word, so a 4-byte header gives "(locals 2, header 4)"; a name that is not plain is left
// out.
std::string header_line(const Script& script, const FileView& file) {
    std::string out = "script " + std::to_string(script.id);
    if (is_plain_name(script.name)) out += " " + script.name;
    out += " (locals " + std::to_string(file.locals);
    if (file.header_words.size() > 2) out += ", args " + std::to_string(file.header_words[2]);
    if (file.header != kHeaderBytes) out += ", header " + std::to_string(file.header);
    return out + ")";
}

const char* kind_name(std::int32_t kind) {
    switch (static_cast<Kind>(kind)) {
        case Kind::kNumber:
            return "number";
        case Kind::kFlow:
            return "flow";
        case Kind::kGlobal:
            return "global";
        case Kind::kLocal:
            return "local";
        case Kind::kMath:
            return "math";
        case Kind::kCommand:
            return "cmd";
        case Kind::kCall:
            return "call";
        case Kind::kInvalid:
            return "invalid";
        default:
            return "kind";
    }
}

std::string meaning(std::int32_t kind, std::int32_t value) {
    std::string out = std::string(kind_name(kind)) + " ";
    // A number outside the known kinds is spelled out, as in "kind 42 value 7", because kind_name
    // has only the word "kind" for it.
    if (kind < 0 || kind > static_cast<int>(Kind::kCall)) out += std::to_string(kind) + " value ";
    out += std::to_string(value);
    if (kind == static_cast<int>(Kind::kFlow)) {
        switch (value) {
            case kFlowDo:
                return out + " do";
            case kFlowThen:
                return out + " then";
            case kFlowElse:
                return out + " else";
            case kFlowReturn:
                return out + " return";
            case kFlowIf:
                return out + " if";
            case kFlowFor:
                return out + " for";
            case kFlowWhile:
                return out + " while";
            default:
                return out + " block";
        }
    }
    if (kind == static_cast<int>(Kind::kMath)) {
        if (const auto* op = operator_by_number(value)) return out + " " + std::string(op->name);
    }
    if (kind == static_cast<int>(Kind::kCommand)) {
        if (const auto* c = command_by_number(value)) return out + " " + std::string(c->name);
    }
    return out;
}

}  // namespace

std::string disassemble(const Script& script) {
    const FileView file = view_file(script.file);
    std::string out;
    if (!file.problem.empty()) out += "# " + file.problem + "\n";
    // Words 0 to 2 are covered by the header line, so only later ones need a note; a 10-byte
    // header has words 3 and 4 to check.
    for (std::size_t w = 3; w < file.header_words.size(); ++w) {
        if (file.header_words[w] != 0) {
            out += "# header word " + std::to_string(w) + " is " +
                   std::to_string(file.header_words[w]) + "; the assembler writes 0\n";
        }
    }
    Printer printer(file);
    if (!printer.has_words(0)) {
        return out + "# " + header_line(script, file) + ": no root statement in " +
               std::to_string(file.code.size()) + " code words\n";
    }
    out += header_line(script, file) + " " + printer.root() + "\n";
    // Must come after root() has run, since that call fills the coverage.
    const auto runs = loose_runs(file.code, printer.covered());
    if (!runs.empty()) {
        out += "# words outside the tree:";
        for (const auto& run : runs) out += " [" + run + "]";
        out += "\n";
    }
    return out;
}

std::string list_words(const Script& script) {
    const FileView file = view_file(script.file);
    std::string out = "script " + std::to_string(script.id);
    if (!script.name.empty()) out += " " + script.name;
    out += ": " + std::to_string(script.file.size()) + " bytes, header";
    for (auto w : file.header_words) out += " " + std::to_string(w);
    out += ", " + std::to_string(file.code.size()) + " code words\n";
    if (!file.problem.empty()) out += "  # " + file.problem + "\n";

    // Every statement the tree reaches from the root, each once, listed in code order; as in
    // the disassembly, one whose words belong to another statement is not read as a statement.
    const auto& code = file.code;
    std::set<std::int32_t> reached;
    std::vector<std::int32_t> todo;
    if (code.size() >= 3) todo.push_back(0);
    std::vector<bool> covered(code.size(), false);
    // An explicit stack replaces the recursion, so there is no depth limit here and statements
    // that the disassembly cuts off as "@" are listed too. Indices are checked when popped, which
    // lets bad or repeated ones be pushed freely.
    while (!todo.empty()) {
        const std::int32_t i = todo.back();
        todo.pop_back();
        if (i < 0 || static_cast<std::size_t>(i) + 3 > code.size() || reached.count(i)) continue;
        const std::int32_t count = code[i + 2];
        const bool fits = count >= 0 && static_cast<std::size_t>(i) + 3 + count <= code.size();
        const std::int32_t words = fits ? 3 + count : 3;
        bool own = true;
        for (std::int32_t k = 0; k < words; ++k) own = own && !covered[i + k];
        if (!own) continue;
        reached.insert(i);
        for (std::int32_t k = 0; k < words; ++k) covered[i + k] = true;
        if (fits) {
            // Pushed last to first so that the first argument is popped first. This is the order
            // in which Printer visits them, and it decides which of two overlapping statements
            // gets the words.
            for (std::int32_t n = count - 1; n >= 0; --n) todo.push_back(code[i + 3 + n]);
        }
    }
    char line[64];
    // The set is sorted, so the walk's order is lost here and the statements come out by index.
    for (const std::int32_t i : reached) {
        const std::int32_t count = code[i + 2];
        const bool fits = count >= 0 && static_cast<std::size_t>(i) + 3 + count <= code.size();
        std::snprintf(line, sizeof line, "%6d: %6d %6d %6d", i, code[i], code[i + 1], count);
        std::string text = line;
        if (fits && count > 0) {
            text += " |";
            for (std::int32_t n = 0; n < count; ++n) text += " " + std::to_string(code[i + 3 + n]);
        }
        // Pads short rows so that the meanings line up; the size test keeps resize from cutting
        // off a long argument list.
        if (text.size() < 40) text.resize(40, ' ');
        text += "  " + meaning(code[i], code[i + 1]);
        if (!fits) text += " (its arguments run past the code)";
        out += text + "\n";
    }
    for (const auto& run : loose_runs(code, covered)) out += "  outside the tree " + run + "\n";
    return out;
}

}  // namespace vellum::assembler
