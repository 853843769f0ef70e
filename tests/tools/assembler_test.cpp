// The script assembler: the words it writes, the forms that must agree, its errors, and the
// disassembler that reads the files back.

#include "assembler/assembler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "assembler/disassembler.h"
#include "assembler/script_names.h"
#include "builder/build_error.h"
#include "support/fixtures.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace vellum {
namespace {

using assembler::assemble;
using assembler::Script;
using assembler::SourceFile;
using Words = std::vector<std::int32_t>;

// Joins byte pairs, low byte first, into signed 16-bit words: FE FF reads as -2. A single byte
// left at the end is dropped.
Words words_of(const std::string& bytes) {
    Words out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[i]);
        const auto hi = static_cast<unsigned char>(bytes[i + 1]);
        out.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8))));
    }
    return out;
}

// The code words of a one-statement script, given a helper script 9 in another file.
Words code_of(const std::string& statement) {
    const auto scripts = assemble({{"t.vsa", "script 1 (locals 2) " + statement},
                                   {"lib.vsa", "script 9 helper (args 1) {}"}});
    // The default header is three words, which are cut off here so that the cases compare code
    // alone. The files are given in this order, so the statement's script is the first result.
    Words words = words_of(scripts.at(0).file);
    return Words(words.begin() + 3, words.end());
}

// Returns the whole message, or a fixed text when the files assemble, so that a case that wrongly
// succeeds shows up as a plain mismatch.
std::string error_of(const std::vector<SourceFile>& files, const assembler::Symbols& symbols = {}) {
    try {
        assemble(files, symbols);
    } catch (const builder::BuildError& e) {
        return e.what();
    }
    return "(no error)";
}

// Pins the layout of a node: type, number, argument count, the arguments' indices, then the
// arguments themselves. Here the root at 0 has two arguments, at 5 and 12. The one at 5 is command
// 11 with one argument at 9, the number node 1 3 0, which ends just before 12.
TEST(Assembler, CodeLayoutIsPreOrderBehindTheHeader) {
    const auto scripts = assemble({{"a.vsa", R"(
        # the root block comes first, each statement's arguments after it
        script 5 intro (locals 3, args 1) {
            show_text_box(3)
            set_tag(local 0, 1)
        }
    )"}});
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0].id, 5);
    EXPECT_EQ(scripts[0].name, "intro");
    // The header reads 6 bytes, 3 locals, 1 argument; the argument is one of the 3 locals.
    EXPECT_EQ(words_of(scripts[0].file), (Words{6, 3,  1,                // header
                                                2, 0,  2, 5,  12,        // 0: do block
                                                6, 11, 1, 9,  1,  3, 0,  // 5: show_text_box(3)
                                                6, 13, 2, 17, 20,        // 12: set_tag
                                                4, 0,  0, 1,  1,  0}))
        << "indices are relative to the first code word";
}

// The first header word is the header's own length in bytes, then come the local count and the
// argument count. A 4-byte header has no room for the argument count, and a longer one is filled
// with zeros.
TEST(Assembler, HeaderWordsAndLocalCounts) {
    struct Case {
        std::string source;
        Words header;
    };
    // Locals count from 0, so using local 2 needs 3 of them. Named ones add up: one argument and
    // one named local make 2, and two named arguments and a local make 3.
    const Case cases[] = {
        {"script 1 {}", {6, 0, 0}},
        {"script 1 { local 2 }", {6, 3, 0}},  // counted from the highest local used
        {"script 1 (args 2) {}", {6, 2, 2}},
        {"script 1 (locals 5, args 2) { local 1 }", {6, 5, 2}},
        {"script 1 (arg a, arg b, local c) { c }", {6, 3, 2}},
        {"script 1 (args 1, local t) {}", {6, 2, 1}},  // named locals follow the arguments
        {"script 1 (locals 2047) {}", {6, 2047, 0}},
        {"script 1 (header 10, locals 1) {}", {10, 1, 0, 0, 0}},
        {"script 1 (header 4, locals 2) {}", {4, 2}},
    };
    for (const auto& c : cases) {
        const Words words = words_of(assemble({{"t.vsa", c.source}}).at(0).file);
        // words[0] is in bytes, hence the half: a header of 10 is 5 words.
        const Words header(words.begin(), words.begin() + words[0] / 2);
        EXPECT_EQ(header, c.header) << c.source;
        // An empty root block begins 2, 0 wherever the header ends, which shows that the header's
        // length also moves the code.
        EXPECT_EQ(Words(words.begin() + header.size(), words.begin() + header.size() + 2),
                  (Words{2, 0}))
            << c.source << ": the root block starts right after the header";
    }
}

TEST(Assembler, FlowFormsEncode) {
    struct Case {
        std::string statement;
        Words code;
    };
    // To follow a case, take the if with an else: 2 4 3 says flow 4 with three arguments, at 6, 9
    // and 16. At 6 stands the condition 1 1 0. At 9 stands the block 2 1 1 13 with its number at
    // 13, and at 16 the block 2 2 1 20 with its number at 20. The then block has number 1 and the
    // else block number 2, while a plain do block has 0. A for without a step gets the number 1 as
    // its fourth argument.
    const Case cases[] = {
        {"{}", {2, 0, 0}},
        {"do { 1; 2 }", {2, 0, 2, 5, 8, 1, 1, 0, 1, 2, 0}},
        {"if (1) then {2} else {3}",
         {2, 4, 3, 6, 9, 16, 1, 1, 0, 2, 1, 1, 13, 1, 2, 0, 2, 2, 1, 20, 1, 3, 0}},
        // Without an else the if still has three arguments: an empty else block.
        {"if (1) 2", {2, 4, 3, 6, 9, 12, 1, 1, 0, 1, 2, 0, 2, 2, 0}},
        {"if (1) then do {} else 3", {2, 4, 3, 6, 9, 12, 1, 1, 0, 2, 0, 0, 1, 3, 0}},
        {"if (1) then {} else if (2) then {}",
         {2, 4, 3, 6, 9, 12, 1, 1, 0, 2, 1, 0, 2, 4, 3, 18, 21, 24, 1, 2, 0, 2, 1, 0, 2, 2, 0}},
        {"while (local 0) {1}", {2, 10, 2, 5, 8, 4, 0, 0, 2, 0, 1, 12, 1, 1, 0}},
        // The counter is a variable id: -1 - local, or the global's number.
        {"for (local 1, 1, 3) {}",
         {2, 7, 5, 8, 11, 14, 17, 20, 1, -2, 0, 1, 1, 0, 1, 3, 0, 1, 1, 0, 2, 0, 0}},
        {"for (global 7, 0, local 0, -1) 5",
         {2, 7, 5, 8, 11, 14, 17, 20, 1, 7, 0, 1, 0, 0, 4, 0, 0, 1, -1, 0, 1, 5, 0}},
        {"return(4)", {2, 3, 1, 4, 1, 4, 0}},
        {"flow 9 (1)", {2, 9, 1, 4, 1, 1, 0}},
        {"assign(local 1, local 0)", {5, 16, 2, 5, 8, 1, -2, 0, 4, 0, 0}},
        {"decrement(global 1024, 1)", {5, 18, 2, 5, 8, 1, 1024, 0, 1, 1, 0}},
        // Raw nodes: exactly the words written, nothing made of their places.
        {"node 5 16 (local 1, 5)", {5, 16, 2, 5, 8, 4, 1, 0, 1, 5, 0}},
        {"node 2 4 (1, {}, {})", {2, 4, 3, 6, 9, 12, 1, 1, 0, 2, 0, 0, 2, 0, 0}},
        {"node 0 0 count 7 (@42)", {0, 0, 7, 42}},
        {"node 12 -3", {12, -3, 0}},
        {"cmd 300 ()", {6, 300, 0}},
        {"add(@0, 0x8000)", {5, 6, 2, 0, 5, 1, -32768, 0}},
        {"helper(global 2)", {7, 9, 1, 4, 3, 2, 0}},
        {"run_script(script helper, -5)", {6, 176, 2, 5, 8, 1, 9, 0, 1, -5, 0}},
    };
    // The statement is printed on failure, since the words alone do not tell which case broke.
    for (const auto& c : cases) EXPECT_EQ(code_of(c.statement), c.code) << c.statement;
}

// Checks that the spellings of one statement give the same words. It says nothing of whether those
// words are right; the cases with written-out words do that.
TEST(Assembler, NameAndNumberFormsAgree) {
    // The forms differ in how much they work out from an argument's place. assign turns local 1 in
    // first place into the variable id -1 - 1 = -2, and so does math 16, but a raw node does not,
    // so it has to be given -2. In the same way flow 4 numbers its blocks 1 and 2 by their places,
    // where the raw form spells the numbers out.
    const std::vector<std::vector<std::string>> groups = {
        {"show_text_box(3)", "cmd 11 (3)", "node 6 11 (3)"},
        {"add(1, 2)", "math 6 (1, 2)", "node 5 6 (1, 2)"},
        {"assign(local 1, 5)", "math 16 (local 1, 5)", "assign(-2, 5)", "node 5 16 (-2, 5)"},
        {"increment(global 9, 1)", "increment(9, 1)", "node 5 17 (9, 1)"},
        {"if (1) then {2} else {3}", "flow 4 (1, {2}, {3})",
         "node 2 4 (1, node 2 1 (2), node 2 2 (3))"},
        {"for (local 0, 1, 2) {}", "flow 7 (local 0, 1, 2, 1, {})", "node 2 7 (-1, 1, 2, 1, {})"},
        {"while (1) {}", "flow 10 (1, {})"},
        {"return(1)", "flow 3 (1)"},
        {"global 3", "node 3 3"},
        {"local 1", "node 4 1"},
        {"helper(7)", "call 9 (7)", "node 7 9 (7)"},
        {"script helper", "9", "0x0009"},
        {"-1", "0xFFFF", "node 1 -1"},
        {"wait_for_all()", "cmd 2 ()", "node 6 2"},
    };
    for (const auto& group : groups) {
        // The first form is compared with itself too, which does no more than show that it
        // assembles.
        for (const auto& form : group) {
            EXPECT_EQ(code_of(form), code_of(group[0])) << form << " vs " << group[0];
        }
    }
}

TEST(Assembler, CallsByNameReachAcrossFilesAndPack) {
    // Script 3 calls a script defined in a later file, so names must be resolved after all the
    // files are read. Script 7 has no name and must come back with an empty one.
    const std::vector<SourceFile> files = {
        {"a.vsa", "script 3 main { later(1, 2); set_death_script(script later) }"},
        {"b.vsa", "script 4 later (arg x, arg y) { return(add(x, y)) }\nscript 7 {}"},
    };
    const auto scripts = assemble(files);
    ASSERT_EQ(scripts.size(), 3u);
    EXPECT_EQ(scripts[0].id, 3);
    EXPECT_EQ(scripts[1].id, 4);
    EXPECT_EQ(scripts[1].name, "later");
    EXPECT_EQ(scripts[2].id, 7);
    EXPECT_EQ(scripts[2].name, "");
    const Words main_code = words_of(scripts[0].file);
    // Three header words and the root's five (2, 0, 2 and two indices) come first, so the call
    // starts at word 8, which is index 5 of the code. It calls script 4 with two arguments, at 10
    // and 13.
    EXPECT_EQ(Words(main_code.begin() + 8, main_code.begin() + 13), (Words{7, 4, 2, 10, 13}));
    EXPECT_EQ(Words(main_code.end() - 3, main_code.end()), (Words{1, 4, 0}))
        << "script later's number as an argument";

    // The archive's entries are named by script number and not by script name.
    EXPECT_EQ(assembler::pack_scripts(scripts), test::encode_archive({{"3.ksx", scripts[0].file},
                                                                      {"4.ksx", scripts[1].file},
                                                                      {"7.ksx", scripts[2].file}}));
    // Two scripts with one number would claim the same entry, so packing refuses them.
    EXPECT_THROW(assembler::pack_scripts({scripts[0], scripts[0]}), builder::BuildError);
    // Script numbers start at 1.
    EXPECT_THROW(assembler::pack_scripts({Script{0, "", ""}}), builder::BuildError);
}

// Each message begins with file:line: and is compared whole, so a change of wording has to be made
// here too.
TEST(Assembler, ErrorsNameFileAndLine) {
    struct Case {
        std::vector<SourceFile> files;
        std::string message;
    };
    // Some lines are less obvious. A '{' that is left open is blamed on the line where it opens,
    // not on the end of the file. Two locals are numbers 0 and 1, so local 2 is beyond them, and
    // local 32767 would need 32768 locals, one more than allowed. The body of a for is not counted
    // among its arguments, so for (local 0, 1) {} has 2. A name used twice is blamed at its second
    // place, and the message points back to the first.
    const Case cases[] = {
        {{{"a.vsa", "script 1 {\n  show_text_box(1, 2)\n}"}},
         "a.vsa:2: show_text_box takes 1 argument, not 2"},
        {{{"a.vsa", "script 1 {\n  add(1)\n}"}}, "a.vsa:2: add takes 2 arguments, not 1"},
        {{{"a.vsa", "script 1 {\n  bogus(1)\n}"}},
         "a.vsa:2: no script, command or math operator is named 'bogus'"},
        {{{"a.vsa", "script 1 {\n\n  x }"}}, "a.vsa:3: unknown name 'x'"},
        {{{"a.vsa", "script 1 {\n  wait\n}"}},
         "a.vsa:2: unknown name 'wait': write wait(...) to call it"},
        {{{"a.vsa", "script 1 (locals 2) {\n local 2 }"}},
         "a.vsa:2: local 2 is beyond the script's 2 locals"},
        {{{"a.vsa", "script 1 { global 1025 }"}}, "a.vsa:1: global 1025 is outside 0..1024"},
        {{{"a.vsa", "script 1 { 40000 }"}}, "a.vsa:1: number 40000 does not fit in a 16-bit word"},
        {{{"a.vsa", "script 1 { 12abc }"}}, "a.vsa:1: malformed number '12abc'"},
        {{{"a.vsa", "script 0 {}"}}, "a.vsa:1: script number 0 is outside 1..32767"},
        {{{"a.vsa", "script 1 {\n\n  show_text_box(1)\n"}},
         "a.vsa:1: this '{' has no matching '}'"},
        {{{"a.vsa", "script 1 {}"}, {"b.vsa", "\nscript 1 {}"}},
         "b.vsa:2: script 1 is defined twice (first at a.vsa:1)"},
        {{{"a.vsa", "script 1 x {}\nscript 2 x {}"}},
         "a.vsa:2: script name 'x' is used twice (first at a.vsa:1)"},
        {{{"a.vsa", "script 1 wait {}"}}, "a.vsa:1: 'wait' is already the name of a command"},
        {{{"a.vsa", "script 1 {\n two(1, 2, 3) }\nscript 2 two (args 2) {}"}},
         "a.vsa:2: script 'two' takes 2 arguments, not 3"},
        {{{"a.vsa", "script 1 (arg a, args 0) {}"}},
         "a.vsa:1: args 0 leaves no room for the 1 named argument"},
        {{{"a.vsa", "script 1 (locals 1, args 2) {}"}},
         "a.vsa:1: locals 1 leaves no room for 2 arguments"},
        {{{"a.vsa", "script 1 (local a, arg b) {}"}},
         "a.vsa:1: arguments come before the other locals"},
        {{{"a.vsa", "script 1 (header 7) {}"}}, "a.vsa:1: the header length must be even"},
        {{{"a.vsa", "script 1 {\n local 32767 }"}}, "a.vsa:1: a script has at most 32767 locals"},
        {{{"a.vsa", "script 1 (colour 3) {}"}},
         "a.vsa:1: unknown script option 'colour' (locals, args, header, arg, local)"},
        {{{"a.vsa", "script 1 { $ }"}}, "a.vsa:1: unexpected character '$'"},
        {{{"a.vsa", "script 1 {\n add(1 2) }"}}, "a.vsa:2: expected ',' or ')', found '2'"},
        {{{"a.vsa", "script 1 { else }"}}, "a.vsa:1: expected a statement, found 'else'"},
        {{{"a.vsa", "script 1 @0"}},
         "a.vsa:1: the root statement must be a statement, not an index"},
        {{{"a.vsa", "show_text_box(1)"}},
         "a.vsa:1: expected 'script' or 'const', found 'show_text_box'"},
        {{{"a.vsa", "script 1 {\n for (local 0, 1) {} }"}},
         "a.vsa:2: for takes 3 to 4 arguments, not 2"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(c.files), c.message);

    // Each number costs three words for its node and one index in the root: 11000 * 4 = 44000,
    // well past 32767.
    std::string huge = "script 1 {";
    for (int i = 0; i < 11000; ++i) huge += " 1";
    EXPECT_EQ(error_of({{"big.vsa", huge + " }"}}),
              "big.vsa:1: the script's code grows past 32767 words");
    // The depth limit has to stop the reading before the 5000 nested blocks use up the stack; it
    // is also the only message, although no '{' is closed.
    EXPECT_EQ(error_of({{"deep.vsa", "script 1 " + std::string(5000, '{')}}),
              "deep.vsa:1: statements nest deeper than 1000 levels");
}

// One run tells every mistake it can tell apart, in file and line order, so an author fixes a
// file in one go: a statement that cannot be read is skipped to its line's end, a missing '}'
// ends its script where the next one starts, and a line is blamed once for what it breaks.
TEST(Assembler, EveryErrorIsToldInFileAndLineOrder) {
    struct Case {
        const char* what;
        std::vector<SourceFile> files;
        std::string message;
    };
    const Case cases[] = {
        {"one script, reading and meaning mixed",
         {{"a.vsa",
           "script 1 {\n  wiat(1)\n  add(1 2 3)\n  $\n  if (1) then { nope }\n  wait(1)\n}"}},
         "a.vsa:2: no script, command or math operator is named 'wiat' (did you mean 'wait'?)\n"
         "a.vsa:3: expected ',' or ')', found '2'\n"
         "a.vsa:4: unexpected character '$'\n"
         "a.vsa:5: unknown name 'nope'"},
        {"a missing '}' before the next script, which is still read",
         {{"a.vsa", "script 1 {\n  wait(1)\nscript 2 { { x }\nconst c = 1\nscript 3 { y }"}},
         "a.vsa:1: this '{' has no matching '}'\n"
         "a.vsa:3: this '{' has no matching '}'\n"
         "a.vsa:3: unknown name 'x'\n"
         "a.vsa:5: unknown name 'y'"},
        {"files in the order given, whatever they hold",
         {{"b.vsa", "\n\nscript 1 { p }"}, {"a.vsa", "script 2 { 99999 }\nscript 3 @1"}},
         "b.vsa:3: unknown name 'p'\n"
         "a.vsa:1: number 99999 does not fit in a 16-bit word\n"
         "a.vsa:2: the root statement must be a statement, not an index"},
        {"a line that cannot be read says nothing of what it meant",
         {{"a.vsa", "script 1 { unknown(1, $) }\nscript 1 {}"}},
         "a.vsa:1: unexpected character '$'\n"
         "a.vsa:2: script 1 is defined twice (first at a.vsa:1)"},
        {"a misspelt script's name",
         {{"a.vsa", "script 1 { reward_hero() }\nscript 2 reward_heroes {}"}},
         "a.vsa:1: no script, command or math operator is named 'reward_hero' (did you mean "
         "'reward_heroes'?)"},
    };
    // Messages are joined by line ends with none after the last, and the order is part of the
    // comparison.
    for (const auto& c : cases) EXPECT_EQ(error_of(c.files), c.message) << c.what;
}

// Symbols come from the caller and not from a source file. Unlike constants they may contain dots,
// and a hyphen is allowed as in lantern-2.
const assembler::Symbols kSymbols = {
    {"box.elder_hello", 7}, {"npc.town.elder", 0}, {"item.lantern-2", 3},
    {"tag.quest", 10},      {"limit", 5},  // a caller may give plain names too
};

// The code words of a one-statement script, with constants in another file and the symbols.
Words named_code_of(const std::string& statement) {
    // i is local 0. The constants stand in a file after the one that uses them, so their order
    // must not matter.
    const auto scripts =
        assemble({{"t.vsa", "script 1 (local i) " + statement},
                  {"names.vsa", "const north = 0\nconst score = 12\nconst all = 0xFFFF\n"}},
                 kSymbols);
    // This script has one local and the one in code_of has two; without the header the two can be
    // compared.
    Words words = words_of(scripts.at(0).file);
    return Words(words.begin() + 3, words.end());
}

TEST(Assembler, ConstantsAndSymbolsAreNumbersWhereverTheyStand) {
    // The last form of each group is the plain one with numbers only, and the others must give its
    // words. In assign(score, i) the two names are treated differently by place: score becomes the
    // number 12, which as a variable id means global 12, while i becomes a read of local 0. The
    // constant all is 0xFFFF, the same word as -1.
    const std::vector<std::vector<std::string>> groups = {
        {"show_text_box(box.elder_hello)", "show_text_box(7)"},
        {"walk_npc(npc.town.elder, north, 1)", "walk_npc(0, 0, 1)"},
        {"set_tag(tag.quest, 1)", "set_tag(10, 1)"},
        {"add_item(item.lantern-2, limit)", "add_item(3, 5)"},
        {"all", "-1"},
        // Where a variable id is wanted the number is written as it is: a global's number.
        {"assign(score, i)", "assign(12, local 0)", "assign(global 12, local 0)"},
        {"for (score, 1, limit) {}", "for (global 12, 1, 5) {}"},
        {"increment(global score, 1)", "increment(global 12, 1)"},
        {"global score", "global 12"},
        {"if (check_tag(tag.quest)) then {box.elder_hello}", "if (check_tag(10)) then {7}"},
    };
    for (const auto& group : groups) {
        for (const auto& form : group) {
            // The plain form goes through code_of, which is given neither constants nor symbols,
            // so no name can slip into the expected words.
            EXPECT_EQ(named_code_of(form), code_of(group.back())) << form << " vs " << group.back();
        }
    }
    // A run without symbols knows only its constants.
    EXPECT_EQ(words_of(assemble({{"a.vsa", "const n = 4\nscript 1 { wait(n) }"}}).at(0).file),
              words_of(assemble({{"a.vsa", "script 1 { wait(4) }"}}).at(0).file));
}

TEST(Assembler, NameErrors) {
    struct Case {
        std::vector<SourceFile> files;
        std::string message;
    };
    // Every case runs with kSymbols, which is why a constant called limit clashes. A near miss
    // such as box.elder_helo gets a suggestion, while song.town resembles nothing known and gets
    // none. A constant may hold 2000, and it becomes an error only where it is used as a global's
    // number. The constant intro is blamed although the script of that name comes after it.
    const Case cases[] = {
        {{{"a.vsa", "script 1 {\n show_text_box(box.elder_helo) }"}},
         "a.vsa:2: unknown name 'box.elder_helo' (did you mean 'box.elder_hello'?)"},
        {{{"a.vsa", "script 1 { play_song(song.town) }"}}, "a.vsa:1: unknown name 'song.town'"},
        {{{"a.vsa", "script 1 (local lanterns) { lantrens }"}},
         "a.vsa:1: unknown name 'lantrens' (did you mean 'lanterns'?)"},
        {{{"a.vsa", "const north = 0"}, {"b.vsa", "\nconst north = 1"}},
         "b.vsa:2: constant 'north' is defined twice (first at a.vsa:1)"},
        {{{"a.vsa", "const limit = 3"}},
         "a.vsa:1: constant 'limit' has the name of a symbol given to the assembler"},
        {{{"a.vsa", "const intro = 1\nscript 2 intro {}"}},
         "a.vsa:1: 'intro' is already the name of a script (a.vsa:2)"},
        {{{"a.vsa", "const n = 1\nscript 1 (arg n) {}"}},
         "a.vsa:2: local 'n' has the name of a constant (a.vsa:1)"},
        {{{"a.vsa", "const if = 1"}}, "a.vsa:1: 'if' is a keyword"},
        {{{"a.vsa", "const tag.x = 1"}},
         "a.vsa:1: a constant's name cannot contain a dot ('tag.x')"},
        {{{"a.vsa", "const wait = 1"}}, "a.vsa:1: 'wait' is already the name of a command"},
        {{{"a.vsa", "const a 1"}}, "a.vsa:1: expected '=', found '1'"},
        {{{"a.vsa", "const a = b"}}, "a.vsa:1: expected a number, found 'b'"},
        {{{"a.vsa", "const a = 40000"}}, "a.vsa:1: number 40000 does not fit in a 16-bit word"},
        {{{"a.vsa", "const far = 2000\nscript 1 { global far }"}},
         "a.vsa:2: global 'far' is 2000, outside 0..1024"},
        {{{"a.vsa", "script 1 (local i) { global i }"}},
         "a.vsa:1: 'i' is a local, not a global's number"},
        {{{"a.vsa", "script 1 {\n wait(box.) }"}}, "a.vsa:2: malformed name 'box.'"},
        {{{"a.vsa", "script 1 a.b {}"}}, "a.vsa:1: a script's name cannot contain a dot ('a.b')"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(c.files, kSymbols), c.message);

    // The source is empty, so these errors come from checking the symbols themselves, used or not.
    // They have no file or line to name.
    const SourceFile empty{"a.vsa", ""};
    EXPECT_EQ(error_of({empty}, {{"box..x", 1}}),
              "symbol 'box..x' is not a name scripts can write");
    // 70000 is more than 16 bits can hold, signed or unsigned.
    EXPECT_EQ(error_of({empty}, {{"box.x", 70000}}),
              "symbol 'box.x' = 70000 does not fit in a 16-bit word");
    EXPECT_EQ(error_of({empty}, {{"while", 1}}),
              "symbol 'while' is a keyword, command or operator");
}

TEST(Assembler, CommandTableNamesEveryCommandThePlayerKnows) {
    // These numbers must have no entry in the table, so that a script cannot call them by name;
    // cmd with the number still works.
    const std::vector<int> inert = {0, 14, 36, 149, 156, 183, 184, 185, 186};
    // Runs on to 240, past the last named command 232, so that a lookup beyond the table must give
    // null as well. Of the 241 numbers tried, 213 must have a name.
    for (int n = 0; n <= 240; ++n) {
        const bool does_nothing =
            std::count(inert.begin(), inert.end(), n) > 0 || (n >= 189 && n <= 199) || n > 232;
        EXPECT_EQ(assembler::command_by_number(n) == nullptr, does_nothing) << "command " << n;
    }
    // Operators have no gaps: 0 to 18 are all there and 19 is the first without an entry.
    for (int n = 0; n <= 18; ++n) EXPECT_NE(assembler::operator_by_number(n), nullptr);
    EXPECT_EQ(assembler::operator_by_number(19), nullptr);
}

// Shared by the two disassembler tests below. It mixes ordinary statements with ones that the
// named forms cannot express: commands and operators without a name, wrong argument counts, bare
// indices, a count that differs from the arguments given, and unknown node types. The three
// scripts have headers of 6, 12 and 4 bytes, and the last one's root is not a block.
const char* const kEveryForm = R"(
    script 20 every (arg who, local i, locals 4) {
        show_text_box(3)
        for (i, 1, 3) { walk_hero(0, 2, i); wait(1) }
        for (global 5, 10, 0, -2) do {}
        if (check_tag(7)) then { add_gold(10) } else if (equal(global 3, 2)) then return(1)
        if (1) then do { 2 } else flow 9 ()
        if (0) then 5
        flow 4 (1, if (2) then 3, 5)              # the inner if's else must stay its own
        flow 4 (1, while (2) if (3) then 4, 5)
        while (less(local 3, 5)) increment(local 3, 1)
        assign(who, other(2))
        flow 4 (1, 2)
        flow 7 (global 2)
        math 99 (1, 2, 3)
        cmd 14 ()
        cmd 1 (1, 2, 3)
        run_script(21, 1, 2, 3)
        node 9 99 count 5 (@0, 1)
        node 4 77
        node 3 -1
        node 5 16 (local 0, 1)
        node 1 4 (2)
        call 300 ()
        add(@3, {})
    }
    script 21 other (args 1, header 12) { return(local 0) }
    script 22 (header 4) node 0 0
)";

// The text need not match the source, as comments, constants and local names are not in the file.
// What must come back are the same words.
TEST(Disassembler, ReadsAssembledFilesBackToTheSameBytes) {
    const auto scripts = assemble({{"every.vsa", kEveryForm}});
    for (const auto& script : scripts) {
        const std::string text = assembler::disassemble(script);
        std::vector<Script> again;
        // Each script is assembled on its own, so its text may not rely on the other scripts'
        // names: the call to other in script 20 has to be written by number.
        ASSERT_NO_THROW(again = assemble({{"again.vsa", text}})) << text;
        ASSERT_EQ(again.size(), 1u) << text;
        EXPECT_EQ(words_of(again[0].file), words_of(script.file)) << text;
        EXPECT_EQ(again[0].name, script.name);
    }
    // Fixes the exact layout for reading: one statement a line, four spaces a level, no
    // semicolons. The local count is spelt out although the source gave only args 1.
    EXPECT_EQ(assembler::disassemble(assemble({{"s.vsa", R"(
        script 4 short (args 1) { if (check_tag(2)) then { wait(1) } ; assign(local 0, 3) }
    )"}})[0]),
              "script 4 short (locals 1, args 1) {\n"
              "    if (check_tag(2)) then {\n"
              "        wait(1)\n"
              "    }\n"
              "    assign(local 0, 3)\n"
              "}\n");
}

// Damages good files at random and demands only that both readers return; a crash, a hang or an
// exception is the failure.
TEST(Disassembler, SurvivesAnyBytes) {
    const auto scripts = assemble({{"every.vsa", kEveryForm}});
    // The fixed seed makes each run try the same damage, so a failure can be repeated.
    std::mt19937 random(7);
    std::size_t text = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = scripts[round % scripts.size()].file;
        const int edits = 1 + static_cast<int>(random() % 6);
        // A cut at 0 leaves nothing, and the loop must then stop, since the next line would take a
        // remainder by zero.
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            const std::size_t at = random() % bytes.size();
            // Each kind of damage upsets something else. A changed byte gives wrong types, numbers
            // or indices, a cut ends the file inside a node, and 0xFF in a high byte makes a word
            // negative. An inserted byte shifts all that follows by half a word.
            switch (random() % 4) {
                case 0:
                    bytes[at] = static_cast<char>(random());
                    break;
                case 1:
                    bytes.resize(at);
                    break;
                case 2:
                    bytes[at] = static_cast<char>(0xFF);
                    break;
                default:
                    bytes.insert(at, 1, static_cast<char>(random() % 8));
                    break;
            }
        }
        const Script damaged{1, "x", bytes};
        text += assembler::disassemble(damaged).size() + assembler::list_words(damaged).size();
    }
    // Uses the sizes that were added up, and shows that the readers wrote something at all.
    EXPECT_GT(text, 0u);
    // One byte is not even a whole word, so there is no header to read.
    EXPECT_NE(assembler::disassemble({1, "", std::string("\x02", 1)}).find("too few"),
              std::string::npos);
    // The first word claims a header of 90 bytes, but the file has only three words, so the code
    // would start beyond its end.
    EXPECT_NE(assembler::disassemble({1, "", test::encode_words({90, 0, 1})}).find("outside"),
              std::string::npos);
}

TEST(AssemblerTool, WritesTheLumpListsAndReportsErrors) {
    test::TempDir dir;
    // The first script calls one from the other file, so the tool must assemble both files as one
    // program.
    test::write_file(dir / "a.vsa", "script 2 first { second() }\n");
    test::write_file(dir / "b.vsa", "script 3 second { wait(1) }\n");
    const std::filesystem::path tool = VELLUM_ASM_BINARY;
    test::ProcessOptions in_dir;
    // With the test's directory as the current one, the files can be given by bare name, and the
    // messages then quote those names without a path that changes from run to run.
    in_dir.cwd = dir.path();

    auto result = test::run_process(tool, {"-o", "out.ksp", "--list", "a.vsa", "b.vsa"}, in_dir);
    ASSERT_EQ(result.status, 0) << result.err;
    const auto scripts = assemble(
        {{"a.vsa", test::read_file(dir / "a.vsa")}, {"b.vsa", test::read_file(dir / "b.vsa")}});
    // The tool must write the same bytes as the library does for the same sources in the same
    // order.
    EXPECT_EQ(test::read_file(dir / "out.ksp"), assembler::pack_scripts(scripts));
    // The listing is the only thing on standard output, in script order.
    EXPECT_EQ(result.out, assembler::list_words(scripts[0]) + assembler::list_words(scripts[1]));
    EXPECT_NE(result.out.find("cmd 1 wait"), std::string::npos) << result.out;

    result = test::run_process(tool, {"--disassemble", "out.ksp"}, in_dir);
    EXPECT_EQ(result.status, 0) << result.err;
    // The script's name second is gone, because the lump keeps only its number.
    EXPECT_NE(result.out.find("script 3 (locals 0, args 0) {\n    wait(1)\n}"), std::string::npos)
        << result.out;

    test::write_file(dir / "bad.vsa", "script 4 {\n  wait()\n}\n");
    result = test::run_process(tool, {"-o", "bad.ksp", "bad.vsa"}, in_dir);
    // A mistake in a source gives status 1, the message alone on standard error, and no lump left
    // behind.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "bad.vsa:2: wait takes 1 argument, not 0\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.ksp"));

    // A source that cannot be read counts as a failed run, status 1, while a call without any
    // source is wrong use, status 2.
    EXPECT_EQ(test::run_process(tool, {"missing.vsa"}, in_dir).status, 1);
    EXPECT_EQ(test::run_process(tool, {}, in_dir).status, 2);

    // Without -o the lump goes beside its one source; from two there is no one place for it.
    result = test::run_process(tool, {"b.vsa"}, in_dir);
    EXPECT_EQ(result.status, 0) << result.err;
    // b.vsa can be assembled alone because its script calls no other; a.vsa could not.
    EXPECT_EQ(test::read_file(dir / "b.ksp"), assembler::pack_scripts({scripts[1]}));
    result = test::run_process(tool, {"a.vsa", "b.vsa"}, in_dir);
    EXPECT_EQ(result.status, 2);
    // The message has to name the option that is needed, and nothing may be written beside the
    // first source.
    EXPECT_NE(result.err.find("-o OUT.ksp"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "a.ksp"));
}

}  // namespace
}  // namespace vellum
