#pragma once
// The controls of every interactive loop, read from the keys and a joystick once a tick, and the
// keys that work in every loop: the way out, full screen, screenshots, pause and calibration.

namespace vellum::game {

struct Game;

// The tick's control mapping, right after poll_keys: also the emergency exit (Page Up, Page
// Down and Esc), Alt + Enter for full screen, F12 for a screenshot and the pause key.
void read_controls(Game& game);

}  // namespace vellum::game
