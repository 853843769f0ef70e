/*
 * Draws the slot chooser and runs it until the player settles on an entry. Building a SlotMenu
 * reads the captions, the palettes and what the four slots show, so the loop itself never goes
 * back to the save file. The parts that stay put are painted once on kTileSetPage; each drawn tick
 * copies that page and adds the highlight, texts and pictures. Cursor values double as results:
 * 0..3 for slots, negative for the top entries. The choice is only returned here; writing or
 * loading the slot is left to the caller.
 */
#include "save/slot_menu.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "data/numbers.h"
#include "display/boxes.h"
#include "display/map_layer.h"
#include "display/palette.h"
#include "display/sprites.h"
#include "display/text.h"
#include "game/controls.h"
#include "input/controls.h"
#include "input/tick.h"
#include "menu/screen.h"
#include "party/party.h"
#include "save/save_file.h"
#include "save/save_game.h"

namespace vellum::save {
namespace {

using namespace data;

constexpr const display::SpriteKind& kBattleKind = display::kSpriteKinds[0];
// A sprite block is two words of size, width then height, followed by the picture at two bytes a
// word.
constexpr int kFrameWords = 2 + kBattleKind.frame_bytes() / 2;

// What one used slot shows.
struct SlotView {
    // While false, the texts below are empty and no hero is set, so drawing skips the slot.
    bool used = false;
    std::string name;
    std::string level;
    std::string play_time;
    std::string map;
    // Frames 0 and 1 of each active hero's battle picture, as sprite blocks.
    std::array<std::array<WordBuffer, 2>, 4> frames;
    // Whether frames holds pictures for this place; the party may have gaps, so places are tested
    // one by one.
    std::array<bool, 4> hero{};
};

struct Captions {
    std::string new_game, exit, cancel, yes, no, level, replace;
};

// The braces fill Captions in the order its fields are declared; reordering the fields without
// these lines would swap the texts.
Captions read_captions(game::Game& game) {
    return {menu::caption(game, 52, "New Game", 10),
            menu::caption(game, 53, "Exit", 10),
            menu::caption(game, 59, "CANCEL", 10),
            menu::caption(game, 44, "Yes", 10),
            menu::caption(game, 45, "No", 10),
            menu::caption(game, 43, "Level", 10),
            menu::caption(game, 102, "Replace Old Data?", 20)};
}

// A record of ".pt0" as sprite blocks of its first two frames; the file's bytes come two to a
// word low byte first, a block's two to an element high byte first.
std::array<WordBuffer, 2> battle_frames(const game::Game& game, int picture) {
    // The buffer is counted in words and the record in bytes, hence the half.
    WordBuffer record(static_cast<std::size_t>(kBattleKind.record_bytes() / 2), 0);
    RecordTarget target;
    set_record_target(target, record, kBattleKind.record_bytes());
    load_record(target, game.game_prefix + std::string(kBattleKind.lump), picture);
    std::array<WordBuffer, 2> frames;
    for (int f = 0; f < 2; ++f) {
        auto& block = frames[static_cast<std::size_t>(f)];
        block.assign(kFrameWords, 0);
        block[0] = kBattleKind.width;
        block[1] = kBattleKind.height;
        // The record has no size words, so frame 1 starts kFrameWords - 2 words in, while the
        // block's picture starts at element 2. File bytes 12 34 (hex) arrive as the word 3412 and
        // go into the block as 1234; going through unsigned keeps a negative word's sign bits out
        // of the shift.
        for (int k = 0; k < kFrameWords - 2; ++k) {
            const auto w = static_cast<std::uint32_t>(
                record[static_cast<std::size_t>(f * (kFrameWords - 2) + k)]);
            block[static_cast<std::size_t>(2 + k)] =
                static_cast<std::int32_t>(((w & 0xFF) << 8) | ((w >> 8) & 0xFF));
        }
    }
    return frames;
}

// Fills one view a slot and, as a side effect, the palette table that the pictures are later drawn
// with. Slots not in use keep their defaults and leave their palettes alone.
std::array<SlotView, kMenuSlots> read_slots(game::Game& game, const Captions& captions,
                                            WordSpan palettes) {
    std::array<SlotView, kMenuSlots> views;
    const auto file = save_file_path(game.game_file);
    for (int slot = 0; slot < kMenuSlots; ++slot) {
        auto& v = views[static_cast<std::size_t>(slot)];
        const SlotWords words = read_slot_words(file, slot);
        const auto& a = words.a;
        const auto& b = words.b;
        if (!save_slot_used(a[kSaveAVersion])) continue;
        v.used = true;
        v.map = read_map_name(game, a[kSaveAMap]);
        v.play_time =
            play_time_text(a[static_cast<std::size_t>(save_general_word(kGenPlayDays))],
                           a[static_cast<std::size_t>(save_general_word(kGenPlayHours))],
                           a[static_cast<std::size_t>(save_general_word(kGenPlayMinutes))]);
        for (int hero = 0; hero < party::kActiveSlots; ++hero) {
            // Stored ids are one higher than the hero's number, and 0 or less is an empty place.
            // The first filled place gives the slot its name and level, then the search stops:
            // with places 0, 5, 2, 0 it is the hero in place 1.
            if (a[static_cast<std::size_t>(kSaveAPartyIds + hero)] <= 0) continue;
            v.name = get_text(a, save_name_word(hero), 16);
            v.level = captions.level +
                      number_text(std::int64_t{
                          a[static_cast<std::size_t>(save_stat_word(hero, 0, party::kStatLevel))]});
            break;
        }
        // The marker tells whether part B carries the later stats. With it, picture and palette
        // come from the save, as the hero looked then; without it, from the hero's definition in
        // the game.
        const bool later_stats = b[kSaveBStatsMarker] == kSaveMarker;
        for (int hero = 0; hero < party::kActiveSlots; ++hero) {
            const std::int32_t id1 = a[static_cast<std::size_t>(kSaveAPartyIds + hero)];
            if (id1 <= 0) continue;
            int picture = 0;
            int palette = 0;
            if (later_stats) {
                picture =
                    b[static_cast<std::size_t>(save_later_stat_word(hero, 0, party::kStatPicture))];
                palette =
                    b[static_cast<std::size_t>(save_later_stat_word(hero, 0, party::kStatPalette))];
            } else {
                // Back from the stored id to the definition's number: 5 in the save is definition
                // 4.
                const auto def = party::load_hero_definition(game, id1 - 1);
                picture = def[kHeroBattlePicture];
                palette = def[kHeroBattlePalette];
            }
            v.hero[static_cast<std::size_t>(hero)] = true;
            v.frames[static_cast<std::size_t>(hero)] = battle_frames(game, picture);
            // Four palettes a slot, so slot 2's hero 1 has palette 9. draw_slot works out the same
            // number and the two must stay in step.
            display::load_sprite_palette(palettes, slot * 4 + hero, palette, game.game_prefix);
        }
    }
    return views;
}

// The middle of a slot's box: 40, 84, 128 and 172. The boxes are 42 high, which leaves two pixels
// between neighbours.
int slot_y(int slot) {
    return 40 + 44 * slot;
}

class SlotMenu {
  public:
    // Members are initialised in the order they are declared, not the order listed here.
    // read_slots uses captions_ and writes into palettes_, so both must stay declared before
    // views_.
    SlotMenu(game::Game& game, int mode)
        : game_(game),
          mode_(mode),
          saving_(mode == kSlotMenuSave),
          captions_(read_captions(game)),
          palettes_(display::kSpritePaletteTableSize, 0),
          views_(read_slots(game, captions_, palettes_)) {}

    bool any_used() const {
        return std::any_of(views_.begin(), views_.end(), [](const SlotView& v) { return v.used; });
    }

    int run();

  private:
    void paint_background();
    void tick_start();
    void draw(int cursor);
    void draw_slot(int slot, bool selected);
    std::optional<bool> replace_prompt_tick(int slot, bool& yes);
    // The selected entry alternates between 15 and 14 from tick to tick; the others stay at 7.
    int colour(bool selected) const { return selected ? (parity_ ? 15 : 14) : 7; }

    game::Game& game_;
    // Needed beside saving_ because the two load modes differ in the fade.
    int mode_;
    bool saving_;
    Captions captions_;
    WordBuffer palettes_;
    std::array<SlotView, kMenuSlots> views_;
    bool parity_ = false;
};

// Saving starts from a copy of the page being shown, so the map stays visible behind the boxes;
// loading starts from an empty page. The right-hand box is for Exit, which saving does not offer.
void SlotMenu::paint_background() {
    auto& video = game_.display.video;
    if (saving_) {
        display::copy_page(video, game_.platform, video.show_page, display::kTileSetPage);
    } else {
        display::clear_page(video, display::kTileSetPage);
    }
    const int page = display::kTileSetPage;
    display::draw_box(video, 50, 10, 80, 12, 15, page);
    if (!saving_) display::draw_box(video, 270, 10, 80, 12, 15, page);
    for (int slot = 0; slot < kMenuSlots; ++slot)
        display::draw_box(video, 160, slot_y(slot), 310, 42, 15, page);
}

void SlotMenu::tick_start() {
    if (saving_) {
        menu::begin_screen_tick(game_);
    } else {
        input::start_tick(game_.tick_clock, game_.platform, game_.tick_clock.speed_ms);
        input::poll_keys(game_.keyboard, game_.platform);
        game::read_controls(game_);
    }
    // Flipped on the ticks of the replace prompt too, so the blinking carries on while the
    // question is up.
    parity_ = !parity_;
}

void SlotMenu::draw_slot(int slot, bool selected) {
    auto& d = game_.display;
    const auto& v = views_[static_cast<std::size_t>(slot)];
    if (!v.used) return;
    // Only the selected slot's heroes move, switching between the two frames as parity_ flips.
    const int frame = selected && parity_ ? 1 : 0;
    for (int hero = 0; hero < 4; ++hero) {
        if (!v.hero[static_cast<std::size_t>(hero)]) continue;
        // The palette argument is an offset into the table at 16 entries a palette: slot 1's hero
        // 2 starts at (4 + 2) * 16 = 96.
        display::draw_sprite(
            d.video, v.frames[static_cast<std::size_t>(hero)][static_cast<std::size_t>(frame)], 0,
            palettes_, (slot * 4 + hero) * 16, 140 + 42 * hero, 20 + 44 * slot, d.video.draw_page);
    }
    const int y = 44 * slot;
    const int c = colour(selected);
    display::draw_outlined_text(d.video, d.text, v.name, 14, 21 + y, c, d.video.draw_page);
    display::draw_outlined_text(d.video, d.text, v.level, 14, 30 + y, c, d.video.draw_page);
    display::draw_outlined_text(d.video, d.text, v.play_time, 14, 39 + y, c, d.video.draw_page);
    display::draw_outlined_text(d.video, d.text, v.map, 14, 48 + y, c, d.video.draw_page);
}

// Builds the whole picture on the draw page. The highlight goes on before any text, and is two
// pixels larger each way than the box it covers. A negative cursor highlights a top entry, on the
// right for Exit and on the left otherwise.
void SlotMenu::draw(int cursor) {
    auto& d = game_.display;
    auto& video = d.video;
    display::copy_page(video, game_.platform, display::kTileSetPage, video.draw_page);
    const int style = saving_ ? 1 : 2;
    if (cursor >= 0) {
        display::draw_box(video, 160, slot_y(cursor), 312, 44, style, video.draw_page);
    } else {
        display::draw_box(video, cursor == kSlotMenuExit ? 270 : 50, 10, 82, 14, style,
                          video.draw_page);
    }
    const std::string& top = saving_ ? captions_.cancel : captions_.new_game;
    display::draw_outlined_text(video, d.text, top, display::center_text_x(top, 50), 6,
                                colour(cursor == kSlotMenuNewGame), video.draw_page);
    if (!saving_) {
        display::draw_outlined_text(video, d.text, captions_.exit,
                                    display::center_text_x(captions_.exit, 270), 6,
                                    colour(cursor == kSlotMenuExit), video.draw_page);
    }
    for (int slot = 0; slot < kMenuSlots; ++slot) draw_slot(slot, slot == cursor);
}

// One tick of "Replace Old Data?": nothing yet, or the answer.
std::optional<bool> SlotMenu::replace_prompt_tick(int slot, bool& yes) {
    tick_start();
    // Both answers return before anything is drawn or the tick is ended. The menu key counts as No
    // whichever answer is highlighted; the use key gives the highlighted one.
    if (menu::pressed(game_, input::kControlMenu)) return false;
    if (menu::pressed(game_, input::kControlUse)) return yes;
    // With two answers, up and down do the same thing.
    if (menu::pressed(game_, input::kControlUp) || menu::pressed(game_, input::kControlDown))
        yes = !yes;
    auto& d = game_.display;
    auto& video = d.video;
    // The prompt is painted over a full redraw of the menu, with the slot in question as the
    // cursor.
    draw(slot);
    // The question in a box over the slot, the two answers beside it.
    const int y = slot_y(slot);
    display::draw_box(video, 120, y, 180, 20, 3, video.draw_page);
    display::draw_outlined_text(video, d.text, captions_.replace,
                                display::center_text_x(captions_.replace, 120), y - 4, 15,
                                video.draw_page);
    display::draw_box(video, 250, y, 50, 30, 3, video.draw_page);
    display::draw_outlined_text(video, d.text, captions_.yes, 232, y - 10, colour(yes),
                                video.draw_page);
    display::draw_outlined_text(video, d.text, captions_.no, 232, y + 2, colour(!yes),
                                video.draw_page);
    menu::end_screen_tick(game_);
    return std::nullopt;
}

int SlotMenu::run() {
    auto& video = game_.display.video;
    // A reference into the game, so the assignment after the loop is what the next save menu
    // starts from.
    auto& last = game_.walkabout.last_save_slot;
    menu::BorrowedPage borrowed(game_);
    paint_background();
    // Saving opens on the slot used last, or on CANCEL when that number is no slot; loading opens
    // on slot 0.
    int cursor = saving_ ? (last >= 0 && last < kMenuSlots ? last : kSlotMenuNewGame) : 0;
    bool first_frame = true;
    int chosen = kSlotMenuNewGame;
    for (;;) {
        tick_start();
        if (menu::pressed(game_, input::kControlMenu)) {
            chosen = saving_ ? kSlotMenuNewGame : kSlotMenuExit;
            break;
        }
        if (menu::pressed(game_, input::kControlUse)) {
            // Top entries carry their result as the cursor value. In save mode that can only be
            // -1, since -2 is reached by the right key in the load modes.
            if (cursor < 0) {
                chosen = cursor;
                break;
            }
            const bool used = views_[static_cast<std::size_t>(cursor)].used;
            // The use key on an empty slot while loading chooses nothing, and the tick goes on to
            // the movement keys and the drawing.
            if (!saving_ && used) {
                chosen = cursor;
                break;
            }
            if (saving_) {
                // The prompt starts on No, so a second press of the use key does not replace a
                // game by accident.
                bool yes = false;
                std::optional<bool> answer;
                if (used) {
                    // The press that picked the slot must not also answer the question.
                    menu::clear_use_and_menu(game_);
                    // The loop tests whether there is an answer, not what it is: No is an optional
                    // that holds false and ends the loop as well.
                    while (!(answer = replace_prompt_tick(cursor, yes))) {
                    }
                }
                // The answer is read only for a used slot, where the loop above has made sure that
                // it holds one.
                if (!used || *answer) {
                    chosen = cursor;
                    break;
                }
                // After No the menu goes on with the cursor where it was, and the key that gave
                // the answer is dropped.
                game_.controls[input::kControlUse] = 0;
                game_.controls[input::kControlMenu] = 0;
                continue;
            }
        }
        if (menu::pressed(game_, input::kControlUp)) {
            // The wrapping range -1..3 leaves out Exit's -2, so Exit is handled apart: up goes to
            // slot 3 and down to slot 0, as from its neighbour New Game.
            cursor = cursor == kSlotMenuExit ? 3 : static_cast<int>(wrap_step(cursor, -1, 3, -1));
        }
        if (menu::pressed(game_, input::kControlDown)) {
            cursor = cursor == kSlotMenuExit ? 0 : static_cast<int>(wrap_step(cursor, -1, 3, 1));
        }
        if (!saving_ && cursor < 0) {
            if (menu::pressed(game_, input::kControlLeft)) cursor = kSlotMenuNewGame;
            if (menu::pressed(game_, input::kControlRight)) cursor = kSlotMenuExit;
        }
        draw(cursor);
        menu::end_screen_tick(game_);
        // The fade waits until the first picture has been drawn and its tick ended, so the menu is
        // what fades in.
        if (first_frame && mode_ == kSlotMenuLoadFade) {
            display::fade_in(video, game_.display.palettes, game_.platform);
        }
        first_frame = false;
    }
    // Remembered after a load as well as a save, and before the caller has tried to write
    // anything.
    if (chosen >= 0) last = chosen;
    // The key that ended the menu is not passed on to the caller's loop.
    game_.controls[input::kControlUse] = 0;
    game_.controls[input::kControlMenu] = 0;
    if (!saving_) display::clear_page(video, 2);
    return chosen;
}

}  // namespace

int slot_menu(game::Game& game, int mode) {
    SlotMenu menu(game, mode);
    // Only the load modes give up when no slot is in use; saving has to open, as an empty slot is
    // where a first save goes.
    if (mode != kSlotMenuSave && !menu.any_used()) {
        display::clear_page(game.display.video, 2);
        return kSlotMenuNewGame;
    }
    return menu.run();
}

}  // namespace vellum::save
