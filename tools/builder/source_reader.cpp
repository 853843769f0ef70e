// The source tree's order of reading, and its media: palettes, pictures, tile sets, sprites,
// songs, scripts, tags and captions.

#include "builder/source_reader.h"

#include <algorithm>
#include <optional>

#include "assembler/assembler.h"
#include "builder/lumps.h"
#include "builder/png_image.h"
#include "builder/score.h"
#include "builder/source_context.h"
#include "data/file.h"

namespace vellum::builder {

namespace fs = std::filesystem;
using source::Context;

namespace source {
namespace {

// Builds a GameSource from a source folder, with one Context carrying the folder, the name tables
// and the growing game through each step. read_source_tree drives the order: media files are read
// and numbered first, then the sections of the text files get their names, then scripts are
// assembled, and after that the records are read. Naming before reading lets a record refer to one
// that comes later. Numbers mostly are positions in the vectors of ctx.game, so a name has to be
// added just before its record is appended. Bad input ends the whole run with an exception that
// names the file.
std::string read_bytes(const Context& ctx, const fs::path& relative) {
    data::File in = data::File::open_read(ctx.dir / relative);
    // A file that cannot be opened and one that fails while being read both end up as an empty
    // optional, so one error covers the two cases.
    std::optional<std::string> bytes = in ? in.read_all() : std::nullopt;
    if (!bytes) throw error_at(ctx.shown(relative), 0, "cannot read the file");
    // The string lives inside the optional, so a plain return of *bytes would copy it; the move
    // hands over the whole file without that.
    return std::move(*bytes);
}

// The name of a media file is its file name without the extension.
std::string media_name(const Context& ctx, const fs::path& relative, std::string_view what) {
    // stem() drops the last extension alone: "theme.mid" gives "theme", while "a.b.png" gives
    // "a.b", and check_name judges that.
    const std::string name = relative.stem().string();
    check_name(Where{ctx.shown(relative), 0}, name, what);
    return name;
}

// Marked noreturn because callers use it as the last branch of an extension test and go on as if
// the extension were known. The folder in the message comes from the path itself, so "songs/x.wav"
// is told what belongs in "songs/".
[[noreturn]] void unexpected_file(const Context& ctx, const fs::path& relative,
                                  std::string_view expected) {
    throw error_at(ctx.shown(relative), 0,
                   "not a " + std::string(expected) + " file (only those belong in " +
                       relative.parent_path().generic_string() + "/)");
}

// Fills the one or two animations of a tile set that the caller has not yet stored. A section that
// is left out keeps that animation as TileSet created it.
void read_tile_animation(Context& ctx, const fs::path& relative, TileSet& set) {
    const TextFile file = read_text_file(ctx.dir / relative, ctx.shown(relative));
    Settings(file, file.preamble).finish();
    std::set<std::string> seen;
    for (const Section& section : file.sections) {
        const Where where = file.at(section.line);
        if (section.kind != "animation" || (section.name != "0" && section.name != "1")) {
            where.fail("expected [animation 0] or [animation 1]");
        }
        // Without this check a second [animation 0] would write over parts of the first one, since
        // both lead to the same pattern.
        if (!seen.insert(section.name).second)
            where.fail("animation " + section.name + " is given twice");
        TileAnimation& pattern = set.animations[section.name == "0" ? 0 : 1];
        Settings settings(file, section.body);
        if (auto s = settings.take("start")) {
            pattern.start_offset = parse_number(s->where, s->value, 0, 159, "first tile");
        }
        if (auto s = settings.take("disabled by")) {
            pattern.disable_tag = ctx.condition(s->where, s->value);
        }
        if (auto s = settings.take("steps")) {
            const auto steps = split(s->value, ',');
            // Must come before the loop, because the step's position is used directly as the index
            // into codes and operands.
            if (steps.size() > 9)
                s->where.fail("at most 9 steps, not " + std::to_string(steps.size()));
            static const std::pair<const char*, int> kCodes[] = {
                {"up", 1}, {"down", 2}, {"right", 3}, {"left", 4}, {"wait", 5}};
            for (std::size_t i = 0; i < steps.size(); ++i) {
                const auto parts = words(steps[i]);
                // A condition may have several words, so this form is handled before the check for
                // exactly two. The step's own text is passed on without its first three
                // characters, "if ", which needs the step to begin right at that word.
                if (parts.size() >= 2 && parts[0] == "if") {
                    pattern.codes[i] = 6;
                    pattern.operands[i] = ctx.condition(s->where, steps[i].substr(3));
                    continue;
                }
                // Zero stands for "no word matched", which works because the codes in the table
                // start at 1. So "up 20" stores code 1 with operand 20, while "up" alone or "jump
                // 3" is refused.
                int code = 0;
                for (const auto& [word, c] : kCodes) {
                    if (!parts.empty() && parts[0] == word) code = c;
                }
                if (code == 0 || parts.size() != 2) {
                    s->where.fail(
                        "a step is up N, down N, right N, left N, wait N or if CONDITION, not \"" +
                        steps[i] + "\"");
                }
                pattern.codes[i] = code;
                pattern.operands[i] = parse_number(s->where, parts[1], 0, 32767, "step amount");
            }
        }
        settings.finish();
    }
}

}  // namespace

// Without palette.png the game keeps the master palette it already has. Pictures, tile sets and
// sprites are matched against this palette, so it has to be settled before they are read.
void read_master_palette(Context& ctx) {
    if (fs::exists(ctx.dir / "palette.png")) {
        ctx.game.master_palette = read_master_palette_png(ctx.dir / "palette.png");
    }
}

void read_font(Context& ctx) {
    if (fs::exists(ctx.dir / "font.png")) ctx.game.font = read_font_png(ctx.dir / "font.png");
}

// Each line gives one tag as "name: number". The names go to ctx.tags, where conditions and
// changes look them up, and the game itself receives a shortened copy.
void read_tags(Context& ctx) {
    const auto file = ctx.optional_text_file("tags.txt");
    if (!file) return;
    if (!file->sections.empty()) file->at(file->sections[0].line).fail("tags.txt has no sections");
    std::map<int, std::string> named;
    for (const Line& line : file->preamble) {
        if (is_comment_or_blank(line.text)) continue;
        const Where where = file->at(line.number);
        const std::size_t colon = line.text.find(':');
        if (colon == std::string::npos) where.fail("expected \"name: number\"");
        const std::string name = trim(line.text.substr(0, colon));
        check_name(where, name, "tag");
        // These words would make a condition or change ambiguous if a tag could carry them too.
        if (name == "always" || name == "never" || name == "not" || name == "set" ||
            name == "clear") {
            where.fail("\"" + name + "\" is a word of the condition syntax, not a tag name");
        }
        const int number = parse_number(where, line.text.substr(colon + 1), 2, 2047, "tag number");
        // The map is keyed by number to catch two names for one tag; ctx.tags is keyed the other
        // way and is handed the name.
        if (named.contains(number)) {
            where.fail("tag " + std::to_string(number) + " is already named \"" + named[number] +
                       "\"");
        }
        ctx.tags.add(where, name, number);
        named[number] = name;
        // Only the stored copy is cut to 20 bytes. The source can go on using the full name, and
        // two names that share their first 20 bytes remain different in ctx.tags.
        ctx.game.tag_names[number] = name.substr(0, 20);
    }
}

// Numbers songs from 0 in the order files_in returns them, so adding or renaming a file can shift
// the numbers of others. References by name follow along.
void read_songs(Context& ctx) {
    int number = 0;
    for (const auto& relative : ctx.files_in("songs")) {
        const std::string ext = lower(relative.extension().string());
        Song song;
        if (ext == ".mid") {
            song = {Song::Format::midi, read_bytes(ctx, relative)};
        } else if (ext == ".bam") {
            song = {Song::Format::bam, read_bytes(ctx, relative)};
        } else if (ext == ".score") {
            // A score is text that is compiled here, so the game stores it as MIDI and does not
            // know it was ever a score.
            song = {Song::Format::midi,
                    compile_score(read_bytes(ctx, relative), ctx.shown(relative))};
        } else {
            unexpected_file(ctx, relative, ".mid, .bam or .score");
        }
        // The name is registered under the value number has now; the next line stores the song
        // there and then advances it. Raising number earlier would make the name point at the
        // following song.
        ctx.songs.add(Where{ctx.shown(relative), 0}, media_name(ctx, relative, "song"), number);
        ctx.game.songs[number++] = std::move(song);
    }
}

void read_pictures_and_tilesets(Context& ctx) {
    for (const auto& relative : ctx.files_in("pictures")) {
        if (lower(relative.extension().string()) != ".png") unexpected_file(ctx, relative, ".png");
        // The size before push_back is the index this picture is about to get: with two pictures
        // stored, the third is named as number 2.
        ctx.pictures.add(Where{ctx.shown(relative), 0}, media_name(ctx, relative, "picture"),
                         static_cast<int>(ctx.game.pictures.size()));
        Picture picture;
        const std::string pixels = read_picture_png(ctx.dir / relative, ctx.game.master_palette);
        picture.pixels.assign(pixels.begin(), pixels.end());
        ctx.game.pictures.push_back(std::move(picture));
    }
    const auto files = ctx.files_in("tilesets");
    for (const auto& relative : files) {
        const std::string ext = lower(relative.extension().string());
        // An animation file is not a tile set of its own. It is checked for a partner here and
        // skipped, and its contents are read when the loop reaches the PNG, so the order of the
        // two files does not matter.
        if (ext == ".txt") {
            fs::path png = relative;
            png.replace_extension(".png");
            if (std::find(files.begin(), files.end(), png) == files.end()) {
                throw error_at(ctx.shown(relative), 0,
                               "a tile animation without its tile set " + png.filename().string());
            }
            continue;
        }
        if (ext != ".png") unexpected_file(ctx, relative, ".png or .txt");
        ctx.tilesets.add(Where{ctx.shown(relative), 0}, media_name(ctx, relative, "tile set"),
                         static_cast<int>(ctx.game.tilesets.size()));
        TileSet set;
        const std::string pixels = read_picture_png(ctx.dir / relative, ctx.game.master_palette);
        set.picture.pixels.assign(pixels.begin(), pixels.end());
        fs::path animation = relative;
        animation.replace_extension(".txt");
        if (std::find(files.begin(), files.end(), animation) != files.end()) {
            // The animation has to be read into the set before the set is moved into the game
            // below.
            read_tile_animation(ctx, animation, set);
        }
        ctx.game.tilesets.push_back(std::move(set));
    }
}

// Palettes from palettes.txt are stored first and so take the lowest numbers. Sprites then use the
// palette they were assigned, share one with equal colours, or append their own.
void read_palettes_and_sprites(Context& ctx) {
    std::map<std::string, int> fixed;  // "walkabout/guard" -> palette
    if (const auto file = ctx.optional_text_file("palettes.txt")) {
        Settings(*file, file->preamble).finish();
        for (const Section& section : file->sections) {
            const Where where = file->at(section.line);
            if (section.kind != "palette") where.fail("expected [palette NAME]");
            check_name(where, section.name, "palette");
            const int number = static_cast<int>(ctx.game.palettes.size());
            ctx.palettes.add(where, section.name, number);
            Settings settings(*file, section.body);
            // The braces set entry 0 to zero. The file lists 15 numbers that go to entries 1 to
            // 15, so entry 0 cannot be given.
            SpritePalette palette{};
            if (auto s = settings.take("colours")) {
                const auto colours = words(s->value);
                if (colours.size() != 15) {
                    s->where.fail(
                        "a palette lists the master colours of colour numbers 1 to 15: "
                        "15 numbers, not " +
                        std::to_string(colours.size()));
                }
                for (std::size_t i = 0; i < 15; ++i) {
                    palette[i + 1] = static_cast<std::uint8_t>(
                        parse_number(s->where, colours[i], 0, 255, "master colour"));
                }
            } else {
                where.fail("the palette has no \"colours\"");
            }
            if (auto s = settings.take("sprites")) {
                for (const auto& sprite : split(s->value, ',')) {
                    // emplace refuses a key that is already there, so a sprite listed twice fails
                    // even when both mentions are in the same palette.
                    if (!fixed.emplace(sprite, number).second) {
                        s->where.fail("the sprite " + sprite + " already has a palette");
                    }
                }
            }
            settings.finish();
            ctx.game.palettes.push_back(palette);
        }
    }
    std::set<std::string> sprites_found;
    for (int k = 0; k < kSpriteKinds; ++k) {
        const auto kind = static_cast<SpriteKind>(k);
        const SpriteShape shape = sprite_shape(kind);
        for (const auto& relative : ctx.files_in(fs::path("sprites") / sprite_folder(kind))) {
            if (lower(relative.extension().string()) != ".png")
                unexpected_file(ctx, relative, ".png");
            const std::string name = media_name(ctx, relative, "sprite");
            const std::string key = std::string(sprite_folder(kind)) + "/" + name;
            sprites_found.insert(key);
            const auto it = fixed.find(key);
            // This points into a vector that grows below, so it must not be kept past the read. It
            // is null for a sprite without an assigned palette, and then the image's own palette
            // decides.
            const SpritePalette* palette =
                it == fixed.end() ? nullptr
                                  : &ctx.game.palettes[static_cast<std::size_t>(it->second)];
            SpriteImage image = read_sprite_png(ctx.dir / relative, ctx.game.master_palette,
                                                shape.width, shape.height, shape.frames, palette);
            int number = it == fixed.end() ? -1 : it->second;
            // Entry 0 is zeroed on both sides so that it has no say in the comparison. Stored
            // palettes are compared through a copy and stay unchanged.
            image.palette[0] = 0;
            // An assigned sprite skips the search because its number is not negative. Otherwise
            // the first equal palette ends it: if palettes 2 and 5 are the same, the sprite gets
            // 2.
            for (std::size_t p = 0; number < 0 && p < ctx.game.palettes.size(); ++p) {
                SpritePalette known = ctx.game.palettes[p];
                known[0] = 0;
                if (known == image.palette) number = static_cast<int>(p);
            }
            if (number < 0) {
                number = static_cast<int>(ctx.game.palettes.size());
                ctx.game.palettes.push_back(image.palette);
            }
            auto& sets = ctx.game.sprite_sets(kind);
            ctx.sprites[static_cast<std::size_t>(k)].add(Where{ctx.shown(relative), 0}, name,
                                                         static_cast<int>(sets.size()));
            SpriteSet set(kind);
            set.record = std::move(image.record);
            sets.push_back(std::move(set));
            // Runs in step with the sprite sets of this kind: entry i is the palette number of set
            // i. Both vectors must grow once per sprite.
            ctx.sprite_palettes[static_cast<std::size_t>(k)].push_back(number);
        }
    }
    // Can only be checked after all folders have been read. It turns a misspelt sprite name in
    // palettes.txt into an error instead of an assignment without effect.
    for (const auto& [sprite, palette] : fixed) {
        if (!sprites_found.contains(sprite)) {
            throw error_at(ctx.shown("palettes.txt"), 0,
                           "no sprite " + sprite + " (sprites/" + sprite + ".png)");
        }
    }
}

// Hands the files to the assembler in one call, together with the symbols taken from ctx. Names
// that scripts may use must therefore be registered before this runs. With no script files the
// assembler is not called.
void read_scripts(Context& ctx) {
    std::vector<assembler::SourceFile> sources;
    for (const auto& relative : ctx.files_in("scripts")) {
        sources.push_back({ctx.shown(relative), read_bytes(ctx, relative)});
    }
    if (sources.empty()) return;
    for (const auto& script : assembler::assemble(sources, script_symbols(ctx))) {
        // A script without a name is still stored in the game, but it gets no entry in
        // ctx.scripts.
        if (!script.name.empty()) {
            ctx.scripts.add(Where{ctx.shown("scripts"), 0}, script.name, script.id);
        }
        ctx.game.scripts.push_back({script.id, script.file});
    }
}

void read_texts(Context& ctx) {
    const auto file = ctx.optional_text_file("texts.txt");
    if (!file) return;
    if (!file->sections.empty()) file->at(file->sections[0].line).fail("texts.txt has no sections");
    for (const Line& line : file->preamble) {
        if (is_comment_or_blank(line.text)) continue;
        const Where where = file->at(line.number);
        // The first colon separates number and text, so a caption may contain more of them: "12:
        // Time: up" is entry 12 with the text "Time: up".
        const std::size_t colon = line.text.find(':');
        if (colon == std::string::npos) where.fail("expected \"number: text\"");
        const int index = parse_number(where, line.text.substr(0, colon), 0, 9999, "entry number");
        const std::string text = trim(line.text.substr(colon + 1));
        check_text(where, text, 255, "caption");
        if (!ctx.game.global_texts.emplace(index, text).second) {
            where.fail("entry " + std::to_string(index) + " is already given");
        }
    }
    try {
        // The encoded result is thrown away. The call is made so that captions which cannot be
        // encoded fail here, where the file name can be put in front of the message.
        encode_global_texts(ctx.game.global_texts);
    } catch (const BuildError& e) {
        throw BuildError(file->name + ": " + e.what());
    }
}

}  // namespace source

GameSource read_source_tree(const fs::path& dir) {
    if (!fs::is_directory(dir)) throw BuildError(dir.string() + ": no such source folder");
    Context ctx(dir);
    // Loaded first so that a folder without it is refused before any media is read, but
    // interpreted last, when the rest of the game is in place.
    const auto game_file = ctx.optional_text_file("game.txt");
    if (!game_file)
        throw error_at(ctx.shown("game.txt"), 0, "missing: a game's source starts with game.txt");
    source::read_master_palette(ctx);
    source::read_font(ctx);
    // Tags come before the tile sets, whose animations can be disabled by a condition.
    source::read_tags(ctx);
    source::read_songs(ctx);
    source::read_pictures_and_tilesets(ctx);
    source::read_palettes_and_sprites(ctx);

    // The text files are loaded and held here, since each is gone through twice: once to register
    // names and later to read the records.
    source::ContentFiles content;
    content.items = ctx.optional_text_file("items.txt");
    content.heroes = ctx.optional_text_file("heroes.txt");
    content.encounters = ctx.optional_text_file("encounters.txt");
    content.attacks = ctx.optional_text_file("attacks.txt");
    content.enemies = ctx.optional_text_file("enemies.txt");
    content.formations = ctx.optional_text_file("formations.txt");
    content.shops = ctx.optional_text_file("shops.txt");
    content.vehicles = ctx.optional_text_file("vehicles.txt");
    for (const auto& relative : ctx.files_in("boxes")) {
        if (source::lower(relative.extension().string()) != ".txt")
            source::unexpected_file(ctx, relative, ".txt");
        content.boxes.push_back(source::read_text_file(ctx.dir / relative, ctx.shown(relative)));
    }
    for (const auto& relative : ctx.files_in("maps")) {
        if (source::lower(relative.extension().string()) != ".txt")
            source::unexpected_file(ctx, relative, ".txt");
        content.maps.push_back(source::read_text_file(ctx.dir / relative, ctx.shown(relative)));
    }
    // From here to name_maps only names are registered. With that done, records of different kinds
    // can refer to each other whichever is read first.
    if (content.items) source::name_table_records(*content.items, "item", ctx.items);
    if (content.attacks) source::name_table_records(*content.attacks, "attack", ctx.attacks);
    if (content.enemies) source::name_table_records(*content.enemies, "enemy", ctx.enemies);
    if (content.formations) {
        source::name_table_records(*content.formations, "formation", ctx.formations);
    }
    if (!content.heroes) throw error_at(ctx.shown("heroes.txt"), 0, "missing: a game needs a hero");
    source::name_table_records(*content.heroes, "hero", ctx.heroes);
    if (content.encounters) {
        source::name_table_records(*content.encounters, "encounter", ctx.encounters);
    }
    if (content.vehicles) source::name_table_records(*content.vehicles, "vehicle", ctx.vehicles);
    source::name_boxes(ctx, content.boxes);
    source::name_maps(ctx, content.maps);
    // Placed between naming and reading: scripts need the names registered above, and records
    // below refer to scripts by name.
    source::read_scripts(ctx);

    if (content.attacks) source::read_attacks(ctx, *content.attacks);
    if (content.enemies) source::read_enemies(ctx, *content.enemies);
    if (content.formations) source::read_formations(ctx, *content.formations);
    if (content.items) source::read_items(ctx, *content.items);
    source::read_heroes(ctx, *content.heroes);
    // Shops must follow items and heroes, because a thing on sale copies its default name from the
    // finished record and not just from the name table.
    if (content.shops) source::read_shops(ctx, *content.shops);
    if (content.encounters) source::read_encounters(ctx, *content.encounters);
    if (content.vehicles) source::read_vehicles(ctx, *content.vehicles);
    source::read_texts(ctx);
    source::read_boxes(ctx, content.boxes);
    // The index m serves as the map number, so content.maps must keep the order that name_maps was
    // given.
    for (std::size_t m = 0; m < content.maps.size(); ++m) {
        source::read_map(ctx, content.maps[m], static_cast<int>(m));
    }
    // One-time NPCs given "yes" take the numbers no NPC asked for.
    int next = 1;
    // Runs after all maps are read, since a later map may ask for a number outright. If 1 and 3
    // were asked for, the NPCs waiting here get 2, 4, 5 and so on.
    for (const auto& [map, npc] : ctx.one_time_wanted) {
        while (ctx.one_time_numbers.contains(next)) ++next;
        // Tested after the skipping, so it also fails when the numbers asked for have used up the
        // range.
        if (next > 999) throw BuildError(ctx.shown("maps") + ": more than 999 one-time NPCs");
        ctx.game.maps[static_cast<std::size_t>(map)]
            .npc_definitions[static_cast<std::size_t>(npc)]
            .one_time = next++;
    }
    source::read_game_settings(ctx, *game_file);
    // ctx.game is a member and not a local variable, so without the move the return would copy the
    // whole game.
    return std::move(ctx.game);
}

}  // namespace vellum::builder
