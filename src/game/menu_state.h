#pragma once
// The doors the main menu and the party open onto screens that live elsewhere: saving, the
// equipment menu and the spell lists belong to subsystems of their own, and the naming screen
// sits above the party that asks for it when a hero joins. Each is installed by its owner when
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
};

}  // namespace vellum::menu
