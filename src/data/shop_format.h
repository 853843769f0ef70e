#pragma once
// The ".sho" and ".stf" lumps: one record a shop, its name, services and inn, and one record a
// shop's list of things for sale. The builder writes and the player reads them by these names.

namespace vellum::data {

inline constexpr int kShopRecords = 100;
inline constexpr int kShopRecordBytes = 40;
inline constexpr int kShopRecordWords = kShopRecordBytes / 2;
inline constexpr int kShopNameMax = 15;

enum ShopWord : int {
    kShopNameLength = 0,
    kShopNameFirst = 1,
    kShopLastThing = 16,    // number of things - 1; -1 none
    kShopServiceBits = 17,  // bit per ShopService
    kShopInnPrice = 18,
    kShopInnScript = 19,  // 0 none
};

// The services in bit order, which is also the order the shop front lists them in.
enum ShopService : int {
    kServiceBuy = 0,
    kServiceSell = 1,
    kServiceHire = 2,
    kServiceInn = 3,
    kServiceEquip = 4,
    kServiceSave = 5,
    kServiceMap = 6,
    kServiceTeam = 7,
};
inline constexpr int kShopServices = 8;

inline constexpr int kShopThingsMax = 50;
inline constexpr int kThingWords = 32;
inline constexpr int kStuffRecordWords = kShopThingsMax * kThingWords;
inline constexpr int kStuffRecordBytes = 2 * kStuffRecordWords;
inline constexpr int kThingNameMax = 16;

// Word w of thing k is word k * kThingWords + w of the stuff record.
enum ThingWord : int {
    kThingNameLength = 0,
    kThingNameFirst = 1,
    kThingType = 17,           // ThingType
    kThingNumber = 18,         // item or hero number
    kThingStartingStock = 19,  // -1 unlimited
    kThingOfferedTag = 20,     // tag condition, 0 always
    kThingBuyBackTag = 21,     // tag condition, 0 always
    kThingBoughtTag = 22,      // t > 0 sets tag t, t < 0 clears tag -t
    kThingSoldTag = 23,        // the same, when the party sells the item
    kThingPrice = 24,
    kThingTradeItem = 25,   // item + 1 taken when bought, 0 none
    kThingSaleEffect = 26,  // SaleEffect
    kThingBuyBackPrice = 27,
    kThingSaleTrade = 28,  // item + 1 given when sold, 0 none
};

enum ThingType : int {
    kThingItem = 0,
    kThingHero = 1,
};

enum SaleEffect : int {
    kSaleNoEffect = 0,
    kSaleUnlimits = 1,  // the shop's stock of the thing becomes unlimited
    kSaleRestocks = 2,  // a counted stock grows by one
    kSaleRefused = 3,   // the shop does not buy the item
};

constexpr int thing_word(int thing, int word) {
    return thing * kThingWords + word;
}

static_assert(kShopNameFirst + kShopNameMax <= kShopLastThing);
static_assert(kShopInnScript < kShopRecordWords);
static_assert(kThingNameFirst + kThingNameMax <= kThingType);
static_assert(kThingSaleTrade < kThingWords);

}  // namespace vellum::data
