#include "data/settings.h"

#include "data/file.h"

namespace vellum::data {
namespace {

std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

Settings parse_settings(std::string_view text) {
    Settings settings;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const auto line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const auto key = trim(line.substr(0, equals));
        const auto value = trim(line.substr(equals + 1));
        if (value.empty()) continue;
        if (key == "update_address") settings.update_address = value;
        if (key == "support_address") settings.support_address = value;
    }
    return settings;
}

Settings load_settings(const std::filesystem::path& directory) {
    File in = File::open_regular(directory / kSettingsFileName);
    if (!in) return {};
    // A settings file is a few lines; a huge one is not read to the end.
    constexpr std::size_t kLimit = 64 * 1024;
    std::string buffer(kLimit, '\0');
    buffer.resize(in.read(std::span(buffer)).bytes);
    return parse_settings(buffer);
}

}  // namespace vellum::data
