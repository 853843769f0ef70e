/*
 * Carries a text box from its record to the end of its actions. Opening loads the record, follows
 * any box that stands in for it, and sets the phase; drawing counts the phase down to 1 while more
 * lines appear, and the choice cursor moves only then. Closing applies the box's conditional
 * actions in order and may open the next box in its place. The state is shared through
 * game.walkabout.text_box, so once another box has been loaded, conditions and words belong to
 * that one.
 */
#include "walkabout/text_box.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/music.h"
#include "battle/battle.h"
#include "battle/random_battles.h"
#include "data/bits.h"
#include "data/debug_log.h"
#include "data/general_data.h"
#include "display/boxes.h"
#include "display/overlay.h"
#include "display/pages.h"
#include "display/palette.h"
#include "display/text.h"
#include "game/game.h"
#include "game/gold.h"
#include "input/keys.h"
#include "inventory/inventory.h"
#include "party/party.h"
#include "script/triggers.h"
#include "walkabout/camera.h"
#include "walkabout/doors.h"
#include "walkabout/map.h"
#include "walkabout/movement.h"
#include "walkabout/npcs.h"
#include "walkabout/team.h"
#include "walkabout/text_codes.h"

namespace vellum::walkabout {
namespace {

// The phase a box opens with. It falls by one with each drawing, and 0 means no box.
constexpr int kOpenPhase = 8;
constexpr int kFacingTurnBack = 1;
constexpr int kControlsCleared = 8;

// The record's bytes; a box the game does not have reads as its "Invalid textbox" text.
struct Record {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kTextBoxRecordBytes, ' ');
    bool valid = false;

    int byte(int b) const { return bytes[static_cast<std::size_t>(b)]; }
    int word(int b) const {
        // Low byte first, then read as signed: bytes 0xFE and 0xFF give -2. Negative words matter,
        // since many actions use the sign to choose what to do.
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(byte(b) | (byte(b + 1) << 8)));
    }
};

Record load_box(game::Game& game, int box) {
    Record r;
    // The highest box number is itself a valid box.
    if (box < 0 || box > game.general_data[data::kGenHighestTextBox]) {
        const std::string text = "Invalid textbox";
        std::copy(text.begin(), text.end(), r.bytes.begin());
        return r;
    }
    data::WordBuffer words(kTextBoxRecordBytes / 2, 0);
    // A target of its own, so that the game's is never left naming this buffer.
    data::RecordTarget target;
    data::set_record_target(target, words, kTextBoxRecordBytes);
    data::load_record(target, game.game_prefix + ".say", box);
    // Splits each word low byte first, the order in which word() joins them again.
    for (int w = 0; w < kTextBoxRecordBytes / 2; ++w) {
        r.bytes[static_cast<std::size_t>(2 * w)] = static_cast<std::uint8_t>(words[w] & 0xFF);
        r.bytes[static_cast<std::size_t>(2 * w + 1)] =
            static_cast<std::uint8_t>((words[w] >> 8) & 0xFF);
    }
    r.valid = true;
    return r;
}

std::string text_at(const Record& r, int offset, int length) {
    // Takes the full length, blanks and zero bytes included, as the fields have no terminator.
    return std::string(reinterpret_cast<const char*>(r.bytes.data()) + offset,
                       static_cast<std::size_t>(length));
}

// Lines and actions: what the opening reads before it knows whether another box stands in.
void read_lines_and_words(game::Game& game, const Record& r, TextBox& box) {
    for (int k = 0; k < kTextBoxLines; ++k) {
        // Codes are expanded here, once for each load, so a value that changes while the box is
        // open does not change the text.
        box.lines[static_cast<std::size_t>(k)] =
            expand_text_codes(game.party, game.globals,
                              text_at(r, data::kTextBoxLineLength * k, data::kTextBoxLineLength),
                              data::kTextBoxLineLength);
    }
    // The words of a box the game lacks would read as blanks, 8224 each: tags beyond the tag
    // set, and a position that puts the box off the screen. They are taken as zeros, so that
    // its text can be read and it does nothing else.
    for (int c = 0; c < kTextBoxWords; ++c) {
        box.words[static_cast<std::size_t>(c)] = r.valid ? r.word(data::text_box_word_byte(c)) : 0;
    }
}

// Kept apart from the lines and words because only the box that will really be shown needs its
// choices and appearance.
void read_looks(const Record& r, TextBox& box) {
    for (int c = 0; c < data::kTextBoxChoices; ++c) {
        // Zero bytes at the end would count as characters and widen the choice box, whose width
        // comes from the text's length.
        std::string choice = text_at(r, data::kTextBoxChoiceBytes[c], data::kTextBoxChoiceLength);
        while (!choice.empty() && choice.back() == '\0') choice.pop_back();
        box.choices[static_cast<std::size_t>(c)] = choice;
        box.choice_tags[static_cast<std::size_t>(c)] =
            r.valid ? r.word(data::kTextBoxChoiceTagBytes[c]) : 0;
    }
    box.flags = r.valid ? r.byte(data::kTextBoxFlagsByte) : 0;
    for (int a = 0; a < kTextBoxAppearanceWords; ++a) {
        box.appearance[static_cast<std::size_t>(a)] =
            r.valid ? r.word(data::text_box_appearance_byte(a)) : 0;
    }
}

// The tag number comes from the box now loaded, and the tag itself is read at the moment of the
// call. An action that changes tags can therefore decide a later condition.
bool condition(const game::Game& game, int word) {
    return data::check_tag(game.tags, game.walkabout.text_box.words[static_cast<std::size_t>(word)],
                           0) != 0;
}

// Above 1 sets the tag, below -1 clears tag -n; -1 to 1 name no tag.
void change_tag(game::Game& game, std::int64_t change) {
    if (change > 1) {
        data::set_bit(game.tags, 0, change, 1);
    } else if (change < -1) {
        data::set_bit(game.tags, 0, -change, 0);
    }
}

// Searches from one slot to the other, both included, going down when from is the larger: 5 to 2
// looks at 5, 4, 3, 2. An id of 0 finds an empty slot, and -1 means none was found.
int first_slot_holding(const party::Party& party, int id1, int from, int to) {
    const int step = from <= to ? 1 : -1;
    for (int s = from; s != to + step; s += step) {
        if (party.hero_ids[static_cast<std::size_t>(s)] == id1) return s;
    }
    return -1;
}

void shop_action(game::Game& game) {
    auto& video = game.display.video;
    const int shop = game.walkabout.text_box.words[kBoxShop];
    const auto& hooks = game.menu_hooks;
    // The visible page is copied over the tile set page, which is why load_tile_page has to run at
    // the end.
    display::copy_page(video, game.platform, video.show_page, display::kTileSetPage);
    // The word's sign chooses the action: zero restores the party for free, 3 opens shop 2, and
    // -50 is an inn at 50.
    bool restore = shop == 0;
    if (shop > 0) {
        if (hooks.shop != nullptr) {
            hooks.shop(game, shop - 1);
        } else {
            data::log_not_yet("Text box " + std::to_string(game.walkabout.text_box.number),
                              "shop " + std::to_string(shop - 1));
        }
        load_npc_sprites(game);
    } else if (shop < 0) {
        if (hooks.inn == nullptr) {
            // The price is widened before it is negated, so even the lowest value of the word's
            // type has a positive counterpart.
            data::log_not_yet("Text box " + std::to_string(game.walkabout.text_box.number),
                              "an inn at " + std::to_string(-std::int64_t{shop}));
        } else if (hooks.inn(game, -std::int64_t{shop})) {
            auto& palettes = game.display.palettes;
            display::fade_out(video, palettes, game.platform, 0, 0, 20);
            palettes.fade_in_pending = 1;
            restore = true;
        }
    }
    if (restore) restore_party(game);
    load_walker_sprites(game);
    load_tile_page(game);
}

}  // namespace

// Returns true when a box is open, which need not be the one asked for, and false only when a
// script took its place.
bool show_text_box(game::Game& game, int box) {
    auto& s = game.walkabout;
    auto& t = s.text_box;
    std::vector<int> passed;
    bool last = false;
    int number = box;
    Record record;
    for (;;) {
        // Cleared on each pass, so a backdrop from an earlier box is not carried over to one
        // without its own.
        game.general_data[data::kGenTextBoxBackdrop] = 0;
        t.cursor = 0;
        record = load_box(game, number);
        read_lines_and_words(game, record, t);
        // After a repeat has been found, the box is shown without asking its condition again.
        if (last || !condition(game, kBoxInsteadTag)) break;
        const int instead = t.words[kBoxInsteadBox];
        // A negative number names a script: -7 starts script 7. The NPC is released, as no closing
        // will follow to do it.
        if (instead < 0) {
            script::start_event_script(game, -instead, "instead");
            s.talking_npc = -1;
            // No box is shown: not the one asked for, and not the one that may still be on
            // screen when a closing box chains into this one.
            s.text_box_phase = 0;
            return false;
        }
        // A box that names itself is simply shown.
        if (instead == number) break;
        // A chain that comes back to a box it has passed would go round for ever: it stops at
        // that box.
        last = std::find(passed.begin(), passed.end(), instead) != passed.end();
        passed.push_back(number);
        number = instead;
    }
    // The number of the box finally shown, which the battle and door actions receive on closing.
    t.number = number;
    // Runs after the chain has ended, so boxes that were replaced set no tags.
    if (condition(game, kBoxSettagTag)) {
        change_tag(game, t.words[kBoxSettag1]);
        change_tag(game, t.words[kBoxSettag2]);
    }
    read_looks(record, t);
    // The backdrop is stored before the tile page is loaded; close_text_box clears it and reloads
    // in the same order.
    if (t.appearance[kBoxBackdrop] > 0) {
        game.general_data[data::kGenTextBoxBackdrop] = t.appearance[kBoxBackdrop];
        load_tile_page(game);
    }
    if (t.appearance[kBoxMusic] > 0) {
        // Songs are one-based here, with zero for no change: 1 plays song 0.
        audio::play_song(game.music, game.platform, game.working_directory, game.game_prefix,
                         t.appearance[kBoxMusic] - 1);
    }
    s.text_box_phase = kOpenPhase;
    return true;
}

namespace {

// Takes all it needs as arguments instead of the game, so the same code can draw on the real page
// and on the scratch video of a recording.
void draw_box_and_text(display::Video& video, display::TextState& text, const TextBox& t,
                       int shown, int page) {
    const std::int64_t position = t.appearance[kBoxVerticalPosition];
    const std::int64_t shrink = t.appearance[kBoxShrink];
    const int style = t.appearance[kBoxStyle] + 1;
    // Positions are worked out in 64 bits and clamped before narrowing, so extreme appearance
    // words cannot overflow an int.
    const auto to_int = [](std::int64_t v) {
        return static_cast<int>(data::clamp(v, -(std::int64_t{1} << 24), std::int64_t{1} << 24));
    };
    if ((t.flags & kBoxNoBox) == 0) {
        // Position 10 and shrink 2 give y 84 and height 80. Moving y by half the change in height
        // keeps the top edge at position * 4 + 4.
        const int y = to_int(position * 4 - shrink * 2 + 48);
        const int height = to_int(88 - shrink * 4);
        if ((t.flags & kBoxSolid) != 0) {
            display::draw_box(video, 160, y, 312, height, style, page);
        } else {
            display::draw_box_translucent(video, 160, y, 312, height, style, page);
        }
    }
    // Zero stands for the default text colour, 15.
    const int colour = t.appearance[kBoxTextColour] == 0 ? 15 : t.appearance[kBoxTextColour];
    for (int k = 0; k < shown; ++k) {
        display::draw_outlined_text(video, text, t.lines[static_cast<std::size_t>(k)], 7,
                                    to_int(k * 10 + position * 4 + 8), colour, page);
    }
    if ((t.flags & kBoxHasChoices) != 0) {
        std::int64_t cy = position * 4 - shrink * 4 + 100;
        // A choice box that would lie too low goes near the top instead: position 20 without
        // shrink gives 180, so 20 is used, while position 10 gives 140 and stays.
        if (cy > 160) cy = 20;
        const std::size_t longer = std::max(t.choices[0].size(), t.choices[1].size());
        // The longer choice sets the width at 8 pixels a character: lengths 3 and 5 give 50.
        display::draw_box(video, 160, to_int(cy + 12), static_cast<int>(8 * longer + 10), 24, style,
                          page);
        for (int i = 0; i < 2; ++i) {
            const auto& choice = t.choices[static_cast<std::size_t>(i)];
            display::draw_outlined_text(video, text, choice, display::center_text_x(choice, 160),
                                        to_int(i * 10 + cy + 2), t.cursor == i ? 14 : 7, page);
        }
    }
}

bool same_clip(const display::ClipRect& a, const display::ClipRect& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// Whether the picture was made from exactly what the box would be drawn from now.
bool picture_fits(const TextBoxPicture& p, const TextBox& t, int shown,
                  const display::Video& video, const display::TextState& text) {
    // The box is compared whole, cursor included, so moving between choices also makes the picture
    // out of date. The font is compared by its contents.
    return p.shown == shown && same_clip(p.clip, video.clip) &&
           p.foreground == text.foreground && p.background == text.background &&
           std::equal(p.font.begin(), p.font.end(), text.font.begin(), text.font.end()) &&
           p.box == t;
}

// Draws the stored box into a scratch video and keeps the result as an overlay, together with the
// side effects the drawing has on text colours and the current page.
void record_picture(TextBoxPicture& p, const display::Video& video,
                    const display::TextState& text, int page) {
    display::Video scratch;
    display::TextState scratch_text;
    display::set_font(scratch_text, text.font);
    // No real page has this number, so afterwards the value shows whether the drawing made the
    // page current.
    scratch.current_page = -1;
    display::record_overlay(p.overlay, scratch, video, page,
                            [&](display::Video& v, int on) {
                                // Set inside the callback, so a run starts from the stored colours
                                // and not from those an earlier run left behind.
                                display::set_text_colour(scratch_text, text.foreground,
                                                         text.background);
                                draw_box_and_text(v, scratch_text, p.box, p.shown, on);
                            });
    p.foreground_after = scratch_text.foreground;
    p.background_after = scratch_text.background;
    p.makes_page_current = scratch.current_page == page;
    p.recorded = true;
}

}  // namespace

// Draws a changed box directly and notes what it was drawn from. The second matching call records
// an overlay, and later ones replay it until something differs. Each call also moves the opening
// on, so it should run once a frame.
void draw_text_box(game::Game& game) {
    auto& s = game.walkabout;
    auto& video = game.display.video;
    auto& text = game.display.text;
    const int page = video.draw_page;
    // Phase 1 shows all the lines and each phase above it one fewer, down to none.
    const int shown = std::clamp(kTextBoxLines + 1 - s.text_box_phase, 0, kTextBoxLines);
    auto& picture = s.text_box_picture;
    if (!picture_fits(picture, s.text_box, shown, video, text)) {
        // A box that is still growing or just changed is drawn: it may change again next frame.
        picture.box = s.text_box;
        picture.shown = shown;
        picture.clip = video.clip;
        picture.font.assign(text.font.begin(), text.font.end());
        picture.foreground = text.foreground;
        picture.background = text.background;
        // The old overlay no longer matches the inputs stored above; without this the next call
        // would replay the old picture.
        picture.recorded = false;
        draw_box_and_text(video, text, s.text_box, shown, page);
    } else {
        if (!picture.recorded) record_picture(picture, video, text, page);
        display::draw_overlay(video, picture.overlay, page);
        // A replay must leave the text colours and current page as direct drawing would, since
        // later drawing continues from them.
        display::set_text_colour(text, picture.foreground_after, picture.background_after);
        if (picture.makes_page_current && !display::page_pixels(video, page).empty()) {
            video.current_page = page;
        }
    }
    // Stops at 1, the fully open state, because 0 would mean that no box is there.
    if (s.text_box_phase > 1) --s.text_box_phase;
}

void move_choice_cursor(game::Game& game) {
    auto& s = game.walkabout;
    // The choice stays fixed until the box is fully open.
    if (s.text_box_phase != 1) return;
    if (game.controls[input::kControlUp] >= 2) s.text_box.cursor = 0;
    // Tested last, so down wins when both controls are held. The cursor does not wrap.
    if (game.controls[input::kControlDown] >= 2) s.text_box.cursor = 1;
}

// Runs the actions in a fixed order, each behind its own tag condition. The choice's tag is set
// first, so the answer can decide the money, battle, item and other steps that follow.
void close_text_box(game::Game& game) {
    auto& s = game.walkabout;
    auto& t = s.text_box;
    auto& gen = game.general_data;
    if (t.appearance[kBoxBackdrop] > 0) {
        gen[data::kGenTextBoxBackdrop] = 0;
        load_tile_page(game);
    }
    if ((t.flags & kBoxHasChoices) != 0) {
        // The mask keeps the index at 0 or 1 whatever the cursor holds.
        const std::int64_t tag = t.choice_tags[static_cast<std::size_t>(t.cursor & 1)];
        // A tag of 12 is set and -12 clears tag 12; -1, 0 and 1 change nothing.
        if (std::llabs(tag) > 1) data::set_bit(game.tags, 0, std::llabs(tag), tag > 0 ? 1 : 0);
    }
    if ((t.flags & kBoxRestoreMusic) != 0) play_map_song(game);
    if (condition(game, kBoxMoneyTag)) {
        game::change_gold(game.party, t.words[kBoxMoney]);
    }
    if (condition(game, kBoxBattleTag)) {
        const auto outcome = battle::fight_from_box(game, t.words[kBoxBattleFormation], t.number);
        return_after_battle(game, outcome.result, outcome.fatal);
        battle::reset_battle_countdown(game);
        // Asks for a fade in once the battle is over and the map is to be seen again.
        game.display.palettes.fade_in_pending = 1;
    }
    if (condition(game, kBoxItemTag)) {
        const int item = t.words[kBoxItem];
        if (item > 0) {
            inventory::add_item(game, item);
        } else if (item < 0) {
            inventory::remove_item(game, -item);
        }
    }
    if (condition(game, kBoxShopTag)) shop_action(game);
    if (condition(game, kBoxHeroTag)) change_party(game);
    if (condition(game, kBoxDoorTag)) {
        use_door_from_box(game, t.words[kBoxDoor], t.number);
        // The door may have moved the party, so the camera is brought up to date before anything
        // else is drawn.
        update_camera(game);
    }
    if (condition(game, kBoxNextTag)) {
        const int next = t.words[kBoxNextBox];
        if (next >= 0) {
            // The next box takes this one's place; the rest of the closing waits for its own.
            // Only a script standing in for it leaves no box, and then this one closes.
            if (show_text_box(game, next)) return;
        } else {
            script::start_event_script(game, -next, "textbox");
        }
    }
    // Hero and item tags come before the NPCs' presence, which is decided from tags.
    party::update_hero_tags(game);
    inventory::update_item_tags(game);
    load_walker_sprites(game);
    update_npc_presence(game);
    const int i = s.talking_npc;
    // The id must be positive: an NPC hidden by the update just above has a negative one, which
    // would give a definition below zero.
    if (i >= 0 && i < kNpcInstances && npc_field(game.map, kNpcId, i) > 0 &&
        npc_definition(game.map, npc_field(game.map, kNpcId, i) - 1, kNpcFacing) ==
            kFacingTurnBack) {
        npc_field(game.map, kNpcDir, i) = s.saved_dir;
    }
    // Leaves no backdrop, music or other look behind for code that reads the box after it has
    // closed.
    t.appearance.fill(0);
    s.text_box_phase = 0;
    s.talking_npc = -1;
    input::poll_keys(game.keyboard, game.platform);
    // Cleared after the poll, so the press that closed the box is not found again in these
    // controls.
    for (int c = 0; c < kControlsCleared; ++c) game.controls[static_cast<std::size_t>(c)] = 0;
}

// Fills the active slots' current HP and MP to their maximum, along with the MP kept by level;
// heroes in reserve are not touched.
void restore_party(game::Game& game) {
    auto& party = game.party;
    const bool living_only =
        data::general_option(game.general_data, data::kOptionRestoreLivingOnly);
    for (int slot = 0; slot < party::kActiveSlots; ++slot) {
        const auto u = static_cast<std::size_t>(slot);
        if (party.hero_ids[u] == 0) continue;
        auto& stats = party.hero_stats[u];
        // With the option on, a hero at 0 HP or below stays down.
        if (living_only && stats[party::kCurrent][party::kStatHp] <= 0) continue;
        stats[party::kCurrent][party::kStatHp] = stats[party::kMaximum][party::kStatHp];
        stats[party::kCurrent][party::kStatMp] = stats[party::kMaximum][party::kStatMp];
        party::reset_level_mp(party, slot, stats[party::kCurrent][party::kStatLevel]);
    }
}

// Applies three words in turn: add or remove, swap, lock. Each searches the party as the step
// before left it, so a hero just added can be swapped or locked by the same box.
void change_party(game::Game& game) {
    auto& party = game.party;
    const auto& t = game.walkabout.text_box;
    constexpr int kLast = party::kPartySlots - 1;
    const int add = t.words[kBoxHeroAdd];
    if (add > 0) {
        // Takes the lowest empty slot; a full party gains nobody.
        const int slot = first_slot_holding(party, 0, 0, kLast);
        if (slot >= 0) {
            party::add_hero(game, add, slot);
            load_walker_sprites(game);
        }
    } else if (add < 0) {
        const auto heroes = std::count_if(party.hero_ids.begin(), party.hero_ids.end(),
                                          [](std::int32_t id) { return id != 0; });
        const int slot = first_slot_holding(party, -add, 0, kLast);
        // The last hero is never removed.
        if (heroes > 1 && slot >= 0) {
            party.hero_ids[static_cast<std::size_t>(slot)] = 0;
            // If the removed hero was the only active one, somebody from the reserve steps
            // forward.
            fill_active_party(game);
        }
    }
    load_walker_sprites(game);

    const int swap = t.words[kBoxHeroSwap];
    if (swap > 0) {
        // Searches from the end, so a copy in the reserve is found before an active one. Without
        // an empty active slot nothing moves.
        const int slot = first_slot_holding(party, swap, kLast, 0);
        const int into = first_slot_holding(party, 0, 0, party::kActiveSlots - 1);
        if (slot >= 0 && into >= 0) swap_party_slots(game, slot, into);
    } else if (swap < 0) {
        const int slot = first_slot_holding(party, -swap, 0, kLast);
        // The hero goes to the highest empty reserve slot.
        const int into = first_slot_holding(party, 0, kLast, party::kActiveSlots);
        if (slot >= 0) {
            if (into >= 0) swap_party_slots(game, slot, into);
            // Runs even when the swap did not. A hero sent out as the only one in the party comes
            // straight back to slot 0.
            fill_active_party(game);
        }
    }

    const int lock = t.words[kBoxHeroLock];
    if (lock != 0) {
        const int slot = first_slot_holding(party, lock > 0 ? lock : -lock, 0, kLast);
        // Negative locks and positive unlocks: -3 locks the slot hero 3 is in now.
        if (slot >= 0) set_slot_locked(game, slot, lock < 0);
    }
}

}  // namespace vellum::walkabout
