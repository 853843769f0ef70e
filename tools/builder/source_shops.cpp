// shops.txt: each shop's name, services and inn, and the things it sells or hires out.

#include "builder/source_context.h"
#include "data/shop_format.h"

namespace vellum::builder::source {
namespace {

// Turns the [shop NAME] sections into Shop records at the end of ctx.game.shops. read_shops takes
// the settings of a section one by one, services packs the service words into bits, and read_thing
// parses one line of goods with its options. Items, heroes and scripts must be in ctx beforehand,
// as things and inns refer to them by name.
constexpr const char* kServices[data::kShopServices] = {"buy",   "sell", "hire", "inn",
                                                        "equip", "save", "map",  "team"};

std::int32_t services(const Setting& v) {
    std::int32_t bits = 0;
    for (const auto& name : split(v.value, ',')) {
        bool known = false;
        for (int s = 0; s < data::kShopServices; ++s) {
            if (name == kServices[s]) {
                // A word's position in kServices is its bit, so reordering that table changes the
                // stored value. "buy, inn" gives 1 + 8 = 9, and repeating a word changes nothing.
                bits |= 1 << s;
                known = true;
            }
        }
        if (!known) {
            v.where.fail("unknown service \"" + name +
                         "\" (buy, sell, hire, inn, equip, save, map, team)");
        }
    }
    return bits;
}

// "item NAME" or "hero NAME", then ", OPTION" each: price N, stock N, trade ITEM, if CONDITION,
// bought: set TAG, sold: clear TAG, buys back for N, buys back if CONDITION, sale trade ITEM,
// sale: unlimited | restocks | refused, name TEXT.
ShopThing read_thing(const Context& ctx, const Setting& v) {
    // The commas are cut before anything else is looked at, so no option can contain one, not even
    // the text after "name".
    const auto parts = split(v.value, ',');
    ShopThing t;
    const auto head = words(parts.empty() ? std::string() : parts[0]);
    if (head.size() != 2 || (head[0] != "item" && head[0] != "hero")) {
        v.where.fail("a thing starts with \"item NAME\" or \"hero NAME\"");
    }
    if (head[0] == "item") {
        t.number = ctx.item(v.where, head[1]);
        // The record's own name is the default; a "name" option further on replaces it.
        t.name = ctx.game.items[static_cast<std::size_t>(t.number)].name;
    } else {
        t.type = 1;
        t.number = ctx.heroes.get(v.where, head[1]);
        t.name = ctx.game.heroes[static_cast<std::size_t>(t.number)].name;
    }
    // Expects an option already known to start with key, and returns what follows it without
    // surrounding blanks.
    const auto rest_of = [](const std::string& option, std::string_view key) {
        return trim(std::string_view(option).substr(key.size()));
    };
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string& o = parts[i];
        // No key in this chain is the beginning of another, so the order of the tests does not
        // matter; a new key should keep to that. An option given twice takes the later value:
        // "price 5, price 7" sells at 7.
        if (o.starts_with("price ")) {
            t.price = parse_number(v.where, rest_of(o, "price "), 0, 32767, "price");
        } else if (o.starts_with("stock ")) {
            t.stock = parse_number(v.where, rest_of(o, "stock "), 0, 32766, "stock");
        } else if (o.starts_with("trade ")) {
            // Stored one higher than the item's number, so item 0 becomes 1, unlike t.number,
            // which holds the plain number. The sale trade below does the same.
            t.trade = ctx.item(v.where, rest_of(o, "trade ")) + 1;
        } else if (o.starts_with("if ")) {
            t.offered = ctx.condition(v.where, rest_of(o, "if "));
        } else if (o.starts_with("bought: ")) {
            t.bought_tag = ctx.change(v.where, rest_of(o, "bought: "));
        } else if (o.starts_with("sold: ")) {
            t.sold_tag = ctx.change(v.where, rest_of(o, "sold: "));
        } else if (o.starts_with("buys back for ")) {
            t.buy_back_price =
                parse_number(v.where, rest_of(o, "buys back for "), 0, 32767, "buy-back price");
        } else if (o.starts_with("buys back if ")) {
            t.buy_back = ctx.condition(v.where, rest_of(o, "buys back if "));
        } else if (o.starts_with("sale trade ")) {
            t.sale_trade = ctx.item(v.where, rest_of(o, "sale trade ")) + 1;
        } else if (o.starts_with("sale: ")) {
            const std::string effect = rest_of(o, "sale: ");
            if (effect == "unlimited") {
                t.sale_effect = data::kSaleUnlimits;
            } else if (effect == "restocks") {
                t.sale_effect = data::kSaleRestocks;
            } else if (effect == "refused") {
                t.sale_effect = data::kSaleRefused;
            } else {
                v.where.fail("a sale makes the stock unlimited, restocks or is refused, not \"" +
                             effect + "\"");
            }
        } else if (o.starts_with("name ")) {
            t.name = rest_of(o, "name ");
        } else {
            v.where.fail("unknown option \"" + o + "\" of a thing");
        }
    }
    // Checked after the options so that it sees the final name. A default name taken from an item
    // or hero has to fit this limit as well.
    check_text(v.where, t.name, data::kThingNameMax, "thing name");
    return t;
}

}  // namespace

void read_shops(Context& ctx, const TextFile& file) {
    for (const Section& section : file.sections) {
        if (section.kind != "shop")
            file.at(section.line).fail("shops.txt holds [shop NAME] sections");
        // Tested before the section is parsed, so the shop that fills the last place is accepted
        // and the one after it is refused at its own heading.
        if (ctx.game.shops.size() >= data::kShopRecords) {
            file.at(section.line).fail("a game has at most 100 shops");
        }
        Settings s(file, section.body);
        Shop shop;
        shop.name = section.name;
        // The section name is used unless a "name" setting gives another text to show.
        if (auto v = s.take("name")) shop.name = v->value;
        check_text(file.at(section.line), shop.name, data::kShopNameMax, "shop name");
        if (auto v = s.take("services")) shop.services = services(*v);
        if (auto v = s.take("inn price")) {
            shop.inn_price = parse_number(v->where, v->value, 0, 32767, "inn price");
        }
        if (auto v = s.take("inn script")) shop.inn_script = ctx.script(v->where, v->value);
        const auto things = s.take_all("thing");
        // The thing at index kShopThingsMax is the first one too many, so the error points at its
        // line. The size test guarantees that it exists.
        if (things.size() > data::kShopThingsMax) {
            things[data::kShopThingsMax].where.fail("a shop offers at most 50 things");
        }
        // Things keep the order of their lines in the file.
        for (const auto& v : things) shop.things.push_back(read_thing(ctx, v));
        s.finish();
        ctx.game.shops.push_back(std::move(shop));
    }
}

}  // namespace vellum::builder::source
