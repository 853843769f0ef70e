#pragma once
// What the shop's screens share: the stat-name list they read the currency from, the split of
// an item's description into two lines, and their drawing of texts and a hero's picture.

#include <array>
#include <string>
#include <utility>

namespace vellum::game {
struct Game;
}

namespace vellum::shop {

inline constexpr int kCurrencyName = 32;

// What the stat-name list holds for a game without a text table.
std::array<std::string, 33> default_stat_names();
// The game's currency name.
std::string currency_name(game::Game& game);

// Two lines of at most 18 characters: a description of 18 or more breaks after its last blank,
// "-", "," or "." among the first 18 characters (when that is not the first), and the first
// line loses a trailing blank.
std::pair<std::string, std::string> split_description(const std::string& text);

// The refusal of a purchase the bag cannot hold, before the thing's name.
std::string no_room_text();

void draw_left(game::Game& game, const std::string& text, int x, int y, int colour,
               int background = 0);
void draw_centred(game::Game& game, const std::string& text, int centre_x, int y, int colour);

// A hero's battle picture for the hire screen. It borrows the walkers' sprite rows and palette,
// which the screen gives back by reloading the walkers when it closes.
class HeroPicture {
  public:
    explicit HeroPicture(game::Game& game) : game_(game) {}
    void draw(int picture, int palette, int frame, int x, int y);

  private:
    game::Game& game_;
    int loaded_picture_ = -1;
    int loaded_palette_ = -1;
};

}  // namespace vellum::shop
