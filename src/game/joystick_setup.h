#pragma once
// Setting a joystick up: its thresholds from "joyset.ini" beside the executable, and the
// "Calibrate Joystick" screen that any loop's controls can open (Ctrl+J).

namespace vellum::game {

struct Game;

// Reads "joyset.ini" beside the executable and waits one tick; without the file the player is
// asked to calibrate instead.
void load_joystick_settings(Game& game);
// Best effort: false (and a debug-log line) when the file could not be written.
bool save_joystick_settings(Game& game);

// The interactive "Calibrate Joystick" screen; Esc leaves it at once. Writes "joyset.ini" when
// the player gets through all six prompts.
void calibrate_joystick(Game& game);

}  // namespace vellum::game
