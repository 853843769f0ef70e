#include "app/player.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "app/command_line.h"
#include "app/exit_request.h"
#include "app/game.h"
#include "app/game_choice.h"
#include "data/archive.h"
#include "data/workdir.h"
#include "display/font.h"
#include "platform/headless/headless_platform.h"

namespace vellum::app {
namespace {

constexpr std::int64_t kHeadlessRunForMs = 3600000;

int usage_error(const std::string& message) {
    std::cerr << "vellum: " << message
              << " (usage: vellum [options] GAME.rpg; vellum --help lists the options)\n";
    return 2;
}

std::unique_ptr<platform::Platform> make_headless(const CommandLine& cl, std::string& error) {
    std::vector<platform::TimelineEvent> events;
    if (!cl.input_file.empty()) {
        std::ifstream in(cl.input_file, std::ios::binary);
        if (!in) {
            error = "cannot read the input timeline " + cl.input_file;
            return nullptr;
        }
        std::ostringstream text;
        text << in.rdbuf();
        auto parsed = platform::parse_timeline(text.str());
        if (!parsed.error.empty()) {
            error = cl.input_file + ": " + parsed.error;
            return nullptr;
        }
        events = std::move(parsed.events);
    }
    std::error_code ec;
    return std::make_unique<platform::HeadlessPlatform>(std::move(events),
                                                        cl.run_for_ms.value_or(kHeadlessRunForMs),
                                                        std::filesystem::current_path(ec));
}

// The window's clock starts wherever the platform likes, so the seed comes from the calendar.
std::uint32_t clock_seed() {
    return static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// The first screen of every start: the start-up colours, the built-in font, the display open
// and "Loading..." on the shown page.
void start_display(Game& game, const CommandLine& cl) {
    auto& d = game.display;
    display::set_startup_colours(d.palettes.master);
    const auto& font = display::builtin_font();
    std::copy(font.begin(), font.end(), d.text.font_buffer.begin());
    display::set_fullscreen(d.video, game.platform, cl.fullscreen.value_or(false));
    display::open_display(d.video, game.platform);
    // Opening the display lets go of every key, as a fresh start should.
    game.keyboard = input::Keyboard{};
    display::set_font(d.text, d.text.font_buffer);
    display::set_text_colour(d.text, 15, 0);
}

void show_loading(Game& game) {
    auto& d = game.display;
    constexpr std::string_view kLoading = "Loading...";
    display::draw_outlined_text(d.video, d.text, kLoading, display::center_text_x(kLoading, 160), 6,
                                15, d.video.show_page);
    // The window opened black; the start-up colours must reach it for the line to be read.
    display::set_palette(d.video, game.platform, d.palettes.master);
    display::present_page(d.video, game.platform, d.video.show_page);
}

// Until the title screen exists, an unpacked game waits here in plain ticks, the screen faded
// to black as before any game's own colours are loaded, until the window is closed or the
// run's time is up.
void wait_in_plain_ticks(Game& game) {
    auto& video = game.display.video;
    for (;;) {
        input::start_tick(game.tick_clock, game.platform, game.tick_ms);
        input::poll_keys(game.keyboard, game.platform);
        display::present_page(video, game.platform, video.show_page);
        input::end_tick(game.tick_clock, game.platform, game.keyboard);
    }
}

// A run of the outer loop for a game given directly. Returns through ExitRequest only.
void play(Game& game, const CommandLine& cl, const ProgramPaths& paths,
          const std::filesystem::path& working_directory) {
    game.random.seed(cl.seed ? *cl.seed : cl.headless ? 0 : clock_seed());
    start_display(game, cl);

    const auto game_file = choose_game_file(cl.game, paths);
    if (!game_file) {
        usage_error(cl.game.empty() ? "no game to play" : "no game archive at " + cl.game);
        throw ExitRequest{2, false};
    }

    show_loading(game);
    unpack_game(*game_file, working_directory);
    display::fade_out(game.display.video, game.display.palettes, game.platform, 0, 0, 0);
    game.display.palettes.fade_in_pending = 1;

    std::cerr << "vellum: " << game_file->filename().string()
              << " is unpacked; its palette, font, title screen and game are not part of this "
                 "player yet, so it waits on a black screen until the window is closed.\n";
    wait_in_plain_ticks(game);
}

}  // namespace

std::string unpack_game(const std::filesystem::path& game_file,
                        const std::filesystem::path& working_directory) {
    data::unlump(game_file, "", working_directory);
    const std::string prefix = data::resolve_game_prefix(working_directory, game_file);
    data::unlump(prefix + ".ksp", "", working_directory);
    return prefix;
}

int run_player(const std::vector<std::string>& args, const WindowPlatformFactory& make_window,
               const std::string& /*program_name*/) {
    const CommandLine cl = parse_command_line(args);
    for (const auto& warning : cl.warnings) std::cerr << "vellum: " << warning << "\n";
    if (!cl.error.empty()) return usage_error(cl.error);
    if (cl.help) {
        std::cout << help_text();
        return 0;
    }
    if (cl.version) {
        std::cout << kVersionString << "\n";
        return 0;
    }

    std::unique_ptr<platform::Platform> platform;
    if (cl.headless) {
        std::string error;
        platform = make_headless(cl, error);
        if (!platform) return usage_error(error);
    } else {
        try {
            platform = make_window(cl.run_for_ms.value_or(-1));
        } catch (const std::exception& e) {
            std::cerr << "vellum: cannot open the display: " << e.what() << "\n";
            return 1;
        }
    }

    const ProgramPaths paths = program_paths();
    const auto temp_base = data::temp_base_directory();
    if (!temp_base.error.empty()) {
        std::cerr << "vellum: " << temp_base.error << "\n";
        return 1;
    }
    const auto working_directory = data::working_directory_for(temp_base.directory);

    data::WorkingDirectory work;
    switch (work.prepare(working_directory)) {
        case data::PrepareStatus::Ready:
            break;
        case data::PrepareStatus::Locked:
            for (const auto& line :
                 lock_error_lines(paths.exe_name, working_directory, work.error_number())) {
                std::cerr << line << "\n";
            }
            return 1;
        case data::PrepareStatus::Unsafe:
        case data::PrepareStatus::Failed:
            std::cerr << "vellum: " << work.message() << "\n";
            return 1;
    }

    // From here every way out runs the same clean-up, once.
    int status = 0;
    {
        Game game(*platform);
        try {
            play(game, cl, paths, working_directory);
        } catch (const ExitRequest& exit) {
            status = exit.status;
            if (exit.fade) {
                auto& d = game.display;
                display::fade_out(d.video, d.palettes, game.platform, 0, 0, 0);
            }
        } catch (const std::exception& e) {
            std::cerr << "vellum: unexpected error: " << e.what() << "\n";
            status = 1;
        }
        display::close_display(game.display.video);
    }
    work.shut_down();
    std::error_code ec;
    std::filesystem::remove(temp_base.directory / "velcline.tmp", ec);
    return status;
}

}  // namespace vellum::app
