#include "menu/main_menu.h"

namespace vellum::menu {

void main_menu_step(game::Game& /*game*/) {}

}  // namespace vellum::menu
