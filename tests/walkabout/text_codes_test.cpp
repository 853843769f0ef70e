// The codes of a text box line: which hero, global or plot string each letter names, what a
// malformed code is left as, and that a line never grows past its width.

#include "walkabout/text_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "game/script_globals.h"
#include "party/party.h"

namespace vellum::walkabout {
namespace {

constexpr std::size_t kLineWidth = 38;

// Slot 1 is empty, so that counting active heroes and naming slots differ; slot 3's hero is
// named like a code; slots 39 and 40 sit either side of the highest slot P reaches.
struct Codes : ::testing::Test {
    party::Party party;
    script::Globals globals;

    void SetUp() override {
        join(0, 4, "Bob");
        join(2, 0, "Ann");
        join(3, 7, "${V1}");
        join(20, 1, "Cy");
        join(39, 9, "Zed");
        join(40, 12, "Max");
        globals.values[0] = 5;
        globals.values[1] = 42;
        globals.values[12] = 99;
        globals.values[1024] = -7;
        globals.plot_strings[0].text = "first";
        globals.plot_strings[31].text = "last";
    }
    void join(int slot, int def, const std::string& name) {
        party.hero_ids[slot] = def + 1;
        party.hero_names[slot] = name;
    }
    std::string expand(const std::string& line, std::size_t width = kLineWidth) {
        return expand_text_codes(party, globals, line, width);
    }
};

TEST_F(Codes, EachLetterAndNumber) {
    const struct {
        const char* line;
        const char* shown;
    } cases[] = {
        // H: by hero definition, anywhere in the 41 slots.
        {"Hi ${H0}!", "Hi Ann!"},
        {"${h4}", "Bob"},
        {"${H12}", "Max"},
        {"${H3}.", "."},
        // P: by slot, 0 to 39 only.
        {"${P2}", "Ann"},
        {"${p1}", ""},
        {"${P39}", "Zed"},
        {"${P40}", ""},
        // C: the n-th occupied active slot.
        {"${C0}${C1}", "BobAnn"},
        {"${c2}", "${V1}"},
        {"${C3}", ""},
        {"${P3}${V1}", "${V1}42"},
        // V and S.
        {"${V0}", "5"},
        {"${v1}", "42"},
        {"${V1024}", "-7"},
        {"${V1025}", ""},
        {"${S31}", "last"},
        {"${s0}!", "first!"},
        {"${S32}", ""},
        // The number: blanks in front, junk between digits, zeros, signs, size.
        {"${V  1a2}", "99"},
        {"${V1-2}", "99"},
        {"${V 00}", "5"},
        {"${V-1}", "${V-1}"},
        {"${V -1}", "${V -1}"},
        {"${V-0}", "${V-0}"},
        {"${Vx}", "${Vx}"},
        {"${V0x}", "${V0x}"},
        {"${V0 }", "${V0 }"},
        {"${V99999999999999999999999999}", ""},
        {"${H99999999999999999999}|", "|"},
        // Kept codes, and scanning after them.
        {"${X5}", "${X5}"},
        {"${Q1}${V1}", "${Q1}42"},
        {"${}", "${}"},
        {"${H}", "${H}"},
        {"${V1}${V1", "42${V1"},
        // The brace is looked for from the fourth character on, past an earlier one.
        {"${H}0}", "${H}0}"},
        {"${H}1}", "Cy"},
        {"${V}${V1}", "42"},
    };
    for (const auto& c : cases) EXPECT_EQ(expand(c.line), c.shown) << c.line;
}

TEST_F(Codes, LineIsCutToItsWidth) {
    globals.plot_strings[1].text = std::string(50, 'x');
    EXPECT_EQ(expand("${S1}${V1}"), std::string(kLineWidth, 'x'));
    EXPECT_EQ(expand("ab${S1}", 10), "abxxxxxxxx");
    EXPECT_EQ(expand(std::string(40, 'y')), std::string(kLineWidth, 'y'));
    EXPECT_EQ(expand("${V1}", 1), "4");
    EXPECT_EQ(expand("${V1}", 0), "");
}

}  // namespace
}  // namespace vellum::walkabout
