/*
 * Turns one source text into a ParsedSource in two passes: tokenize() cuts the whole text into
 * tokens, then Parser walks them by recursive descent, from definitions through parse_expr() down
 * to arguments and blocks. Both passes add to one error list, the tokenizer first. A parsing
 * mistake is thrown as a SourceError and caught at the nearest enclosing block, or in parse_file()
 * when there is none, where tokens are skipped and reading resumes. Names stay unresolved in the
 * tree. place_of_argument() and the name tests at the end work without a parser.
 */
#include "assembler/syntax.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "assembler/script_names.h"
#include "builder/build_error.h"

namespace vellum::assembler {

namespace {

// Script options such as "locals", "args" and "header" are not here: they mean something only
// inside a script's option list and stay free as names elsewhere.
constexpr std::array<std::string_view, 17> kKeywords = {
    "script", "if",   "then", "else", "while", "for",  "do",    "return", "global",
    "local",  "node", "flow", "cmd",  "math",  "call", "count", "const",
};

// Far beyond any real script, well within the stack.
constexpr int kMaxNesting = 1000;

enum class Tok {
    kIdent,
    kNumber,
    kLParen,
    kRParen,
    kLBrace,
    kRBrace,
    kComma,
    kSemicolon,
    kAt,
    kEquals,
    kEnd
};

// number is 64 bits wide so that a value too large for a code word survives until word() can
// refuse it with the token's own text and line. hex tells word() to read the value as bits.
struct Token {
    Tok type = Tok::kEnd;
    std::string text;
    std::int64_t number = 0;
    bool hex = false;
    int line = 1;
};

// The cast matters: a plain char may be negative, and isalpha is undefined for negative values
// other than EOF.
bool is_name_start(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool is_name_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
// After a dot: the characters of the builder's names.
bool is_part_char(char c) {
    return is_name_char(c) || c == '-';
}

// The length of the name at the start of `s`: a word, then any number of dotted parts; 0 for
// none, and npos for a dot with no part after it.
std::size_t name_length(std::string_view s) {
    if (s.empty() || !is_name_start(s[0])) return 0;
    std::size_t i = 1;
    while (i < s.size() && is_name_char(s[i])) ++i;
    while (i < s.size() && s[i] == '.') {
        // part is the place just after the dot. If i has not moved from there the part is empty,
        // so "npc.town" gives 8 while "npc." and "npc..town" give npos.
        const std::size_t part = ++i;
        while (i < s.size() && is_part_char(s[i])) ++i;
        if (i == part) return std::string_view::npos;
    }
    return i;
}

std::string describe(const Token& t) {
    return t.type == Tok::kEnd ? "the end of the file" : "'" + t.text + "'";
}

// A character or word that cannot be read is told and skipped; what follows is still read.
std::vector<Token> tokenize(const SourceFile& file, std::vector<SourceError>& errors) {
    std::vector<Token> out;
    const std::string& s = file.text;
    int line = 1;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            while (i < s.size() && s[i] != '\n') ++i;
        } else if (is_name_start(c)) {
            const std::size_t length = name_length(std::string_view(s).substr(i));
            if (length == std::string_view::npos) {
                // Takes in every following part character and dot, so "npc..town" is told once as
                // a whole and not again for its pieces.
                std::size_t end = i;
                while (end < s.size() && (is_part_char(s[end]) || s[end] == '.')) ++end;
                errors.emplace_back(file.name, line,
                                    "malformed name '" + s.substr(i, end - i) + "'");
                // Read on as a name, so the statement around it keeps its shape.
                out.push_back(Token{Tok::kIdent, s.substr(i, end - i), 0, false, line});
                i = end;
                continue;
            }
            out.push_back(Token{Tok::kIdent, s.substr(i, length), 0, false, line});
            i += length;
        } else if (is_digit(c) || (c == '-' && i + 1 < s.size() && is_digit(s[i + 1]))) {
            // A '-' belongs to the number only when a digit follows directly. There is no
            // subtraction sign: "5-3" reads as the two numbers 5 and -3, and "- 3" gives an
            // unexpected character.
            Token t{Tok::kNumber, "", 0, false, line};
            const std::size_t start = i;
            const bool negative = c == '-';
            if (negative) ++i;
            if (s.compare(i, 2, "0x") == 0 || s.compare(i, 2, "0X") == 0) {
                t.hex = true;
                i += 2;
            }
            std::size_t digits = 0;
            // Runs over all name characters, not just digits, so "12ab" is one malformed number
            // and not 12 followed by a name.
            while (i < s.size() && is_name_char(s[i])) {
                const char d = s[i];
                int v = -1;
                if (is_digit(d)) v = d - '0';
                if (t.hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
                if (t.hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
                ++i;
                if (v < 0) {
                    while (i < s.size() && is_name_char(s[i])) ++i;
                    // Zero digits is the sign of a malformed number below. A bare "0x" arrives
                    // there in the same state without passing here.
                    digits = 0;
                    break;
                }
                // Anything this long is out of every range; stop before it overflows.
                if (++digits <= 12) t.number = t.number * (t.hex ? 16 : 10) + v;
            }
            if (digits == 0) {
                errors.emplace_back(file.name, line,
                                    "malformed number '" + s.substr(start, i - start) + "'");
                t.number = 0;  // read on as a number
                t.hex = false;
            }
            // Stands for any number of more than 12 digits. It lies outside the 16-bit range in
            // both notations and with either sign, so word() refuses it.
            if (digits > 12) t.number = 1'000'000'000'000;
            if (negative) t.number = -t.number;
            t.text = s.substr(start, i - start);
            out.push_back(std::move(t));
        } else {
            // The two tables run in parallel: the position of a character here picks its token
            // type below, so an addition must go at the same place in both.
            constexpr std::string_view kPunctuation = "(){},;@=";
            constexpr Tok kPunctuationTokens[] = {Tok::kLParen, Tok::kRParen, Tok::kLBrace,
                                                  Tok::kRBrace, Tok::kComma,  Tok::kSemicolon,
                                                  Tok::kAt,     Tok::kEquals};
            const std::size_t which = kPunctuation.find(c);
            if (which == std::string_view::npos) {
                std::string shown;
                if (std::isprint(static_cast<unsigned char>(c))) {
                    shown = std::string("'") + c + "'";
                } else {
                    // Bytes are handled one at a time, so a character of several bytes outside
                    // ASCII is told as several bytes, each in hexadecimal.
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(c));
                    shown = hex;
                }
                errors.emplace_back(file.name, line, "unexpected character " + shown);
                ++i;
                continue;
            }
            const Tok type = kPunctuationTokens[which];
            out.push_back(Token{type, std::string(1, c), 0, false, line});
            ++i;
        }
    }
    // This closing token means the list is not empty even for an empty file. peek() and take()
    // rely on it to stay inside the list.
    out.push_back(Token{Tok::kEnd, "", 0, false, line});
    return out;
}

class Parser {
  public:
    // tokenize() fills errors_ while tokens_ is being initialised, so errors_ must already be
    // constructed: its declaration has to stay ahead of tokens_.
    explicit Parser(const SourceFile& file) : file_(file), tokens_(tokenize(file, errors_)) {}

    ParsedSource parse_file() {
        ParsedSource out;
        while (peek().type != Tok::kEnd) {
            try {
                if (is_word("const")) {
                    out.constants.push_back(parse_const());
                } else if (is_word("script")) {
                    out.scripts.push_back(parse_script());
                } else {
                    fail("expected 'script' or 'const', found " + describe(peek()));
                }
            } catch (const SourceError& e) {
                note(e);
                skip_to_next_definition();
            }
        }
        // Moves the list out, so a Parser can be used for one parse only.
        out.errors = std::move(errors_);
        return out;
    }

  private:
    [[noreturn]] void fail(const std::string& message) { fail_at(peek().line, message); }
    [[noreturn]] void fail_at(int line, const std::string& message) {
        throw SourceError(file_.name, line, message);
    }
    // The first mistake of a line is told; what a skipped statement leaves behind on the same
    // line would only repeat it.
    void note(const SourceError& e) {
        // Compares with the last entry alone. The tokenizer has finished before the parser starts,
        // so its last error is what the parser's first is compared with.
        if (!errors_.empty() && errors_.back().line() == e.line()) return;
        errors_.push_back(e);
    }

    // `script NUMBER` or `const` first on its line: where the next definition starts, even when
    // the script before it lacks a '}'.
    bool at_definition() const {
        // The number after `script` matters because `script NAME` is also an expression giving a
        // script's number, and that may well begin a line inside a body.
        const bool first_on_line = pos_ == 0 || tokens_[pos_ - 1].line != peek().line;
        if (!first_on_line) return false;
        return is_word("const") || (is_word("script") && peek(1).type == Tok::kNumber);
    }
    void skip_to_next_definition() {
        take();
        while (peek().type != Tok::kEnd && !at_definition()) take();
    }
    // After a statement that could not be read: on to the next line, over whole blocks, and
    // never past the '}' that closes the block being read.
    void skip_rest_of_statement(int line) {
        int depth = 0;
        while (peek().type != Tok::kEnd && !at_definition()) {
            // Reading resumes on a new line only outside the blocks opened since the mistake.
            // After a mistake in `foo(* { a` the lines up to the matching '}' go too.
            if (depth == 0 && peek().line > line) return;
            if (peek().type == Tok::kRBrace) {
                // The '}' is left in place for parse_block(), which takes it as the end of the
                // block that holds the bad statement.
                if (depth == 0) return;
                --depth;
            } else if (peek().type == Tok::kLBrace) {
                ++depth;
            }
            take();
        }
    }

    const Token& peek(std::size_t ahead = 0) const {
        // Looking past the end gives the closing token, so peek(1) needs no check by the caller.
        return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)];
    }
    Token take() {
        Token t = peek();
        // Stays on the closing token once there, so taking at the end of the file repeats it and
        // does not run off the list.
        if (pos_ < tokens_.size() - 1) ++pos_;
        return t;
    }
    bool is_word(std::string_view word, std::size_t ahead = 0) const {
        return peek(ahead).type == Tok::kIdent && peek(ahead).text == word;
    }
    void expect(Tok type, const char* what) {
        if (peek().type != type) {
            fail(std::string("expected ") + what + ", found " + describe(peek()));
        }
        take();
    }
    bool accept(Tok type) {
        if (peek().type != type) return false;
        take();
        return true;
    }

    // A 16-bit code word. Hexadecimal gives the bits, so 0xFFFF is -1.
    std::int32_t word(const Token& t) {
        // 0x7FFF stays 32767 and 0x8000 becomes 32768 - 65536 = -32768. A hexadecimal number with
        // a minus sign skips this and must fit the signed range like a decimal one.
        if (t.hex && t.number >= 0 && t.number <= 0xFFFF) {
            return static_cast<std::int32_t>(t.number > 0x7FFF ? t.number - 0x10000 : t.number);
        }
        if (t.number < -32768 || t.number > 32767) {
            fail_at(t.line, "number " + t.text + " does not fit in a 16-bit word");
        }
        return static_cast<std::int32_t>(t.number);
    }
    std::int32_t number(const char* what) {
        if (peek().type != Tok::kNumber) {
            fail(std::string("expected ") + what + ", found " + describe(peek()));
        }
        return word(take());
    }
    std::int32_t number_in(const char* what, std::int32_t lo, std::int32_t hi) {
        // Kept before number() takes the token, since peek() may be on a later line by the time
        // the range is checked.
        const int line = peek().line;
        const std::int32_t n = number(what);
        if (n < lo || n > hi) {
            fail_at(line, std::string(what) + " " + std::to_string(n) + " is outside " +
                              std::to_string(lo) + ".." + std::to_string(hi));
        }
        return n;
    }
    std::string name(const char* what) {
        if (peek().type != Tok::kIdent) {
            fail(std::string("expected ") + what + ", found " + describe(peek()));
        }
        // These tests run before the token is taken, so fail() reports the line the name is on.
        if (is_keyword(peek().text)) fail("'" + peek().text + "' is a keyword");
        if (peek().text.find('.') != std::string::npos) {
            fail(std::string(what) + " cannot contain a dot ('" + peek().text + "')");
        }
        return take().text;
    }

    // Scripts and constants are used by bare name; a command's or operator's would mislead.
    void check_not_builtin(int line, const std::string& n) {
        if (find_command(n) != nullptr || find_operator(n) != nullptr) {
            fail_at(line, "'" + n + "' is already the name of a " +
                              (find_command(n) ? "command" : "math operator"));
        }
    }

    ConstDecl parse_const() {
        ConstDecl c;
        c.file = file_.name;
        c.line = take().line;
        c.name = name("a constant's name");
        check_not_builtin(c.line, c.name);
        expect(Tok::kEquals, "'='");
        c.value = number("a number");
        return c;
    }

    ScriptDecl parse_script() {
        ScriptDecl s;
        s.file = file_.name;
        s.line = take().line;
        s.id = number_in("script number", 1, 32767);
        // A word here that is not a keyword is taken as the script's name, not as the start of the
        // body: `script 5 if (...)` has no name, while `script 5 foo {...}` is called foo.
        if (peek().type == Tok::kIdent && !is_keyword(peek().text)) {
            const int line = peek().line;
            s.name = name("a script's name");
            check_not_builtin(line, s.name);
        }
        if (peek().type == Tok::kLParen) parse_options(s);
        if (peek().type == Tok::kAt) fail("the root statement must be a statement, not an index");
        s.body = parse_expr();
        return s;
    }

    void parse_options(ScriptDecl& s) {
        take();
        if (accept(Tok::kRParen)) return;
        do {
            const Token option = peek();
            if (option.type != Tok::kIdent)
                fail("expected a script option, found " + describe(option));
            take();
            // The value is read before this runs, so a repeated option is parsed in full and then
            // refused. The optional tells "not given" from a given 0.
            auto once = [&](std::optional<std::int32_t>& field, std::int32_t value) {
                if (field) fail_at(option.line, "'" + option.text + "' is given twice");
                field = value;
            };
            if (option.text == "locals") {
                once(s.locals, number_in("local count", 0, 32767));
            } else if (option.text == "args") {
                once(s.args, number_in("argument count", 0, 32767));
            } else if (option.text == "header") {
                const std::int32_t h = number_in("header length", 4, 32766);
                if (h % 2 != 0) fail_at(option.line, "the header length must be even");
                once(s.header, h);
            } else if (option.text == "arg") {
                // Once a `local` has been named no further `arg` is accepted, so the order of the
                // two lists together is the order in the source.
                if (!s.local_names.empty()) {
                    fail_at(option.line, "arguments come before the other locals");
                }
                add_local_name(s, s.arg_names, option.line);
            } else if (option.text == "local") {
                add_local_name(s, s.local_names, option.line);
            } else {
                fail_at(option.line, "unknown script option '" + option.text +
                                         "' (locals, args, header, arg, local)");
            }
        } while (accept(Tok::kComma));
        expect(Tok::kRParen, "',' or ')'");
    }

    void add_local_name(ScriptDecl& s, std::vector<std::string>& list, int line) {
        std::string n = name("a local's name");
        // Arguments and other locals share one set of names, so a new name is checked against both
        // lists.
        for (const auto* names : {&s.arg_names, &s.local_names}) {
            for (const auto& other : *names) {
                if (other == n) fail_at(line, "local '" + n + "' is named twice");
            }
        }
        list.push_back(std::move(n));
    }

    Expr make(Expr::Form form, int line, std::int32_t number = 0) {
        Expr e;
        e.form = form;
        e.line = line;
        e.number = number;
        return e;
    }

    std::vector<Expr> parse_args() {
        std::vector<Expr> args;
        expect(Tok::kLParen, "'('");
        if (accept(Tok::kRParen)) return args;
        // A comma must be followed by another expression: `(a,)` fails in parse_expr() at the ')'.
        do {
            args.push_back(parse_expr());
        } while (accept(Tok::kComma));
        expect(Tok::kRParen, "',' or ')'");
        return args;
    }

    std::vector<Expr> parse_block() {
        std::vector<Expr> items;
        const int line = peek().line;
        expect(Tok::kLBrace, "'{'");
        while (!accept(Tok::kRBrace)) {
            if (peek().type == Tok::kEnd || at_definition()) {
                // Noted, not thrown, so the statements read so far are kept and the next
                // definition is left for parse_file(). The line told is that of the '{', not the
                // place where the end was noticed.
                note(SourceError(file_.name, line, "this '{' has no matching '}'", true));
                return items;
            }
            // Semicolons may separate statements but are not required, and several in a row add
            // nothing to the block.
            if (accept(Tok::kSemicolon)) continue;
            const int depth = depth_;
            try {
                items.push_back(parse_expr());
            } catch (const SourceError& e) {
                note(e);
                // A throw skips the --depth_ of every parse_expr() it leaves. Without this, each
                // mistake in a block would use up part of the nesting limit for the statements
                // after it.
                depth_ = depth;
                skip_rest_of_statement(e.line());
            }
        }
        return items;
    }

    // Both limits are inclusive. For `for` with two arguments the limits 3 and 4 give "for takes 3
    // to 4 arguments, not 2".
    void check_arity(int line, const std::string& what, std::size_t given, int lo, int hi) {
        if (static_cast<int>(given) >= lo && static_cast<int>(given) <= hi) return;
        std::string wanted = std::to_string(lo);
        if (hi != lo) wanted += " to " + std::to_string(hi);
        fail_at(line, what + " takes " + wanted + (hi == 1 ? " argument" : " arguments") +
                          ", not " + std::to_string(given));
    }

    // `(` condition `)`, as if and while take it.
    Expr parse_condition() {
        expect(Tok::kLParen, "'('");
        Expr c = parse_expr();
        expect(Tok::kRParen, "')'");
        return c;
    }

    Expr parse_expr() {
        // Blocks, conditions and arguments all come back through here, so this one count bounds
        // the recursion. Level 1000 is read and level 1001 fails before it goes deeper.
        if (++depth_ > kMaxNesting) {
            fail("statements nest deeper than " + std::to_string(kMaxNesting) + " levels");
        }
        Expr e = parse_expr_here();
        --depth_;
        return e;
    }

    Expr parse_expr_here() {
        // A copy, because the token's text and line are still used after take() has moved on.
        const Token t = peek();
        switch (t.type) {
            case Tok::kNumber:
                take();
                return make(Expr::Form::kNumber, t.line, word(t));
            case Tok::kAt:
                take();
                return make(Expr::Form::kIndex, t.line, number("a code index after '@'"));
            case Tok::kLBrace: {
                Expr e = make(Expr::Form::kBraces, t.line);
                e.args = parse_block();
                return e;
            }
            case Tok::kIdent:
                break;
            default:
                fail("expected a statement, found " + describe(t));
        }
        take();
        const std::string& w = t.text;
        if (w == "global") {
            // The name is kept as written, for a constant to be looked up later. A keyword is not
            // taken as a name: it falls to number_in(), which refuses it as not being a number.
            if (peek().type == Tok::kIdent && !is_keyword(peek().text)) {
                Expr e = make(Expr::Form::kGlobal, t.line);
                e.name = take().text;
                return e;
            }
            return make(Expr::Form::kGlobal, t.line, number_in("global", 0, kLastGlobal));
        }
        if (w == "local") return make(Expr::Form::kLocal, t.line, number_in("local", 0, 32767));
        // Fixes the flow code to kFlowDo whatever the position, where bare braces get theirs from
        // the place they stand in.
        if (w == "do") {
            Expr e = make(Expr::Form::kFlow, t.line, kFlowDo);
            e.args = parse_block();
            return e;
        }
        if (w == "if") {
            // The arguments are condition, then-part and else-part in that order, which is what
            // place_of_argument() counts on for indices 1 and 2.
            Expr e = make(Expr::Form::kFlow, t.line, kFlowIf);
            e.args.push_back(parse_condition());
            if (is_word("then")) take();
            e.args.push_back(parse_expr());
            // An inner `if` reads its own then-part first and so takes a following `else`: it
            // belongs to the nearest `if`. A semicolon before `else` ends the `if`, and the `else`
            // is then refused as a statement.
            if (is_word("else")) {
                take();
                e.args.push_back(parse_expr());
            } else {
                // The interpreter always reaches for argument 2 when the condition fails.
                e.args.push_back(make(Expr::Form::kBraces, t.line));
            }
            return e;
        }
        if (w == "while") {
            Expr e = make(Expr::Form::kFlow, t.line, kFlowWhile);
            e.args.push_back(parse_condition());
            e.args.push_back(parse_expr());
            return e;
        }
        if (w == "for") {
            Expr e = make(Expr::Form::kFlow, t.line, kFlowFor);
            e.args = parse_args();
            check_arity(t.line, "for", e.args.size(), 3, 4);
            // With three arguments written the fourth becomes 1, so the body pushed next is at
            // index 4 in either case.
            if (e.args.size() == 3) e.args.push_back(make(Expr::Form::kNumber, t.line, 1));
            e.args.push_back(parse_expr());
            return e;
        }
        if (w == "return") {
            Expr e = make(Expr::Form::kFlow, t.line, kFlowReturn);
            e.args = parse_args();
            check_arity(t.line, "return", e.args.size(), 1, 1);
            return e;
        }
        // The numbered forms take any 16-bit number and any count of arguments, with no arity
        // check. The parentheses are required even when empty.
        if (w == "flow" || w == "math" || w == "cmd" || w == "call") {
            const auto form = w == "flow"   ? Expr::Form::kFlow
                              : w == "math" ? Expr::Form::kMath
                              : w == "cmd"  ? Expr::Form::kCommand
                                            : Expr::Form::kCall;
            Expr e = make(form, t.line, number((w + " number").c_str()));
            e.args = parse_args();
            return e;
        }
        if (w == "node") {
            Expr e = make(Expr::Form::kRaw, t.line, number("a statement kind"));
            e.value = number("a value word");
            // The count is stored apart from the arguments and is not compared with them. Left
            // out, it stays unset, which differs from `count 0`. The argument list may be missing
            // too.
            if (is_word("count")) {
                take();
                e.count = number("an argument count");
            }
            if (peek().type == Tok::kLParen) e.args = parse_args();
            return e;
        }
        if (w == "script") {
            Expr e = make(Expr::Form::kScriptId, t.line);
            e.name = name("a script name after 'script'");
            return e;
        }
        // What gets here is `then`, `else`, `count` or `const`: words that have a meaning only
        // after something else.
        if (is_keyword(w)) fail_at(t.line, "expected a statement, found '" + w + "'");

        // Without parentheses a word is a plain name, even if a command or operator has that name;
        // `foo()` with empty parentheses is a call.
        if (peek().type != Tok::kLParen) {
            Expr e = make(Expr::Form::kName, t.line);
            e.name = w;
            return e;
        }
        std::vector<Expr> args = parse_args();
        Expr e;
        // Operators are tried first, then commands, and what is left is a call to a script by
        // name. check_not_builtin() keeps script names out of the first two groups, so this order
        // cannot hide a script.
        if (const auto* op = find_operator(w)) {
            check_arity(t.line, w, args.size(), kOperatorArgs, kOperatorArgs);
            e = make(Expr::Form::kMath, t.line, static_cast<std::int32_t>(op->number));
        } else if (const auto* command = find_command(w)) {
            check_arity(t.line, w, args.size(), command->min_args, command->max_args);
            e = make(Expr::Form::kCommand, t.line, command->number);
        } else {
            // Whether such a script exists, and what it takes, is not checked here: it may be
            // defined later or in another file.
            e = make(Expr::Form::kCallByName, t.line);
            e.name = w;
        }
        e.args = std::move(args);
        return e;
    }

    // A reference, so the source file must outlive the parser. The results hold their own copies
    // of its name.
    const SourceFile& file_;
    std::vector<SourceError> errors_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

Place place_of_argument(std::int32_t kind, std::int32_t value, std::size_t index) {
    // Other arguments of flow statements, such as an if's condition or a loop's body, fall through
    // to kPlain.
    if (kind == static_cast<std::int32_t>(Kind::kFlow)) {
        if (value == kFlowIf && index == 1) return Place::kThen;
        if (value == kFlowIf && index == 2) return Place::kElse;
        if (value == kFlowFor && index == 0) return Place::kVariableId;
    }
    // An assigning operator needs to know which variable to write, so its first argument is an id;
    // its other arguments are values.
    if (kind == static_cast<std::int32_t>(Kind::kMath) && index == 0 &&
        assigns(static_cast<Op>(value))) {
        return Place::kVariableId;
    }
    return Place::kPlain;
}

bool is_keyword(const std::string& word) {
    for (auto k : kKeywords) {
        // The comparison is exact, so "If" or "WHILE" is an ordinary name.
        if (k == word) return true;
    }
    return false;
}

bool is_symbol_name(std::string_view name) {
    const std::size_t length = name_length(name);
    // The name must fill the whole string: "a b" has length 1 of 3 and fails, an empty string
    // gives 0, and npos for "npc." equals no size. Keywords pass, since this tests the shape
    // alone.
    return length != 0 && length == name.size();
}

ParsedSource parse_source(const SourceFile& file) {
    // Mistakes in the source come back in the errors list and are not thrown, so a caller has to
    // look there before using the scripts.
    return Parser(file).parse_file();
}

}  // namespace vellum::assembler
