#pragma once
// The spell screen outside battle: one active hero's spell lists, the spells of the chosen list
// with their costs, and casting those usable outside battle on the party.

#include <array>
#include <string>
#include <vector>

namespace vellum::game {
struct Game;
}

namespace vellum::menu {

inline constexpr int kSpellsShown = 24;
inline constexpr int kSpellCancel = kSpellsShown;  // the spell cursor on "(CANCEL)"

struct SpellListEntry {
    int list = -1;  // 0..3, or -1 for the Exit entry
    int kind = 0;   // 0 paid with MP, 1 with level-MP charges
    std::string name;
};

struct SpellEntry {
    int attack = -1;  // attack id, -1 none
    std::string name;
    std::string cost;
    int target_class = 0;  // 0 when it cannot be cast now
    int target_setting = 0;
    bool dead_allowed = false;
    bool living_allowed = false;
};

enum class SpellMode { lists, spells, targets };

struct SpellMenu {
    int slot = 0;
    std::vector<SpellListEntry> lists;
    int list_cursor = 0;
    std::array<SpellEntry, kSpellsShown> spells;
    int spell_cursor = 0;
    SpellMode mode = SpellMode::lists;
    int target = 0;
    bool all = false;
    int all_count = 0;
    bool closed = false;
};

// The hero's MP and level-MP lists (at most six, from its battle menu) and then Exit; the list
// cursor is lowered onto the last entry when it was beyond it.
void build_spell_lists(game::Game& game, SpellMenu& menu);
// The spells of the list under the cursor, with what each costs and whom it may reach.
void build_spells(game::Game& game, SpellMenu& menu);
// The party slot holds a hero whose HP the spell allows.
bool valid_spell_target(const game::Game& game, const SpellEntry& spell, int slot);
// One tick's controls, casting included.
void spell_menu_input(game::Game& game, SpellMenu& menu);

// The screen for the active slot, until the player leaves it; the caller's screen comes back.
void spell_menu(game::Game& game, int slot);

}  // namespace vellum::menu
