#pragma once
// Setting a joystick up: its thresholds from "joyset.ini" in the settings folders, and the
// "Calibrate Joystick" screen that any loop's controls can open (Ctrl+J).

namespace vellum::game {

struct Game;

// Reads "joyset.ini" from the first settings folder that has it and waits one tick; without
// the file the player is asked to calibrate instead.
void load_joystick_settings(Game& game);
// Best effort: false (and a debug-log line) when the file could not be written. It goes to
// the settings folders' write folder, which is made when missing.
bool save_joystick_settings(Game& game);

// The interactive "Calibrate Joystick" screen; Esc leaves it at once. Writes "joyset.ini" when
// the player gets through all six prompts.
void calibrate_joystick(Game& game);

}  // namespace vellum::game
