#include "script/triggers.h"

#include "app/game.h"
#include "input/controls.h"
#include "input/keys.h"
#include "script/interpreter.h"
#include "script/memory.h"

namespace vellum::script {

int start_event_script(app::Game& game, int script, std::string_view trigger) {
    if (script <= 0) return kScriptFailed;
    return load_script(game, script, game.script.script_top + 1, true, trigger);
}

void check_on_key(app::Game& game, int script) {
    if (script == 0) return;
    bool pressed = false;
    for (int c = 0; c <= input::kControlMenu && !pressed; ++c) {
        pressed = game.controls[static_cast<std::size_t>(c)] != 0;
    }
    for (int code = 1; code <= 127 && !pressed; ++code) {
        pressed = input::key_value(game.keyboard, code) != 0;
    }
    if (!pressed || waiting_for_key(game.script)) return;
    start_event_script(game, script, "on-key");
}

}  // namespace vellum::script
