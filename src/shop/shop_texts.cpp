/*
 * Gives the shop's screens their common words and drawing: a table of default names with the
 * currency among them, the splitting of descriptions, and texts and hero pictures put on the
 * current draw page. The names the game supplies are loaded over the defaults. Hero pictures and
 * palettes are read only when they differ from the last ones drawn.
 */
#include "shop/shop_texts.h"

#include "data/records.h"
#include "display/palette.h"
#include "display/pictures.h"
#include "display/sprites.h"
#include "display/text.h"
#include "game/game.h"
#include "game/map_state.h"
#include "menu/screen.h"
#include "party/party.h"

namespace vellum::shop {

std::array<std::string, 33> default_stat_names() {
    // Entries 9 to 24 are left as empty strings; the four places fill 25 to 28.
    std::array<std::string, 33> names;
    const char* stats[] = {"HP",      "MP",    "Attack",  "Accuracy", "Hits",
                           "Defense", "Dodge", "Counter", "Speed"};
    for (std::size_t i = 0; i < std::size(stats); ++i) names[i] = stats[i];
    const char* places[] = {"Shield", "Head", "Body", "Hand"};
    for (std::size_t i = 0; i < std::size(places); ++i) names[25 + i] = places[i];
    names[29] = "Magic";
    names[30] = "Will";
    names[31] = "Focus";
    names[kCurrencyName] = "Gold";
    return names;
}

std::string currency_name(game::Game& game) {
    auto names = default_stat_names();
    // The defaults go in first, so a currency name that the loading leaves alone stays "Gold".
    party::load_stat_names(game, names);
    return names[kCurrencyName];
}

std::pair<std::string, std::string> split_description(const std::string& text) {
    constexpr std::size_t kLine = 18;
    std::string first = text;
    std::string second;
    if (text.size() >= kLine) {
        // "Restores some of the HP" breaks at the blank at index 16, giving "Restores some of" and
        // "the HP".
        const std::size_t at = text.find_last_of(" -,.", kLine - 1);
        // A break at the very first character would leave the first line empty.
        if (at != std::string::npos && at >= 1) {
            first = text.substr(0, at + 1);
            second = text.substr(at + 1);
        }
    }
    if (!first.empty() && first.back() == ' ') first.pop_back();
    // Without a usable break the first line still holds the whole text, so it is cut to 18 and the
    // second stays empty.
    if (first.size() > kLine) first.resize(kLine);
    return {first, second};
}

std::string no_room_text() {
    // The game's text table has no caption for a full bag.
    return "No room for ";
}

void draw_left(game::Game& game, const std::string& text, int x, int y, int colour,
               int background) {
    auto& d = game.display;
    display::set_text_colour(d.text, colour, background);
    display::draw_text(d.video, d.text, text, x, y, d.video.draw_page);
    // Puts the background back to 0, so that later text is not drawn on this one's colour.
    display::set_text_colour(d.text, colour, 0);
}

void draw_centred(game::Game& game, const std::string& text, int centre_x, int y, int colour) {
    draw_left(game, text, display::center_text_x(text, centre_x), y, colour);
}

void HeroPicture::draw(int picture, int palette, int frame, int x, int y) {
    auto& d = game_.display;
    const auto& kind = display::kSpriteKinds[0];
    // The remembered numbers start at -1, so the first draw loads both. They hold only while
    // nothing else writes to the sprite page or palette row 0; after the walkers are reloaded, a
    // new HeroPicture is needed.
    if (picture != loaded_picture_) {
        data::RecordTarget target;
        display::set_record_target(d.video, target, {}, kind.record_bytes(),
                                   walkabout::kSpritePage);
        data::load_record(target, game_.game_prefix + kind.lump.data(), picture, 0);
        loaded_picture_ = picture;
    }
    // Checked apart from the picture, so heroes sharing one picture in different colours reload
    // only the palette.
    if (palette != loaded_palette_) {
        display::load_sprite_palette(d.palettes.sprite_palettes, 0, palette, game_.game_prefix);
        loaded_palette_ = palette;
    }
    display::draw_stored_sprite(d.video, walkabout::kSpritePage, 0, kind, frame,
                                d.palettes.sprite_palettes, 0, x, y, d.video.draw_page);
}

}  // namespace vellum::shop
