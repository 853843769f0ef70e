#include "menu/naming.h"

#include <gtest/gtest.h>

#include "data/general_data.h"
#include "game/game.h"
#include "menu/main_menu.h"
#include "party/party.h"
#include "support/menu_fixture.h"

namespace vellum::menu {
namespace {

using platform::TimelineAction;
using namespace test;

// Keys on one poll each: text_entry sees exactly the keys given as pressed this tick.
std::string typed(std::string text, int max_length, std::initializer_list<int> pressed,
                  std::initializer_list<int> held = {}) {
    input::Keyboard keyboard;
    for (int k : pressed) keyboard.key_state[static_cast<std::size_t>(k)] = 2;
    // Shift reads 2 while held, as the keyboard reports modifiers.
    for (int k : held) keyboard.key_state[static_cast<std::size_t>(k)] = 2;
    text_entry(keyboard, text, max_length);
    return text;
}

TEST(TextEntry, OneKeyATickWithinTheLimit) {
    const int kA = 30, kB = 48, kQ = 16, kDigit1 = 2;
    const struct {
        const char* what;
        std::string before;
        int max_length;
        std::vector<int> pressed;
        bool shift;
        std::string after;
    } cases[] = {
        {"a letter", "Re", 16, {kA}, false, "Rea"},
        {"shifted", "Re", 16, {kA}, true, "ReA"},
        {"the lowest scan code of several wins", "", 16, {kB, kA, kQ}, false, "q"},
        {"a digit", "", 16, {kDigit1}, false, "1"},
        {"space adds a blank", "Ren", 16, {kSpaceKey, kA}, false, "Ren "},
        {"backspace", "Ren", 16, {kBackspace}, false, "Re"},
        {"backspace on nothing", "", 16, {kBackspace}, false, ""},
        {"backspace and a letter in one tick", "Ren", 16, {kBackspace, kA}, false, "Rea"},
        {"full: no letter", "Ren", 3, {kA}, false, "Ren"},
        {"full: no blank", "Ren", 3, {kSpaceKey}, false, "Ren"},
        {"longer than the limit only shrinks", "Renata", 3, {kBackspace, kA}, false, "Renat"},
    };
    for (const auto& c : cases) {
        input::Keyboard keyboard;
        for (int k : c.pressed) keyboard.key_state[static_cast<std::size_t>(k)] = 2;
        if (c.shift) keyboard.key_state[kLeftShift] = 2;
        std::string text = c.before;
        text_entry(keyboard, text, c.max_length);
        EXPECT_EQ(text, c.after) << c.what;
    }
    EXPECT_EQ(typed("x", 16, {}), "x") << "no key, no change";
}

struct Named {
    std::unique_ptr<StartedGame> g;
    std::string name;
};

Named name_with(int limit, const std::vector<platform::TimelineEvent>& keys) {
    auto source = menu_game();
    set_name_rules(source, 0, limit, false, false);
    Named n{std::make_unique<StartedGame>(source, keys), {}};
    auto& game = n.g->game;
    const auto lock = game.general_data[data::kGenCalibrationLock];
    name_hero(game, 0);
    EXPECT_EQ(game.general_data[data::kGenCalibrationLock], lock) << "word 60 is given back";
    n.name = game.party.hero_names[0];
    return n;
}

TEST(NameHero, TypingBackspaceAndTheLimit) {
    const int kK = 37, kI = 23, kT = 20;
    // Three backspaces leave nothing of "Ren"; the limit of 2 stops the third letter.
    EXPECT_EQ(name_with(2, taps({kBackspace, kBackspace, kBackspace, kK, kI, kT, kEnter})).name,
              "ki");
    // A limit of 0 means 16, and a shift held over a letter makes it a capital.
    const std::int64_t t = kKeysFrom;
    std::vector<platform::TimelineEvent> keys = {{t, TimelineAction::Down, kLeftShift},
                                                 {t + 100, TimelineAction::Tap, kK},
                                                 {t + 200, TimelineAction::Up, kLeftShift}};
    for (int i = 0; i < 15; ++i) keys.push_back({t + 300 + 120 * i, TimelineAction::Tap, kI});
    keys.push_back({t + 300 + 120 * 15, TimelineAction::Tap, kEnter});
    keys.push_back({t + kGiveUpAfter, TimelineAction::Quit, 0});
    EXPECT_EQ(name_with(0, keys).name, "RenKiiiiiiiiiiii") << "16 characters at most";
}

TEST(NameHero, MenuPutsTheOldNameBackAndOnlyUseCloses) {
    const int kK = 37;
    // Menu twice: the name comes back each time, and the screen stays open for the letter.
    EXPECT_EQ(name_with(0, taps({kBackspace, kEsc, kEsc, kK, kEnter})).name, "Renk");
    // Space types a blank and is a use key too, but never closes the screen.
    EXPECT_EQ(name_with(0, taps({kSpaceKey, kK, kEnter})).name, "Ren k");
}

TEST(NameHero, LimitFromTheDefinitionHeldToOneToSixteen) {
    const struct {
        int word;
        int limit;
    } cases[] = {{0, 16}, {1, 1}, {8, 8}, {16, 16}, {40, 16}, {-3, 1}};
    for (const auto& c : cases) {
        auto source = menu_game();
        source.heroes[0].words[296] = c.word;
        StartedGame g(source);
        EXPECT_EQ(name_limit(g.game, 0), c.limit) << c.word;
    }
}

TEST(NameHero, AHeroAskingForANameOnJoiningGetsTheScreen) {
    auto source = menu_game();
    set_name_rules(source, 1, 0, true, false);
    StartedGame g(source, taps({kBackspace, kEnter}));
    install_menu_hooks(g.game);
    party::add_hero(g.game, 2, 1);
    EXPECT_EQ(g.game.party.hero_names[1], "Ad");
    // An empty slot is left alone.
    name_hero(g.game, 7);
    EXPECT_EQ(g.game.party.hero_names[7], "");
}

}  // namespace
}  // namespace vellum::menu
