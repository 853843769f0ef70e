// The names scripts may use for numbers: everything the source tree names, as "kind.name"
// (with the map for what belongs to one), valued as the script commands take it. Where the
// game stores a number + 1 (a map's music, an NPC's item), the symbol is still the number the
// commands take.

#include "builder/source_context.h"

namespace vellum::builder::source {

assembler::Symbols script_symbols(const Context& ctx) {
    assembler::Symbols symbols;
    const auto add = [&](const std::string& prefix, const NameTable& table) {
        for (const auto& [name, number] : table.numbers()) {
            symbols.emplace(prefix + "." + name, number);
        }
    };
    add("tag", ctx.tags);
    add("song", ctx.songs);
    add("picture", ctx.pictures);
    add("tileset", ctx.tilesets);
    add("palette", ctx.palettes);
    for (int k = 0; k < kSpriteKinds; ++k) {
        add(std::string("sprite.") + sprite_folder(static_cast<SpriteKind>(k)),
            ctx.sprites[static_cast<std::size_t>(k)]);
    }
    add("item", ctx.items);
    add("hero", ctx.heroes);
    add("attack", ctx.attacks);
    add("box", ctx.boxes);
    add("map", ctx.maps);
    for (const auto& [map, number] : ctx.maps.numbers()) {
        add("npc." + map, ctx.npcs.at(number));
        add("door." + map, ctx.doors.at(number));
    }
    return symbols;
}

}  // namespace vellum::builder::source
