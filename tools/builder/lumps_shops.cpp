// The shops' ".sho" and ".stf" lumps.

#include "builder/build_error.h"
#include "builder/lumps.h"
#include "builder/record.h"
#include "data/shop_format.h"

namespace vellum::builder {

// Record i describes shop i, and encode_shop_stuff numbers its records the same way, so the two
// lumps are matched by position alone. This one holds the shop itself and the index of its last
// thing; the things are in the other.
std::string encode_shop_records(std::span<const Shop> shops) {
    // The player reads the records by the same names.
    using namespace data;
    // The message spells out the limit as a number, so it has to change together with
    // kShopRecords. The same goes for the limit on things below.
    if (shops.size() > kShopRecords) throw BuildError("a game has at most 100 shops");
    std::vector<Record> records;
    for (std::size_t i = 0; i < shops.size(); ++i) {
        const Shop& shop = shops[i];
        Record record(kShopRecordBytes, "shop " + std::to_string(i));
        if (shop.things.size() > kShopThingsMax) {
            throw BuildError(record.what() + ": a shop offers at most 50 things");
        }
        record.set_counted_word_text(kShopNameLength, shop.name, kShopNameMax);
        // Stores the last index and not a count: three things give 2, and an empty shop gives -1.
        // The cast comes before the subtraction because an unsigned 0 - 1 would wrap round.
        record.set_word(kShopLastThing, static_cast<std::int32_t>(shop.things.size()) - 1);
        record.set_word(kShopServiceBits, shop.services);
        record.set_word(kShopInnPrice, shop.inn_price);
        record.set_word(kShopInnScript, shop.inn_script);
        records.push_back(std::move(record));
    }
    return join_records(records);
}

std::string encode_shop_stuff(std::span<const Shop> shops) {
    using namespace data;
    std::vector<Record> records;
    for (std::size_t i = 0; i < shops.size(); ++i) {
        Record record(kStuffRecordBytes, "shop " + std::to_string(i) + " things");
        const auto& things = shops[i].things;
        // The limit keeps the words inside the record. When called through write_shops it cuts
        // nothing off, since encode_shop_records has already refused a longer list.
        for (std::size_t k = 0; k < things.size() && k < kShopThingsMax; ++k) {
            const ShopThing& t = things[k];
            // Converts a field of thing k into its word index within the shop's whole record, so
            // the name and the table below can use field names alone.
            const auto w = [&](int word) {
                return static_cast<std::size_t>(thing_word(static_cast<int>(k), word));
            };
            record.set_counted_word_text(w(kThingNameLength), t.name, kThingNameMax);
            const std::pair<int, std::int32_t> fields[] = {
                {kThingType, t.type},
                {kThingNumber, t.number},
                {kThingStartingStock, t.stock},
                {kThingOfferedTag, t.offered},
                {kThingBuyBackTag, t.buy_back},
                {kThingBoughtTag, t.bought_tag},
                {kThingSoldTag, t.sold_tag},
                {kThingPrice, t.price},
                {kThingTradeItem, t.trade},
                {kThingSaleEffect, t.sale_effect},
                {kThingBuyBackPrice, t.buy_back_price},
                {kThingSaleTrade, t.sale_trade},
            };
            for (const auto& [word, value] : fields) record.set_word(w(word), value);
        }
        records.push_back(std::move(record));
    }
    return join_records(records);
}

// A game without shops gets neither lump. Otherwise both are written from the same list, which
// keeps their records in step.
void write_shops(const GameSource& game, std::vector<Lump>& out) {
    if (game.shops.empty()) return;
    out.push_back({lump_name(game, "sho"), encode_shop_records(game.shops)});
    out.push_back({lump_name(game, "stf"), encode_shop_stuff(game.shops)});
}

}  // namespace vellum::builder
