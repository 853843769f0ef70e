// boxes/*.txt: text boxes, their text first and their settings after a "---" line.

#include "builder/source_context.h"

namespace vellum::builder::source {
namespace {

// The lines keep their numbers from the file, so errors in either part still point at the right
// place.
struct BoxParts {
    std::vector<Line> text;
    std::vector<Line> settings;
};

// Used by both passes, name_boxes and read_box, so they agree on where the settings start.
BoxParts split_box(const Section& section) {
    BoxParts parts;
    bool in_settings = false;
    for (const Line& line : section.body) {
        // Only the first "---" separates. A later one lands among the settings, and text that
        // needs such a line cannot have it.
        if (!in_settings && line.text == "---") {
            in_settings = true;
            continue;
        }
        (in_settings ? parts.settings : parts.text).push_back(line);
    }
    while (!parts.text.empty() && trim(parts.text.back().text).empty()) parts.text.pop_back();
    return parts;
}

// "BOX" or "script NAME": a box number, or a script as a negative number.
std::int32_t box_or_script(const Context& ctx, const Where& where, std::string_view text) {
    // The sign tells the two apart: box 7 is stored as 7 and script 7 as -7. "script" counts as a
    // keyword only when a second word follows; alone it is looked up as a box's name.
    const auto parts = words(text);
    if (parts.size() == 2 && parts[0] == "script") return -ctx.script(where, parts[1]);
    if (parts.size() != 1)
        where.fail("expected a text box or \"script NAME\", found \"" + std::string(text) + "\"");
    return ctx.box(where, parts[0]);
}

// The shift by one gives hero 0 a sign as well: adding it is 1 and removing it -1, and 0 is left
// to mean no change.
std::int32_t hero_plus_one(const Context& ctx, const Where& where, std::string_view text) {
    return ctx.heroes.get(where, trim(text)) + 1;
}

// Fills a record that starts with its defaults. Boxes refer to each other by name, so name_boxes
// must have numbered all of them before this runs.
void read_box(Context& ctx, const TextFile& file, const Section& section, TextBox& box) {
    const BoxParts parts = split_box(section);
    // Blank lines at the end are already gone and do not count towards the 8; blank lines at the
    // start or in the middle do.
    if (parts.text.size() > 8) file.at(parts.text[8].number).fail("a text box has at most 8 lines");
    for (std::size_t k = 0; k < parts.text.size(); ++k) {
        check_text(file.at(parts.text[k].number), parts.text[k].text, 38, "line");
        box.lines[k] = parts.text[k].text;
    }
    Settings s(file, parts.settings);
    s.take("number");  // used when the boxes were numbered
    const auto choices = s.take_all("choice");
    // With one choice the error points at it, with more than two at the third, the first that does
    // not fit.
    if (choices.size() == 1 || choices.size() > 2) {
        (choices.size() == 1 ? choices[0] : choices[2])
            .where.fail("a text box has two choices or none");
    }
    for (std::size_t c = 0; c < choices.size(); ++c) {
        // "Yes | set met" shows the part before the bar and hands the part after it to ctx.change.
        // Without a bar the choice changes no tag.
        const auto halves = split(choices[c].value, '|');
        if (halves.empty() || halves.size() > 2) {
            choices[c].where.fail("expected \"TEXT\" or \"TEXT | set TAG\" (or clear TAG)");
        }
        check_text(choices[c].where, halves[0], 15, "choice");
        box.choices[c] = halves[0];
        if (halves.size() == 2) box.choice_tags[c] = ctx.change(choices[c].where, halves[1]);
        box.has_choices = true;
    }
    if (auto v = s.take("instead")) {
        const auto [what, cond] = split_if(v->value);
        box.instead_box = box_or_script(ctx, v->where, what);
        box.instead_tag = ctx.if_condition(v->where, cond);
    }
    if (auto v = s.take("tags")) {
        const auto [what, cond] = split_if(v->value);
        // One condition covers both changes: "set a, clear b if c" fills settag_1 and settag_2,
        // and settag_tag decides for the pair.
        const auto changes = split(what, ',');
        if (changes.empty() || changes.size() > 2) v->where.fail("one or two tag changes");
        box.settag_1 = ctx.change(v->where, changes[0]);
        if (changes.size() == 2) box.settag_2 = ctx.change(v->where, changes[1]);
        box.settag_tag = ctx.if_condition(v->where, cond);
    }
    if (auto v = s.take("battle")) {
        const auto [what, cond] = split_if(v->value);
        box.battle_formation = ctx.formation(v->where, what);
        box.battle_tag = ctx.if_condition(v->where, cond);
    }
    const auto shop = s.take("shop");
    const auto inn = s.take("inn");
    // Both settings write box.shop and box.shop_tag, so the second would silently replace the
    // first.
    if (shop && inn) inn->where.fail("a text box opens a shop or an inn, not both");
    if (shop) {
        const auto [what, cond] = split_if(shop->value);
        // Shops are positive, from number plus one: shop 0 is stored as 1. The limit of 32766
        // keeps the result within 32767.
        box.shop = parse_number(shop->where, what, 0, 32766, "shop number") + 1;
        box.shop_tag = ctx.if_condition(shop->where, cond);
    }
    if (inn) {
        const auto [what, cond] = split_if(inn->value);
        // Inns use the other half of the range: a price of 50 is stored as -50 and "free" as 0. A
        // price written as 0 is refused; it has to be spelt "free".
        box.shop = what == "free" ? 0 : -parse_number(inn->where, what, 1, 32768, "inn price");
        box.shop_tag = ctx.if_condition(inn->where, cond);
    }
    // The three party changes share one condition in the record.
    std::optional<Setting> hero_condition_from;
    // Opposite actions share a field and differ in sign: with hero 2, "add hero" stores 3 and
    // "remove hero" -3.
    auto hero_action = [&](const char* key, std::int32_t sign, std::int32_t& field) {
        const auto v = s.take(key);
        if (!v) return;
        // A field that is not 0 was set by the opposite action, since hero_plus_one never gives 0
        // for a valid hero.
        if (field != 0)
            v->where.fail(
                "a text box changes the party with one of add hero and remove hero, one of swap in "
                "and swap out, and one of unlock hero and lock hero");
        const auto [who, cond] = split_if(v->value);
        field = sign * hero_plus_one(ctx, v->where, who);
        const std::int32_t condition = ctx.if_condition(v->where, cond);
        // The first action has nothing to agree with and just sets the condition; each later one
        // must resolve to the same value, or it would change when the earlier ones apply.
        if (hero_condition_from && condition != box.hero_tag) {
            v->where.fail("the party changes of one text box share one condition (see line " +
                          std::to_string(hero_condition_from->where.line) + ")");
        }
        box.hero_tag = condition;
        hero_condition_from = v;
    };
    hero_action("add hero", 1, box.hero_add);
    hero_action("remove hero", -1, box.hero_add);
    hero_action("swap in", 1, box.hero_swap);
    hero_action("swap out", -1, box.hero_swap);
    hero_action("unlock hero", 1, box.hero_lock);
    hero_action("lock hero", -1, box.hero_lock);
    // Takes the same forms as "instead", so the sign again separates a box from a script.
    if (auto v = s.take("next")) {
        const auto [what, cond] = split_if(v->value);
        box.next_box = box_or_script(ctx, v->where, what);
        box.next_tag = ctx.if_condition(v->where, cond);
    }
    if (auto v = s.take("money")) {
        const auto [what, cond] = split_if(v->value);
        box.money = parse_number(v->where, what, -32768, 32767, "amount");
        box.money_tag = ctx.if_condition(v->where, cond);
    }
    if (auto v = s.take("door")) {
        const auto [what, cond] = split_if(v->value);
        const std::size_t colon = what.find(':');
        // Without a colon there is no map to look a name up in, so only a number will do.
        if (colon == std::string::npos) {
            box.door = parse_number(v->where, what, 0, 99, "door number");
        } else {
            // The map serves only to find the door's name; the record keeps just the door number.
            // "cave:exit" becomes the number of the door "exit" in that map, and "cave:7" becomes
            // 7 once the map's name has been looked up.
            const int map = ctx.maps.get(v->where, trim(what.substr(0, colon)));
            const std::string door = trim(what.substr(colon + 1));
            // A first digit decides for a number, so a door whose name starts with a digit cannot
            // be reached by name.
            box.door = !door.empty() && door[0] >= '0' && door[0] <= '9'
                           ? parse_number(v->where, door, 0, 99, "door number")
                           : ctx.doors.at(map).get(v->where, door);
        }
        box.door_tag = ctx.if_condition(v->where, cond);
    }
    if (auto v = s.take("item")) {
        const auto [what, cond] = split_if(v->value);
        const auto w = words(what);
        if (w.size() != 2 || (w[0] != "give" && w[0] != "take")) {
            v->where.fail("expected \"give ITEM\" or \"take ITEM\"");
        }
        // The sign means give or take, and the shift by one makes it work for item 0: giving it is
        // 1, taking it is -1.
        box.item = (w[0] == "give" ? 1 : -1) * (ctx.item(v->where, w[1]) + 1);
        box.item_tag = ctx.if_condition(v->where, cond);
    }
    if (auto v = s.take("box")) {
        const std::string kind = trim(v->value);
        // "see-through" is the default and sets nothing; it is accepted so that it can be written
        // out.
        if (kind == "solid") {
            box.solid = true;
        } else if (kind == "none") {
            box.no_box = true;
        } else if (kind != "see-through") {
            v->where.fail("a box is see-through, solid or none, not \"" + kind + "\"");
        }
    }
    if (auto v = s.take("position"))
        box.vertical_position = parse_number(v->where, v->value, -50, 50, "position");
    if (auto v = s.take("shrink")) box.shrink = parse_number(v->where, v->value, 0, 21, "shrink");
    if (auto v = s.take("text colour"))
        box.text_colour = parse_number(v->where, v->value, 0, 255, "text colour");
    if (auto v = s.take("box style"))
        box.box_style = parse_number(v->where, v->value, 0, 14, "box style");
    // Backdrop and music are stored plus one here, whereas a formation keeps its backdrop number
    // unshifted.
    if (auto v = s.take("backdrop")) box.backdrop = ctx.pictures.get(v->where, trim(v->value)) + 1;
    if (auto v = s.take("music")) box.music = ctx.songs.get(v->where, trim(v->value)) + 1;
    if (auto v = s.take("restore music")) box.restore_music = parse_yes_no(v->where, v->value);
    s.finish();
}

}  // namespace

// The first of two passes. It gives every box its number before any is read, so a box can name one
// that comes later or sits in another file.
void name_boxes(Context& ctx, std::vector<TextFile>& files) {
    struct Named {
        Where where;
        std::string name;
        std::optional<int> number;
    };
    std::vector<Named> boxes;
    std::set<int> taken;
    for (const TextFile& file : files) {
        // Nothing is taken from the lines before the first section, so a setting there counts as
        // left over.
        Settings(file, file.preamble).finish();
        for (const Section& section : file.sections) {
            const Where where = file.at(section.line);
            if (section.kind != "box")
                where.fail("expected [box NAME], found [" + section.kind + "]");
            check_name(where, section.name, "text box");
            // Only "number" is read in this pass. There is no finish here because the other
            // settings are still untaken; read_box checks them.
            Settings s(file, split_box(section).settings);
            Named named{where, section.name, std::nullopt};
            if (auto v = s.take("number")) {
                named.number = parse_number(v->where, v->value, 0, 32767, "text box number");
                // The set holds the numbers asked for across all files, so a duplicate is caught
                // even between two files.
                if (!taken.insert(*named.number).second) {
                    v->where.fail("another text box already has the number " + v->value);
                }
            }
            boxes.push_back(std::move(named));
        }
    }
    // Box 0 stays empty unless asked for: an NPC's box 0 means "no box".
    int next = 1;
    // Runs after all requested numbers are known, so an automatic one cannot take a number that a
    // later box asks for. With boxes a, b (number 1) and c, a skips 1 and gets 2, b keeps 1 and c
    // gets 3. Automatic numbers follow the order of files and sections, so a new box without a
    // number can shift those after it.
    for (Named& named : boxes) {
        if (!named.number) {
            while (taken.contains(next)) ++next;
            named.number = next;
            taken.insert(next);
        }
        ctx.boxes.add(named.where, named.name, *named.number);
    }
}

// The second pass, which needs the same files that name_boxes was given.
void read_boxes(Context& ctx, const std::vector<TextFile>& files) {
    // Starting at -1 makes the list empty when there are no boxes.
    int highest = -1;
    for (const auto& [name, number] : ctx.boxes.numbers()) highest = std::max(highest, number);
    // Sized once, before any box is read, so the references handed to read_box stay valid. Numbers
    // nobody uses become empty boxes: with 1, 2 and 5 taken the list has six entries, and 0, 3 and
    // 4 are blank.
    ctx.game.text_boxes.assign(static_cast<std::size_t>(highest + 1), TextBox{});
    for (const TextFile& file : files) {
        for (const Section& section : file.sections) {
            // Used without a check because name_boxes has added every section's name.
            const int number = *ctx.boxes.find(section.name);
            read_box(ctx, file, section, ctx.game.text_boxes[static_cast<std::size_t>(number)]);
        }
    }
}

}  // namespace vellum::builder::source
