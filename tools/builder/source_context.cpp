/*
 * Turns the names and short phrases of a game's text source into the numbers stored in the game.
 * The reader parts add names to the tables of one shared Context, and later parts resolve text
 * against them, so a name must be added before the first lookup that uses it. The lookups change
 * nothing and end in a failure at the caller's Where when the text fits no name or number. Tag
 * conditions and tag changes share one signed form: the tag's number, or its negative for the
 * opposite.
 */
#include "builder/source_context.h"

#include <algorithm>

namespace vellum::builder::source {

namespace fs = std::filesystem;

// Both maps gain the same key together, so looking in defined_ alone is enough. Only names must be
// unique: two names may share a number. The stored Where lets a second definition point back to
// the first, and a line of 0 is left out of that message.
void NameTable::add(const Where& where, const std::string& name, int number) {
    if (const auto it = defined_.find(name); it != defined_.end()) {
        where.fail("there is already a " + what_ + " named \"" + name + "\" (" + it->second.file +
                   (it->second.line > 0 ? ":" + std::to_string(it->second.line) : "") + ")");
    }
    numbers_.emplace(name, number);
    defined_.emplace(name, where);
}

std::optional<int> NameTable::find(std::string_view name) const {
    const auto it = numbers_.find(name);
    if (it == numbers_.end()) return std::nullopt;
    return it->second;
}

// Relies on fail not coming back, as there is no value to return for an unknown name.
int NameTable::get(const Where& where, std::string_view name) const {
    if (auto n = find(name)) return *n;
    where.fail("unknown " + what_ + " \"" + std::string(name) + "\"");
}

const char* sprite_folder(SpriteKind kind) {
    // The enum value is the index, so the order here must follow SpriteKind.
    static const char* const kFolders[kSpriteKinds] = {"hero-battle", "small-enemy", "medium-enemy",
                                                       "large-enemy", "walkabout",   "weapon",
                                                       "attack"};
    return kFolders[static_cast<int>(kind)];
}

Context::Context(fs::path source_dir) : dir(std::move(source_dir)) {
    for (int k = 0; k < kSpriteKinds; ++k) {
        sprites[static_cast<std::size_t>(k)] =
            NameTable(std::string(sprite_folder(static_cast<SpriteKind>(k))) + " sprite");
    }
    // The tree says everything itself: nothing of the default game stays but the palette
    // and the font.
    game.palettes.clear();
    // read_map and read_game_settings test the tile sets and maps for being empty, so a leftover
    // default would let a tree without its own pass.
    game.pictures.clear();
    game.tilesets.clear();
    for (auto& sets : game.sprites) sets.clear();
    game.maps.clear();
    game.heroes.clear();
}

std::string Context::shown(const fs::path& relative) const {
    return (dir / relative).generic_string();
}

std::vector<fs::path> Context::files_in(const fs::path& relative) const {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(dir / relative, ec)) return files;
    // A failed open or step ends the loop with ec still set, which the check after it reports. An
    // entry whose type cannot be read is only skipped, because the next increment overwrites ec.
    for (fs::directory_iterator it(dir / relative, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(".") || name.ends_with("~")) continue;
        if (!it->is_regular_file(ec)) continue;
        files.push_back(relative / name);
    }
    if (ec) throw error_at(shown(relative), 0, "cannot read the folder");
    // Directory order is unspecified; sorting keeps the result the same on every system.
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<TextFile> Context::optional_text_file(const fs::path& relative) const {
    if (!fs::exists(dir / relative)) return std::nullopt;
    return read_text_file(dir / relative, shown(relative));
}

std::int32_t Context::tag(const Where& where, std::string_view text) const {
    const std::string t = trim(text);
    // A leading '-' counts as a number too, so "-5" falls to the range check instead of being
    // looked up as a name.
    if (!t.empty() && (t[0] == '-' || (t[0] >= '0' && t[0] <= '9'))) {
        return parse_number(where, t, 2, 2047, "tag number");
    }
    if (auto n = tags.find(t)) return *n;
    where.fail("unknown tag \"" + t + "\" (name it in tags.txt, or give its number)");
}

std::int32_t Context::condition(const Where& where, std::string_view text) const {
    const std::string t = trim(text);
    // In the signed form -1 reads as "not tag 1" and 1 as "tag 1". That is why tag() takes numbers
    // from 2 up, and 0 stays free for an absent condition.
    if (t == "always") return -1;
    if (t == "never") return 1;
    if (t.starts_with("not ")) return -tag(where, t.substr(4));
    if (t.empty()) where.fail("a condition is missing");
    return tag(where, t);
}

std::pair<std::int32_t, std::int32_t> Context::conditions(const Where& where,
                                                          std::string_view text) const {
    const std::string t = trim(text);
    // For "not 5 and 12" the split is at 5, the second part starts at 10, and the result is {-5,
    // 12}. A single condition such as "7" gives {7, 0}.
    const std::size_t at = t.find(" and ");
    if (at == std::string::npos) return {condition(where, t), 0};
    const std::string second = t.substr(at + 5);
    if (second.find(" and ") != std::string::npos) where.fail("at most two conditions");
    return {condition(where, t.substr(0, at)), condition(where, second)};
}

std::int32_t Context::if_condition(const Where& where, std::string_view text) const {
    return trim(text).empty() ? -1 : condition(where, text);
}

std::int32_t Context::change(const Where& where, std::string_view text) const {
    const std::string t = trim(text);
    if (t.starts_with("set ")) return tag(where, t.substr(4));
    if (t.starts_with("clear ")) return -tag(where, t.substr(6));
    where.fail("expected \"set TAG\" or \"clear TAG\", found \"" + t + "\"");
}

int Context::sprite(const Where& where, SpriteKind kind, std::string_view name) const {
    return sprites[static_cast<std::size_t>(kind)].get(where, trim(name));
}

int Context::sprite_palette(SpriteKind kind, int set) const {
    // Indexed by set number, so the list needs one entry per set in number order; at() throws for
    // a set without one.
    return sprite_palettes[static_cast<std::size_t>(kind)].at(static_cast<std::size_t>(set));
}

int Context::palette(const Where& where, std::string_view text) const {
    const std::string t = trim(text);
    if (!t.empty() && t[0] >= '0' && t[0] <= '9') {
        // The limit is the count of palettes loaded so far: with three, 0 to 2 are accepted.
        return parse_number(where, t, 0, static_cast<std::int64_t>(game.palettes.size()) - 1,
                            "palette number");
    }
    return palettes.get(where, t);
}

namespace {

bool is_number(std::string_view text) {
    // Looks at the first character only. A name starting with a digit or '-' would therefore be
    // parsed as a number and not found in its table.
    return !text.empty() && (text[0] == '-' || (text[0] >= '0' && text[0] <= '9'));
}

}  // namespace

std::int32_t Context::script(const Where& where, std::string_view text) const {
    const std::string t = trim(text);
    if (is_number(t)) return parse_number(where, t, 1, 32767, "script number");
    return scripts.get(where, t);
}

std::int32_t Context::box(const Where& where, std::string_view text) const {
    const std::string t = trim(text);
    if (is_number(t)) return parse_number(where, t, 0, 32767, "text box number");
    return boxes.get(where, t);
}

std::int32_t Context::item(const Where& where, std::string_view text) const {
    const std::string t = trim(text);
    // Stops one short of 32767 because read_npc stores the item as its number + 1.
    if (is_number(t)) return parse_number(where, t, 0, 32766, "item number");
    return items.get(where, t);
}

std::int32_t Context::attack(const Where& where, std::string_view text) const {
    const std::string t = trim(text);
    if (is_number(t)) return parse_number(where, t, 0, 32766, "attack number");
    return attacks.get(where, t);
}

}  // namespace vellum::builder::source
