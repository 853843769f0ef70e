/*
 * Decides which NPC instances are present, carries out what happens when one is activated, and
 * draws them. The sign of an instance's id carries its presence: positive is shown, negative is
 * hidden, zero is an empty place, and the size of the id less one is its definition. The three
 * entry points for use, touch and scripts store a mode with a use point or an instance in
 * game.walkabout, then hand over to one shared activation routine. That routine may open a text
 * box, and talking_npc and saved_dir then stay set until the box closes. Drawing reads the sprite
 * slots, so pictures and palettes must be loaded first.
 */
#include "walkabout/npcs.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "data/bits.h"
#include "data/debug_log.h"
#include "display/palette.h"
#include "display/pictures.h"
#include "display/sprites.h"
#include "game/game.h"
#include "inventory/inventory.h"
#include "party/party.h"
#include "script/memory.h"
#include "script/triggers.h"
#include "walkabout/movement.h"
#include "walkabout/text_box.h"
#include "walkabout/vehicles.h"

namespace vellum::walkabout {
namespace {

constexpr int kTile = kTileSize;
// A definition's one-time number is an offset from this tag: number 5 is remembered in tag 1005.
constexpr int kOneTimeTagBase = 1000;
// Largest distance on each axis between the use point and an NPC, inclusive: 15 is within reach,
// 16 is not.
constexpr int kUseReach = 15;
// Facing 0 turns to the leader, 1 turns to it and back after the box, 2 never turns.
constexpr int kFacingKeep = 2;

const display::SpriteKind& walkabout_kind() {
    return display::kSpriteKinds[4];
}

// Definition d's picture into its sprite slot, the slot cleared first; false when the lump has
// no such record (the slot then stays clear).
bool load_picture_into_slot(game::Game& game, int d, std::int64_t records) {
    auto& video = game.display.video;
    const auto& kind = walkabout_kind();
    const int slot = d + kNpcSpriteSlotBase;
    const int picture = npc_definition(game.map, d, kNpcPicture);
    display::fill_rect(video, 0, slot * kSpriteSlotRows, display::kPageWidth, kSpriteSlotRows, 0,
                       kSpritePage);
    // Valid pictures run from 0 to records - 1, so with no records even picture 0 fails here.
    if (picture < 0 || picture >= records) return false;
    data::RecordTarget target;
    display::set_record_target(video, target, {}, kind.record_bytes(), kSpritePage);
    data::load_record(target, game.game_prefix + std::string(kind.lump), picture,
                      slot * kSpriteSlotRows);
    return true;
}

}  // namespace

void update_npc_presence(game::Game& game) {
    auto& m = game.map;
    for (int i = 0; i < kNpcInstances; ++i) {
        // A reference, so that flipping the sign below writes straight into the map.
        auto& id = npc_field(m, kNpcId, i);
        if (id == 0) continue;
        // Ids 3 and -3 both lead to definition 2, so a hidden NPC can still be tested and brought
        // back.
        const int d = (id > 0 ? id : -id) - 1;
        const int one_time = npc_definition(m, d, kNpcOneTime);
        // Both appear tags must pass, and a one-time NPC must not have had its tag set yet. A
        // one-time number of zero skips that last test.
        const bool qualifies =
            data::check_tag(game.tags, npc_definition(m, d, kNpcAppearTag1), -1) != 0 &&
            data::check_tag(game.tags, npc_definition(m, d, kNpcAppearTag2), -1) != 0 &&
            (one_time == 0 ||
             data::check_tag(game.tags, kOneTimeTagBase + std::int64_t{one_time}, 0) == 0);
        // Only the sign changes. The rest of the instance is left as it was, so it returns where
        // it stood.
        if (qualifies && id < 0) id = -id;
        if (!qualifies && id > 0) id = -id;
    }
}

// Works in two stages: find the instance, then apply its definition in a fixed order of item,
// facing, one-time tag, script, vehicle and text box. Returns early, with nothing applied, when no
// instance is found.
void activate_npc(game::Game& game) {
    auto& s = game.walkabout;
    auto& m = game.map;
    if (s.activation_mode == kByUse) {
        const auto& leader = s.trail[0];
        // The map's size goes in as pixels, the unit the positions use. The result replaces the
        // use point, so the search below is the same for use and touch.
        const Point ahead =
            step_ahead(game, leader.x, leader.y, leader.dir, kTile,
                       std::int64_t{map_width(m)} * kTile, std::int64_t{map_height(m)} * kTile);
        s.use_x = ahead.x;
        s.use_y = ahead.y;
    }
    // A script has already named the instance in talking_npc, so only the other modes reset it and
    // search. The lowest instance within reach wins when several overlap.
    if (s.activation_mode != kByScript) {
        s.talking_npc = -1;
        for (int i = 0; i < kNpcInstances; ++i) {
            if (npc_field(m, kNpcId, i) > 0 && !is_vehicle_npc(game, i) &&
                std::llabs(npc_field(m, kNpcX, i) - s.use_x) <= kUseReach &&
                std::llabs(npc_field(m, kNpcY, i) - s.use_y) <= kUseReach) {
                s.talking_npc = i;
                break;
            }
        }
        if (s.talking_npc < 0) return;
    }
    const int i = s.talking_npc;
    // A script may pass a number outside the instances, or an empty one. A hidden instance, with a
    // negative id, is accepted here, which the search would have passed over.
    if (i < 0 || i >= kNpcInstances || npc_field(m, kNpcId, i) == 0) return;
    const int id = npc_field(m, kNpcId, i);
    const int d = (id > 0 ? id : -id) - 1;
    const auto word = [&](int w) { return npc_definition(m, d, w); };
    // An NPC meant to be stepped on does not answer the use control; touch and scripts still
    // activate it.
    if (s.activation_mode == kByUse && word(kNpcActivation) == kActivationStepOn) return;

    if (word(kNpcItem) != 0) inventory::add_item(game, word(kNpcItem));
    if (word(kNpcFacing) < kFacingKeep) {
        // Kept for close_text_box, which turns the NPC back when its facing word is 1.
        s.saved_dir = npc_field(m, kNpcDir, i);
        // The opposite of the leader's direction: 3 gives 5 % 4 = 1. The second modulo keeps a
        // negative direction in 0 to 3.
        npc_field(m, kNpcDir, i) = ((s.trail[0].dir + 2) % 4 + 4) % 4;
    }
    // The tag does not hide the NPC at once: that waits for the next update_npc_presence, at the
    // end of this method or when the box closes.
    if (word(kNpcOneTime) > 0) {
        data::set_bit(game.tags, 0, kOneTimeTagBase + std::int64_t{word(kNpcOneTime)}, 1);
    }
    if (word(kNpcScript) > 0) {
        // Arguments are set only when the script has just started, so a refused request does not
        // write them into another script. Instance 0 is passed as -1, instance 4 as -5.
        if (script::start_event_script(game, word(kNpcScript), "NPC") == script::kScriptStarted) {
            script::set_script_arg(game.script, 0, word(kNpcScriptArg));
            script::set_script_arg(game.script, 1, -(std::int64_t{s.talking_npc} + 1));
        }
    }
    // The word is one-based, with zero for no vehicle: 1 boards vehicle 0.
    if (word(kNpcVehicle) != 0) board_vehicle(game, std::int64_t{word(kNpcVehicle)} - 1, i);
    bool shown = false;
    const int box = word(kNpcTextBox);
    if (box == 0) {
        // Without a box nothing will close later to release the NPC, so it is released here.
        s.talking_npc = -1;
    } else if (box > 0) {
        shown = show_text_box(game, box);
    }
    party::update_hero_tags(game);
    inventory::update_item_tags(game);
    // With a box open, presence is left to close_text_box, so the NPC does not vanish while it is
    // talking.
    if (!shown) update_npc_presence(game);
}

void activate_npc_by_use(game::Game& game) {
    game.walkabout.activation_mode = kByUse;
    activate_npc(game);
}

void activate_npc_by_script(game::Game& game, int instance) {
    game.walkabout.activation_mode = kByScript;
    game.walkabout.talking_npc = instance;
    activate_npc(game);
}

void activate_npc_at(game::Game& game, std::int64_t x, std::int64_t y) {
    auto& s = game.walkabout;
    // Touch and step-on share this mode: the caller's point is searched as given, not moved ahead
    // of the leader.
    s.activation_mode = kByTouch;
    s.use_x = x;
    s.use_y = y;
    activate_npc(game);
}

std::int64_t walkabout_pictures(const game::Game& game) {
    const auto& kind = walkabout_kind();
    std::error_code error;
    // The error-code form makes a missing file count as zero pictures instead of throwing.
    const auto size = std::filesystem::file_size(game.game_prefix + std::string(kind.lump), error);
    return error ? 0 : static_cast<std::int64_t>(size) / kind.record_bytes();
}

void load_npc_sprites(game::Game& game) {
    // The count is taken once for all definitions, so the file's size is not asked for again in
    // the loop.
    const std::int64_t records = walkabout_pictures(game);
    int beyond = 0;
    std::array<display::PaletteRequest, kNpcDefinitions> requests{};
    for (int d = 0; d < kNpcDefinitions; ++d) {
        // Unused definitions are all zeros, and picture 0 of an empty lump is no fault.
        if (!load_picture_into_slot(game, d, records) &&
            npc_definition(game.map, d, kNpcPicture) != 0) {
            ++beyond;
        }
        // Each definition asks for its palette even when its picture failed to load.
        requests[static_cast<std::size_t>(d)] = {d + kNpcSpriteSlotBase,
                                                 npc_definition(game.map, d, kNpcPalette)};
    }
    display::load_sprite_palettes(game.display.palettes.sprite_palettes, requests,
                                  game.game_prefix);
    if (beyond > 0) {
        data::debug_log("Map " + std::to_string(game.map.current) + ": " + std::to_string(beyond) +
                        " NPC definitions name a walkabout picture the game does not have");
    }
}

void load_npc_picture(game::Game& game, int d) {
    if (d < 0 || d >= kNpcDefinitions) return;
    if (!load_picture_into_slot(game, d, walkabout_pictures(game))) {
        data::debug_log("Map " + std::to_string(game.map.current) + ": NPC definition " +
                        std::to_string(d) + " names walkabout picture " +
                        std::to_string(npc_definition(game.map, d, kNpcPicture)) +
                        ", which the game does not have");
    }
}

void load_npc_palette(game::Game& game, int d) {
    if (d < 0 || d >= kNpcDefinitions) return;
    display::load_sprite_palette(game.display.palettes.sprite_palettes, d + kNpcSpriteSlotBase,
                                 npc_definition(game.map, d, kNpcPalette), game.game_prefix);
}

bool on_screen(const game::Game& game, std::int64_t x, std::int64_t y) {
    const auto& s = game.walkabout;
    // All bounds are inclusive, with one tile of margin at the left and top. With the camera at x
    // 100, a point at 440 counts and 441 does not.
    return x >= s.camera_x - kTile && x <= s.camera_x + 340 && y >= s.camera_y - kTile &&
           y <= s.camera_y + 200;
}

bool screen_position(const game::Game& game, std::int64_t x, std::int64_t y, int& sx, int& sy) {
    const auto& s = game.walkabout;
    // Writes sx and sy only on success, so a failed try leaves the caller's values alone.
    const auto place = [&](std::int64_t px, std::int64_t py) {
        if (!on_screen(game, px, py)) return false;
        sx = static_cast<int>(px - s.camera_x);
        sy = static_cast<int>(py - s.camera_y);
        return true;
    };
    if (place(x, y)) return true;
    if (map_property(game.map, kMapEdgeMode) != kEdgeWrap) return false;
    const std::int64_t w = std::int64_t{map_width(game.map)} * kTile;
    const std::int64_t h = std::int64_t{map_height(game.map)} * kTile;
    // Tries copies one map size away, sides before corners, and stops at the first that fits. On a
    // map 1000 pixels wide with the camera at x 900, a point at x 10 is found as 1010 and drawn at
    // 110.
    return place(x - w, y) || place(x + w, y) || place(x, y - h) || place(x, y + h) ||
           place(x - w, y - h) || place(x + w, y - h) || place(x - w, y + h) || place(x + w, y + h);
}

void draw_walkabout_sprite(game::Game& game, int slot, int dir, int frame, int x, int y) {
    auto& d = game.display;
    // Facings and frame counters can come from files and scripts: only eight frames exist.
    const int facing = ((dir % 4) + 4) % 4;
    const int step = ((frame % 4) + 4) % 4;
    // Two frame counts share one picture: direction 2 with frame 3 gives picture 2 * 2 + 3 / 2 =
    // 5. The slot also picks the colours, 16 to a slot, so slot 5 starts at entry 80.
    display::draw_stored_sprite(d.video, d.sprite_frames, kSpritePage, slot * kSpriteSlotRows,
                                walkabout_kind(), facing * 2 + step / 2,
                                d.palettes.sprite_palettes, slot * 16, x, y, d.video.draw_page);
}

void draw_npcs(game::Game& game) {
    auto& m = game.map;
    const int foot = map_property(m, kMapFootOffset);
    for (int i = 0; i < kNpcInstances; ++i) {
        const int id = npc_field(m, kNpcId, i);
        // Skips empty and hidden instances, which also keeps id - 1 below from going negative.
        if (id <= 0) continue;
        int sx = 0;
        int sy = 0;
        if (!screen_position(game, npc_field(m, kNpcX, i),
                             std::int64_t{npc_field(m, kNpcY, i)} + foot, sx, sy)) {
            continue;
        }
        // Only the NPC of a ridden vehicle is ever lifted: it carries the party.
        const int z = is_vehicle_npc(game, i) ? game.walkabout.trail[0].z : 0;
        if (z != 0 && vehicle_shadow(game)) {
            auto& video = game.display.video;
            const std::int64_t x = std::int64_t{npc_field(m, kNpcX, i)} - game.walkabout.camera_x;
            const std::int64_t y =
                std::int64_t{npc_field(m, kNpcY, i)} + foot - game.walkabout.camera_y;
            // Two overlapping bars, 8 by 5 and 10 by 3, make a shadow with its corners cut. It
            // stays at ground height, while the sprite below is raised by z.
            display::fill_rect(video, static_cast<int>(x + 6), static_cast<int>(y + 13), 8, 5, 0,
                               video.draw_page);
            display::fill_rect(video, static_cast<int>(x + 5), static_cast<int>(y + 14), 10, 3, 0,
                               video.draw_page);
        }
        draw_walkabout_sprite(game, id - 1 + kNpcSpriteSlotBase, npc_field(m, kNpcDir, i),
                              npc_field(m, kNpcFrame, i), sx, sy - z);
    }
}

}  // namespace vellum::walkabout
