#pragma once

#include <cstdint>
// The doors the main menu and the party open onto screens that live elsewhere: saving, the
// equipment menu and the spell lists belong to subsystems of their own, and the naming screen
// sits above the party that asks for it when a hero joins. The text box opens shops and inns,
// which sit above the walkabout whose map they draw over. Each is installed by its owner when
// the player starts; an empty one means the screen is not part of this player yet.

namespace vellum::game {
struct Game;
}

namespace vellum::menu {

struct Hooks {
    void (*save)(game::Game& game) = nullptr;
    void (*equip)(game::Game& game, int slot) = nullptr;
    void (*spells)(game::Game& game, int slot) = nullptr;
    void (*name_hero)(game::Game& game, int slot) = nullptr;
    void (*shop)(game::Game& game, int shop) = nullptr;
    // True when the party paid for the night.
    bool (*inn)(game::Game& game, std::int64_t price) = nullptr;
};

}  // namespace vellum::menu
