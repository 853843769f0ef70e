/*
 * Draws one frame from back to front onto the video's draw page: the map with its figures or a
 * backdrop picture, then the text box, the map's name, the debug text, the plot strings and the
 * debug displays. The camera position is only read here, so it has to be up to date before the
 * call. Drawing also moves the tile animation and the name timer on, so a second call in the same
 * tick would run both too fast.
 */
#include "walkabout/drawing.h"

#include "display/map_layer.h"
#include "display/text.h"
#include "game/game.h"
#include "game/script_globals.h"
#include "script/debug_views.h"
#include "walkabout/map.h"
#include "walkabout/movement.h"
#include "walkabout/npcs.h"
#include "walkabout/text_box.h"
#include "walkabout/tile_animation.h"

namespace vellum::walkabout {
void draw_plot_strings(game::Game& game, int page) {
    auto& video = game.display.video;
    auto& text = game.display.text;
    for (const script::PlotString& s : game.globals.plot_strings) {
        if ((s.style & script::kStyleShown) == 0) continue;
        if ((s.style & script::kStyleFlat) != 0) {
            display::set_text_colour(text, s.foreground, s.background);
            display::draw_text(video, text, s.text, s.x, s.y, page);
        } else {
            // The outlined form has no use for the background colour, so only the foreground is
            // passed.
            display::draw_outlined_text(video, text, s.text, s.x, s.y, s.foreground, page);
        }
    }
}

void display_walkabout(game::Game& game) {
    auto& d = game.display;
    auto& video = d.video;
    auto& s = game.walkabout;
    auto& m = game.map;
    const auto& gen = game.general_data;
    const int page = video.draw_page;

    // load_tile_page puts the backdrop on the page that otherwise holds the tile set, so the map
    // cannot be drawn from it meanwhile. The tile animation stands still until the backdrop is
    // gone.
    if (gen[data::kGenTextBoxBackdrop] != 0 || gen[data::kGenScriptBackdrop] != 0) {
        display::copy_page(video, game.platform, display::kTileSetPage, page);
    } else {
        display::set_map_view(d.map, m.tile_map, m.pass_map, 0, 0);
        display::set_tile_animation(d.map, tile_animation_offset(m, 0),
                                    tile_animation_offset(m, 1));
        // The offsets were handed over just above, so this step first shows in the next frame.
        step_tile_animation(game);
        // Beneath the figures the overhead tiles may as well be drawn too: the overhead pass
        // covers each of them whole afterwards, so the frame is the same as with the layer
        // that leaves them out, and a band with no gaps is drawn in one sweep.
        const bool overhead = !data::suspended(gen, data::kSuspendOverhead);
        display::draw_map_layer(video, d.map, s.camera_x, s.camera_y, 0, page);
        // Whoever is drawn later covers the others: with 1 the NPCs stand over the heroes,
        // otherwise the heroes over the NPCs.
        if (map_property(m, kMapDrawOrder) == 1) {
            draw_heroes(game);
            draw_npcs(game);
        } else {
            draw_npcs(game);
            draw_heroes(game);
        }
        if (overhead) display::draw_map_layer(video, d.map, s.camera_x, s.camera_y, 2, page);
    }

    if (s.text_box_phase > 0) draw_text_box(game);
    // A timer of 3 shows the name for three frames, at 3, 2 and 1. One above the map's limit is
    // dropped to 0 by the other branch.
    if (s.name_timer >= 1 && s.name_timer <= map_property(m, kMapNameTicks)) {
        --s.name_timer;
        display::draw_outlined_text(video, d.text, s.map_name,
                                    display::center_text_x(s.map_name, 160), 180, 15, page);
    } else {
        s.name_timer = 0;
    }
    display::draw_outlined_text(video, d.text, s.debug_text, 0, 190, 15, page);
    draw_plot_strings(game, page);
    if (s.tag_display) script::draw_tag_display(game, page);
    if (s.script_display != 0) script::draw_script_display(game, page);
}

}  // namespace vellum::walkabout
