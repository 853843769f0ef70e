// A map made of arbitrary lumps, prepared and walked: prepare_map, then up to three walkabout
// ticks with keys held, or a frame alone when there are none. The walkabout sprites and their
// palettes are the target's own small fixed lumps, and the tile set is drawn straight onto its
// page (with no tile set file the map keeps that page, which spares every run the conversion
// of a whole picture); everything the map brings comes from the input.
//
// The input is a 16-byte header, then the map's lumps separated by "LUMP", in this order: tile
// map, passability, foe map, NPC locations, NPC definitions, then the map's property record,
// its name record, the tile animation record and the door record, then the map's door links
// (a block file), the vehicle records and the formation sets. A lump the input does not
// reach is missing on disk. The first five are block files, whose 7-byte header the target
// writes, with the lump's true length: the block reader has a fuzz target of its own, and a
// bad header here would only stop the run at a notice. The record lumps are written at the
// map's record, so their bytes are the ones prepare_map reads; the animation record is read at
// the tile set's number, so it counts only for tile set 0.
//
// Header bytes:
//   0      map 0 to 3, plus 100 with the top bit (maps from 100 on are named differently)
//   1      bit 0 followers, 1 doors (a current game version), 2 after a battle, 3 after a
//          load, 4 fade in on the first tick, 5 walls off, 6 no debug keys
//   2, 3   the suspend bits (general-data word 44)
//   4      heroes 0 to 4 (low three bits), their walkabout picture and palette (bits 3, 4)
//   5      ticks, 0 to 3
//   6, 7   the start tile, signed
//   8..11  camera mode (-1 to 3) and its first three arguments, signed
//   12..14 the keys held in ticks 0 to 2: an arrow (bits 0, 1) when bit 2 is set, and one of
//          the other keys by the top five bits, most of which mean none, since the mini-map
//          is dear to draw
//   15     bit 0 a text box backdrop, bit 1 a script backdrop (the frame is then the backdrop)
//
// The vehicle records' first bytes, which the player never reads, steer the ride:
//   0      bit 0 board vehicle 0 from the NPC of byte 1 before the ticks; bit 1 then take
//          byte 2 as the animation state; bit 2 leave at once after the ticks (a script's
//          order); bit 3 a text box's door action for door byte 3 - 128 before the ticks;
//          bit 4 the countdown starts at 0 rather than out of reach, when the map has a script
//          to stand in for its random battles (a fight would need the battle's lumps and a hand
//          to end it: battles have a target of their own)

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "battle/random_battles.h"
#include "data/debug_log.h"
#include "data/formation_set_format.h"
#include "data/records.h"
#include "display/map_layer.h"
#include "display/pages.h"
#include "display/text.h"
#include "fuzz_game.h"
#include "game/game.h"
#include "input/keys.h"
#include "party/party.h"
#include "platform/exit_request.h"
#include "platform/headless/headless_platform.h"
#include "play/walkabout_loop.h"
#include "scratch_file.h"
#include "walkabout/doors.h"
#include "walkabout/drawing.h"
#include "walkabout/map.h"
#include "walkabout/movement.h"
#include "walkabout/vehicles.h"

namespace {

namespace fs = std::filesystem;
using namespace vellum;
using platform::TimelineAction;
using platform::TimelineEvent;

constexpr std::size_t kHeaderBytes = 16;
constexpr std::string_view kSeparator = "LUMP";
constexpr std::size_t kLumps = 12;
constexpr std::size_t kDoorLinksLump = 9;
constexpr std::size_t kVehiclesLump = 10;
constexpr std::size_t kFormationSetsLump = 11;
// Each tick draws a frame, which under the sanitizers costs as much as preparing the map: a
// few of them take every path a longer walk would, at the speed the fixed run count needs.
constexpr int kMaxTicks = 3;
constexpr int kPromptKey = 30;  // 'A': bound to nothing, and not Esc
// A notice waits in 50 ms steps; one tap every step lets each one through at its first look,
// and the mini-map's wait ends on it too.
constexpr int kTapEveryMs = 50;
// The ticks start here on the virtual clock, after a notice for every lump, so that each
// tick sees its own keys.
constexpr std::int64_t kWalkStartMs = 500;
constexpr int kTickMs = 55;
// Beyond all of it; a wait that outlives it ends the run.
constexpr std::int64_t kRunForMs = 3000;
constexpr int kMinimapRows = 64;
constexpr int kMinimapTiles = 4096;
constexpr std::array<int, 4> kArrows = {72, 80, 75, 77};
// Mostly none; then F1 (the mini-map; with ~ it snaps the leader to the tile), F5, F6, F7,
// F11, Ctrl with the keypad's minus and plus (the tick's length), Space and Enter (use).
constexpr std::array<int, 32> kOtherKeys = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0, 0,
                                            0,  0,  0,  0,  0,  0,  0,  0,  0,  0, 59,
                                            41, 63, 64, 65, 87, 29, 74, 78, 57, 28};

const fs::path* scratch_dir = nullptr;

void write_file(const fs::path& path, const std::uint8_t* data, std::size_t size,
                std::size_t at = 0) {
    std::vector<std::uint8_t> bytes(at, 0);
    bytes.insert(bytes.end(), data, data + size);
    vellum::fuzz::write_scratch(path, bytes.data(), bytes.size());
}

// The marker, a segment and offset nobody reads, and the byte length.
void write_block(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    const std::size_t length = std::min<std::size_t>(size, 0x7FFE);
    std::vector<std::uint8_t> bytes(7, 0);
    bytes[0] = 0xFD;
    bytes[5] = static_cast<std::uint8_t>(length & 0xFF);
    bytes[6] = static_cast<std::uint8_t>(length >> 8);
    bytes.insert(bytes.end(), data, data + size);
    vellum::fuzz::write_scratch(path, bytes.data(), bytes.size());
}

// Two walkabout sprite records and a palette file of two palettes in the record layout:
// enough for every sprite drawn to put real pixels down.
void write_fixed_lumps(const std::string& prefix) {
    std::vector<std::uint8_t> sprites(2 * 1600);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        sprites[i] = static_cast<std::uint8_t>(i * 37 % 256);
    }
    write_file(prefix + ".pt4", sprites.data(), sprites.size());

    std::vector<std::uint8_t> palettes(3 * 16, 0);
    palettes[0] = 4444 & 0xFF;
    palettes[1] = 4444 >> 8;
    palettes[2] = 1;  // the highest palette
    for (std::size_t i = 16; i < palettes.size(); ++i) palettes[i] = static_cast<std::uint8_t>(i);
    write_file(prefix + ".pal", palettes.data(), palettes.size());
}

// Made once: a loop over a page's bytes costs a lot under the coverage instrumentation.
const std::vector<std::uint8_t>& tile_set_page() {
    static const std::vector<std::uint8_t> page = [] {
        std::vector<std::uint8_t> p(display::kPageBytes);
        for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(i % 23);
        return p;
    }();
    return page;
}

std::vector<std::string_view> split_lumps(std::string_view rest) {
    std::vector<std::string_view> parts;
    while (parts.size() < kLumps) {
        const std::size_t at = rest.find(kSeparator);
        parts.push_back(rest.substr(0, at));
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + kSeparator.size());
    }
    return parts;
}

std::vector<TimelineEvent> timeline(const std::uint8_t* header) {
    std::vector<TimelineEvent> events;
    for (std::int64_t t = 0; t < kRunForMs; t += kTapEveryMs) {
        events.push_back({t, TimelineAction::Tap, kPromptKey});
    }
    // Timed as ticks of the starting speed; a debug key that changes the speed only changes
    // which tick sees which key.
    for (int tick = 0; tick < kMaxTicks; ++tick) {
        const std::uint8_t b = header[12 + tick];
        const std::int64_t from = kWalkStartMs + std::int64_t{tick} * kTickMs;
        for (const int key : {b & 4 ? kArrows[b & 3] : 0, kOtherKeys[b >> 3]}) {
            if (key == 0) continue;
            events.push_back({from, TimelineAction::Down, key});
            events.push_back({from + kTickMs, TimelineAction::Up, key});
        }
    }
    return events;
}

}  // namespace

// The map's lumps and the debug log are files in the current directory's tree, so the run
// moves into its scratch directory; crash reports are pointed back at the directory the fuzzer
// was started from.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    scratch_dir = &vellum::fuzz::enter_scratch_dir(argc, argv, "map");
    write_fixed_lumps((*scratch_dir / "fz").string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderBytes) return 0;
    const std::uint8_t* header = data;
    const int map = (header[0] & 3) + (header[0] & 0x80 ? 100 : 0);
    const std::uint8_t flags = header[1];
    const int heroes = std::min(header[4] & 7, 4);
    const int ticks = header[5] % (kMaxTicks + 1);

    platform::HeadlessPlatform platform(timeline(header), kRunForMs, *scratch_dir);
    game::Game game(platform);
    vellum::fuzz::open_fuzz_game(game, platform);
    game.display.video.pages[display::kTileSetPage] = tile_set_page();

    auto& gen = game.general_data;
    gen[data::kGenFormatVersion] = flags & 2 ? data::kSupportedFormatVersion : 1;
    data::set_bit(gen, data::kGenOptionBits, data::kOptionFollowers, flags & 1);
    data::set_bit(gen, data::kGenOptionBits, data::kOptionNoDebugKeys, (flags >> 6) & 1);
    gen[data::kGenSuspendBits] = header[2] | ((header[3] & 3) << 8);
    gen[data::kGenStartX] = static_cast<std::int8_t>(header[6]);
    gen[data::kGenStartY] = static_cast<std::int8_t>(header[7]);
    gen[data::kGenTextBoxBackdrop] = header[15] & 1;
    gen[data::kGenScriptBackdrop] = (header[15] >> 1) & 1;
    for (int h = 0; h < heroes; ++h) {
        game.party.hero_ids[static_cast<std::size_t>(h)] = h + 1;
        auto& top = game.party.hero_stats[static_cast<std::size_t>(h)][party::kMaximum];
        top[party::kStatPicture] = (header[4] >> 3) & 1;
        top[party::kStatPalette] = (header[4] >> 4) & 1;
        top[party::kStatHp] = 10;
        game.party.hero_stats[static_cast<std::size_t>(h)][party::kCurrent][party::kStatHp] = 10;
    }

    // The lumps, the record ones at the map's record.
    const auto parts = split_lumps(
        std::string_view(reinterpret_cast<const char*>(data) + kHeaderBytes, size - kHeaderBytes));
    const std::string blocks[] = {
        walkabout::map_lump_name(game, map, 't'), walkabout::map_lump_name(game, map, 'p'),
        walkabout::map_lump_name(game, map, 'e'), walkabout::map_lump_name(game, map, 'l'),
        walkabout::map_lump_name(game, map, 'n')};
    struct RecordLump {
        std::string path;
        std::size_t at;
    };
    const auto m = static_cast<std::size_t>(map);
    const RecordLump records[] = {{game.game_prefix + ".map", m * walkabout::kMapRecordBytes},
                                  {game.game_prefix + ".mn", m * walkabout::kMapNameRecordBytes},
                                  {game.game_prefix + ".tap", 0},
                                  {game.game_prefix + ".dox", m * walkabout::kDoorRecordBytes}};
    // Files are rewritten in place, and only a lump on disk that this input lacks is
    // removed: every file operation saved counts over a whole run. What is on disk is kept in
    // flags rather than a container, because memory still held when a run ends sends the
    // fuzzer looking for a leak, which costs more than the run.
    static std::array<std::array<bool, 5>, 8> blocks_on_disk{};  // by map slot, then lump
    static std::array<bool, 4> records_on_disk{};
    static std::array<bool, 3> extras_on_disk{};
    std::error_code ignored;
    const auto lump = [&](std::size_t i) {
        return reinterpret_cast<const std::uint8_t*>(parts[i].data());
    };
    const std::size_t slot = (map & 3) + (map >= 100 ? 4 : 0);
    for (std::size_t s = 0; s < blocks_on_disk.size(); ++s) {
        for (std::size_t i = 0; i < 5; ++i) {
            if (s == slot && i < parts.size()) {
                write_block(blocks[i], lump(i), parts[i].size());
                blocks_on_disk[s][i] = true;
            } else if (blocks_on_disk[s][i]) {
                const int other = static_cast<int>(s % 4 + (s >= 4 ? 100 : 0));
                fs::remove(walkabout::map_lump_name(game, other, "tpeln"[i]), ignored);
                blocks_on_disk[s][i] = false;
            }
        }
    }
    for (std::size_t i = 5; i < 9; ++i) {
        const auto& r = records[i - 5];
        if (i < parts.size()) {
            write_file(r.path, lump(i), parts[i].size(), r.at);
            records_on_disk[i - 5] = true;
        } else if (records_on_disk[i - 5]) {
            fs::remove(r.path, ignored);
            records_on_disk[i - 5] = false;
        }
    }
    const std::string extras[] = {walkabout::map_lump_name(game, map, 'd'),
                                  game.game_prefix + ".veh", game.game_prefix + ".efs"};
    static std::array<std::string, 3> extra_written;
    constexpr std::size_t kExtraParts[] = {kDoorLinksLump, kVehiclesLump, kFormationSetsLump};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t part = kExtraParts[i];
        if (extras_on_disk[i] && extra_written[i] != extras[i]) {
            fs::remove(extra_written[i], ignored);
            extras_on_disk[i] = false;
        }
        if (part < parts.size()) {
            if (part == kDoorLinksLump) {
                write_block(extras[i], lump(part), parts[part].size());
            } else {
                write_file(extras[i], lump(part), parts[part].size());
            }
            extras_on_disk[i] = true;
            extra_written[i] = extras[i];
        } else if (extras_on_disk[i]) {
            fs::remove(extras[i], ignored);
            extras_on_disk[i] = false;
        }
    }
    const auto ride_byte = [&](std::size_t k) -> int {
        return kVehiclesLump < parts.size() && parts[kVehiclesLump].size() > k
                   ? lump(kVehiclesLump)[k]
                   : 0;
    };
    fs::remove(data::kDebugLogName, ignored);

    try {
        walkabout::place_at_start(game);
        gen[data::kGenCameraMode] = header[8] % 5 - 1;
        gen[data::kGenCameraArg1] = static_cast<std::int8_t>(header[9]);
        gen[data::kGenCameraArg2] = static_cast<std::int8_t>(header[10]);
        gen[data::kGenCameraArg3] = static_cast<std::int8_t>(header[11]);
        game.map.current = map;
        game.map.after_battle = flags & 4;
        game.map.after_load = flags & 8;
        walkabout::prepare_map(game);

        const int w = walkabout::map_width(game.map);
        const int h = walkabout::map_height(game.map);
        if (w < 1 || h < 1 || std::int64_t{w} * h > walkabout::kMapLayerTiles) __builtin_trap();
        // The mini-map samples every tile and reads the keys once a row: on a big map that is
        // most of a run's time, and a small one takes every path there is.
        if (h > kMinimapRows || std::int64_t{w} * h > kMinimapTiles) {
            data::set_bit(gen, data::kGenOptionBits, data::kOptionNoDebugKeys, 1);
        }

        party::update_hero_tags(game);
        // The sets' frequencies as the player reads them when the game starts.
        {
            constexpr auto kSetWords = static_cast<std::size_t>(data::kFormationSetRecordWords);
            auto& frequencies = game.battle_data.formation_set_frequencies;
            data::WordBuffer sets(frequencies.size() * kSetWords, 0);
            data::RecordTarget target;
            data::set_record_target(target, sets, static_cast<int>(sets.size() * 2));
            data::load_record(target, game.game_prefix + ".efs", 0);
            for (std::size_t set = 0; set < frequencies.size(); ++set) {
                frequencies[set] = sets[set * kSetWords + data::kSetFrequency];
            }
        }
        const bool stand_in =
            walkabout::map_property(game.map, data::kMapInsteadOfBattleScript) > 0;
        game.walkabout.battle_countdown = ride_byte(0) & 16 && stand_in ? 0 : 1 << 30;
        if (ride_byte(0) & 1) {
            walkabout::board_vehicle(game, 0, ride_byte(1));
            if (ride_byte(0) & 2) game.vehicle[walkabout::kVehicleState] = ride_byte(2);
        }
        if (ride_byte(0) & 8) walkabout::use_door_from_box(game, ride_byte(3) - 128, 0);
        game.display.palettes.fade_in_pending = flags & 16 ? 1 : 0;
        game.walkabout.walls_off = (flags & 32) != 0;
        game.walkabout.force_arrival = true;
        walkabout::movement_step(game);
        input::poll_keys(game.keyboard, platform);
        if (platform.now_ms() < kWalkStartMs) {
            platform.sleep_ms(static_cast<int>(kWalkStartMs - platform.now_ms()));
        }
        for (int t = 0; t < ticks; ++t) {
            if (!play::walkabout_tick(game)) break;
        }
        if (ticks == 0) walkabout::display_walkabout(game);
        if (ride_byte(0) & 4) walkabout::leave_vehicle_from_script(game);
        const auto& leader = game.walkabout.trail[0];
        battle::choose_formation(
            game, battle::encounter_zone(
                      game, walkabout::foe_zone(game.map, leader.x / 20, leader.y / 20)));
    } catch (const platform::ExitRequest&) {
        // A notice that outlived the timeline's taps, or the emergency exit: the run is over.
    }

    return 0;
}
