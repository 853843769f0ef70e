/*
 * Works out which archive to play and words the console messages for when there is none. The
 * refusal check, the choice and the list of places searched resolve the command line's path
 * through one helper, so they speak of the same file. run_player calls unplayable_game_path before
 * it prepares the working directory; play later calls choose_game_file, and no_game_lines when
 * that gives nothing.
 */
#include "app/game_choice.h"

#include <sys/stat.h>

#include <system_error>

#include "data/file.h"
#include "data/text.h"

namespace vellum::app {

// stem drops only the last extension, so "my.game.exe" gives "MY.GAME".
std::string exe_name_of(const std::filesystem::path& executable) {
    return data::upper_ascii(executable.stem().string());
}

ProgramPaths program_paths() {
    ProgramPaths paths;
    std::error_code ec;
    paths.current_directory = std::filesystem::current_path(ec);
    // When the link cannot be read, exe_directory and exe_name stay empty, and the searches beside
    // the executable test for that. The call resets ec, so a failed current_path does not count
    // against it.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        paths.exe_directory = exe.parent_path();
        paths.exe_name = exe_name_of(exe);
    }
    return paths;
}

bool file_exists(const std::filesystem::path& path) {
    return data::File::open_regular(path).is_open();
}

namespace {

std::filesystem::path command_line_candidate(const std::string& command_line_game,
                                             const ProgramPaths& paths) {
    std::filesystem::path candidate = command_line_game;
    if (candidate.is_relative()) candidate = paths.current_directory / candidate;
    return candidate;
}

}  // namespace

std::string unplayable_game_path(const std::string& command_line_game, const ProgramPaths& paths) {
    if (command_line_game.empty()) return {};
    const auto candidate = command_line_candidate(command_line_game, paths);
    // stat, not lstat: a link to a plain archive plays like the archive.
    struct stat st {};
    // A directory is no file to open either, but it cannot hang anything: it falls through
    // to the other choices like a missing game.
    if (::stat(candidate.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
        return {};
    }
    // Only something that exists and is neither a regular file nor a directory gets here.
    const char* what = S_ISFIFO(st.st_mode)                         ? "a fifo"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                       : S_ISSOCK(st.st_mode)                       ? "a socket"
                                                                    : "not a file";
    return command_line_game + " is " + what + ", not a game archive";
}

std::optional<std::filesystem::path> choose_game_file(const std::string& command_line_game,
                                                      const ProgramPaths& paths) {
    if (!command_line_game.empty()) {
        const auto candidate = command_line_candidate(command_line_game, paths);
        const std::string text = candidate.string();
        // The size test must come first: for a shorter text size() - 4 would wrap round and substr
        // would throw. A name with another ending is not an error here; it falls through to the
        // executable's archive.
        if (text.size() >= 4 && data::upper_ascii(text.substr(text.size() - 4)) == ".RPG" &&
            file_exists(candidate)) {
            return candidate;
        }
    }
    // The archive named after the executable. File names here distinguish case, so any
    // spelling of NAME.RPG beside the executable counts.
    if (!paths.exe_name.empty() && paths.exe_name != "GAME" && !paths.exe_directory.empty()) {
        // An executable Quest wants "QUEST.RPG", which quest.rpg and Quest.Rpg both match. One
        // named GAME in any case skips this search.
        const std::string wanted = paths.exe_name + ".RPG";
        std::error_code ec;
        // With the error_code forms an unreadable directory ends the search instead of throwing.
        // If several spellings exist, the first one the iteration meets wins, and that order is
        // unspecified.
        for (std::filesystem::directory_iterator it(paths.exe_directory, ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (data::upper_ascii(name) == wanted && file_exists(it->path())) return it->path();
        }
    }
    return std::nullopt;
}

std::vector<std::string> no_game_lines(const std::string& command_line_game,
                                       const ProgramPaths& paths) {
    std::vector<std::string> lines;
    lines.push_back(command_line_game.empty()
                        ? "No game to play. Looked for:"
                        : "No game archive at " + command_line_game + ". Looked for:");
    if (!command_line_game.empty()) {
        lines.push_back("  " + command_line_candidate(command_line_game, paths).string() +
                        " (a .rpg file)");
    }
    // This condition must stay the same as the one in choose_game_file, or the message would list
    // a place that was not searched.
    if (!paths.exe_name.empty() && paths.exe_name != "GAME" && !paths.exe_directory.empty()) {
        lines.push_back(
            "  " + (paths.exe_directory / (data::lower_ascii(paths.exe_name) + ".rpg")).string() +
            " (the name in any case)");
    }
    // Only the heading is there, so nothing was searched: no game was named and the executable's
    // name was unusable. "Looked for:" would then introduce an empty list.
    if (lines.size() == 1) lines.back() = "No game to play.";
    lines.push_back("Name a game archive (usage: vellum [options] GAME.rpg)");
    const std::filesystem::path demos[] = {
        paths.exe_directory.parent_path() / "share" / "vellum" / "demo.rpg",
        paths.exe_directory / "demo" / "demo.rpg",
    };
    for (const auto& demo : demos) {
        // Without an executable directory both paths would be relative and would test the current
        // directory instead. The first demo found ends the loop, so the share/vellum one is
        // preferred.
        if (!paths.exe_directory.empty() && file_exists(demo)) {
            lines.push_back("The demo game: " + demo.lexically_normal().string());
            break;
        }
    }
    return lines;
}

// run_player prints these lines when preparing the working directory reports Locked, then returns
// 1.
std::vector<std::string> lock_error_lines(const std::string& exe_name,
                                          const std::filesystem::path& working_directory,
                                          int error_number) {
    return {
        "Either " + exe_name + ".EXE is already running in the background, or it",
        "terminated incorrectly last time it was run, and was unable to clean up",
        "its temporary files. The operating system is denying access to the",
        "files in " + working_directory.string(),
        "",
        "If this problem persists, manually delete playing.tmp",
        "",
        "Error code " + std::to_string(error_number),
    };
}

}  // namespace vellum::app
