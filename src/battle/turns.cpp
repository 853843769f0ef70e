/*
 * Runs the battle one tick at a time. battle_tick reads keys and controls, lets battle_step
 * advance the state and draw it, then flips the pages. Within a step, meters fill until a
 * combatant is ready, a ready hero gets the menu, and a choice there queues an attack before its
 * targets are picked. start_queued later moves the queued attack into current_attack, and the
 * meters stand still while it plays. The steps talk only through BattleState, so their order
 * within a tick matters: hero_menu, targeting, queued_attack and attack_delay together decide who
 * may act.
 */
#include "battle/turns.h"

#include <algorithm>
#include <cmath>

#include "audio/music.h"
#include "battle/ai.h"
#include "battle/animation.h"
#include "battle/attacks.h"
#include "battle/combatants.h"
#include "battle/drawing.h"
#include "battle/rewards.h"
#include "battle/setup.h"
#include "data/attacks.h"
#include "data/debug_log.h"
#include "data/general_data.h"
#include "data/numbers.h"
#include "display/pages.h"
#include "display/palette.h"
#include "display/text.h"
#include "game/controls.h"
#include "game/game.h"
#include "game/play_clock.h"
#include "input/controls.h"
#include "input/keys.h"
#include "input/tick.h"
#include "inventory/inventory.h"
#include "party/party.h"

namespace vellum::battle {
namespace {

using namespace data;

constexpr int kPauseKey = 69;
constexpr int kPageUp = 73;
constexpr int kPageDown = 81;
constexpr int kF4 = 62, kF5 = 63, kF11 = 87;
// Nine rows of three items; the last possible top is 198 - 27 = 171.
constexpr int kItemShown = 27;

// A control counts as pressed from 2 upward. flee_step tests the run control against zero instead,
// so there a value of 1 is enough.
bool pressed(const game::Game& game, int control) {
    return game.controls[static_cast<std::size_t>(control)] >= 2;
}

bool key_pressed(const game::Game& game, int code) {
    return input::key_value(game.keyboard, code) >= 2;
}

// Wipes the key states and the first eight controls, so the press that queued or cancelled an
// attack is not read again by the next menu stage.
void clear_keys(game::Game& game) {
    game.keyboard.key_state.fill(0);
    for (int i = 0; i <= 7; ++i) game.controls[static_cast<std::size_t>(i)] = 0;
}

bool option(const game::Game& game, int bit) {
    return general_option(game.general_data, bit);
}

// attack_id1 is one-based, so 0 in queued_attack can mean that nothing is queued. The delay is at
// least 1, even for an attack whose record says 0. Setting targeting to 1 makes target_step
// prepare the target choice on the next tick; the hero's menu stays open until then, which keeps
// start_queued from launching the attack without targets.
void queue(game::Game& game, BattleState& b, int h, int attack_id1) {
    WordBuffer attack(kAttackRecordWords, 0);
    load_attack_record(game.game_prefix, attack_id1 - 1, attack);
    b.queued_attack[static_cast<std::size_t>(h)] = attack_id1;
    b.attack_delay[static_cast<std::size_t>(h)] = std::max(attack[kAttackDelay], 1);
    b.targeting = 1;
    clear_keys(game);
}

// Leaves queued_attack alone: finish_targets closes the menu precisely so that the queued attack
// may start. A caller that wants to drop the attack must clear it itself.
void close_menu(BattleState& b) {
    b.hero_menu = -1;
    b.menu_mode = 0;
    b.targeting = 0;
}

// The poison and regeneration of one combatant, when its counter comes round.
void status_tick(game::Game& game, BattleState& b, int c) {
    const auto i = static_cast<std::size_t>(c);
    for (int j = 0; j < 2; ++j) {
        const int s = kStatPoison + j;
        // The strength is how far the stat's current value lies below its maximum: 90 of 100 gives
        // 10. At the maximum there is no effect, and the counter keeps whatever it had reached.
        const std::int64_t strength = std::int64_t{stat(b, c, s, 1)} - stat(b, c, s, 0);
        if (strength < 1) continue;
        int& counter = b.status_counters[i][static_cast<std::size_t>(j)];
        // Speed drives the interval: a speed of 50 reaches 1500 after 30 ticks. The floor of 7
        // keeps a very slow combatant's counter moving.
        counter += std::max(stat(b, c, party::kStatSpeed), 7);
        if (counter < 1500) continue;
        counter = 0;
        // Regeneration uses a negative amount, so the one subtraction below both harms and heals;
        // the cap therefore only limits poison. A result of -15 is shown as "+15" and raises HP by
        // 15.
        std::int64_t amount = random_spread(game.random, j == 0 ? strength : -strength, 20);
        const std::int64_t cap = option(game, kOptionCapPoisonAt9999) ? 9999 : 32767;
        amount = std::min(amount, cap);
        show_number(b, c, amount < 0 ? "+" + std::to_string(-amount) : std::to_string(amount));
        // HP stays between 0 and its maximum: 12 poison damage on 8 HP leaves 0, which the death
        // check that follows must see.
        stat(b, c, 0) =
            static_cast<std::int32_t>(clamp(stat(b, c, 0) - amount, 0, stat(b, c, 0, 1)));
        death_checks(game, b);
    }
}

void start_queued(BattleState& b) {
    // One combatant is looked at per tick, in rotation, so a queued attack may wait several ticks
    // after its delay runs out. The rotation keeps low slots from always going first.
    b.next_combatant = static_cast<int>(wrap_step(b.next_combatant, 0, kCombatants - 1, 1));
    const int c = b.next_combatant;
    const auto i = static_cast<std::size_t>(c);
    // The hero whose menu is open is passed over, because its attack is already queued while the
    // player is still choosing targets.
    if (b.current_attack < 0 && b.victory == 0 && b.queued_attack[i] > 0 &&
        b.attack_delay[i] == 0 && b.hero_menu != c) {
        // queued_attack is one-based and current_attack zero-based with -1 for none, hence the
        // subtraction. Phase 0 tells battle_step to build the animation on its next pass before
        // playing it.
        b.current_attack = b.queued_attack[i] - 1;
        b.attacker = c;
        b.animation_phase = 0;
        b.queued_attack[i] = 0;
        b.chains = 0;
    }
}

void offer_turns(BattleState& b) {
    // The hero rotation also moves while a menu is open, but a new menu is offered only once
    // hero_menu is negative. A hero with an attack already queued is not asked again.
    b.next_hero = static_cast<int>(wrap_step(b.next_hero, 0, kHeroes - 1, 1));
    const int h = b.next_hero;
    if (b.hero_menu < 0 && b.ready[static_cast<std::size_t>(h)] && alive(b, h) &&
        b.battle_end == 0 && b.queued_attack[static_cast<std::size_t>(h)] == 0) {
        b.hero_menu = h;
        b.menu_cursor = 0;
        b.menu_mode = 0;
    }
    // Enemies have their own rotation and their own turn marker, so an open hero menu does not
    // hold back an enemy's turn.
    b.next_enemy = static_cast<int>(wrap_step(b.next_enemy, kFirstEnemy, kCombatants - 1, 1));
    const int e = b.next_enemy;
    if (b.enemy_turn < 0 && b.ready[static_cast<std::size_t>(e)] && alive(b, e) && visible(b, e) &&
        b.battle_end == 0) {
        b.enemy_turn = e;
    }
}

// Draws straight onto the page being shown, since no page flip happens while the loop waits for a
// key.
void pause(game::Game& game) {
    auto& video = game.display.video;
    display::fill_rect(video, 0, 0, display::kPageWidth, display::kPageHeight, 19, video.show_page);
    const std::string text = battle_text(game, 54, "PAUSE", 10);
    display::set_text_colour(game.display.text, 15, 0);
    display::draw_text(video, game.display.text, text, display::center_text_x(text, 160), 95,
                       video.show_page);
    display::present_page(video, game.platform, video.show_page);
    input::wait_for_any_key(game.platform);
}

void escape_step(BattleState& b) {
    if (b.escaping <= 0) return;
    // Living heroes move 6 pixels a tick. Counting from 1, the battle ends on the tenth call,
    // after 60 pixels; the F4 key sets the count to 11, so it ends in the same tick.
    for (int c = 0; c < kHeroes; ++c) {
        if (!alive(b, c)) continue;
        BattleSprite& s = sprite(b, c);
        s.mirrored = s.visible;
        s.walking = true;
        s.x += 6;
    }
    if (++b.escaping > 10) {
        b.result = 0;
        b.ended = true;
    }
}

// Works out names, costs and castability once, when the list opens; spell_list_step then only
// reads these arrays. An empty entry gets an id that is not positive and blank texts, and stays in
// its place so that the three-column grid keeps its shape.
void spell_list_open(game::Game& game, BattleState& b, int h, int list) {
    b.menu_mode = 1;
    b.spell_cursor = 0;
    b.spell_list = list;
    const auto& hero = b.hero_records[static_cast<std::size_t>(h)];
    const int kind = hero[static_cast<std::size_t>(kHeroListKindBase + list)];
    const std::string mp = battle_text(game, 1, "MP", 10);
    // The whole record: whether muting blocks the spell is a word of the extension.
    WordBuffer attack(kAttackWords, 0);
    for (int e = 0; e < kSpellEntries; ++e) {
        const auto i = static_cast<std::size_t>(e);
        const int id1 =
            game.party.spell_lists[static_cast<std::size_t>(h)][static_cast<std::size_t>(list)][i];
        b.spell_ids[i] = id1;
        b.spell_names[i].clear();
        b.spell_costs[i].clear();
        b.castable[i] = false;
        if (id1 <= 0) continue;
        load_attack(game.working_directory, game.game_prefix, id1 - 1, attack);
        std::string name = attack_name(attack);
        name.resize(10, ' ');
        b.spell_names[i] = name;
        const std::int64_t cost =
            spend_focus_cost(attack[kAttackMpCost], stat(b, h, party::kStatFocus));
        // Three spells share a row, and a row is a spell level: entry 7 lies in row 2, is labelled
        // level 3 and draws on the third charge count.
        const int row = e / 3;
        const int charges =
            game.party
                .level_mp[static_cast<std::size_t>(h)][static_cast<std::size_t>(std::min(row, 7))];
        if (kind == 0) {
            b.spell_costs[i] = number_text(cost) + " " + mp + " " + std::to_string(stat(b, h, 1)) +
                               "/" + std::to_string(stat(b, h, 1, 1));
        } else if (kind == 1) {
            b.spell_costs[i] = "Level" + number_text(std::int64_t{row + 1}) + ":  " +
                               number_text(std::int64_t{charges});
        }
        const bool muted = (attack[kAttackMoreBits] & (1 << kMoreBitMuteBlocks)) != 0 &&
                           status_active(b, h, kStatMute);
        // The MP cost must be covered in either kind of list; kind 1 also needs a charge left at
        // the row's level.
        b.castable[i] = !muted && stat(b, h, 1) >= cost && (kind != 1 || charges >= 1);
    }
}

void random_spell(game::Game& game, BattleState& b, int h, int list) {
    const auto& spells =
        game.party.spell_lists[static_cast<std::size_t>(h)][static_cast<std::size_t>(list)];
    // Finding the last filled entry also proves that there is one, so the stepping loop below is
    // sure to land on a spell. An empty list queues nothing and leaves the menu open.
    int last = -1;
    for (int e = 0; e < kSpellEntries; ++e) {
        if (spells[static_cast<std::size_t>(e)] > 0) last = e;
    }
    if (last < 0) return;
    int position = static_cast<int>(random_int(game.random, kSpellEntries));
    // The number of moves grows with the last filled index: with last at 4 it is between 2 and 5.
    // Each move goes on to the next filled entry, wrapping at the end, so the final position is a
    // real spell whatever the random start was.
    const int repeats = static_cast<int>(std::floor(game.random.next_unit() * last)) + 2;
    for (int r = 0; r < repeats; ++r) {
        int advances = 0;
        do {
            position = static_cast<int>(wrap_step(position, 0, kSpellEntries - 1, 1));
        } while (spells[static_cast<std::size_t>(position)] <= 0 && ++advances < 1000);
    }
    queue(game, b, h, spells[static_cast<std::size_t>(position)]);
}

void battle_menu_step(game::Game& game, BattleState& b, int h) {
    const auto& menu = game.party.battle_menu[static_cast<std::size_t>(h)];
    // The menu's entries run from 0 to the item entry, which the hero's own record placed.
    const int last = std::clamp(b.item_entry[static_cast<std::size_t>(h)], 0, kMenuEntries - 1);
    if (pressed(game, input::kControlMenu)) {
        close_menu(b);
        // The rotation steps on from h, so the next ready hero is offered the menu first.
        b.next_hero = h;
        return;
    }
    if (pressed(game, input::kControlUp))
        b.menu_cursor = b.menu_cursor <= 0 ? last : b.menu_cursor - 1;
    if (pressed(game, input::kControlDown))
        b.menu_cursor = b.menu_cursor >= last ? 0 : b.menu_cursor + 1;
    // Keeps the cursor within this hero's menu, whose length depends on its item entry, before it
    // is used as an index.
    b.menu_cursor = std::clamp(b.menu_cursor, 0, last);
    if (!pressed(game, input::kControlUse)) return;
    // The sign of an entry tells its kind: a positive value is a one-based attack id, and -1 to -4
    // open spell lists 0 to 3. The item entry has a value of its own.
    const int entry = menu[static_cast<std::size_t>(b.menu_cursor)];
    if (entry >= 1) {
        queue(game, b, h, entry);
    } else if (entry <= -1 && entry >= -4) {
        const int list = -entry - 1;
        const int kind = b.hero_records[static_cast<std::size_t>(h)]
                                       [static_cast<std::size_t>(kHeroListKindBase + list)];
        if (kind == 2) {
            random_spell(game, b, h, list);
        } else {
            spell_list_open(game, b, h, list);
        }
    } else if (entry == party::kBattleMenuItems) {
        b.menu_mode = 2;
        b.item_cursor = 0;
        b.item_top = 0;
    }
}

void spell_list_step(game::Game& game, BattleState& b, int h) {
    int& cursor = b.spell_cursor;
    // The position just past the last spell is the way out of the list. Up from the top row goes
    // there and Up again goes to 21, the start of the bottom row; Down from 22 would give 25 and
    // is held at 24.
    if (pressed(game, input::kControlUp))
        cursor = cursor <= 2 ? kSpellEntries : cursor == kSpellEntries ? 21 : cursor - 3;
    if (pressed(game, input::kControlDown))
        cursor = cursor == kSpellEntries ? 0 : std::min(cursor + 3, kSpellEntries);
    if (pressed(game, input::kControlLeft) && cursor >= 1 && cursor <= 23) --cursor;
    if (pressed(game, input::kControlRight) && cursor < kSpellEntries) ++cursor;
    const bool cancel = pressed(game, input::kControlMenu);
    if (cancel || (pressed(game, input::kControlUse) && cursor == kSpellEntries)) {
        b.menu_mode = 0;
        return;
    }
    if (!pressed(game, input::kControlUse)) return;
    const auto i = static_cast<std::size_t>(cursor);
    if (b.spell_ids[i] <= 0 || !b.castable[i]) return;
    const int kind = b.hero_records[static_cast<std::size_t>(h)]
                                   [static_cast<std::size_t>(kHeroListKindBase + b.spell_list)];
    // Records the one-based level whose charge the spell uses: cursor 7 gives 7 / 3 + 1 = 3.
    if (kind == 1) b.level_mp_in_use[static_cast<std::size_t>(h)] = cursor / 3 + 1;
    queue(game, b, h, b.spell_ids[i]);
    b.menu_mode = 0;
}

void item_list_step(game::Game& game, BattleState& b, int h) {
    int& cursor = b.item_cursor;
    int& top = b.item_top;
    if (pressed(game, input::kControlUp) && cursor >= 3) cursor -= 3;
    if (pressed(game, input::kControlDown) && cursor < 195) cursor += 3;
    if (pressed(game, input::kControlLeft) && cursor >= 1) --cursor;
    if (pressed(game, input::kControlRight) && cursor < 197) ++cursor;
    // Paging keeps the column by correcting in threes. Page up from 10 gives -17, which climbs to
    // 1; page down from 190 gives 217, which falls to 196. Both stay in the middle column.
    if (key_pressed(game, kPageUp)) {
        cursor -= kItemShown;
        top = std::max(0, top - kItemShown);
        while (cursor < 0) cursor += 3;
    }
    if (key_pressed(game, kPageDown)) {
        cursor += kItemShown;
        top = std::min(171, top + kItemShown);
        while (cursor >= 198) cursor -= 3;
    }
    while (cursor < top) top -= 3;
    while (cursor >= top + kItemShown) top += 3;
    // Top moves by threes or whole pages, so it stays at the start of a row, and this limit keeps
    // the window inside the 198 slots.
    top = std::clamp(top, 0, 171);
    if (pressed(game, input::kControlMenu)) {
        b.menu_mode = 0;
        b.item_in_use[static_cast<std::size_t>(h)] = -1;
        return;
    }
    if (!pressed(game, input::kControlUse) || !b.usable[static_cast<std::size_t>(cursor)]) return;
    const int id = inventory::slot_item_id(inventory::entry(game.inventory, cursor));
    const WordBuffer item = inventory::load_item_record(game, id - 1);
    // Remembers the inventory slot only for an item whose consumption word is 1; -1 means that
    // this use is tied to no slot.
    b.item_in_use[static_cast<std::size_t>(h)] = item[kItemConsumption] == 1 ? cursor : -1;
    queue(game, b, h, item[kItemBattleAttack]);
    b.menu_mode = 0;
}

// The nearest marked target from the cursor along one axis, ties to the lowest index.
int nearest(const BattleState& b, int from, int axis, int direction) {
    const auto centre = [&](int c) {
        const BattleSprite& s = sprite(b, c);
        return axis == 0 ? s.x : s.y;
    };
    int best = -1, best_distance = 0;
    for (int c = 0; c < kCombatants; ++c) {
        if ((b.target_marks >> c & 1) == 0 || c == from) continue;
        // Positive when c lies the way the cursor is moving. Targets level with the cursor count
        // too, higher indexes when moving forward and lower ones when moving back, so that sprites
        // at the same coordinate can still be reached.
        const int d = (centre(c) - centre(from)) * direction;
        if (d <= 0 && !(d == 0 && c > from && direction > 0) &&
            !(d == 0 && c < from && direction < 0))
            continue;
        if (best < 0 || d < best_distance) {
            best = c;
            best_distance = d;
        }
    }
    return best;
}

void target_set_up(game::Game& game, BattleState& b, int h, data::ConstWordSpan attack) {
    // Builds a bit mask of the slots the attack may aim at, then picks a first cursor and the next
    // stage: 2 lets the player choose, 3 leaves the choice to choose_targets.
    b.target_marks = 0;
    b.target_all = false;
    b.dead_allowed = false;
    const int klass = attack[kAttackTargetClass];
    int start = 0;
    for (int c = 0; c < kCombatants; ++c) {
        const bool shown = visible(b, c);
        bool mark = false;
        switch (klass) {
            case kTargetOpponents:
                mark = is_enemy(c) && shown;
                start = kFirstEnemy;
                break;
            case kTargetAllies:
                mark = is_hero(c) && shown;
                break;
            case kTargetSelf:
                mark = c == h;
                start = h;
                break;
            case kTargetEveryone:
                mark = shown;
                start = kFirstEnemy;
                break;
            case kTargetAlliesWithDead:
                mark = hero_present(game, c);
                // Marks a fallen hero as a legal target; finish_targets copies this into the
                // hero's allowed_dead mask.
                b.dead_allowed = true;
                break;
            case kTargetOtherAllies:
                mark = is_hero(c) && shown && c != h;
                break;
            case kTargetLastAttacker:
                mark = c == b.last_attacker[static_cast<std::size_t>(h)] && shown;
                break;
            case kTargetThoseWhoHarmed:
                mark = shown && (b.harmed_by[static_cast<std::size_t>(h)] >> c & 1) != 0;
                break;
            case kTargetPreviousTargets:
                mark = shown && (b.target_memory[static_cast<std::size_t>(h)] >> c & 1) != 0;
                break;
            case kTargetStoredTargets:
                mark = shown &&
                       (b.target_memory[static_cast<std::size_t>(h + kCombatants)] >> c & 1) != 0;
                break;
            case kTargetDeadAllies:
                mark = hero_present(game, c) && !alive(b, c);
                b.dead_allowed = true;
                break;
            default:
                break;
        }
        // Exclusions come after the class has been applied, so they win over it: the attack can
        // bar single enemy or hero slots, and an enemy can refuse to be targeted by heroes.
        if (is_enemy(c) && (attack_bit(attack, kBitNoEnemySlotFirst + c - kFirstEnemy) != 0 ||
                            has_bit(b, c, kBitUntargetableByHeroes))) {
            mark = false;
        }
        if (is_hero(c) && attack_bit(attack, kBitNoHeroSlotFirst + c) != 0) mark = false;
        if (mark) b.target_marks |= 1 << c;
    }
    int cursor = -1;
    // Searches from the preferred side and wraps round. An attack on everyone starts at the first
    // enemy and reaches the heroes only if no enemy is marked.
    for (int n = 0; n < kCombatants && cursor < 0; ++n) {
        const int c = (start + n) % kCombatants;
        if ((b.target_marks >> c & 1) != 0) cursor = c;
    }
    if (cursor < 0) {
        // Nobody to aim at: the hero stays in its menu with nothing queued.
        b.targeting = 0;
        b.queued_attack[static_cast<std::size_t>(h)] = 0;
        return;
    }
    b.target_cursor = cursor;
    if (attack_bit(attack, kBitAutomaticTargets) != 0) {
        b.targeting = 3;
        return;
    }
    const int setting = attack[kAttackTargetSetting];
    b.may_target_all = setting == kTargetOneOrAll;
    if (setting == kTargetAll) b.target_all = true;
    // One time in two the cursor starts on the next target to the right, if there is one.
    if (setting == kTargetRandomOne && random_int(game.random, 2) == 1) {
        const int next = nearest(b, cursor, 0, 1);
        if (next >= 0) b.target_cursor = next;
    }
    // last_target holds the slot plus one, so 0 means there was none. The old target is taken only
    // if it is still marked now.
    const int last = b.last_target[static_cast<std::size_t>(h)];
    if (setting == kTargetLastOne && last >= 1 && (b.target_marks >> (last - 1) & 1) != 0) {
        b.target_cursor = last - 1;
    }
    b.targeting = 2;
}

void finish_targets(BattleState& b, int h, bool from_selection) {
    auto& list = target_list(b, h);
    if (from_selection) {
        list.fill(-1);
        int n = 0;
        for (int c = 0; c < kCombatants; ++c) {
            const bool chosen =
                b.target_all ? (b.target_marks >> c & 1) != 0 : c == b.target_cursor;
            // Stops one short of the list's size, so at least one -1 remains behind the targets.
            if (chosen && n < kTargetListSize - 1) list[static_cast<std::size_t>(n++)] = c;
        }
    }
    b.allowed_dead[static_cast<std::size_t>(h)] = 0;
    if (b.dead_allowed) {
        for (int t : list) {
            if (t >= 0) b.allowed_dead[static_cast<std::size_t>(h)] |= 1 << t;
        }
    }
    // The turn is spent here, not when the attack was queued, so cancelling the target choice
    // costs the hero nothing. Closing the menu last lets the delay run down and the attack start.
    b.ready_meter[static_cast<std::size_t>(h)] = 0;
    b.ready[static_cast<std::size_t>(h)] = false;
    b.last_target[static_cast<std::size_t>(h)] = b.target_cursor + 1;
    close_menu(b);
}

void target_step(game::Game& game, BattleState& b, int h) {
    const auto i = static_cast<std::size_t>(h);
    if (pressed(game, input::kControlMenu)) {
        // The menu itself stays open, so the hero can choose something else at once.
        b.queued_attack[i] = 0;
        b.targeting = 0;
        clear_keys(game);
        return;
    }
    WordBuffer attack(kAttackRecordWords, 0);
    load_attack_record(game.game_prefix, b.queued_attack[i] - 1, attack);
    if (b.targeting == 1) {
        target_set_up(game, b, h, attack);
        return;
    }
    if (b.targeting == 3) {
        choose_targets(game, b, h, attack);
        finish_targets(b, h, false);
        return;
    }
    const std::pair<int, std::pair<int, int>> moves[] = {{input::kControlUp, {1, -1}},
                                                         {input::kControlDown, {1, 1}},
                                                         {input::kControlLeft, {0, -1}},
                                                         {input::kControlRight, {0, 1}}};
    for (const auto& [control, way] : moves) {
        if (!pressed(game, control)) continue;
        const int next = nearest(b, b.target_cursor, way.first, way.second);
        // Up or Down first turns a whole-group choice back into the single cursor. With a single
        // target, the group is chosen only when no target lies further that way and the attack
        // allows both.
        if (way.first == 0 && b.target_all && b.may_target_all) {
            b.target_all = false;
        } else if (next >= 0) {
            b.target_cursor = next;
        } else if (way.first == 0 && b.may_target_all) {
            b.target_all = true;
        }
    }
    if (pressed(game, input::kControlUse)) finish_targets(b, h, true);
}

}  // namespace

void meter_step(game::Game& game, BattleState& b) {
    // These options halt more than the meters: delays, poison, regeneration and the recovery from
    // stun and mute wait as well.
    const bool still = (b.menu_mode > 0 && option(game, kOptionPauseInSpellLists)) ||
                       (b.hero_menu >= 0 && option(game, kOptionPauseInAllHeroMenus));
    if (still) return;
    for (int c = 0; c < kCombatants; ++c) {
        const auto i = static_cast<std::size_t>(c);
        // The delay of the hero with the open menu does not run, so time spent choosing targets is
        // not taken off it.
        if (c != b.hero_menu) b.attack_delay[i] = std::max(b.attack_delay[i] - 1, 0);
        if (visible(b, c) && alive(b, c)) status_tick(game, b, c);
        if (b.queued_attack[i] == 0 && b.dying[i] == 0 && !b.ready[i] &&
            !status_active(b, c, kStatStun) && visible(b, c)) {
            // At speed 60 the meter is full after 17 ticks: 16 give 960, and the next is held at
            // 1000.
            b.ready_meter[i] = std::min(1000, stat(b, c, party::kStatSpeed) + b.ready_meter[i]);
            if (b.ready_meter[i] >= 1000) b.ready[i] = true;
        }
    }
    const double now = game.platform.now_seconds();
    // Recovery goes by the clock, not by ticks. Each pass gives back one point of mute and stun at
    // most, even after a long gap, and while stun lasts it takes away readiness, queued attack and
    // open menu.
    if (now > b.last_second + 1.0) {
        for (int c = 0; c < kCombatants; ++c) {
            for (const int s : {kStatMute, kStatStun})
                stat(b, c, s) = std::min(stat(b, c, s) + 1, stat(b, c, s, 1));
            if (status_active(b, c, kStatStun)) {
                b.ready[static_cast<std::size_t>(c)] = false;
                b.queued_attack[static_cast<std::size_t>(c)] = 0;
                if (b.hero_menu == c) close_menu(b);
                if (b.enemy_turn == c) b.enemy_turn = -1;
            }
        }
        b.last_second = now;
    }
}

void flee_step(game::Game& game, BattleState& b) {
    const bool running = game.controls[input::kControlRun] != 0;
    const auto stop_running = [&] {
        for (int c = 0; c < kHeroes; ++c) {
            sprite(b, c).walking = false;
            sprite(b, c).mirrored = false;
        }
    };
    // The count is raised by battle_step from the menu control. Below 4, letting go of the run
    // control starts it over; at 4 the enemies are checked once for one that forbids running, and
    // only from 5 on do the heroes really try to flee.
    if (b.flee_count >= 1 && b.flee_count < 4 && !running) {
        b.flee_count = 0;
        stop_running();
        return;
    }
    if (b.flee_count == 4) {
        for (int c = kFirstEnemy; c < kCombatants; ++c) {
            if (alive(b, c) && visible(b, c) && has_bit(b, c, kBitNoRunning)) {
                show_message(b, battle_text(game, 147, "CANNOT RUN!", 20), 10);
                b.flee_count = 0;
                return;
            }
        }
        return;
    }
    if (b.flee_count < 5) return;
    for (int c = 0; c < kHeroes; ++c) {
        const auto i = static_cast<std::size_t>(c);
        b.queued_attack[i] = 0;
        b.ready[i] = false;
        if (b.hero_menu == c) close_menu(b);
        BattleSprite& s = sprite(b, c);
        s.walking = true;
        if (alive(b, c)) s.mirrored = true;
        // Running costs readiness: a hero of speed 60 loses 120 a tick, twice what meter_step
        // gives back, and never falls below 0.
        b.ready_meter[i] = std::max(0, b.ready_meter[i] - 2 * stat(b, c, party::kStatSpeed));
    }
    if (!running) {
        b.flee_count = 0;
        stop_running();
        return;
    }
    std::int64_t speeds = 0;
    for (int c = kFirstEnemy; c < kCombatants; ++c) speeds += stat(b, c, party::kStatSpeed);
    // The chance per tick is the count over 400 plus the enemies' speeds: with speeds adding up to
    // 100 and a count of 10 it is 10 in 500, or 2 percent. Dropping the count to 2 afterwards
    // keeps this block from running again during the escape.
    if (game.random.next_unit() * static_cast<double>(400 + speeds) < b.flee_count) {
        b.escaping = 1;
        b.flee_count = 2;
        for (int c = 0; c < kHeroes; ++c) {
            b.ready_meter[static_cast<std::size_t>(c)] = 0;
            b.ready[static_cast<std::size_t>(c)] = false;
        }
    }
}

void hero_menu_step(game::Game& game, BattleState& b) {
    const int h = b.hero_menu;
    if (!is_hero(h)) return;
    // A hero can die or be stunned while choosing, so this is checked before any input is handled.
    if (!alive(b, h) || status_active(b, h, kStatStun)) {
        close_menu(b);
        return;
    }
    if (b.targeting >= 1) {
        target_step(game, b, h);
        return;
    }
    if (b.menu_mode == 2) item_list_step(game, b, h);
    if (b.hero_menu == h && b.menu_mode == 1) spell_list_step(game, b, h);
    // Targeting is tested again because a list step above may just have queued an attack and gone
    // back to mode 0.
    if (b.hero_menu == h && b.menu_mode == 0 && b.targeting == 0) battle_menu_step(game, b, h);
}

void battle_step(game::Game& game, BattleState& b) {
    b.toggle = !b.toggle;
    ++b.ticks;
    b.colour_cycle = static_cast<int>(wrap_step(b.colour_cycle, 0, 14, 1));
    animate_backdrop(game, b);
    if (!option(game, kOptionNoDebugKeys)) {
        if (key_pressed(game, kF4)) b.escaping = 11;
        if (key_pressed(game, kF5)) b.experience_pool = 1000000;
    }
    if (pressed(game, input::kControlMenu)) ++b.flee_count;
    flee_step(game, b);
    escape_step(b);
    if (b.ended) return;
    if (!option(game, kOptionNoDebugKeys) && key_pressed(game, kF11))
        b.show_delays = !b.show_delays;
    // An attack is built in one tick and played from the next; an escape under way holds the
    // playing.
    if (b.current_attack >= 0 && b.victory == 0) {
        if (b.animation_phase == 0) {
            build_animation(game, b);
        } else if (b.escaping == 0) {
            play_animation(game, b);
        }
    }
    update_sprites(game, b);
    // Time runs only between attacks, and before the start and menu steps, so a meter filled now
    // can earn a menu in the same tick.
    if (b.current_attack < 0 && b.victory == 0) meter_step(game, b);
    start_queued(b);
    offer_turns(b);
    if (b.victory == 0) {
        if (b.enemy_turn >= 0) enemy_turn(game, b);
        hero_menu_step(game, b);
    }
    draw_battle(game, b);
    // Drawing comes before this, so the battle's last state is drawn before -1 turns into -2 and
    // ends the battle as won.
    if (b.victory == -1) {
        b.victory = -2;
    } else if (b.victory > 0) {
        reward_screen_step(game, b);
    }
    bool still_dying = false;
    for (int c = kFirstEnemy; c < kCombatants; ++c)
        still_dying = still_dying || b.dying[static_cast<std::size_t>(c)] > 0;
    // The rewards wait until no enemy is still fading out, and victory must be 0 so that they are
    // not paid again once the reward screens have begun.
    if (b.battle_end == 1 && b.victory == 0 && !still_dying) pay_rewards(game, b);
    if (b.victory == -2) {
        b.result = 1;
        b.ended = true;
        return;
    }
    if (b.battle_end == 2) {
        b.fatal = true;
        b.ended = true;
        return;
    }
    draw_message(game, b);
}

void battle_tick(game::Game& game, BattleState& b) {
    auto& video = game.display.video;
    input::start_tick(game.tick_clock, game.platform, game.tick_clock.speed_ms);
    input::poll_keys(game.keyboard, game.platform);
    walkabout::advance_play_time(game);
    game::read_controls(game);
    while (input::key_value(game.keyboard, kPauseKey) != 0 &&
           input::key_value(game.keyboard, kPauseKey) >= 2) {
        pause(game);
        // The loop tests the polled key value, so it has to be refreshed after a pause or the same
        // press would pause again.
        input::poll_keys(game.keyboard, game.platform);
    }
    battle_step(game, b);
    // Leaves before the flip: the frame drawn in the ending tick is not presented here.
    if (b.ended) return;
    std::swap(video.draw_page, video.show_page);
    display::present_page(video, game.platform, video.show_page);
    // Page 2 overwrites the new draw page, so the next tick does not draw over an old frame.
    display::copy_page(video, game.platform, 2, video.draw_page);
    // The fade comes after the first frame has been presented, so it brings up a finished picture.
    if (b.first_tick) {
        b.first_tick = false;
        audio::fade_music_volume(game.music, game.platform, game.music.restore_volume);
        display::fade_in(video, game.display.palettes, game.platform);
    }
    input::end_tick(game.tick_clock, game.platform, game.keyboard);
}

}  // namespace vellum::battle
