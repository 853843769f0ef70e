#pragma once
// What the menus' screens share: the tick of a screen over the map, the page-3 background they
// borrow and give back, and the game's renamable captions.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellum::game {
struct Game;
}

namespace vellum::menu {

// The top of a screen's tick: the clock, the keys, the play time and the controls.
void begin_screen_tick(game::Game& game);
// The bottom: the drawn page is shown, and the tick sleeps out.
void end_screen_tick(game::Game& game);

bool pressed(const game::Game& game, int control);
bool held(const game::Game& game, int control);
void clear_use_and_menu(game::Game& game);

// Waits for a key that goes down after this call: keys still held from the press that led here
// are let go of first, so that the message before it stays up until the player answers it.
// Returns the key's scan code.
int wait_for_new_key(game::Game& game);

// Caption index of the game's ".stt", or the default.
std::string caption(game::Game& game, int index, std::string_view default_text, int max_length);

// Page 3 holds the map's tile set, which the walkabout needs back; a screen that paints its
// background there keeps the page in memory and puts it back when it closes. (The copy never
// touches the disk, so a full disk or a read-only directory cannot hand back a wrong page.)
class BorrowedPage {
  public:
    explicit BorrowedPage(game::Game& game);
    ~BorrowedPage();
    BorrowedPage(const BorrowedPage&) = delete;
    BorrowedPage& operator=(const BorrowedPage&) = delete;

  private:
    game::Game& game_;
    std::vector<std::uint8_t> kept_;
};

// The number without a leading blank.
std::string plain_number(std::int64_t n);

}  // namespace vellum::menu
