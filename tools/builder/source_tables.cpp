// items.txt, heroes.txt and encounters.txt.

#include "builder/source_context.h"

namespace vellum::builder::source {

// A record's number is its position in the file, counted from 0. The readers below append one
// record per section in the same order, so they must not skip or reorder sections, or a name would
// point at another record's number.
void name_table_records(const TextFile& file, std::string_view kind, NameTable& table) {
    // The constructor drops comments and blank lines, so any setting left here is refused by
    // finish, and a line without a colon is refused earlier still.
    Settings(file, file.preamble).finish();  // only comments before the first record
    int number = 0;
    for (const Section& section : file.sections) {
        const Where where = file.at(section.line);
        // The readers below don't look at the kind again, so a "[hero x]" in the items file has to
        // stop here or it would be numbered and read as an item.
        if (section.kind != kind) {
            where.fail("expected [" + std::string(kind) + " NAME], found [" + section.kind + "]");
        }
        // A header without a name arrives here with an empty one, which check_name refuses.
        check_name(where, section.name, table.what());
        table.add(where, section.name, number++);
    }
}

namespace {

// Packs three groups of eight elements into 16-bit words: bit 8 * group + element. "strong to: 3"
// is bit 11 of word 0, and "absorbs: 2" is bit 18, which is bit 2 of word 1. The bits passed in
// are only added to, so whatever the record already holds stays set.
std::array<std::int32_t, 3> element_bits(Settings& s, std::array<std::int32_t, 3> bits) {
    const char* keys[3] = {"weak to", "strong to", "absorbs"};
    for (int group = 0; group < 3; ++group) {
        const auto v = s.take(keys[group]);
        if (!v) continue;
        for (const auto& element : words(v->value)) {
            const int bit = 8 * group + parse_number(v->where, element, 0, 7, "element");
            bits[static_cast<std::size_t>(bit / 16)] |= 1 << (bit % 16);
        }
    }
    return bits;
}

// The position here is the index into an item's bonuses and a hero's stats, so the order must not
// change. The names are also setting keys, which Settings keeps in lower case with single blanks.
constexpr const char* kStatNames[12] = {"hp",    "mp",   "attack", "accuracy", "defense", "dodge",
                                        "magic", "will", "speed",  "stat 9",   "focus",   "hits"};

}  // namespace

void read_items(Context& ctx, const TextFile& file) {
    for (const Section& section : file.sections) {
        Settings s(file, section.body);
        Item item;
        // The section name stands in when there is no "name" setting, so it then has to meet the
        // 8-character limit too.
        item.name = section.name;
        if (auto v = s.take("name")) item.name = v->value;
        check_text(file.at(section.line), item.name, 8, "item name");
        if (auto v = s.take("description")) {
            check_text(v->where, v->value, 38, "description");
            item.description = v->value;
        }
        if (auto v = s.take("use")) {
            const auto parts = words(v->value);
            // One number holds both kinds of use: a box is stored negated and an attack as its
            // number + 1. Box 5 gives -5 and attack 5 gives 6. Box 0 has no negative form, hence
            // the refusal.
            if (parts.size() == 2 && parts[0] == "box") {
                const int box = ctx.box(v->where, parts[1]);
                if (box == 0) v->where.fail("text box 0 cannot be an item's box (0 means none)");
                item.use = -box;
            } else if (parts.size() == 2 && parts[0] == "attack") {
                item.use = ctx.attack(v->where, parts[1]) + 1;
            } else {
                v->where.fail("expected \"box NAME\" or \"attack NAME\", found \"" + v->value +
                              "\"");
            }
        }
        if (auto v = s.take("battle")) item.battle = ctx.attack(v->where, v->value) + 1;
        if (auto v = s.take("teaches")) {
            item.teaches = ctx.attack(v->where, v->value) + 1;
        }
        // Both keys are taken before either is judged. Only two "yes" answers conflict; "consumed:
        // yes" with "permanent: no" is accepted and stores 1.
        const auto consumed = s.take("consumed");
        const auto permanent = s.take("permanent");
        if (consumed && parse_yes_no(consumed->where, consumed->value)) item.consumption = 1;
        if (permanent && parse_yes_no(permanent->where, permanent->value)) {
            if (item.consumption == 1)
                permanent->where.fail("an item is consumed or permanent, not both");
            item.consumption = 2;
        }
        const char* tag_keys[4] = {"tag have", "tag in inventory", "tag equipped",
                                   "tag equipped active"};
        for (std::size_t t = 0; t < 4; ++t) {
            if (auto v = s.take(tag_keys[t])) item.tags[t] = ctx.tag(v->where, v->value);
        }
        // "weapon" is stored as 1 and the numbered places 1 to 4 as 2 to 5. The word is compared
        // as typed, so "Weapon" goes on to parse_number and fails there.
        if (auto v = s.take("equip")) {
            item.equip_place = trim(v->value) == "weapon"
                                   ? 1
                                   : parse_number(v->where, v->value, 1, 4, "equipment place") + 1;
        }
        for (std::size_t stat = 0; stat < 12; ++stat) {
            if (auto v = s.take("bonus " + std::string(kStatNames[stat]))) {
                item.bonuses[stat] = parse_number(v->where, v->value, -32768, 32767, "bonus");
            }
        }
        // One bit per hero, 16 to a word: hero 20 sets bit 4 of word 1. "all" sets every bit, so
        // names before or after it change nothing.
        if (auto v = s.take("equippable by")) {
            for (const auto& name : words(v->value)) {
                if (name == "all") {
                    item.equippable_by.fill(-1);
                    continue;
                }
                const int hero = ctx.heroes.get(v->where, name);
                if (hero >= 64) v->where.fail("only heroes 0 to 63 can be named here");
                item.equippable_by[static_cast<std::size_t>(hero / 16)] |= 1 << (hero % 16);
            }
        }
        item.element_bits = element_bits(s, item.element_bits);
        // Accepts word numbers 0 to 99. This has to come before finish, which would refuse the
        // "word N" lines as unknown.
        item.words = s.take_word_overrides(100);
        s.finish();
        ctx.game.items.push_back(std::move(item));
    }
}

// Builds one hero per section, resolving names through the context, so the tables it looks in must
// be filled beforehand.
void read_heroes(Context& ctx, const TextFile& file) {
    if (file.sections.empty())
        file.at(0).fail("a game needs a hero: the first one joins at a new game");
    for (const Section& section : file.sections) {
        Settings s(file, section.body);
        HeroDefinition hero;
        hero.name = section.name;
        if (auto v = s.take("name")) hero.name = v->value;
        check_text(file.at(section.line), hero.name, 16, "hero name");
        // The picture brings its own palette, and an explicit "walkabout palette" below replaces
        // it. Swapping the two steps would lose the explicit choice. The battle picture and
        // palette follow the same rule.
        if (auto v = s.take("walkabout")) {
            hero.walk_picture = ctx.sprite(v->where, SpriteKind::walkabout, v->value);
            hero.walk_palette = ctx.sprite_palette(SpriteKind::walkabout, hero.walk_picture);
        }
        if (auto v = s.take("walkabout palette"))
            hero.walk_palette = ctx.palette(v->where, v->value);
        if (auto v = s.take("battle")) {
            hero.battle_picture = ctx.sprite(v->where, SpriteKind::hero_battle, v->value);
            hero.battle_palette = ctx.sprite_palette(SpriteKind::hero_battle, hero.battle_picture);
        }
        if (auto v = s.take("battle palette"))
            hero.battle_palette = ctx.palette(v->where, v->value);
        // "average" is stored as -1, which no typed level can produce because the range starts at
        // 0.
        if (auto v = s.take("level")) {
            hero.starting_level =
                trim(v->value) == "average" ? -1 : parse_number(v->where, v->value, 0, 99, "level");
        }
        if (auto v = s.take("weapon")) hero.default_weapon = ctx.item(v->where, v->value);
        for (std::size_t stat = 0; stat < 12; ++stat) {
            // Each stat is reset first, so one missing from the file does not keep what a new
            // HeroDefinition holds for it.
            hero.stats[stat] = {};
            const auto v = s.take(kStatNames[stat]);
            if (!v) continue;
            const auto values = words(v->value);
            if (values.empty() || values.size() > 2) {
                v->where.fail(
                    "a stat is its value at level 0 and at level 99 (or one value for both)");
            }
            // The front and back of the list are the same word when only one is given: "hp: 10
            // 200" stores 10 and 200, while "hp: 10" stores 10 for both levels.
            hero.stats[stat].level_0 = parse_number(v->where, values[0], -32768, 32767, "stat");
            hero.stats[stat].level_99 =
                parse_number(v->where, values.back(), -32768, 32767, "stat");
        }
        // Lists are numbered 1 to 4 in the file and 0 to 3 in the array.
        for (std::size_t l = 0; l < 4; ++l) {
            SpellList& list = hero.spell_lists[l];
            const std::string n = std::to_string(l + 1);
            if (auto v = s.take("spell list " + n)) {
                // The parts come back trimmed, so "Fire,mp" and "Fire , mp" read alike. An empty
                // value gives no parts and is refused; ", mp" gives two, and the empty name is
                // caught below.
                const auto parts = split(v->value, ',');
                if (parts.size() != 2)
                    v->where.fail("expected \"NAME, KIND\" (kind mp, level mp or random)");
                check_text(v->where, parts[0], 10, "spell list name");
                if (parts[0].empty()) v->where.fail("a spell list needs a name");
                list.name = parts[0];
                if (parts[1] == "mp") {
                    list.kind = 0;
                } else if (parts[1] == "level mp") {
                    list.kind = 1;
                } else if (parts[1] == "random") {
                    list.kind = 2;
                } else {
                    v->where.fail("a spell list's kind is mp, level mp or random, not \"" +
                                  parts[1] + "\"");
                }
            }
            // The "spell N" lines fill the slots in file order. Index 24 is the twenty-fifth line,
            // the first that does not fit, so the error points at it.
            const auto spells = s.take_all("spell " + n);
            if (spells.size() > 24) spells[24].where.fail("a spell list holds 24 spells");
            for (std::size_t e = 0; e < spells.size(); ++e) {
                const Setting& v = spells[e];
                const auto parts = words(v.value);
                if (parts.size() != 1 &&
                    !(parts.size() == 4 && parts[1] == "at" && parts[2] == "level")) {
                    v.where.fail("expected \"ATTACK\" or \"ATTACK at level N\"");
                }
                list.spells[e].attack = ctx.attack(v.where, parts[0]) + 1;
                // Learned once the hero's level reaches the stored level - 1.
                if (parts.size() == 4) {
                    // "at level 5" stores 6, which by the rule above means learned on reaching
                    // level 5.
                    list.spells[e].level = parse_number(v.where, parts[3], 0, 99, "level") + 1;
                }
            }
        }
        const char* tag_keys[4] = {"tag joined", "tag alive", "tag leader", "tag active"};
        for (std::size_t t = 0; t < 4; ++t) {
            if (auto v = s.take(tag_keys[t])) hero.tags[t] = ctx.tag(v->where, v->value);
        }
        hero.bits = element_bits(s, hero.bits);
        // Bits 24 and 25 come right after the 24 element bits, so in word 1 they are bits 8 and 9.
        // They are added with an OR, which keeps the absorbed elements in the same word.
        if (auto v = s.take("rename on join"); v && parse_yes_no(v->where, v->value)) {
            hero.bits[1] |= 1 << (24 - 16);
        }
        if (auto v = s.take("rename in status"); v && parse_yes_no(v->where, v->value)) {
            hero.bits[1] |= 1 << (25 - 16);
        }
        if (auto v = s.take("name limit")) {
            hero.name_limit = parse_number(v->where, v->value, 1, 16, "name limit");
        }
        hero.words = s.take_word_overrides(318);
        s.finish();
        ctx.game.heroes.push_back(std::move(hero));
    }
}

// Stores each formation as its number + 1 in the order listed; slots past the end of the list are
// not written.
void read_encounters(Context& ctx, const TextFile& file) {
    for (const Section& section : file.sections) {
        Settings s(file, section.body);
        FormationSet set;
        if (auto v = s.take("frequency")) {
            set.frequency = parse_number(v->where, v->value, 0, 32767, "frequency");
        }
        if (auto v = s.take("formations")) {
            const auto formations = words(v->value);
            if (formations.size() > 20) v->where.fail("at most 20 formations");
            for (std::size_t f = 0; f < formations.size(); ++f) {
                set.formations[f] = ctx.formation(v->where, formations[f]) + 1;
            }
        } else {
            // There is no setting to point at, so the error names the line of the section header.
            file.at(section.line).fail("the encounter has no \"formations\"");
        }
        s.finish();
        ctx.game.formation_sets.push_back(set);
    }
}

}  // namespace vellum::builder::source
