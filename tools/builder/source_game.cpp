// game.txt: the game's own settings, read last because they name maps, songs and scripts.

#include "builder/source_context.h"

namespace vellum::builder::source {

// Fills the general data from the settings before any section. Keys that are absent leave their
// field at its default. The maps must already be in ctx.game, since the start position is checked
// against the real size of its map.
void read_game_settings(Context& ctx, const TextFile& file) {
    if (!file.sections.empty()) file.at(file.sections[0].line).fail("game.txt has no sections");
    Settings s(file, file.preamble);
    GeneralData& g = ctx.game.general;
    const auto name = s.take("name");
    const auto description = s.take("description");
    // Either key alone is enough to give the game its browse information; the other text then
    // keeps its default.
    if (name || description) {
        BrowseInfo browse;
        if (name) {
            check_text(name->where, name->value, 38, "name");
            browse.title = name->value;
        }
        if (description) {
            check_text(description->where, description->value, 38, "description");
            browse.description = description->value;
        }
        ctx.game.browse = browse;
    }
    if (auto v = s.take("short name")) {
        ctx.game.short_name = trim(v->value);
        // The length test catches an empty name and one of 9 or more bytes; the loop can only turn
        // the result false, so one bad character anywhere is enough to fail.
        bool plain = !ctx.game.short_name.empty() && ctx.game.short_name.size() <= 8;
        for (char c : ctx.game.short_name) {
            plain =
                plain && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-');
        }
        if (!plain) v->where.fail("a short name is 1 to 8 of a-z, 0-9, _ and -");
    }
    if (auto v = s.take("title screen"))
        g.title_picture = ctx.pictures.get(v->where, trim(v->value));
    // Songs are stored as number + 1, so song 0 becomes 1 and no song is ever stored as 0. The
    // title picture above is stored as its plain number.
    if (auto v = s.take("title music")) g.title_music = ctx.songs.get(v->where, trim(v->value)) + 1;
    if (auto v = s.take("victory music"))
        g.victory_music = ctx.songs.get(v->where, trim(v->value)) + 1;
    // Checked even when no start is given, because a game without maps cannot be used at all. It
    // also ensures there is a map list to index below.
    if (ctx.game.maps.empty()) file.at(0).fail("a game needs a map (maps/NAME.txt)");
    if (auto v = s.take("start")) {
        const auto parts = words(v->value);
        if (parts.size() != 2) v->where.fail("expected \"MAP X,Y\"");
        g.start_map = ctx.maps.get(v->where, parts[0]);
        std::tie(g.start_x, g.start_y) = parse_position(v->where, parts[1]);
        const Map& map = ctx.game.maps[static_cast<std::size_t>(g.start_map)];
        // Positions count from 0, so on a 20 x 15 map the last tile is 19,14 and a start of 20,0
        // fails.
        if (g.start_x >= map.width || g.start_y >= map.height) {
            v->where.fail("the start " + parts[1] + " lies outside the " +
                          std::to_string(map.width) + " x " + std::to_string(map.height) + " map " +
                          parts[0]);
        }
    }
    if (auto v = s.take("gold"))
        g.starting_gold = parse_number(v->where, v->value, 0, 32767, "gold");
    // Pairs each key with the field it fills, so another script setting needs only another row.
    const std::pair<const char*, std::int32_t*> scripts[] = {
        {"new game script", &g.new_game_script},
        {"death script", &g.death_script},
        {"load game script", &g.load_game_script}};
    for (const auto& [key, field] : scripts) {
        if (auto v = s.take(key)) *field = ctx.script(v->where, v->value);
    }
    if (auto v = s.take("damage cap"))
        g.damage_cap = parse_number(v->where, v->value, 0, 32767, "damage cap");
    if (auto v = s.take("status characters")) {
        const auto chars = words(v->value);
        if (chars.size() != 3) v->where.fail("three character codes: poisoned, stunned, muted");
        // The three codes are numbers, not the characters themselves, and their order decides
        // which status each one marks.
        g.poison_char = parse_number(v->where, chars[0], 0, 255, "character code");
        g.stun_char = parse_number(v->where, chars[1], 0, 255, "character code");
        g.mute_char = parse_number(v->where, chars[2], 0, 255, "character code");
    }
    if (auto v = s.take("options")) {
        // The position in this list is the bit number passed on as a GameOption, so "followers" is
        // 1 and "skip title" is 11. Reordering or inserting words would change what existing
        // sources set.
        static const char* const kOptions[16] = {"pause in spell lists",
                                                 "followers",
                                                 "no hp restore on level up",
                                                 "no mp restore on level up",
                                                 "inn skips dead heroes",
                                                 "always show team",
                                                 "hide ready meters",
                                                 "hide hp meters",
                                                 "no debug keys",
                                                 "level up bug",
                                                 "scripts may restart",
                                                 "skip title",
                                                 "skip load menu",
                                                 "pause in all hero menus",
                                                 "hide hero pointer",
                                                 "cap poison at 9999"};
        for (const auto& option : split(v->value, ',')) {
            // Stays -1 when no word matches, which tells an unknown option from bit 0. Options can
            // only be switched on here; repeating one changes nothing.
            int bit = -1;
            for (int b = 0; b < 16; ++b) {
                if (option == kOptions[b]) bit = b;
            }
            if (bit < 0) v->where.fail("unknown option \"" + option + "\"");
            g.set(static_cast<GameOption>(bit));
        }
    }
    if (auto v = s.take("version"))
        g.format_version = parse_number(v->where, v->value, 0, 32767, "version");
    // Word overrides come from the same settings, so they have to be taken before finish.
    g.words = s.take_word_overrides(1000);
    s.finish();
}

}  // namespace vellum::builder::source
