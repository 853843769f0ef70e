#include "app/player.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <iostream>
#include <new>
#include <string_view>
#include <system_error>

#include "app/command_line.h"
#include "app/crash_handler.h"
#include "app/game_choice.h"
#include "app/browser.h"
#include "app/game_name.h"
#include "app/title.h"
#include "audio/music.h"
#include "data/archive.h"
#include "data/file.h"
#include "data/formation_set_format.h"
#include "data/general_data.h"
#include "data/workdir.h"
#include "display/font.h"
#include "display/pages.h"
#include "display/palette.h"
#include "display/text.h"
#include "game/game.h"
#include "game/notices.h"
#include "input/joystick.h"
#include "input/keys.h"
#include "menu/main_menu.h"
#include "shop/shop.h"
#include "platform/exit_request.h"
#include "platform/headless/headless_platform.h"
#include "platform/stop_signal.h"
#include "save/save_menu.h"

namespace vellum::app {
namespace {

constexpr std::int64_t kHeadlessRunForMs = 3600000;
// The working directory's lock, which stays while the player goes back to the browser.
constexpr const char* kLockFileName = "lockfile.tmp";

// The number behind a runtime error, for the crash report's last line.
int crash_error_code(const std::exception& e) {
    if (const auto* system = dynamic_cast<const std::system_error*>(&e))
        return system->code().value();
    if (dynamic_cast<const std::bad_alloc*>(&e)) return ENOMEM;
    return 1;
}

CrashReport crash_report_for(const game::Game& game, const ProgramPaths& paths,
                             const std::string& program_name) {
    CrashReport report;
    report.support_address = game.settings.support_address;
    report.version = kVersionString;
    report.executable =
        (paths.exe_directory / std::filesystem::path(program_name).filename()).string();
    return report;
}

int usage_error(const std::string& message) {
    std::cerr << "vellum: " << message
              << " (usage: vellum [options] GAME.rpg; vellum --help lists the options)\n";
    return 2;
}

std::unique_ptr<platform::Platform> make_headless(const CommandLine& cl, std::string& error) {
    std::vector<platform::TimelineEvent> events;
    if (!cl.input_file.empty()) {
        data::File in = data::File::open_read(cl.input_file);
        if (!in) {
            error = "cannot read the input timeline " + cl.input_file;
            return nullptr;
        }
        // What cannot be read past the open is a timeline without events, as it has always been.
        auto parsed = platform::parse_timeline(in.read_all().value_or(std::string()));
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

// The window's clock starts wherever the platform likes, so the seed comes from the calendar,
// with the clock's fraction of a second to tell apart two starts within one second.
std::uint32_t clock_seed(platform::Platform& platform) {
    const auto t = platform.calendar_time();
    const std::uint64_t stamp =
        ((((std::uint64_t(t.year) * 12 + t.month) * 31 + t.day) * 24 + t.hour) * 60 + t.minute) *
            60 +
        t.second;
    const auto micros = static_cast<std::uint64_t>(platform.now_seconds() * 1e6);
    return static_cast<std::uint32_t>(stamp * 1000003u ^ micros);
}

// The first screen of every start: the start-up colours, the built-in font, the display open
// and "Loading..." on the shown page.
void start_display(game::Game& game, const CommandLine& cl) {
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

void show_loading(game::Game& game) {
    auto& d = game.display;
    constexpr std::string_view kLoading = "Loading...";
    display::draw_outlined_text(d.video, d.text, kLoading, display::center_text_x(kLoading, 160), 6,
                                15, d.video.show_page);
    // The window opened black; the start-up colours must reach it for the line to be read.
    display::set_palette(d.video, game.platform, d.palettes.master);
    display::present_page(d.video, game.platform, d.video.show_page);
}

// One game from its archive to the end of its title loop.
void play_game(game::Game& game, data::WorkingDirectory& work) {
    if (!game.game_given_directly) {
        auto& video = game.display.video;
        display::fill_rect(video, 4, 3, 312, 14, 9, video.show_page);
        display::fill_rect(video, 5, 4, 310, 12, 1, video.show_page);
    }
    show_loading(game);
    game.game_prefix = unpack_game(game.game_file, work.path());
    game.platform.set_window_title(game_name(work.path(), game.game_file));
    display::fade_out(game.display.video, game.display.palettes, game.platform, 0, 0, 0);
    game.display.palettes.fade_in_pending = 1;
    load_game_data(game);
    run_title_loop(game);
}

// After a game chosen in the browser: its music and screen faded, its lumps gone from the
// working directory (the lock stays held), a fresh game, and the start-up colours and font
// back for the browser.
void back_to_browser(game::Game& game, data::WorkingDirectory& work) {
    audio::fade_music_volume(game.music, game.platform, 0);
    audio::pause_music(game.music, game.platform);
    auto& d = game.display;
    display::fade_out(d.video, d.palettes, game.platform, 0, 0, 0);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(work.path(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_error;
        if (it->path().filename() == kLockFileName || !it->is_regular_file(type_error) ||
            it->is_symlink(type_error)) {
            continue;
        }
        std::error_code ignored;
        std::filesystem::remove(it->path(), ignored);
    }
    game.state() = game::GameState{};
    game.display.map = {};
    game.game_prefix.clear();
    display::set_startup_colours(d.palettes.master);
    const auto& font = display::builtin_font();
    std::copy(font.begin(), font.end(), d.text.font_buffer.begin());
    display::set_font(d.text, d.text.font_buffer);
    display::set_text_colour(d.text, 15, 0);
    game.platform.set_window_title("Vellum");
}

// The outer loop's one pass for a game given directly. Returns through platform::ExitRequest only.
void play(game::Game& game, const CommandLine& cl, const ProgramPaths& paths,
          data::WorkingDirectory& work, const std::string& program_name) {
    game.exe_directory = paths.exe_directory;
    game.settings_folders = data::settings_folders_for(paths.exe_directory);
    game.settings = data::load_settings(game.settings_folders);
    game.working_directory = work.path();
    if (!cl.keyboard_only) input::probe_joysticks(game.joysticks, game.platform);
    game.random.seed(cl.seed ? *cl.seed : cl.headless ? 0 : clock_seed(game.platform));
    start_display(game, cl);
    install_crash_handler(crash_report_for(game, paths, program_name), work.path(),
                          work.lock_descriptor());

    audio::open_audio(game.music, game.platform);
    game.music.restore_volume = audio::get_music_volume(game.music);
    audio::set_music_volume(game.music, game.platform, 0);
    input::reset_joystick_settings(game.joysticks);

    auto game_file = choose_game_file(cl.game, paths);
    if (game_file) {
        game.game_file = *game_file;
        game.game_given_directly = true;
        play_game(game, work);
        throw platform::ExitRequest{0, true, {}};
    }
    // No game named and none beside the player: the console says where it looked, and the
    // browser lets the user pick one, again and again until it is left.
    const auto lines = no_game_lines(cl.game, paths);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::cerr << (i == 0 ? "vellum: " : "") << lines[i] << "\n";
    }
    // A headless run without a timeline has nobody to pick a game: that is a usage error.
    if (cl.headless && cl.input_file.empty()) throw platform::ExitRequest{2, false, {}};
    std::filesystem::path folder = paths.current_directory;
    for (bool fade = false;; fade = true) {
        const auto chosen = browse_games(game, folder, fade);
        if (chosen.empty()) throw platform::ExitRequest{0, false, {}};
        game.game_file = chosen;
        game.game_given_directly = false;
        try {
            play_game(game, work);
        } catch (const BackToBrowser&) {
        }
        back_to_browser(game, work);
    }
}

// exit_player: the music and (when asked) the screen faded, the audio closed and the display
// closed. The working directory goes afterwards, in run_player.
void finish(game::Game& game, const platform::ExitRequest& exit) {
    audio::fade_music_volume(game.music, game.platform, 0);
    if (exit.fade && display::display_open(game.display.video)) {
        auto& d = game.display;
        display::fade_out(d.video, d.palettes, game.platform, 0, 0, 0);
    }
    audio::close_audio(game.music, game.platform);
    display::close_display(game.display.video);
}

}  // namespace

void load_game_data(game::Game& game) {
    auto& d = game.display;
    const auto& prefix = game.game_prefix;
    const auto report = error_prompt_reporter(game);
    display::load_master_palette(d.palettes, prefix, report);
    data::load_block_file(prefix + ".fnt", d.text.font_buffer, "font missing from " + prefix,
                          report);
    data::WordBuffer general_buffer(data::kGeneralBufferSize, 0);
    data::load_block_file(prefix + ".gen", general_buffer, "general data missing from " + prefix,
                          report);
    std::copy_n(general_buffer.begin(), data::kGeneralDataSize, game.general_data.begin());
    check_game_version(game, game.general_data[data::kGenFormatVersion]);
    display::set_font(d.text, d.text.font_buffer);

    // The frequency of each set, the records read as one so the file opens once; what the file
    // does not hold reads as 0.
    constexpr auto kSetWords = static_cast<std::size_t>(data::kFormationSetRecordWords);
    auto& frequencies = game.battle_data.formation_set_frequencies;
    data::WordBuffer sets(frequencies.size() * kSetWords, 0);
    data::RecordTarget target;
    data::set_record_target(target, sets, static_cast<int>(sets.size() * 2));
    data::load_record(target, prefix + ".efs", 0);
    for (std::size_t set = 0; set < frequencies.size(); ++set) {
        frequencies[set] = sets[set * kSetWords + data::kSetFrequency];
    }
}

std::string unpack_game(const std::filesystem::path& game_file,
                        const std::filesystem::path& working_directory) {
    const auto game_name = game_file.string();
    const auto stop_on_write_error = [&](const data::UnlumpResult& result) {
        if (!result.write_error) return;
        const int error = result.write_error.value();
        const bool no_room = error == ENOSPC || error == EDQUOT || error == EFBIG;
        throw platform::ExitRequest{
            1, false,
            std::string(no_room ? "not enough space to unpack " : "cannot unpack ") + game_name +
                " into " + working_directory.string() + ": " + result.write_error.message()};
    };
    const auto game = data::unlump(game_file, "", working_directory);
    stop_on_write_error(game);
    if (!game.opened) {
        throw platform::ExitRequest{1, false, "cannot open the game archive " + game_name};
    }
    // A damaged archive still plays as far as it goes; a file that was never one would only
    // show a notice about a missing palette, and another at every key.
    if (!game.not_an_archive.empty()) {
        throw platform::ExitRequest{2, false,
                                    game_name + " is not a game archive: " + game.not_an_archive};
    }
    const std::string prefix = data::resolve_game_prefix(working_directory, game_file);
    stop_on_write_error(data::unlump(prefix + ".ksp", "", working_directory));
    return prefix;
}

int run_player(const std::vector<std::string>& args, const WindowPlatformFactory& make_window,
               const std::string& program_name) {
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

    // Before the window opens, so that the signals end a windowed player through the same
    // door as a headless one.
    platform::install_stop_signals(clean_up_on_second_signal);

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
    // A fifo or a device would hang the unpacking; it is refused while nothing is held.
    if (const auto problem = unplayable_game_path(cl.game, paths); !problem.empty()) {
        std::cerr << "vellum: " << problem << "\n";
        return 2;
    }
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
    if (platform::stop_signal() != 0) {
        work.shut_down();
        return 128 + platform::stop_signal();
    }
    std::string console_message;
    std::vector<std::string> crash_lines;
    {
        game::Game game(*platform);
        menu::install_menu_hooks(game);
        shop::install_shop_hooks(game);
        save::install_save_hook(game);
        try {
            try {
                play(game, cl, paths, work, program_name);
            } catch (const platform::ExitRequest& exit) {
                status = exit.status;
                console_message = exit.console_message;
                finish(game, exit);
            }
        } catch (const platform::ExitRequest& exit) {
            // Ending again while ending (a window closed during the fade): end at once.
            status = exit.status;
            audio::close_audio(game.music, game.platform);
            display::close_display(game.display.video);
        } catch (const std::exception& e) {
            crash_lines = crash_report_lines(crash_report_for(game, paths, program_name), e.what(),
                                             crash_error_code(e));
            status = kCrashExitStatus;
            audio::close_audio(game.music, game.platform);
            display::close_display(game.display.video);
        }
        remove_crash_handler();
    }
    work.shut_down();
    std::error_code ec;
    std::filesystem::remove(temp_base.directory / "velcline.tmp", ec);
    if (!console_message.empty()) std::cerr << console_message << "\n";
    for (const auto& line : crash_lines) std::cerr << line << "\n";
    // A stop signal ends the run like a closed window; the status says which signal it was.
    if (platform::stop_signal() != 0 && status == 0) return 128 + platform::stop_signal();
    return status;
}

}  // namespace vellum::app
