/*
 * Builds the state of a battle from the formation, hero, enemy and item records, runs it to its
 * end and carries the result back into the game. fight is the whole path: begin_battle fades the
 * map out and calls prepare_battle, battle_tick repeats until the state is marked ended, and
 * end_battle copies HP and MP back and clears the screen. The battle works on its own copies of
 * stats, bits and names, so what happens to them reaches the party only where code writes it back.
 * Pictures and backdrop sit on two fixed video pages, which must be cleared before they are loaded
 * and not after.
 */
#include "battle/setup.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "audio/music.h"
#include "battle/animation.h"
#include "battle/combatants.h"
#include "battle/turns.h"
#include "data/attacks.h"
#include "data/debug_log.h"
#include "data/general_data.h"
#include "data/numbers.h"
#include "display/palette.h"
#include "display/pictures.h"
#include "display/sprites.h"
#include "game/game.h"
#include "game/notices.h"
#include "input/keys.h"
#include "inventory/inventory.h"
#include "party/party.h"
#include "script/memory.h"

namespace vellum::battle {
namespace {

// Hero pictures take 16 rows each on the sprite page, hero c starting at row 16 * c, so heroes 0
// to 3 end where the enemy rows begin at 64. Enemy slot k starts at 64 + 10 * k, which puts slot 2
// at row 84.
constexpr int kHeroRow = 16;
constexpr int kEnemyRow = 64;
constexpr int kEnemyRows = 10;
constexpr int kSpritePage = 3;
constexpr int kBackdropPage = 2;
// Hero c uses palette 40 + c and enemy slot k uses 44 + k; a fifth hero would take the first
// enemy's palette.
constexpr int kHeroPaletteSlot = 40;
constexpr int kEnemyPaletteSlot = 44;
constexpr int kMenuTextLength = 10;
constexpr int kItemMenuEntry = -10;

// What a battle needs of a hero record: 318 words, whatever the file holds.
void load_hero_record(game::Game& game, BattleState& b, int c) {
    // Hero ids in the party are stored plus one, hence the subtraction. A definition shorter than
    // the battle's record fills just the front of it and leaves the rest as it was.
    const data::WordBuffer hero =
        party::load_hero_definition(game, game.party.hero_ids[static_cast<std::size_t>(c)] - 1);
    auto& record = b.hero_records[static_cast<std::size_t>(c)];
    std::copy_n(hero.begin(), std::min(hero.size(), record.size()), record.begin());
}

std::string padded(std::string text) {
    // Cuts as well as pads: "Item" gets six spaces, and a name of twelve characters loses its last
    // two.
    text.resize(kMenuTextLength, ' ');
    return text;
}

void load_picture_into(game::Game& game, const display::SpriteKind& kind, int record, int row) {
    data::RecordTarget target;
    // The record is read straight onto the sprite page, starting at the given row, with no buffer
    // in between.
    display::set_record_target(game.display.video, target, {}, kind.record_bytes(), kSpritePage);
    data::load_record(target, game.game_prefix + kind.lump.data(), record, row);
}

void load_palette(game::Game& game, int slot, int palette) {
    display::load_sprite_palette(game.display.palettes.sprite_palettes, slot, palette,
                                 game.game_prefix);
}

// Fills one hero's part of the battle state from the party. The hero record has to be loaded
// first, because build_hero_menu at the end takes the spell list names from it.
void set_up_hero(game::Game& game, BattleState& b, int c) {
    const auto& stats = game.party.hero_stats[static_cast<std::size_t>(c)];
    load_hero_record(game, b, c);
    BattleSprite& s = sprite(b, c);
    // The heroes stand on a slant: hero 0 at 240, 82 and hero 2 at 256, 122.
    s.x = 240 + 8 * c;
    s.y = 82 + 20 * c;
    s.width = 32;
    s.height = 40;
    s.palette = kHeroPaletteSlot + c;
    s.visible = true;
    load_picture_into(game, display::kSpriteKinds[0], stats[party::kCurrent][party::kStatPicture],
                      kHeroRow * c);
    load_palette(game, kHeroPaletteSlot + c, stats[party::kCurrent][party::kStatPalette]);
    touch_picture(b, c);
    for (int st = 0; st < party::kStatCount; ++st) {
        stat(b, c, st, 0) = stats[party::kCurrent][static_cast<std::size_t>(st)];
        stat(b, c, st, 1) = stats[party::kMaximum][static_cast<std::size_t>(st)];
    }
    // The hero's own bits joined with what it wears.
    auto& bits = b.bits[static_cast<std::size_t>(c)];
    for (int w = 0; w < data::kEnemyBitWords; ++w) {
        bits[static_cast<std::size_t>(w)] =
            game.party.hero_bits[static_cast<std::size_t>(c)][static_cast<std::size_t>(w)];
    }
    // Equipment values are item ids plus one, so 0 is an empty place. The item's bits are joined
    // by OR: gear can add a bit to the hero but cannot take one away.
    for (const std::int32_t worn : game.party.equipment[static_cast<std::size_t>(c)]) {
        if (worn <= 0) continue;
        const data::WordBuffer item = inventory::load_item_record(game, worn - 1);
        for (int w = 0; w < data::kItemBattleBitWords; ++w) {
            bits[static_cast<std::size_t>(w)] |=
                item[static_cast<std::size_t>(data::kItemBitsBase + w)];
        }
    }
    b.names[static_cast<std::size_t>(c)] = game.party.hero_names[static_cast<std::size_t>(c)];
    build_hero_menu(game, b, c);
}

// The music is faded before it is paused, so it does not break off while the screen is still
// fading.
void open_scene(game::Game& game) {
    audio::fade_music_volume(game.music, game.platform, 0);
    display::fade_out(game.display.video, game.display.palettes, game.platform, 60, 60, 60);
    audio::pause_music(game.music, game.platform);
}

void close_scene(game::Game& game) {
    audio::fade_music_volume(game.music, game.platform, 0);
    display::fade_out(game.display.video, game.display.palettes, game.platform, 0, 0, 0);
}

// Loads the formation, then everything it names. The order counts: enemies come from the formation
// words, and the checks near the end read the stats, bits and visibility set before them.
void set_up(game::Game& game, BattleState& b) {
    data::RecordTarget target;
    data::set_record_target(target, b.formation, data::kFormationRecordBytes);
    data::load_record(target, game.game_prefix + ".for", b.formation_number);
    // The formation stores its song plus one; 0 or less starts no song here.
    const int music = b.formation[data::kFormationMusic];
    if (music >= 1) {
        audio::play_song(game.music, game.platform, game.working_directory, game.game_prefix,
                         music - 1);
    }
    for (int c = 0; c < kHeroes; ++c) {
        if (hero_present(game, c)) set_up_hero(game, b, c);
    }
    for (int k = 0; k < kEnemies; ++k) load_enemy(game, b, k);
    mark_usable_items(game, b);
    // Covers empty places too, which set_up_hero and load_enemy skip. The random start keeps the
    // combatants from becoming ready together.
    for (int c = 0; c < kCombatants; ++c) {
        b.ready_meter[static_cast<std::size_t>(c)] =
            static_cast<int>(data::random_int(game.random, 500));
        target_list(b, c).fill(-1);
    }
    for (int p = kFirstPicture; p < kWeaponSprite; ++p) {
        sprite(b, p).width = 50;
        sprite(b, p).height = 50;
    }
    display::load_picture(game.display.video, game.game_prefix + ".mxs",
                          b.formation[data::kFormationBackdrop], kBackdropPage);
    b.backdrop_frame = b.formation[data::kFormationBackdrop];
    for (int c = 0; c < kHeroes; ++c) {
        if (!hero_present(game, c)) continue;
        const std::int32_t hp = stat(b, c, 0), max_hp = stat(b, c, 0, 1);
        // Dividing by 5.0 keeps the fraction: of a maximum of 52, 10 HP is below 10.4 and gets the
        // frame, while whole-number division would compare 10 with 10 and miss it.
        if (hp < max_hp / 5.0) sprite(b, c).frame = 6;
        // A hero may enter the battle with no HP left, and is then put through the same dying
        // start as one who falls in it.
        if (hp == 0) start_dying(b, c);
        // The bar is 88 long at full HP, so 25 of 100 gives 22. A maximum of 0 is taken as 1 to
        // avoid dividing by zero.
        b.hp_bar[static_cast<std::size_t>(c)] =
            static_cast<int>(data::round_half_even(88.0 / std::max(max_hp, 1) * hp));
    }
    sprite(b, kWeaponSprite).width = 24;
    sprite(b, kWeaponSprite).height = 24;

    // The whole row is searched before anyone is removed, since the boss may stand in a later slot
    // than those tied to it.
    bool boss = false;
    for (int c = kFirstEnemy; c < kCombatants; ++c) {
        boss = boss || (visible(b, c) && has_bit(b, c, data::kBitBoss));
    }
    // Enemies that die with their boss have nothing to live for in a formation without one, so
    // they start the battle dying.
    if (!boss) {
        for (int c = kFirstEnemy; c < kCombatants; ++c) {
            if (visible(b, c) && has_bit(b, c, data::kBitDiesWithBoss)) {
                stat(b, c, 0) = 0;
                start_dying(b, c);
            }
        }
    }
    // Left until last, so that it counts from the row as the steps above have settled it.
    count_gone_enemies(game, b);
}

}  // namespace

// Turns the hero's menu entries into ten-character texts. An entry of 1 or more is an attack
// number plus one, -1 to -4 name the hero's lists 0 to 3, and -10 is the item command. Other
// values give a blank line.
void build_hero_menu(game::Game& game, BattleState& b, int c) {
    const auto& menu = game.party.battle_menu[static_cast<std::size_t>(c)];
    const auto& hero = b.hero_records[static_cast<std::size_t>(c)];
    auto& texts = b.menu_texts[static_cast<std::size_t>(c)];
    // Stays 0 when the menu has no item command; with several, the last one is kept.
    b.item_entry[static_cast<std::size_t>(c)] = 0;
    data::WordBuffer attack(data::kAttackRecordWords, 0);
    for (int i = 0; i < kMenuEntries; ++i) {
        const std::int32_t entry = menu[static_cast<std::size_t>(i)];
        std::string text;
        if (entry >= 1) {
            data::load_attack_record(game.game_prefix, entry - 1, attack);
            text = data::attack_name(attack);
        } else if (entry <= -1 && entry >= -4) {
            text = party::character_text(
                hero, static_cast<std::size_t>(data::hero_list_name_word(-entry - 1)),
                data::kHeroListNameChars);
        } else if (entry == kItemMenuEntry) {
            text = battle_text(game, 34, "Item", kMenuTextLength);
            b.item_entry[static_cast<std::size_t>(c)] = i;
        }
        texts[static_cast<std::size_t>(i)] = padded(text);
    }
}

// Takes a snapshot of which bag slots can be used in battle. It does not follow later changes to
// the bag, so it has to be run again after one.
void mark_usable_items(game::Game& game, BattleState& b) {
    for (int slot = 0; slot < kBagSlots; ++slot) {
        const std::int32_t value = inventory::entry(game.inventory, slot);
        bool usable = false;
        // Both parts are tested before the record is read: the id is stored plus one, and an id of
        // 0 would ask for record -1.
        if (inventory::slot_count(value) >= 1 && inventory::slot_item_id(value) >= 1) {
            const data::WordBuffer item =
                inventory::load_item_record(game, inventory::slot_item_id(value) - 1);
            usable = item[data::kItemBattleAttack] >= 1;
        }
        b.usable[static_cast<std::size_t>(slot)] = usable;
    }
}

// Puts the enemy named by a formation slot into battle, replacing whoever stood there. The caller
// sets the formation word first. The slot's ready meter and status counters are not touched, so an
// enemy loaded later goes on from the values it finds.
void load_enemy(game::Game& game, BattleState& b, int slot) {
    const int c = kFirstEnemy + slot;
    const std::int32_t id1 =
        b.formation[static_cast<std::size_t>(data::formation_slot_word(slot, data::kSlotEnemy))];
    BattleSprite& s = sprite(b, c);
    auto& record = b.enemy_records[static_cast<std::size_t>(slot)];
    s.visible = false;
    // An empty slot is hidden but keeps its old record, stats and bits, so visibility has to be
    // asked before they are trusted.
    if (id1 <= 0) return;
    // An id past the enemy file leaves the slot empty, rather than showing whichever enemy the
    // buffer held before.
    record.fill(0);
    const std::int64_t highest = game.general_data[data::kGenHighestEnemy];
    if (id1 - 1 > highest) {
        data::debug_log("Formation " + std::to_string(b.formation_number) + " names enemy " +
                        std::to_string(id1 - 1) + ", which the game does not have");
        // Emptied in the battle's own copy of the formation, so later readers of the slot find no
        // enemy there and a second load stops at the check above.
        b.formation[static_cast<std::size_t>(data::formation_slot_word(slot, data::kSlotEnemy))] =
            0;
        return;
    }
    data::RecordTarget target;
    // Restricts the read to the words a file record has; the battle's record may be longer, and
    // anything past them keeps the zeros just written.
    data::set_record_target(target, std::span(record).first(data::kEnemyRecordWords),
                            data::kEnemyRecordBytes);
    data::load_record(target, game.game_prefix + ".dt1", id1 - 1);
    for (int w = 0; w < data::kEnemyBitWords; ++w) {
        b.bits[static_cast<std::size_t>(c)][static_cast<std::size_t>(w)] =
            record[static_cast<std::size_t>(data::kEnemyBitsFirst + w)];
    }
    // Kind 0 is the hero sprite, so sizes 0 to 2 select kinds 1 to 3. The clamp keeps a bad size
    // inside the table: 7 is treated as 2.
    const int size = static_cast<int>(data::clamp(record[data::kEnemySize], 0, 2));
    const display::SpriteKind& kind = display::kSpriteKinds[static_cast<std::size_t>(1 + size)];
    s.x = b.formation[static_cast<std::size_t>(data::formation_slot_word(slot, data::kSlotX))];
    s.y = b.formation[static_cast<std::size_t>(data::formation_slot_word(slot, data::kSlotY))];
    s.width = kind.width;
    s.height = kind.height;
    // These belong to the movement and animation of the sprite and would otherwise carry over from
    // the slot's previous enemy.
    s.z = 0;
    s.frame = 0;
    s.mirrored = false;
    s.counters = {};
    s.palette = kEnemyPaletteSlot + slot;
    s.visible = true;
    load_palette(game, s.palette, record[data::kEnemyPalette]);
    // A picture that left the last one's bytes behind would show through the dissolve.
    display::fill_rect(game.display.video, 0, kEnemyRow + kEnemyRows * slot, display::kPageWidth,
                       kEnemyRows, 0, kSpritePage);
    load_picture_into(game, kind, record[data::kEnemyPicture], kEnemyRow + kEnemyRows * slot);
    touch_picture(b, c);
    for (int st = 0; st < party::kStatCount; ++st) {
        // Current and maximum both come from the record, so an enemy arrives with full HP and MP.
        stat(b, c, st, 0) = stat(b, c, st, 1) =
            record[static_cast<std::size_t>(data::kEnemyStatFirst + st)];
    }
    for (int st = party::kStatCount; st < kBattleStats; ++st) {
        stat(b, c, st, 0) = stat(b, c, st, 1) = kStatusFull;
    }
    b.names[static_cast<std::size_t>(c)] =
        party::character_text(record, data::kEnemyNameLength, data::kEnemyNameMax);
    // Clears what the slot's last enemy left behind. A leftover dying or vanish mark would act on
    // the newcomer, and a leftover rewards_counted would keep it from paying.
    b.ready[static_cast<std::size_t>(c)] = false;
    b.queued_attack[static_cast<std::size_t>(c)] = 0;
    b.dying[static_cast<std::size_t>(c)] = 0;
    b.fleeing[static_cast<std::size_t>(c)] = false;
    b.vanish[static_cast<std::size_t>(c)] = false;
    b.rewards_counted[static_cast<std::size_t>(c)] = false;
    target_list(b, c).fill(-1);
}

void animate_backdrop(game::Game& game, BattleState& b) {
    const int frames = b.formation[data::kFormationBackdropFrames];
    if (frames <= 0) return;
    // Steps the tick counter, and changes the picture only when it has come round to 0. This way
    // the file is read once per frame change and not once per tick.
    b.backdrop_counter = static_cast<int>(
        data::wrap_step(b.backdrop_counter, 0, b.formation[data::kFormationFrameTicks], 1));
    if (b.backdrop_counter != 0) return;
    const int first = b.formation[data::kFormationBackdrop];
    // The frames are consecutive backdrop records that begin with the formation's own, and the
    // step wraps back to that first one.
    b.backdrop_frame =
        static_cast<int>(data::wrap_step(b.backdrop_frame, first, first + frames, 1));
    display::load_picture(game.display.video, game.game_prefix + ".mxs", b.backdrop_frame,
                          kBackdropPage);
}

void begin_battle(game::Game& game, BattleState& b, int formation) {
    // Comes before prepare_battle, which clears the pages; the map would otherwise vanish at once
    // instead of fading.
    open_scene(game);
    prepare_battle(game, b, formation);
}

// Sets the starting values that are not zero and then loads the scene. It does not reset the whole
// state, so it expects a BattleState fresh from its initial values, as fight makes it.
void prepare_battle(game::Game& game, BattleState& b, int formation) {
    b.formation_number = formation;
    // The script stack's height on entry; finish_battle brings the stack back to it.
    b.base_depth = game.script.stack_words;
    b.caption = {};
    for (int p = 0; p < display::kPageCount; ++p) display::clear_page(game.display.video, p);
    // For these three -1 means none, since 0 is a valid number.
    b.current_attack = -1;
    b.hero_menu = -1;
    b.enemy_turn = -1;
    for (int c = 0; c < kCombatants; ++c) {
        b.last_attacker[static_cast<std::size_t>(c)] = -1;
        b.numbers[static_cast<std::size_t>(c)].colour = 15;
        // set_up_hero copies only the party's own stats, so the status entries after them are
        // filled here, for heroes as well as enemies.
        for (int st = party::kStatCount; st < kBattleStats; ++st) {
            stat(b, c, st, 0) = stat(b, c, st, 1) = kStatusFull;
        }
        for (auto& counter : b.status_counters[static_cast<std::size_t>(c)]) {
            // Random starts keep the status effects of different combatants from falling due on
            // the same tick.
            counter = static_cast<int>(data::random_int(game.random, 2000));
        }
    }
    b.item_in_use.fill(-1);
    b.last_second = game.platform.now_seconds();
    auto& gen = game.general_data;
    const std::pair<int, int> marks[] = {
        {data::kGenPoisonChar, 161}, {data::kGenStunChar, 159}, {data::kGenMuteChar, 163}};
    for (const auto& [word, character] : marks) {
        // Fills in a character only where the game defines none. The value goes into the general
        // data itself, so it remains there after the battle.
        if (gen[static_cast<std::size_t>(word)] < 1)
            gen[static_cast<std::size_t>(word)] = character;
    }
    set_up(game, b);
    display::copy_page(game.display.video, game.platform, kBackdropPage,
                       game.display.video.draw_page);
}

// The result is taken first, while the battle state and script stack are still as the fight left
// them; the fade and the clearing follow.
Outcome end_battle(game::Game& game, BattleState& b) {
    const Outcome outcome = finish_battle(game, b);
    close_scene(game);
    for (int p = 0; p < display::kPageCount; ++p) display::clear_page(game.display.video, p);
    // A key that ended the fight (the debug escape, the last blow) must not act again on the
    // map in the same tick.
    input::poll_keys(game.keyboard, game.platform);
    game.controls.fill(0);
    return outcome;
}

// Writes the battle back into the party and works out the result, without touching the screen. HP
// and MP are the only stats copied, so other changes made during the fight end with it.
Outcome finish_battle(game::Game& game, BattleState& b) {
    auto& party = game.party;
    for (int c = 0; c < kHeroes; ++c) {
        auto& stats = party.hero_stats[static_cast<std::size_t>(c)];
        if (hero_present(game, c)) {
            stats[party::kCurrent][party::kStatHp] = stat(b, c, party::kStatHp);
            stats[party::kCurrent][party::kStatMp] = stat(b, c, party::kStatMp);
        }
        // Done for absent heroes as well, so no count of gained levels stays behind in the party.
        stats[party::kMaximum][party::kStatLevel] = 0;
    }
    // A fatal battle reports 0 whatever result was stored.
    Outcome outcome{b.fatal ? 0 : b.result, b.fatal};
    auto& machine = game.script;
    // Anything scripts left above the entry height is dropped: entered at 10 and now at 14, the
    // stack goes back to 10. A stack below that height cannot be restored, so it is reported and
    // left alone.
    if (machine.stack_words > b.base_depth) {
        machine.stack_words = b.base_depth;
    } else if (machine.stack_words < b.base_depth) {
        game::error_prompt(game, "bstack underflow" +
                                     data::number_text(script::stack_depth(machine)) +
                                     data::number_text(std::int64_t{b.base_depth} * 2));
    }
    return outcome;
}

Outcome fight(game::Game& game, int formation) {
    // Larger than a stack frame should be.
    const auto b = std::make_unique<BattleState>();
    // From here the call holds the caller until a tick sets ended; the walkabout does not run in
    // between.
    begin_battle(game, *b, formation);
    while (!b->ended) battle_tick(game, *b);
    return end_battle(game, *b);
}

}  // namespace vellum::battle
