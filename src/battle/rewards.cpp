/*
 * Gathers what defeated enemies yield while a battle runs, pays it out on victory and then reports
 * it screen by screen. add_enemy_rewards fills the pools and the found items in the battle state;
 * pay_rewards hands gold and experience to the party and sets b.victory to the first screen. From
 * then on reward_screen_step runs one screen per tick, and the screens move b.victory forward
 * themselves. Found items reach the bag only as their own line comes up, not at payment.
 */
#include "battle/rewards.h"

#include <algorithm>
#include <string>

#include "audio/music.h"
#include "battle/combatants.h"
#include "data/attacks.h"
#include "data/bits.h"
#include "data/debug_log.h"
#include "data/enemy_format.h"
#include "data/general_data.h"
#include "data/numbers.h"
#include "display/boxes.h"
#include "display/text.h"
#include "game/game.h"
#include "game/gold.h"
#include "input/controls.h"
#include "inventory/inventory.h"
#include "party/level_up.h"
#include "party/party.h"
#include "party/spells.h"

namespace vellum::battle {
namespace {

constexpr std::int64_t kGoldPoolCap = 1000000000;
constexpr std::int64_t kExperiencePoolCap = 1000000;
// Items the bag can hold are ids 0..254 (stored as id + 1 in a byte).
constexpr int kHighestItem = 254;
// The length of one hero's stretch in the learned-spell bits, laid out hero by hero, then list by
// list, then entry by entry.
constexpr int kBitsPerHero = party::kSpellLists * party::kSpellsPerList;

// The values b.victory takes while rewards are shown, in the order the screens follow each other.
enum Screen : int { kGoldScreen = 1, kLevelScreen = 2, kSpellScreen = 3, kItemScreen = 4 };

bool pressed(const game::Game& game) {
    return game.controls[input::kControlUse] >= 2 || game.controls[input::kControlMenu] >= 2;
}

void reward_box(game::Game& game) {
    display::draw_box_translucent(game.display.video, 160, 30, 280, 50, 1,
                                  game.display.video.draw_page);
}

void line(game::Game& game, const std::string& text, int y) {
    auto& d = game.display;
    display::set_text_colour(d.text, 15, 0);
    display::draw_text(d.video, d.text, text, display::center_text_x(text, 160), y,
                       d.video.draw_page);
}

// The number without the leading space number_text may give it, for a line that opens with the
// number.
std::string plain(std::int64_t n) {
    std::string text = data::number_text(n);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

bool dropped(game::Game& game, int chance) {
    return data::random_int(game.random, 100) < chance;
}

void gold_screen(game::Game& game, BattleState& b) {
    // Tested before anything is drawn, so a battle that paid neither gold nor experience passes on
    // without waiting for a key.
    if (pressed(game) || (b.gold_pool == 0 && b.experience_pool == 0)) {
        b.victory = kLevelScreen;
        return;
    }
    reward_box(game);
    if (b.gold_pool >= 1) {
        line(game,
             battle_text(game, 125, "Found", 10) + data::number_text(b.gold_pool) + " " +
                 battle_text(game, 32, "Gold", 10) + "!",
             16);
    }
    // pay_rewards has already divided this pool, so with heroes alive the line shows one hero's
    // share and not the battle's total.
    if (b.experience_pool >= 1) {
        line(game,
             battle_text(game, 126, "Gained", 10) + data::number_text(b.experience_pool) + " " +
                 battle_text(game, 33, "Exp", 10) + "!",
             28);
    }
}

void level_screen(game::Game& game, BattleState& b) {
    if (pressed(game)) {
        b.victory = kSpellScreen;
        return;
    }
    bool any = false;
    for (int c = 0; c < kHeroes; ++c) {
        // The level entry of the maximum stats is a count of levels gained here, not a maximum.
        // pay_rewards zeroes it before paying, and finish_battle zeroes it again when the battle
        // closes.
        const std::int32_t gained =
            game.party.hero_stats[static_cast<std::size_t>(c)][party::kMaximum][party::kStatLevel];
        if (gained == 0) continue;
        if (!any) reward_box(game);
        any = true;
        const std::string& name = game.party.hero_names[static_cast<std::size_t>(c)];
        const std::string text =
            gained == 1
                ? battle_text(game, 149, "Level up for", 20) + " " + name
                : plain(gained) + " " + battle_text(game, 151, "levels for", 20) + " " + name;
        // The row follows the hero's slot: if heroes 0 and 2 gain levels, their lines stand at y
        // 12 and 32 with a gap between.
        line(game, text, 10 * c + 12);
    }
    if (!any) b.victory = kSpellScreen;
}

void spell_screen(game::Game& game, BattleState& b) {
    if (b.learned_shown >= 0 && pressed(game)) {
        // Clearing the bit lets the search move on: learned_scan still points at the spell just
        // shown and would find it again.
        data::set_bit(b.learned_spells, 0, b.learned_shown, 0);
        b.learned_shown = -1;
        b.learned_message.clear();
    }
    if (b.learned_shown < 0) {
        while (b.learned_scan < kLearnedSpellBits &&
               data::read_bit(b.learned_spells, 0, b.learned_scan) == 0) {
            ++b.learned_scan;
        }
        if (b.learned_scan >= kLearnedSpellBits) {
            b.victory = kItemScreen;
            return;
        }
        // Takes the position apart again: bit kBitsPerHero + kSpellsPerList + 2 is hero 1, list 1,
        // entry 2.
        const int bit = b.learned_scan;
        const int hero = bit / kBitsPerHero;
        const int list = bit % kBitsPerHero / party::kSpellsPerList;
        const int entry = bit % party::kSpellsPerList;
        const std::int32_t spell =
            game.party.spell_lists[static_cast<std::size_t>(hero)][static_cast<std::size_t>(list)]
                                  [static_cast<std::size_t>(entry)];
        data::WordBuffer attack(data::kAttackRecordWords, 0);
        if (spell >= 1) data::load_attack_record(game.game_prefix, spell - 1, attack);
        // From here until a key is pressed the stored message is redrawn, so the attack record is
        // read once per spell and not once per tick.
        b.learned_shown = bit;
        b.learned_message = game.party.hero_names[static_cast<std::size_t>(hero)] + " " +
                            battle_text(game, 124, "learned", 10) + " " + data::attack_name(attack);
    }
    reward_box(game);
    line(game, b.learned_message, 22);
}

void item_screen(game::Game& game, BattleState& b) {
    if (b.found_shown >= kFoundItems) {
        b.victory = -1;
        return;
    }
    BattleState::FoundItem& found = b.found_items[static_cast<std::size_t>(b.found_shown)];
    // add_found_item fills entries from the front without gaps, so the first one with a count of 0
    // ends the list.
    if (found.count == 0) {
        b.victory = -1;
        return;
    }
    const std::string name = inventory::item_name(game, found.item);
    // The line is redrawn tick after tick, but the items must go into the bag once. The flag is
    // lowered again when the next entry's turn comes.
    if (!b.found_added) {
        b.found_added = true;
        for (int n = 0; n < found.count; ++n) inventory::add_item(game, found.item + 1);
    }
    const std::string text = found.count == 1 ? battle_text(game, 139, "Found a", 10) + " " + name
                                              : battle_text(game, 141, "Found", 10) +
                                                    data::number_text(found.count) + " " + name;
    reward_box(game);
    line(game, text, 22);
    if (pressed(game)) {
        ++b.found_shown;
        b.found_added = false;
    }
}

}  // namespace

void add_found_item(BattleState& b, int item) {
    if (item < 0 || item > kHighestItem) {
        data::debug_log("Enemy drop of item " + std::to_string(item) + " ignored: no such item");
        return;
    }
    for (auto& found : b.found_items) {
        // The count marks an entry as free, since 0 is a real item id. Drops of 5, 9 and 5 end as
        // two of item 5, then one of item 9.
        if (found.count == 0) {
            found = {item, 1};
            return;
        }
        if (found.item == item) {
            ++found.count;
            return;
        }
    }
}

void add_enemy_rewards(game::Game& game, BattleState& b, int c) {
    if (!is_enemy(c)) return;
    const auto i = static_cast<std::size_t>(c);
    // load_enemy lowers this flag, so a new enemy put into the same slot pays in its turn.
    if (b.rewards_counted[i]) return;
    // Once, however many ticks the enemy stays dying.
    b.rewards_counted[i] = true;
    // A negative amount in the enemy record counts as 0, so it cannot drain what earlier enemies
    // added.
    b.gold_pool =
        std::min(kGoldPoolCap, b.gold_pool + std::max(0, enemy_word(b, c, data::kEnemyGold)));
    b.experience_pool =
        std::min(kExperiencePoolCap,
                 b.experience_pool + std::max(0, enemy_word(b, c, data::kEnemyExperience)));
    // The rare drop is rolled only when the common one fails: with chances of 20 and 10 it comes
    // in about 8 cases of 100. A common drop with an invalid item still uses up the turn.
    if (dropped(game, enemy_word(b, c, data::kEnemyDropChance))) {
        add_found_item(b, enemy_word(b, c, data::kEnemyDropItem));
    } else if (dropped(game, enemy_word(b, c, data::kEnemyRareDropChance))) {
        add_found_item(b, enemy_word(b, c, data::kEnemyRareDropItem));
    }
}

void pay_rewards(game::Game& game, BattleState& b) {
    const std::int32_t song = game.general_data[data::kGenVictorySong];
    if (song >= 1) {
        audio::play_song(game.music, game.platform, game.working_directory, game.game_prefix,
                         song - 1);
    }
    // The pool's own cap is lower than the bag's: going through the one gold operation keeps
    // a fortune already above it from being cut down to it.
    game::change_gold(game.party, b.gold_pool);

    int living = 0;
    for (int c = 0; c < kHeroes; ++c) living += hero_present(game, c) && alive(b, c) ? 1 : 0;
    if (living >= 1) {
        // An exact half goes to the even number: 101 shared by two gives 50 each, 103 gives 52.
        // With no hero living the pool stays undivided and nobody is paid.
        b.experience_pool = static_cast<std::int64_t>(
            data::round_half_even(static_cast<double>(b.experience_pool) / living));
    }
    for (int c = 0; c < kHeroes; ++c) {
        auto& stats = game.party.hero_stats[static_cast<std::size_t>(c)];
        // Only what this victory pays is grown; a count left in a save is not.
        stats[party::kMaximum][party::kStatLevel] = 0;
        if (!hero_present(game, c) || !alive(b, c)) continue;
        party::gain_experience(game.party, c, b.experience_pool);
    }
    // Must be emptied before apply_level_ups receives it; a bit left set would be announced as a
    // new spell.
    b.learned_spells.fill(0);
    for (int c = 0; c < kHeroes; ++c) {
        // Points into the battle's own HP and MP. finish_battle copies the current values from
        // there over the party's, so growth written to the party alone would be lost.
        const party::BattleHpMp table{
            &stat(b, c, party::kStatHp, 0), &stat(b, c, party::kStatHp, 1),
            &stat(b, c, party::kStatMp, 0), &stat(b, c, party::kStatMp, 1)};
        party::apply_level_ups(game, c, table, b.learned_spells);
    }
    b.learned_scan = 0;
    b.learned_shown = -1;
    b.found_shown = 0;
    b.found_added = false;
    b.victory = kGoldScreen;
}

// A victory value outside the four screens, such as -1 after the last one, does nothing.
void reward_screen_step(game::Game& game, BattleState& b) {
    switch (b.victory) {
        case kGoldScreen:
            gold_screen(game, b);
            break;
        case kLevelScreen:
            level_screen(game, b);
            break;
        case kSpellScreen:
            spell_screen(game, b);
            break;
        case kItemScreen:
            item_screen(game, b);
            break;
        default:
            break;
    }
}

}  // namespace vellum::battle
