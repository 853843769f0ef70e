/*
 * Lets the user walk the folders and pick a game archive, in a loop of its own that ends with a
 * choice or with Esc. browse_games completes the folder's path and hands it to Browser, whose run
 * reads the keys, moves the cursor, draws on the hidden page and swaps it into view. A change of
 * folder goes through rebuild, which has list_folder scan the directory, fetch titles from inside
 * the archives and put the entries in order. The folder is the caller's own object, held by
 * reference, so after the browser closes it still names the last folder visited.
 */
#include "app/browser.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

#include "app/player.h"
#include "data/archive_index.h"
#include "data/browse_format.h"
#include "data/debug_log.h"
#include "data/file.h"
#include "display/pages.h"
#include "display/palette.h"
#include "display/text.h"
#include "game/controls.h"
#include "input/keys.h"
#include "input/scan_codes.h"
#include "input/tick.h"
#include "platform/exit_request.h"

namespace vellum::app {
namespace {

namespace fs = std::filesystem;

constexpr double kTitleSeconds = 15;
// The browser reads these keys directly, not through the controls.
constexpr int kKeyEnter = 28;
constexpr int kKeyPageUp = 73;
constexpr int kKeyPageDown = 81;
constexpr int kShownRows = 17;
// One less than the rows shown: with the cursor at most 16 below the top entry, it stays within
// the 17 visible rows.
constexpr int kPageStep = 16;
constexpr std::size_t kColumns = 38;

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// More than four characters are required, so a file named just ".rpg" is no game, while "A.RPG"
// is.
bool is_game_name(const std::string& name) {
    return name.size() > 4 && lower(name.substr(name.size() - 4)) == ".rpg";
}

// A record's text: the length word (0..38), one character a byte after it.
std::string record_text(const std::string& bytes, int record) {
    const std::size_t at = static_cast<std::size_t>(record) * data::kBrowseRecordBytes;
    // A record whose length word is not wholly there counts as empty.
    if (at + 2 > bytes.size()) return {};
    const auto lo = static_cast<unsigned char>(bytes[at]);
    const auto hi = static_cast<unsigned char>(bytes[at + 1]);
    // The word is low byte first and signed: FF FF reads as -1 and gives length 0, while too large
    // a length is cut to kBrowseTextMax.
    const int length =
        std::clamp<int>(static_cast<std::int16_t>(lo | hi << 8), 0, data::kBrowseTextMax);
    std::string text;
    for (int i = 0; i < length; ++i) {
        const std::size_t b = at + data::kBrowseTextByte + static_cast<std::size_t>(i);
        // Characters beyond the end of a short lump count as zero bytes, which become spaces
        // below, so the text keeps its stated length.
        text += b < bytes.size() ? bytes[b] : '\0';
    }
    // What the font cannot show, a zero byte above all, is no part of a title.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\0'; }, ' ');
    return text;
}

// The path's components after the root, each with the folders before it.
std::vector<std::pair<std::string, fs::path>> components(const fs::path& folder) {
    std::vector<std::pair<std::string, fs::path>> out;
    // For "/games/old/" this yields "games/" with "/games" and "old/" with "/games/old". The empty
    // part that a trailing separator produces is skipped.
    fs::path so_far = folder.root_path();
    for (const auto& part : folder.relative_path()) {
        if (part.empty()) continue;
        so_far /= part;
        out.emplace_back(part.string() + "/", so_far);
    }
    return out;
}

}  // namespace

BrowseTitle read_browse_title(const fs::path& archive) {
    BrowseTitle title;
    const auto index = data::read_archive_index(archive);
    // The first lump of that name wins, in whatever case it is written. Without one, or when the
    // archive cannot be opened, found stays false and the caller keeps the file name.
    const auto entry =
        std::find_if(index.entries.begin(), index.entries.end(),
                     [](const data::LumpEntry& e) { return lower(e.name) == "browse.txt"; });
    if (entry == index.entries.end()) return title;
    data::File in = data::File::open_regular(archive);
    if (!in) return title;
    // Never more than the full set of records is allocated, however large the lump is; the resize
    // after reading then cuts the buffer to the bytes that really arrived, and record_text copes
    // with a short one.
    std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(
                          entry->available, data::kBrowseRecords * data::kBrowseRecordBytes)),
                      '\0');
    bytes.resize(in.read_at(entry->offset, std::span<char>(bytes)).bytes);
    title.found = true;
    title.title = record_text(bytes, data::kBrowseTitle);
    title.description = record_text(bytes, data::kBrowseDescription);
    return title;
}

BrowsePlaces browse_places() {
    BrowsePlaces places;
    // Only an absolute HOME is offered; a relative one would depend on the current directory.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        places.home = home;
    return places;
}

std::vector<BrowseEntry> list_folder(const fs::path& folder, const BrowsePlaces& places,
                                     const ListingHooks& hooks) {
    const double start = hooks.now();
    std::vector<BrowseEntry> entries;
    std::size_t dropped = 0;
    // Every entry passes through here, so the limit holds for drives, path components and found
    // entries together. Past it, entries are only counted, for the log line below.
    const auto add = [&](BrowseEntry e) {
        if (entries.size() >= kBrowseEntries) {
            ++dropped;
            return;
        }
        entries.push_back(std::move(e));
        hooks.added(entries.size());
    };
    add({kBrowseDrive, places.root.string(), places.root, "Drive"});
    if (!places.home.empty()) {
        // Appending an empty part gives the path its trailing separator. Folder targets all need
        // it, because Browser::run compares them with the current folder, and "/games" and
        // "/games/" are different paths.
        add({kBrowseDrive, (places.home / "").string(), places.home / "", "Drive"});
    }
    for (auto& [text, path] : components(folder))
        add({kBrowseDirectory, text, path / "", "Directory"});

    std::vector<BrowseEntry> found;
    std::error_code ec;
    // The error_code forms do not throw: a folder that cannot be read gives no entries, and an
    // error midway ends the scan with what was found so far.
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code type_error;
        if (it->is_directory(type_error)) {
            const std::string shown = upper(name);
            // The test is on the upper-case form, so folders ending in ".tmp" are hidden in any
            // case.
            if (name == "." || name == ".." ||
                (shown.size() >= 4 && shown.substr(shown.size() - 4) == ".TMP"))
                continue;
            found.push_back({kBrowseSubdirectory, shown, it->path() / "", "Subdirectory"});
        } else if (it->is_regular_file(type_error) && is_game_name(name)) {
            // The lower-case file name is only what is shown until a title replaces it; the target
            // keeps the real spelling, which opening the file needs.
            found.push_back({kBrowseGame, lower(name), it->path(), ""});
        }
    }
    for (auto& e : found) {
        // The clock is asked again for each game. Once the time is up, the remaining games are
        // still listed, under their file names.
        if (e.kind == kBrowseGame && hooks.now() - start < kTitleSeconds) {
            const auto title = read_browse_title(e.target);
            if (title.found) {
                // An empty title leaves the file name in place, but the description is taken
                // either way.
                if (!title.title.empty()) e.text = title.title;
                e.about = title.description;
            }
        }
        add(std::move(e));
    }
    if (dropped > 0) {
        data::debug_log("The browser lists " + std::to_string(kBrowseEntries) + " entries of " +
                        folder.string() + "; " + std::to_string(dropped) + " more are not shown");
    }

    // Drives and path components were added first and must keep their order, since it shows the
    // way down to the current folder; only what follows them is sorted.
    const auto first = std::find_if(entries.begin(), entries.end(), [](const BrowseEntry& e) {
        return e.kind >= kBrowseSubdirectory;
    });
    // Case is ignored and only the first character counts: "zeta", "Beta", "bats" becomes "Beta",
    // "bats", "zeta". The partition after it is stable too, so moving the subfolders to the front
    // keeps this order within both groups.
    std::stable_sort(first, entries.end(), [](const BrowseEntry& a, const BrowseEntry& b) {
        const auto key = [](const BrowseEntry& e) {
            return e.text.empty() ? 0 : std::toupper(static_cast<unsigned char>(e.text[0]));
        };
        return key(a) < key(b);
    });
    std::stable_partition(first, entries.end(),
                          [](const BrowseEntry& e) { return e.kind == kBrowseSubdirectory; });
    return entries;
}

// The first game wins. Without one, the cursor goes to the last drive or directory entry, and an
// empty list gives 0.
int browse_start_cursor(const std::vector<BrowseEntry>& entries) {
    int cursor = 0;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        if (entries[static_cast<std::size_t>(i)].kind <= kBrowseDirectory) cursor = i;
    }
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        if (entries[static_cast<std::size_t>(i)].kind == kBrowseGame) return i;
    }
    return cursor;
}

namespace {

struct KindColours {
    int text;
    int background;
};
// Indexed by BrowseKind, so the rows must stay in the order of that enum. A background other than
// 0 also makes draw() fill the whole width of the row.
constexpr KindColours kKindColours[] = {{9, 8}, {9, 8}, {9, 0}, {7, 0}};

// The second rectangle is one pixel smaller on each side, which leaves the first visible as a
// frame.
void draw_bar(display::Video& video, int y, int page) {
    display::fill_rect(video, 4, y, 312, 14, 9, page);
    display::fill_rect(video, 5, y + 1, 310, 12, 1, page);
}

class Browser {
  public:
    Browser(game::Game& game, fs::path& folder)
        : game_(game), folder_(folder), places_(browse_places()) {}

    fs::path run(bool fade);

  private:
    void rebuild();
    void draw();
    bool new_press(int code) const { return input::key_value(game_.keyboard, code) >= 2; }

    game::Game& game_;
    // A reference to the caller's path: assigning to it in run() is what tells the caller where
    // the user went.
    fs::path& folder_;
    BrowsePlaces places_;
    std::vector<BrowseEntry> entries_;
    int cursor_ = 0;
    // The index of the entry in the first visible row; cursor_ is an index into the whole list,
    // not a row.
    int top_ = 0;
};

void Browser::rebuild() {
    auto& video = game_.display.video;
    // Works on the page being shown, not the hidden one, because the main loop stands still while
    // the folder is listed and the progress must be seen.
    const int page = video.show_page;
    display::fill_rect(video, 5, 176, 310, 12, 1, page);
    ListingHooks hooks;
    hooks.now = [&] { return game_.platform.now_seconds(); };
    hooks.added = [&](std::size_t count) {
        // Each entry moves the mark one pixel to the right. The list's limit of 256 puts the last
        // one at x = 261, still inside the bar.
        display::fill_rect(video, 5 + static_cast<int>(count), 177, 2, 5, 9, page);
        display::present_page(video, game_.platform, page);
    };
    entries_ = list_folder(folder_, places_, hooks);
    // The sorting's row of dots, all at once: the sort itself takes no time worth showing.
    display::fill_rect(video, 5, 186, static_cast<int>(entries_.size()) + 1, 2, 9, page);
    display::present_page(video, game_.platform, page);
    cursor_ = browse_start_cursor(entries_);
    top_ = std::clamp(top_, cursor_ - (kShownRows + 2), cursor_);
}

void Browser::draw() {
    auto& d = game_.display;
    auto& video = d.video;
    const int page = video.draw_page;
    display::clear_page(video, page);
    draw_bar(video, 3, page);
    const std::string path = folder_.string();
    display::draw_outlined_text(video, d.text,
                                path.size() > kColumns ? path.substr(path.size() - kColumns) : path,
                                8, 6, 15, page);
    display::fill_rect(video, 0, 190, 320, 10, 8, page);
    display::draw_outlined_text(video, d.text, kVersionString, 8, 190, 7, page);
    draw_bar(video, 175, page);
    if (!entries_.empty()) {
        display::draw_outlined_text(
            video, d.text, entries_[static_cast<std::size_t>(cursor_)].about, 8, 178, 15, page);
    }
    display::set_text_colour(d.text, 15, 0);
    // Rows are 9 pixels apart from y = 20: with cursor_ 5 and top_ 2 the mark stands at 20 + 9 * 3
    // = 47.
    display::draw_text(video, d.text, ">", 0, 20 + 9 * (cursor_ - top_), page);
    for (int row = 0; row < kShownRows; ++row) {
        const int i = top_ + row;
        if (i >= static_cast<int>(entries_.size())) break;
        const auto& e = entries_[static_cast<std::size_t>(i)];
        const auto colours = kKindColours[e.kind];
        std::string text = e.text.substr(0, kColumns);
        // Padding to the full width turns the background colour into an unbroken bar.
        if (colours.background != 0) text.resize(kColumns, ' ');
        display::set_text_colour(d.text, colours.text, colours.background);
        display::draw_text(video, d.text, text, 10, 20 + 9 * row, page);
    }
    display::set_text_colour(d.text, 15, 0);
}

fs::path Browser::run(bool fade) {
    auto& d = game_.display;
    auto& video = d.video;
    if (fade) {
        // Black but for the grey the bars' strip is drawn in, until the first frame is up.
        data::WordBuffer dark(d.palettes.master.size(), 0);
        // Words 24 to 26 are the three components of colour 8. The size test keeps a shorter
        // palette from being written past its end.
        for (int c = 0; c < 3 && 8 * 3 + c < static_cast<int>(dark.size()); ++c)
            dark[static_cast<std::size_t>(8 * 3 + c)] = 5;
        display::set_palette(video, game_.platform, dark);
    } else {
        display::set_palette(video, game_.platform, d.palettes.master);
    }
    rebuild();
    bool first = true;
    for (;;) {
        input::start_tick(game_.tick_clock, game_.platform, game_.tick_clock.speed_ms);
        input::poll_keys(game_.keyboard, game_.platform);
        game::read_controls(game_);
        if (new_press(input::kKeyEsc)) return {};
        const int last = static_cast<int>(entries_.size()) - 1;
        int step = 0;
        // When several of these keys are pressed in one tick, the last test that matches decides.
        if (new_press(input::kKeyUp)) step = -1;
        if (new_press(input::kKeyDown)) step = 1;
        if (new_press(kKeyPageUp)) step = -kPageStep;
        if (new_press(kKeyPageDown)) step = kPageStep;
        if (step != 0 && last >= 0) {
            cursor_ = std::clamp(cursor_ + step, 0, last);
            // Scrolls no further than needed: with the cursor going to 20 and top_ at 0, the range
            // is 4 to 20 and top_ becomes 4.
            top_ = std::clamp(top_, cursor_ - kPageStep, cursor_);
        }
        if ((new_press(input::kKeySpace) || new_press(kKeyEnter)) && last >= 0) {
            // This refers into entries_, which rebuild() replaces, so the target is copied to
            // folder_ first and e must not be used afterwards.
            auto& e = entries_[static_cast<std::size_t>(cursor_)];
            if (e.kind == kBrowseGame) {
                // A file that holds no lump would only end the player: it stays listed, and says
                // so.
                if (!data::read_archive_index(e.target).entries.empty()) return e.target;
                e.about = "Not a game archive";
            } else if (e.target != folder_) {
                // With two places offered as drives, a drive is somewhere to go.
                folder_ = e.target;
                rebuild();
            }
        }
        draw();
        // The finished frame becomes the visible page and the old one is drawn over next time. The
        // fade has to wait for this, or it would bring up a page without the list.
        std::swap(video.draw_page, video.show_page);
        display::present_page(video, game_.platform, video.show_page);
        if (first && fade) display::fade_in(video, d.palettes, game_.platform);
        first = false;
        input::end_tick(game_.tick_clock, game_.platform, game_.keyboard);
    }
}

}  // namespace

fs::path browse_games(game::Game& game, fs::path& folder, bool fade) {
    if (folder.empty()) folder = "/";
    // Adds the trailing separator that list_folder expects: "/games" becomes "/games/", and a path
    // that already ends in one is unchanged.
    folder /= "";
    return Browser(game, folder).run(fade);
}

}  // namespace vellum::app
