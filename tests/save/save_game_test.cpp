/*
 * Saves games into numbered slots of one file and checks what a load brings back, what it refuses
 * and what it limits. The tests that need a game build it from saving_game, then mostly take one
 * of two paths. One is save_game followed by load_game, a full round trip; the other is
 * encode_game, a few altered words and write_slot_words, which puts words of the test's choosing
 * on disk. These calls count slots from 0, while load requests and slot_layout_version count from
 * 1, so slot 31 here is 32 there.
 */
#include "save/save_game.h"

#include <gtest/gtest.h>

#include <string>

#include "data/general_data.h"
#include "data/save_format.h"
#include "game/gold.h"
#include "inventory/inventory.h"
#include "party/party.h"
#include "save/load_request.h"
#include "save/save_file.h"
#include "script/memory.h"
#include "support/script_game.h"
#include "walkabout/map.h"

namespace vellum::save {
namespace {

using namespace data;

std::filesystem::path save_path(const game::Game& game) {
    return save_file_path(game.game_file);
}

// Two heroes, a death and a load-game script, and a second map to be on.
builder::GameSource saving_game() {
    // The script copies its argument to global 7, the only trace a test has of the number the
    // script was given.
    auto source = test::script_game("script 2 (arg slot) { assign(global 7, slot) }");
    source.maps.push_back(builder::Map(12, 10, 100));
    source.maps[1].name = "Harbour";
    source.heroes.resize(2);
    source.heroes[1].name = "Ada";
    source.heroes[1].battle_picture = 0;
    source.heroes[1].battle_palette = 0;
    source.heroes[1].walk_picture = 0;
    // A definition's 3 becomes 4 in the party's stat word, which holds one more than the
    // definition; the older-save test relies on this.
    source.heroes[1].default_weapon = 3;
    source.heroes[1].bits = {0x1234, 0x0056, 0x0780};
    source.general.load_game_script = 2;
    return source;
}

// A game whose every saved block holds something of its own.
void fill_every_block(game::Game& game) {
    // Hero ids count from 1, so 2 is the second hero of saving_game, and 0 marks an empty place.
    // The hero goes into party slot 4, which is why the party blocks below are filled at index 4.
    party::add_hero(game, 2, 4);
    auto& p = game.party;
    game.map.current = 1;
    game.walkabout.trail[0] = {60, 80, 3, 0};
    // Entries 5, 10 and 15 get x values 20, 40 and 60. The round trip checks these and entry 0,
    // not the entries between them.
    for (int f = 1; f <= 3; ++f)
        game.walkabout.trail[static_cast<std::size_t>(5 * f)] = {20 * f, 40, 1, 0};
    game.walkabout.battle_countdown = 37;
    game.walkabout.camera_x = -40;
    game.walkabout.camera_y = 12;
    // This is far above 32767, the most one saved word can hold, so gold kept as a plain word
    // would come back wrong.
    game::set_gold(p, 1234567);
    game.general_data[kGenCameraMode] = 2;
    game.general_data[kGenPlayHours] = 5;
    game.general_data[70] = -9;
    walkabout::npc_field(game.map, kNpcId, 7) = -3;
    walkabout::npc_field(game.map, kNpcX, 7) = 140;
    // Tag 2031 is bit 15 of word 126, since 2031 = 126 * 16 + 15, and it is the last tag the round
    // trip compares.
    set_bit(game.tags, 0, 2031, 1);
    set_bit(game.tags, 0, 15, 1);  // the sixteenth bit of a word
    p.hero_stats[4][0][party::kStatHp] = 321;
    p.hero_stats[4][1][party::kStatLevel] = 9;
    p.hero_stats[4][0][party::kStatPicture] = 2;
    p.hero_stats[4][1][party::kStatDefaultWeapon] = 5;
    p.battle_menu[4] = {1, -2, -10, 0, 0, 0};
    p.spell_lists[4][3][23] = 17;
    p.level_mp[4][7] = 6;
    p.experience[4] = {1000000, 2000000};
    p.hero_names[0] = "Renata";
    p.equipment[4] = {1, 2, 0, 4, 256};
    p.hero_bits[4] = {1, 2, 3, 4, 5};
    set_bit(p.order_flags, 0, 40, 1);
    // The high byte is 5 and the low byte 3, giving 1283; entry 199 below gives 25599. Both fit a
    // signed 16-bit word.
    inventory::entry(game.inventory, 0) = 5 * 256 + 3;
    inventory::entry(game.inventory, 199) = 99 * 256 + 255;
    game.inventory.names[3] = "Potion   x5";
    game.shop_stock[99][49] = -1;
    game.shop_stock[3][4] = 12;
    // The two ends of the signed 16-bit range must pass through unchanged; values beyond them are
    // held at these ends.
    game.globals.values[0] = -32768;
    game.globals.values[1024] = 32767;
    game.vehicle[walkabout::kVehicleRiding] = -1;
    game.vehicle[walkabout::kVehicleNpc] = 299;
    game.vehicle[walkabout::kVehicleElevation] = 8;
}

TEST(SaveGame, EveryBlockComesBackAsItWas) {
    test::ScriptGame t(saving_game());
    auto& game = t.game;
    fill_every_block(game);
    ASSERT_TRUE(save_game(game, 1));
    // The copy is taken after the save, so anything the save itself writes into the game is part
    // of the comparison.
    const game::GameState before = game.state();

    // Without both resets the old values would still be in memory, and a block the load forgot
    // would pass unnoticed.
    reset_game_state(game);
    inventory::reset_inventory(game);
    ASSERT_TRUE(load_game(game, 1));

    const auto& p = game.party;
    const auto& q = before.party;
    EXPECT_EQ(game.map.current, 1);
    EXPECT_EQ(game.walkabout.trail[0].x, 60);
    EXPECT_EQ(game.walkabout.trail[0].y, 80);
    EXPECT_EQ(game.walkabout.trail[0].dir, 3);
    for (int f = 1; f <= 3; ++f) {
        EXPECT_EQ(game.walkabout.trail[static_cast<std::size_t>(5 * f)].x, 20 * f);
        EXPECT_EQ(game.walkabout.trail[static_cast<std::size_t>(5 * f)].dir, 1);
    }
    EXPECT_EQ(game.walkabout.battle_countdown, 37);
    EXPECT_EQ(game.walkabout.camera_x, -40);
    EXPECT_EQ(game.walkabout.camera_y, 12);
    EXPECT_EQ(p.gold, 1234567);
    EXPECT_EQ(game.general_data, before.general_data);
    EXPECT_EQ(game.map.npc_instances, before.map.npc_instances);
    // Bit sets come back as file words do, sign-extended: compared bit by bit.
    for (int tag = 0; tag < 2032; ++tag) {
        EXPECT_EQ(read_bit(game.tags, 0, tag), read_bit(before.tags, 0, tag)) << tag;
    }
    EXPECT_EQ(p.hero_ids, q.hero_ids);
    EXPECT_EQ(p.hero_stats, q.hero_stats);
    EXPECT_EQ(p.battle_menu, q.battle_menu);
    EXPECT_EQ(p.spell_lists, q.spell_lists);
    EXPECT_EQ(p.level_mp, q.level_mp);
    EXPECT_EQ(p.experience, q.experience);
    EXPECT_EQ(p.hero_names, q.hero_names);
    EXPECT_EQ(p.equipment, q.equipment);
    EXPECT_EQ(p.hero_bits, q.hero_bits);
    EXPECT_EQ(p.order_flags, q.order_flags);
    EXPECT_EQ(game.inventory.entries, before.inventory.entries);
    EXPECT_EQ(game.inventory.names, before.inventory.names);
    EXPECT_EQ(game.shop_stock, before.shop_stock);
    EXPECT_EQ(game.globals.values, before.globals.values);
    EXPECT_EQ(game.vehicle.words, before.vehicle.words);
    EXPECT_TRUE(game.map.after_load);
}

TEST(SaveGame, GoldIsATextAndSlotTwoIsItsOwnBytes) {
    test::ScriptGame t(saving_game());
    auto& game = t.game;
    // Every other slot holds bytes of its own, which a save must leave alone.
    const std::string others(4 * kSaveSlotBytes, '\x5A');
    ASSERT_TRUE(replace_file(save_path(game), others).ok());
    game::set_gold(game.party, 1234);
    ASSERT_TRUE(save_game(game, 2));

    const std::string bytes = read_save_bytes(save_path(game));
    // A save into an existing file replaces one slot's bytes and neither shortens nor lengthens
    // the file.
    ASSERT_EQ(bytes.size(), others.size());
    // A slot is 60000 bytes, so slot 2 starts at 2 * 60000 = 120000 and slot 3 at 180000.
    EXPECT_EQ(bytes.substr(0, 120000), others.substr(0, 120000));
    EXPECT_EQ(bytes.substr(180000), others.substr(180000));
    const auto a = get_record(bytes, 120000);
    const std::vector<std::int32_t> gold(a.begin() + kSaveAGold, a.begin() + kSaveAGeneral);
    // Gold is stored as text, one character code to a word: a space where a minus sign would
    // stand, then the digits 1, 2, 3 and 4. Zeros fill the rest of the 25 words.
    std::vector<std::int32_t> expected = {32, 49, 50, 51, 52};
    expected.resize(25, 0);
    EXPECT_EQ(gold, expected);
    EXPECT_EQ(a[kSaveAVersion], 3);
    EXPECT_EQ(get_number_text(a, kSaveAGold, kSaveNumberTextWords), 1234);
    // Nothing but this slot's own bytes of 120000..179999 changed, so no stray temporary file.
    EXPECT_FALSE(std::filesystem::exists(save_path(game).string() + ".tmp"));
}

TEST(SaveGame, NumbersThatDoNotFitAreHeldAtTheirLimits) {
    test::ScriptGame t(saving_game());
    auto& game = t.game;
    game.party.hero_stats[0][0][party::kStatHp] = 40000;
    game.party.hero_stats[0][1][party::kStatHp] = -40000;
    game.globals.values[3] = 1 << 20;
    // Encoding works in memory, so the limits can be read from the words without a file. 40000
    // becomes 32767, -40000 becomes -32768 and 1 << 20, which is 1048576, becomes 32767.
    const auto words = encode_game(game);
    EXPECT_EQ(words.a[static_cast<std::size_t>(save_stat_word(0, 0, 0))], 32767);
    EXPECT_EQ(words.a[static_cast<std::size_t>(save_stat_word(0, 1, 0))], -32768);
    EXPECT_EQ(words.b[kSaveBGlobals + 3], 32767);

    // Texts read back: other characters ignored, digits that overflow saturate.
    const struct {
        std::string text;
        std::int64_t value;
    } cases[] = {{" 1234", 1234},
                 {"-56", -56},
                 {"1-2", 12},
                 {"", 0},
                 {std::string(25, '9'), std::numeric_limits<std::int64_t>::max() / 10 - 10}};
    for (const auto& c : cases) {
        // The text starts at word 2 of 30, so a reader that ignored its start or its length would
        // meet the zeros around it.
        WordBuffer record(30, 0);
        put_text(record, 2, 25, c.text);
        EXPECT_EQ(get_number_text(record, 2, 25), c.value) << c.text;
    }
    // Gold from such a text is capped, and never negative.
    for (const std::string& text : {std::string(25, '9'), std::string("-500")}) {
        // Each pass encodes the game afresh and then overwrites just the gold text, leaving a
        // valid version word so that the load is accepted.
        auto slot = encode_game(game);
        put_text(slot.a, kSaveAGold, kSaveNumberTextWords, text);
        ASSERT_TRUE(write_slot_words(save_path(game), 0, slot).ok());
        ASSERT_TRUE(load_game(game, 0));
        EXPECT_EQ(game.party.gold, text[0] == '-' ? 0 : game::kMostGold);
    }
}

TEST(LoadGame, OnlyTheGeneralWordsAGameChangesComeBack) {
    test::ScriptGame t(saving_game());
    auto& game = t.game;
    auto slot = encode_game(game);
    // Every saved general word differs from the game's own.
    for (int w = 0; w < 105; ++w) slot.a[static_cast<std::size_t>(save_general_word(w))] = 1000 + w;
    slot.a[static_cast<std::size_t>(save_general_word(kGenPlayHours))] = 4;
    slot.a[static_cast<std::size_t>(save_general_word(kGenPlayMinutes))] = 7;
    slot.a[static_cast<std::size_t>(save_general_word(kGenPlaySeconds))] = 8;
    slot.a[static_cast<std::size_t>(save_general_word(kGenPlayDays))] = 2;
    ASSERT_TRUE(write_slot_words(save_path(game), 0, slot).ok());
    // This copy is made before the load and is what the kept words are compared with.
    const WordBuffer gen = game.general_data;
    ASSERT_TRUE(load_game(game, 0));
    // The choice is made word by word, not by one range: 42 and 44 come back while 43 between them
    // stays, and 92 comes back while 93 stays.
    const int restored[] = {42, 44, 45, 50, 56, 57, 92};
    for (const int w : restored)
        EXPECT_EQ(game.general_data[static_cast<std::size_t>(w)], 1000 + w) << w;
    const int kept[] = {0, 35, 41, 43, 55, 93, 95, 101, 104};
    for (const int w : kept)
        EXPECT_EQ(game.general_data[static_cast<std::size_t>(w)], gen[static_cast<std::size_t>(w)])
            << w;
    EXPECT_EQ(game.general_data[kGenPlayHours], 4);
}

TEST(LoadGame, AnOlderSaveTakesWhatItLacksFromTheHeroDefinitions) {
    test::ScriptGame t(saving_game());
    auto& game = t.game;
    party::add_hero(game, 2, 1);
    // The picture 77 and the nines go into the save but must not survive the load, which shows
    // that the definition replaced them.
    game.party.hero_stats[1][0][party::kStatPicture] = 77;
    game.party.hero_bits[1] = {9, 9, 9, 9, 9};
    auto slot = encode_game(game);
    // The older version number and the two cleared markers together describe a save without these
    // stats and hero bits.
    slot.a[kSaveAVersion] = kSaveOlderVersion;
    slot.b[kSaveBStatsMarker] = 0;
    slot.b[kSaveBHeroBitsMarker] = 0;
    ASSERT_TRUE(write_slot_words(save_path(game), 0, slot).ok());
    ASSERT_TRUE(load_game(game, 0));
    const auto& stats = game.party.hero_stats[1];
    EXPECT_EQ(stats[0][party::kStatPicture], 0);
    EXPECT_EQ(stats[0][party::kStatDefaultWeapon], 4);
    // Three words of bits; the definition's next words are a spell list's name.
    EXPECT_EQ(game.party.hero_bits[1], (std::array<std::int32_t, 5>{0x1234, 0x56, 0x780, 0, 0}));
    // After the load the game carries the current format number, not the older one found in the
    // slot.
    EXPECT_EQ(game.general_data[kGenFormatVersion], 3);
}

TEST(LoadGame, ASlotWithoutAGameLeavesTheGameAsItWas) {
    test::ScriptGame t(saving_game());
    auto& game = t.game;
    game::set_gold(game.party, 77);
    auto slot = encode_game(game);
    // The slot holds 77 gold and the game 5. If a load copied anything before checking the
    // version, the 77 would show up here.
    for (const std::int32_t version : {0, 1, 4, -1}) {
        slot.a[kSaveAVersion] = version;
        ASSERT_TRUE(write_slot_words(save_path(game), 0, slot).ok());
        game.party.gold = 5;
        EXPECT_FALSE(load_game(game, 0)) << version;
        EXPECT_EQ(game.party.gold, 5) << version;
    }
    // The quick-load key on an empty slot 32 keeps the game going.
    game.walkabout.load_request = kQuickSaveSlot + 1;
    game.walkabout.trail[0].x = 100;
    load_request_step(game);
    EXPECT_EQ(game.party.gold, 5);
    EXPECT_EQ(game.walkabout.trail[0].x, 100);
    // The request is cleared even though the load failed; otherwise it would still be pending at
    // the next step.
    EXPECT_EQ(game.walkabout.load_request, 0);
}

TEST(LoadGame, WildValuesAreEmptiedOrClamped) {
    test::ScriptGame t(saving_game());
    auto& game = t.game;
    SlotWords slot;
    std::fill(slot.a.begin(), slot.a.end(), -32768);
    std::fill(slot.b.begin(), slot.b.end(), -32768);
    // The version has to be valid, or the load would stop there and none of the wild words would
    // be examined.
    slot.a[kSaveAVersion] = 3;
    // The riding word says yes while the vehicle's NPC number stays -32768. No such NPC exists, so
    // the load must end the ride.
    slot.b[static_cast<std::size_t>(kSaveBVehicle) + walkabout::kVehicleRiding] = -1;
    ASSERT_TRUE(write_slot_words(save_path(game), 0, slot).ok());
    ASSERT_TRUE(load_game(game, 0));
    EXPECT_EQ(game.map.current, 0);
    EXPECT_GE(game.walkabout.trail[0].x, 0);
    EXPECT_EQ(game.walkabout.trail[0].dir, walkabout::kSouth);
    EXPECT_EQ(game.party.gold, 0);
    for (int s = 0; s < party::kPartySlots; ++s) {
        EXPECT_EQ(game.party.hero_ids[static_cast<std::size_t>(s)], 0);
        for (const auto e : game.party.equipment[static_cast<std::size_t>(s)]) EXPECT_EQ(e, 0);
        for (const auto e : game.party.battle_menu[static_cast<std::size_t>(s)]) EXPECT_EQ(e, 0);
    }
    for (int e = 0; e < inventory::kSlots; ++e) EXPECT_EQ(inventory::entry(game.inventory, e), 0);
    for (int i = 0; i < walkabout::kNpcInstances; ++i)
        EXPECT_EQ(walkabout::npc_field(game.map, kNpcId, i), 0);
    EXPECT_FALSE(game.vehicle.riding());
    EXPECT_GE(game.general_data[kGenPlayMinutes], 0);
}

TEST(LoadGame, TheLoadGameScriptIsToldTheSlot) {
    const struct {
        int slot;
        int argument;
    } cases[] = {{1, 1}, {kQuickSaveSlot, -1}};
    for (const auto& c : cases) {
        test::ScriptGame t(saving_game());
        ASSERT_TRUE(save_game(t.game, c.slot));
        t.game.walkabout.load_request = c.slot + 1;
        load_request_step(t.game);
        t.run(3);
        EXPECT_EQ(t.global(7), c.argument) << c.slot;
    }
}

// A part that is zero is left out and 1 takes the singular. Days and hours bring a space after
// them, so a text without minutes ends in one.
TEST(PlayTimeText, EachPartWithItsUnit) {
    const struct {
        int days, hours, minutes;
        std::string text;
    } cases[] = {{1, 0, 5, "1 day 5 minutes"},
                 {0, 2, 1, "2 hours 1 minute"},
                 {0, 0, 0, ""},
                 {3, 1, 0, "3 days 1 hour "}};
    for (const auto& c : cases) EXPECT_EQ(play_time_text(c.days, c.hours, c.minutes), c.text);
}

TEST(SlotLayoutVersion, ReadsTheFirstWordOfEachScriptSlot) {
    test::ScriptGame t(saving_game());
    EXPECT_EQ(slot_layout_version(t.game, 1), 0);  // no file yet
    // Slot 31 is script slot 32. Script slot 31 is valid but empty, and 0 and 33 lie outside the
    // range; all three give 0, like a missing file.
    ASSERT_TRUE(save_game(t.game, 31));
    EXPECT_EQ(slot_layout_version(t.game, 32), 3);
    EXPECT_EQ(slot_layout_version(t.game, 31), 0);
    EXPECT_EQ(slot_layout_version(t.game, 33), 0);
    EXPECT_EQ(slot_layout_version(t.game, 0), 0);
}

}  // namespace
}  // namespace vellum::save
