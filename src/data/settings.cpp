/*
 * Turns ini text into Settings and decides which folders the player's files are read from and
 * written to. load_settings tries the read folders through open_settings_file, reads a bounded
 * amount and hands it to parse_settings. settings_folders takes the environment as arguments, and
 * settings_folders_for supplies the real values. Choosing folders creates nothing on disk;
 * make_write_folder does that separately.
 */
#include "data/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace vellum::data {
namespace {

// The result is a view into s, valid only as long as the caller's text. Dropping '\r' lets CRLF
// files parse like LF ones.
std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

}  // namespace

Settings parse_settings(std::string_view text) {
    Settings settings;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const auto line = trim(text.substr(0, end));
        // A last line without a newline has end == npos; npos + 1 would wrap to 0 and the loop
        // would never finish.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        // Only the first '=' splits, so "update_address=a=b" gives the value "a=b".
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const auto key = trim(line.substr(0, equals));
        const auto value = trim(line.substr(equals + 1));
        if (value.empty()) continue;
        // A repeated key overwrites the earlier value, so the last non-empty one wins.
        if (key == "update_address") settings.update_address = value;
        if (key == "support_address") settings.support_address = value;
    }
    return settings;
}

SettingsFolders settings_folders(const std::filesystem::path& exe_directory, bool installed,
                                 std::string_view xdg_config_home, std::string_view home) {
    if (!installed) return {{exe_directory}, exe_directory};
    std::filesystem::path config;
    if (!xdg_config_home.empty() && xdg_config_home.front() == '/') {
        config = std::filesystem::path(xdg_config_home) / "vellum";
    } else if (!home.empty() && home.front() == '/') {
        config = std::filesystem::path(home) / ".config" / "vellum";
    }
    SettingsFolders folders;
    // With neither variable usable, config is empty: only exe_directory is read and write stays
    // empty, which make_write_folder answers with false.
    if (!config.empty()) folders.read.push_back(config);
    folders.read.push_back(exe_directory);
    folders.write = config;
    return folders;
}

bool installed_player(const std::filesystem::path& exe_directory) {
    if (::access(exe_directory.c_str(), W_OK) != 0) return true;
    std::error_code ec;
    // For "/usr/bin" this looks for "/usr/share/vellum"; with ec, a failed lookup counts as false
    // instead of throwing.
    return exe_directory.filename() == "bin" &&
           std::filesystem::is_directory(exe_directory.parent_path() / "share" / "vellum", ec);
}

SettingsFolders settings_folders_for(const std::filesystem::path& exe_directory) {
    return settings_folders(exe_directory, installed_player(exe_directory),
                            environment("XDG_CONFIG_HOME"), environment("HOME"));
}

File open_settings_file(const SettingsFolders& folders, const std::string& name) {
    for (const auto& folder : folders.read) {
        File in = File::open_regular(folder / name);
        if (in) return in;
    }
    return {};
}

bool make_write_folder(const SettingsFolders& folders) {
    if (folders.write.empty()) return false;
    std::error_code ec;
    if (std::filesystem::is_directory(folders.write, ec)) return true;
    // Each missing folder on the way, ~/.config included, is made private as the desktop's
    // rules ask; folders that exist are left as they are.
    std::filesystem::path path;
    // An absolute path yields "/" first, then each name. EEXIST also covers a plain file in the
    // way, so the final is_directory check is still needed.
    for (const auto& part : folders.write) {
        path /= part;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return std::filesystem::is_directory(folders.write, ec);
}

Settings load_settings(const SettingsFolders& folders) {
    File in = open_settings_file(folders, kSettingsFileName);
    if (!in) return {};
    // A settings file is a few lines; a huge one is not read to the end.
    constexpr std::size_t kLimit = 64 * 1024;
    std::string buffer(kLimit, '\0');
    // Cuts off the unused '\0' padding, which would otherwise be parsed as text.
    buffer.resize(in.read(std::span(buffer)).bytes);
    return parse_settings(buffer);
}

}  // namespace vellum::data
