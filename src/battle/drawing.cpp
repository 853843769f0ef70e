/*
 * Paints one tick of a battle onto the draw page, back to front: sprites, floating numbers, then
 * status bars, menus and pointers. Sprite frames are decoded from a cache page into screen colours
 * once, kept in the battle state until the picture's generation changes, and copied with clipping.
 * Drawing also moves state on: numbers rise and expire, HP bars creep towards their goal, and
 * captions and messages count down. Each drawing therefore counts as one tick, and drawing twice
 * would run these displays at double speed.
 */
#include "battle/drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "battle/combatants.h"
#include "data/general_data.h"
#include "data/numbers.h"
#include "display/boxes.h"
#include "display/pages.h"
#include "display/palette.h"
#include "display/sprites.h"
#include "display/text.h"
#include "game/game.h"
#include "inventory/inventory.h"

namespace vellum::battle {
namespace {

constexpr int kSpritePage = 3;

// Where each sprite's frames are cached in page 3.
int cache_row(int s) {
    // Heroes start at rows 0 to 48, sixteen apart, and enemies at 64 to 134, ten apart, so the
    // rows from 144 on are left for the weapon and the remaining sprites.
    if (is_hero(s)) return 16 * s;
    if (is_enemy(s)) return 10 * s + 24;
    return s == kWeaponSprite ? 156 : 144;
}

const display::SpriteKind& kind_of(const BattleSprite& s, int index) {
    if (is_hero(index)) return display::kSpriteKinds[0];
    if (index == kWeaponSprite) return display::kSpriteKinds[5];
    if (!is_enemy(index)) return display::kSpriteKinds[6];
    // An enemy's width alone picks its frame size, so the width must agree with the picture cached
    // for it.
    if (s.width >= 80) return display::kSpriteKinds[3];
    if (s.width >= 50) return display::kSpriteKinds[2];
    return display::kSpriteKinds[1];
}

// The frame decoded from page 3 into screen colours, row by row, mirrored when asked.
const DrawnFrame& drawn_frame(game::Game& game, BattleState& b, int s,
                              const display::SpriteKind& kind, int frame, bool mirrored) {
    DrawnFrame& d = b.drawn_frames[static_cast<std::size_t>(s)]
                                  [static_cast<std::size_t>(2 * frame + (mirrored ? 1 : 0))];
    const int generation = b.picture_generation[static_cast<std::size_t>(s)];
    // The generation is kept per frame and direction, so after touch_picture each one is decoded
    // again only when it is next drawn. A change of palette or cached pixels without touch_picture
    // would leave the old colours on screen.
    if (d.generation == generation) return d;
    const auto source = display::page_pixels(game.display.video, kSpritePage);
    const std::int64_t start =
        std::int64_t{cache_row(s)} * display::kPageWidth + std::int64_t{frame} * kind.frame_bytes();
    const auto& palettes = game.display.palettes.sprite_palettes;
    const int offset = 16 * sprite(b, s).palette;
    d.width = kind.width;
    d.height = kind.height;
    d.colours.assign(static_cast<std::size_t>(kind.width * kind.height), 0);
    d.cover.assign(d.colours.size(), 0);
    // The cached frame goes down each column, two pixels to a byte, the first in the high
    // nibble; bytes past the page read as 0.
    for (int column = 0; column < kind.width; ++column) {
        for (int r = 0; r < kind.height; ++r) {
            // For a frame 32 pixels high, row 3 of column 1 gives k = 35: byte start + 17, low
            // nibble.
            const std::int64_t k = std::int64_t{column} * kind.height + r;
            const std::int64_t at = start + k / 2;
            const int byte = at >= 0 && at < static_cast<std::int64_t>(source.size())
                                 ? source[static_cast<std::size_t>(at)]
                                 : 0;
            const int v = k % 2 == 0 ? byte >> 4 : byte & 0xF;
            // Pixel value 0 is transparent: its cover stays 0 and the page shows through.
            if (v == 0) continue;
            const int x = mirrored ? kind.width - 1 - column : column;
            const auto i = static_cast<std::size_t>(r * kind.width + x);
            d.colours[i] =
                static_cast<std::uint8_t>(display::palette_table_byte(palettes, offset + v));
            d.cover[i] = 0xFF;
        }
    }
    d.generation = generation;
    return d;
}

// Row by row, clipped to the page and the clip rectangle.
void blit(display::Video& video, const DrawnFrame& d, int x, int y, int page) {
    auto target = display::page_pixels(video, page);
    if (target.empty()) return;
    const display::ClipRect& clip = video.clip;
    // Both ends are inclusive. With x = -10, a width of 32 and a clip starting at 0, columns 0 to
    // 21 are drawn: n is 22 and reading starts 10 pixels into the frame's row.
    const int x1 = std::max({x, clip.x1, 0}),
              x2 = std::min({x + d.width - 1, clip.x2, display::kPageWidth - 1});
    const int y1 = std::max({y, clip.y1, 0}),
              y2 = std::min({y + d.height - 1, clip.y2, display::kPageHeight - 1});
    if (x1 > x2 || y1 > y2) return;
    video.current_page = page;
    const int n = x2 - x1 + 1;
    for (int row = y1; row <= y2; ++row) {
        const std::size_t from = static_cast<std::size_t>((row - y) * d.width + (x1 - x));
        std::uint8_t* to = target.data() + static_cast<std::size_t>(row) * display::kPageWidth + x1;
        const std::uint8_t* colours = d.colours.data() + from;
        const std::uint8_t* cover = d.cover.data() + from;
        int i = 0;
        // Eight pixels at a time: the cover mask picks each byte from the frame or the page.
        for (; i + 8 <= n; i += 8) {
            // memcpy allows any alignment. Colour, cover and page bytes are loaded the same way,
            // so the byte order of the machine does not matter.
            std::uint64_t c, m, t;
            std::memcpy(&c, colours + i, 8);
            std::memcpy(&m, cover + i, 8);
            std::memcpy(&t, to + i, 8);
            t = (c & m) | (t & ~m);
            std::memcpy(to + i, &t, 8);
        }
        // The last n % 8 pixels go one by one, so nothing is read or written beyond the clipped
        // row.
        for (; i < n; ++i) {
            to[i] = static_cast<std::uint8_t>((colours[i] & cover[i]) | (to[i] & ~cover[i]));
        }
    }
}

void draw_sprites(game::Game& game, BattleState& b) {
    auto& video = game.display.video;
    const int page = video.draw_page;
    std::array<int, kSprites> order{};
    std::array<int, kSprites> bottoms{};  // kept beside the order, so the sort reads no sprite
    for (int i = 0; i < kSprites; ++i) {
        order[static_cast<std::size_t>(i)] = i;
        bottoms[static_cast<std::size_t>(i)] = sprite(b, i).y + sprite(b, i).height;
    }
    // For each place the remaining sprite with the smallest bottom edge under 200, ties to the
    // lowest place; with none, the place keeps its sprite.
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Later places are painted over earlier ones, so a sprite lower on the screen covers those
        // behind it. Bottoms 120, 90, 250, 90 give the order 1, 3, 0, 2.
        std::size_t best = i;
        int best_bottom = 200;
        for (std::size_t j = i; j < order.size(); ++j) {
            if (bottoms[j] < best_bottom) {
                best = j;
                best_bottom = bottoms[j];
            }
        }
        std::swap(order[i], order[best]);
        std::swap(bottoms[i], bottoms[best]);
    }
    for (const int s : order) {
        const BattleSprite& sp = sprite(b, s);
        // Only combatants have a dying countdown, so the index is tested first. The countdown
        // keeps a fallen sprite on screen after leave_the_fight has hidden it.
        const bool dying = s < kCombatants && b.dying[static_cast<std::size_t>(s)] != 0;
        if (!sp.visible && !dying) continue;
        const display::SpriteKind& kind = kind_of(sp, s);
        // A frame number outside the kind's range would pick another cached frame or index past
        // the decoded ones.
        const int frame = std::clamp(sp.frame, 0, kind.frames - 1);
        // z lifts the sprite on screen only; the order above ignores it, so a raised sprite keeps
        // its depth.
        blit(video, drawn_frame(game, b, s, kind, frame, sp.mirrored), sp.x, sp.y - sp.z, page);
    }
    auto& text = game.display.text;
    for (auto& n : b.numbers) {
        if (n.ticks < 1) continue;
        display::set_text_colour(text, n.colour, 0);
        // Half of eight pixels per character centres the text on n.x. A number set to 7 ticks is
        // drawn seven times, the last 12 pixels above its start.
        display::draw_text(video, text, n.text, n.x - 4 * static_cast<int>(n.text.size()), n.y,
                           page);
        --n.ticks;
        n.y -= 2;
        if (n.ticks == 0) n.colour = 15;
    }
}

void text_at(game::Game& game, const std::string& s, int x, int y, int colour) {
    display::set_text_colour(game.display.text, colour, 0);
    display::draw_text(game.display.video, game.display.text, s, x, y,
                       game.display.video.draw_page);
}

void centred(game::Game& game, const std::string& s, int x, int y, int colour) {
    text_at(game, s, display::center_text_x(s, x), y, colour);
}

int blink(const BattleState& b, int a, int c) {
    return b.toggle ? a : c;
}

void draw_status(game::Game& game, BattleState& b) {
    auto& video = game.display.video;
    const int page = video.draw_page;
    const auto& gen = game.general_data;
    for (int c = 0; c < kHeroes; ++c) {
        if (!hero_present(game, c)) continue;
        const auto i = static_cast<std::size_t>(c);
        const int y = 10 * c + 5;
        if (!data::general_option(gen, data::kOptionHideReadyMeters)) {
            display::draw_box_translucent(video, 66, 10 * c + 9, 131, 10, 1, page);
            if (alive(b, c)) {
                // Busy from the moment an attack is waiting or queued until it has played; the bar
                // is then full whatever the meter holds. A meter of 1000 gives 129.87, so the same
                // 130 pixels.
                const bool busy = b.attack_delay[i] > 0 || b.queued_attack[i] > 0 ||
                                  (b.current_attack >= 0 && b.attacker == c);
                const int length =
                    busy ? 130 : static_cast<int>(data::round_half_even(b.ready_meter[i] / 7.7));
                display::fill_rect(video, 2, y, length, 9, busy ? 18 : b.ready[i] ? 21 : 18, page);
            }
        }
        if (!data::general_option(gen, data::kOptionHideHpMeters)) {
            // 50 of 200 HP gives 21.75, so 21 pixels. The maximum is held to at least 1 against
            // division by zero.
            const int goal =
                static_cast<int>(std::floor(87.0 / std::max(stat(b, c, 0, 1), 1) * stat(b, c, 0)));
            int& bar = b.hp_bar[i];
            // One pixel per drawing, so damage and healing are seen as a moving bar.
            if (bar < goal) ++bar;
            if (bar > goal) --bar;
            int colour = 35;
            // Reached only when HP is far enough above the maximum for a goal of 88 or more. The
            // bar is set back to 87 and climbs to 88 again at the next drawing, so it stays full
            // and blinks.
            if (bar >= 88) {
                bar = 87;
                colour = blink(b, 35, 37);
            }
            display::draw_box_translucent(video, 180, 10 * c + 9, 88, 10, 1, page);
            display::fill_rect(video, 137, y, std::max(bar, 0), 9, colour, page);
        }
        const std::string& name = b.names[i];
        // Eight pixels per character are taken off, so every name ends at x 128, whatever its
        // length.
        text_at(game, name, 128 - 8 * static_cast<int>(name.size()), y,
                b.hero_menu == c ? blink(b, 14, 15) : 7);
        text_at(game, std::to_string(stat(b, c, 0)) + "/" + std::to_string(stat(b, c, 0, 1)), 136,
                y, 15);
        const auto mark = [&](int word) {
            return std::string(1, static_cast<char>(gen[static_cast<std::size_t>(word)] & 0xFF));
        };
        if (status_active(b, c, kStatPoison)) text_at(game, mark(data::kGenPoisonChar), 209, y, 15);
        if (status_active(b, c, kStatStun)) text_at(game, mark(data::kGenStunChar), 217, y, 15);
        // Stun and mute share one place; with both active, mute is drawn last and is the one seen.
        if (status_active(b, c, kStatMute)) text_at(game, mark(data::kGenMuteChar), 217, y, 15);
    }
    Caption& caption = b.caption;
    if (caption.ticks >= 1) {
        // The ticks run during the delay too: 10 ticks with a delay of 3 show the caption for 7
        // drawings.
        --caption.ticks;
        if (caption.delay < 1) {
            display::draw_box(video, 160, 186, 310, 14, 1, page);
            centred(game, caption.text, 160, 182, 15);
        } else {
            --caption.delay;
        }
    }
    const int h = b.hero_menu;
    // Everything below belongs to the hero whose menu is open; with hero_menu at -1 there is
    // nothing more to draw.
    if (!is_hero(h)) return;
    const auto hi = static_cast<std::size_t>(h);
    if (b.menu_mode == 0 && b.targeting == 0) {
        const int n = b.item_entry[hi];
        // item_entry is the last row drawn. The height grows by 8 per entry and the y by half
        // that, so for n = 3 they are 40 and 25, with rows at 9, 17, 25 and 33.
        display::draw_box(video, 268, 4 * n + 13, 88, 8 * n + 16, 1, page);
        for (int e = 0; e <= std::clamp(n, 0, kMenuEntries - 1); ++e) {
            text_at(game, b.menu_texts[hi][static_cast<std::size_t>(e)], 228, 8 * e + 9,
                    e == b.menu_cursor ? blink(b, 14, 15) : 7);
        }
    }
    if (b.menu_mode == 1) {
        display::draw_box(video, 148, 45, 280, 80, 1, page);
        display::fill_rect(video, 7, 74, 282, 1, 25, page);
        for (int e = 0; e < kSpellEntries; ++e) {
            const auto ei = static_cast<std::size_t>(e);
            const bool cursor = e == b.spell_cursor;
            // An entry that cannot be cast still blinks under the cursor, but in the darker pair
            // of colours.
            const int colour =
                b.castable[ei] ? (cursor ? blink(b, 14, 15) : 7) : (cursor ? blink(b, 7, 8) : 8);
            text_at(game, b.spell_names[ei], 16 + 88 * (e % 3), 8 + 8 * (e / 3), colour);
        }
        text_at(game, battle_text(game, 51, "(CANCEL)", 10), 16, 76,
                b.spell_cursor == kSpellEntries ? blink(b, 14, 15) : 7);
        // The cursor value kSpellEntries stands for the cancel line, which has no cost to look up.
        if (b.spell_cursor < kSpellEntries) {
            const std::string& cost = b.spell_costs[static_cast<std::size_t>(b.spell_cursor)];
            text_at(game, cost, 280 - 8 * static_cast<int>(cost.size()), 76, 10);
        }
    }
    if (b.menu_mode == 2) {
        display::draw_box(video, 160, 45, 304, 80, 1, page);
        // Shows 27 entries, nine rows of three. Columns come from e and rows from the distance to
        // item_top, so the grid is regular only while item_top is a multiple of 3: with top 6,
        // entry 10 lands in column 1, row 1.
        for (int e = b.item_top; e < std::min(b.item_top + 27, kBagSlots); ++e) {
            const std::string& name = inventory::entry_name(game.inventory, e);
            const int colour = e == b.item_cursor                      ? blink(b, 14, 15)
                               : b.usable[static_cast<std::size_t>(e)] ? 7
                                                                       : 8;
            text_at(game, name, 20 + 96 * (e % 3), 8 + 8 * ((e - b.item_top) / 3), colour);
        }
    }
    if (b.targeting >= 2) {
        for (int c = 0; c < kCombatants; ++c) {
            // The marks count only when all are targeted; the combatant under the cursor is shown
            // in either case.
            const bool chosen =
                c == b.target_cursor || (b.target_all && (b.target_marks >> c & 1) != 0);
            if (!chosen) continue;
            const BattleSprite& s = sprite(b, c);
            text_at(game, std::string(1, '\x18'), s.x + s.width / 2 - 4, s.y - 6,
                    160 + b.colour_cycle);
            centred(game, b.names[static_cast<std::size_t>(c)], s.x + s.width / 2, s.y - 16,
                    blink(b, 14, 15));
        }
    } else if (!data::general_option(gen, data::kOptionHideHeroPointer)) {
        const BattleSprite& s = sprite(b, h);
        // The pointer bobs by two pixels as toggle flips.
        text_at(game, std::string(1, '\x18'), s.x + s.width / 2 - 4,
                s.y - 5 + 2 * (b.toggle ? 1 : 0), 15);
    }
}

void draw_delays(game::Game& game, BattleState& b) {
    for (int c = 0; c < kCombatants; ++c) {
        const auto i = static_cast<std::size_t>(c);
        display::fill_rect(game.display.video, 0, 10 * c + 80, b.ready_meter[i] / 10, 4,
                           is_hero(c) ? 10 : 12, game.display.video.draw_page);
        const int first_target = target_list(b, c)[0];
        // Each value stands before its label: "4:tm12:dly1:v" means first target 4, attack delay
        // 12, visible. A first target of -1 is an empty list.
        text_at(game,
                std::to_string(first_target) + ":tm" + std::to_string(b.attack_delay[i]) + ":dly" +
                    std::to_string(visible(b, c) ? 1 : 0) + ":v",
                104, 10 * c + 78, 15);
    }
}

}  // namespace

void draw_battle(game::Game& game, BattleState& b) {
    draw_sprites(game, b);
    // Once victory is set the status display is skipped whole, so HP bars and the caption's
    // countdown stand still as well.
    if (b.victory == 0) draw_status(game, b);
    if (b.show_delays) draw_delays(game, b);
}

void draw_message(game::Game& game, BattleState& b) {
    if (b.message_ticks <= 0) return;
    // Counted before drawing, so a message given n ticks appears in exactly n drawings.
    --b.message_ticks;
    display::draw_box_translucent(game.display.video, 160, 190, 100, 16, 3,
                                  game.display.video.draw_page);
    centred(game, b.message, 160, 185, blink(b, 14, 15));
}

}  // namespace vellum::battle
