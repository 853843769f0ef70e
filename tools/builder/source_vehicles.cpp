// vehicles.txt: what an NPC's vehicle does when the party boards, rides and leaves it.

#include <string>
#include <utility>

#include "builder/source_context.h"
#include "data/vehicle_format.h"

namespace vellum::builder::source {
namespace {

// A tile test on the two vehicle bits; "never" leaves the word 0, which every reader takes as
// its own default.
std::int32_t tile_test(const Where& where, const std::string& text) {
    // Names are compared whole, so "a" cannot match "a and b" and the order of the rows does not
    // matter.
    static const std::pair<const char*, int> kTests[] = {
        {"a", data::kTestA},           {"b", data::kTestB},         {"a and b", data::kTestAAndB},
        {"a or b", data::kTestAOrB},   {"not a", data::kTestNotA},  {"not b", data::kTestNotB},
        {"neither", data::kTestNeither}, {"always", data::kTestAlways}, {"default", 0}};
    // Case and outer blanks are ignored, but blanks inside must be single: "a  and b" is not
    // found.
    const std::string t = lower(trim(text));
    for (const auto& [name, code] : kTests) {
        if (t == name) return code;
    }
    where.fail("unknown tile test \"" + text +
               "\" (a, b, a and b, a or b, not a, not b, neither, always, default)");
}

// A button: nothing, menu, get off, or "script NAME".
std::int32_t button(const Context& ctx, const Setting& v) {
    // The fixed choices use 0 and below, which leaves the positive numbers for scripts.
    const std::string t = lower(trim(v.value));
    if (t == "nothing") return -2;
    if (t == "menu") return -1;
    if (t == "get off") return 0;
    // The prefix is matched in the lowered copy but the name is cut from the original, keeping its
    // case. Cutting at 7 relies on Settings having trimmed the value already.
    if (t.rfind("script ", 0) == 0) return ctx.script(v.where, trim(v.value.substr(7)));
    v.where.fail("expected nothing, menu, get off or \"script NAME\"");
}

// On boarding or leaving: nothing, "box NAME" or "script NAME".
std::int32_t action(const Context& ctx, const Setting& v) {
    // The sign tells the two kinds apart: a box is stored as its number and a script negated, so
    // box 7 is 7 and script 7 is -7. Zero is "nothing", which is why box 0 is refused below.
    const std::string t = lower(trim(v.value));
    if (t == "nothing") return 0;
    if (t.rfind("box ", 0) == 0) {
        const std::int32_t box = ctx.box(v.where, trim(trim(v.value).substr(4)));
        if (box < 1) v.where.fail("text box 0 cannot be a vehicle's box");
        return box;
    }
    if (t.rfind("script ", 0) == 0) return -ctx.script(v.where, trim(trim(v.value).substr(7)));
    v.where.fail("expected nothing, \"box NAME\" or \"script NAME\"");
}

}  // namespace

// Appends one vehicle per section in file order. Settings that are absent leave the defaults of
// Vehicle in place.
void read_vehicles(Context& ctx, const TextFile& file) {
    for (const Section& section : file.sections) {
        Settings s(file, section.body);
        Vehicle v;
        if (auto x = s.take("speed")) {
            v.speed = parse_number(x->where, x->value, 0, 20, "speed");
            // Accepts the divisors of 20, plus 3 as an exception. Speed 6 leaves a remainder of 2
            // and is refused. Zero passes, and testing it first avoids a division by zero.
            if (v.speed != 0 && v.speed != 3 && 20 % v.speed != 0) {
                x->where.fail("a speed is 1, 2, 4, 5, 10 or 20 (3 means 10)");
            }
        }
        const std::pair<const char*, int> bits[] = {{"through walls", data::kVehPassWalls},
                                                     {"step-on npcs", data::kVehStepOnNpcs},
                                                     {"doors", data::kVehDoors}};
        // "yes" sets the flag; "no" is the same as leaving the line out.
        for (const auto& [key, bit] : bits) {
            if (auto x = s.take(key); x && parse_yes_no(x->where, x->value)) v.flags |= bit;
        }
        // Sets at most one of the two flags; "none" is valid and sets neither.
        if (auto x = s.take("show")) {
            const std::string t = lower(trim(x->value));
            if (t == "leader") {
                v.flags |= data::kVehShowLeader;
            } else if (t == "party") {
                v.flags |= data::kVehShowParty;
            } else if (t != "none") {
                x->where.fail("expected none, leader or party");
            }
        }
        if (auto x = s.take("get off")) {
            const std::string t = lower(trim(x->value));
            if (t == "ahead") {
                v.flags |= data::kVehDismountAhead;
            } else if (t == "onto ahead") {
                // "onto ahead" is "ahead" with a second flag added, so both are set together.
                v.flags |= data::kVehDismountAhead | data::kVehWalkOntoAhead;
            } else if (t != "here") {
                x->where.fail("expected here, ahead or onto ahead");
            }
        }
        // The flag records the absence of a shadow, so here it is "no" that sets it.
        if (auto x = s.take("shadow"); x && !parse_yes_no(x->where, x->value)) {
            v.flags |= data::kVehNoShadow;
        }
        // "none" stores -1, "map" keeps the default, and anything else is an encounter name stored
        // as its number + 1, so encounter 0 becomes 1. The two words are tested first, so an
        // encounter with either name cannot be chosen here.
        if (auto x = s.take("battles")) {
            const std::string t = lower(trim(x->value));
            if (t == "none") {
                v.battles = -1;
            } else if (t != "map") {
                v.battles = ctx.encounters.get(x->where, trim(x->value)) + 1;
            }
        }
        // Both keys take the same choices through button, while "on board" and "on leaving" go
        // through action, where the numbers mean different things. The two helpers are not
        // interchangeable: 0 is "get off" in one and "nothing" in the other.
        if (auto x = s.take("use")) v.use_action = button(ctx, *x);
        if (auto x = s.take("menu")) v.menu_action = button(ctx, *x);
        if (auto x = s.take("riding tag")) v.riding_tag = ctx.tag(x->where, x->value);
        if (auto x = s.take("on board")) v.mount_action = action(ctx, *x);
        if (auto x = s.take("on leaving")) v.dismount_action = action(ctx, *x);
        // These four share one set of tile tests; "default" stores 0.
        if (auto x = s.take("walls ignored on")) v.override_walls = tile_test(x->where, x->value);
        if (auto x = s.take("blocked by")) v.blocked_by = tile_test(x->where, x->value);
        if (auto x = s.take("board from")) v.mount_from = tile_test(x->where, x->value);
        if (auto x = s.take("get off onto")) v.dismount_to = tile_test(x->where, x->value);
        if (auto x = s.take("elevation")) {
            v.elevation = parse_number(x->where, x->value, 0, 100, "elevation");
        }
        // Must follow the last take, or a valid key would be refused as unknown.
        s.finish();
        ctx.game.vehicles.push_back(v);
    }
}

}  // namespace vellum::builder::source
