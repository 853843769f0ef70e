#pragma once
// The map's placed figures: which are present, how they choose and make their moves, what
// happens when the party activates one, where they are on screen, and drawing them.

#include <cstdint>

namespace vellum::game {
struct Game;
}

namespace vellum::walkabout {

struct MapState;

void update_npc_presence(game::Game& game);
// How many walkabout pictures the game has (whole records of its ".pt4").
std::int64_t walkabout_pictures(const game::Game& game);
// Sprites and palettes of the 36 definitions into slots 4 to 39.
void load_npc_sprites(game::Game& game);
// One definition's picture or palette again, after a script changed it; nothing for a
// definition outside the 36.
void load_npc_picture(game::Game& game, int d);
void load_npc_palette(game::Game& game, int d);

bool on_screen(const game::Game& game, std::int64_t x, std::int64_t y);
// The point minus the camera, or a wrapped copy's on a wrapping map; false when not visible.
bool screen_position(const game::Game& game, std::int64_t x, std::int64_t y, int& sx, int& sy);

// Every present NPC's move for this tick: choosing one, walls and collisions, motion, the map's
// edges, and touching the leader.
void npc_step(game::Game& game);

// Activates the NPC the walkabout's activation mode and use point lead to: the one in front of
// the leader for the use control, the one at the use point for touch and step-on, the chosen
// talking_npc for a script.
void activate_npc(game::Game& game);
// The use control: the NPC in front of the leader.
void activate_npc_by_use(game::Game& game);
// A script's request: the NPC instance it named, whatever stands between it and the leader.
void activate_npc_by_script(game::Game& game, int instance);
// Touch and step-on activation of the NPC standing at (x, y).
void activate_npc_at(game::Game& game, std::int64_t x, std::int64_t y);

void draw_npcs(game::Game& game);

// Draws frame (dir * 2 + frame / 2) of a walkabout sprite slot through its palette slot.
void draw_walkabout_sprite(game::Game& game, int slot, int dir, int frame, int x, int y);

}  // namespace vellum::walkabout
